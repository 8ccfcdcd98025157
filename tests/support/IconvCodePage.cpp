#include "IconvCodePage.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace oriskel::fakes {
namespace {

class Converter {
public:
  Converter(const char* to, const char* from) : FCd(iconv_open(to, from)) {
    if (FCd == reinterpret_cast<iconv_t>(-1)) throw Exception(u"iconv cannot convert with CP932");
  }
  ~Converter() { iconv_close(FCd); }
  iconv_t Get() const { return FCd; }

private:
  iconv_t FCd;
};

}  // namespace

String TIconvCodePage::Decode(const char* bytes, std::size_t count) const {
  // One converter per thread, as iconv keeps a shift state.
  thread_local Converter conv("UTF-16LE", "CP932");
  String out;
  out.reserve(count);
  std::vector<char> buf(4096 * 2);
  char* in = const_cast<char*>(bytes);
  std::size_t inLeft = count;
  iconv(conv.Get(), nullptr, nullptr, nullptr, nullptr);
  while (inLeft > 0) {
    char* o = buf.data();
    std::size_t oLeft = buf.size();
    const std::size_t r = iconv(conv.Get(), &in, &inLeft, &o, &oLeft);
    const std::size_t produced = (buf.size() - oLeft) / 2;
    for (std::size_t i = 0; i < produced; ++i)
      out.push_back(static_cast<Char>(static_cast<unsigned char>(buf[2 * i]) |
                                      (static_cast<unsigned char>(buf[2 * i + 1]) << 8)));
    if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
      // Invalid or cut-off sequence: the code page's default character.
      out.push_back(u'\u30FB');
      ++in;
      --inLeft;
    }
  }
  return out;
}

bool TIconvCodePage::Encode(const String& text, std::string& bytes) const {
  thread_local Converter conv("CP932", "UTF-16LE");
  bytes.clear();
  bool exact = true;
  std::string in16;
  in16.reserve(text.size() * 2);
  for (Char c : text) {
    in16.push_back(static_cast<char>(c & 0xFF));
    in16.push_back(static_cast<char>(c >> 8));
  }
  char* in = in16.data();
  std::size_t inLeft = in16.size();
  std::vector<char> buf(8192);
  iconv(conv.Get(), nullptr, nullptr, nullptr, nullptr);
  while (inLeft > 0) {
    char* o = buf.data();
    std::size_t oLeft = buf.size();
    const std::size_t r = iconv(conv.Get(), &in, &inLeft, &o, &oLeft);
    bytes.append(buf.data(), buf.size() - oLeft);
    if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
      bytes.push_back('?');
      exact = false;
      const std::size_t skip = inLeft >= 2 ? 2 : inLeft;
      in += skip;
      inLeft -= skip;
    }
  }
  return exact;
}

}  // namespace oriskel::fakes

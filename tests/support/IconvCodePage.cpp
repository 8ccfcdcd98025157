/*
 * Converts between CP932 bytes and UTF-16 strings. Decode only reads tables that the first call
 * builds and all later calls share, while Encode runs iconv itself on the whole text. Neither
 * stops at input it cannot convert: Decode writes kDefaultChar, and Encode writes '?' and returns
 * false.
 */
#include "IconvCodePage.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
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

// Decoding goes through tables filled once from iconv: one entry for every
// single byte and every lead/trail pair, so a large dat decodes at table speed.
namespace {

constexpr Char kDefaultChar = u'\u30FB';
constexpr Char kLead = 0xFFFF;  // in the single-byte table: a lead byte

struct DecodeTables {
  Char Single[256];
  Char Double[256][256];  // 0 where the pair is not valid
  bool AsciiIsIdentity = true;  // bytes below 0x80 stand for themselves

  DecodeTables() {
    Converter conv("UTF-16LE", "CP932");
    // Answers 0 with the character in out, 1 when iconv reports input that ends inside a character
    // (EINVAL), which marks a lead byte, and -1 otherwise. The first call resets the converter, so
    // one probe cannot affect the next.
    const auto convert = [&](const char* bytes, std::size_t n, Char& out) {
      iconv(conv.Get(), nullptr, nullptr, nullptr, nullptr);
      char in[2] = {bytes[0], n > 1 ? bytes[1] : '\0'};
      char* pin = in;
      std::size_t inLeft = n;
      char buf[8];
      char* o = buf;
      std::size_t oLeft = sizeof buf;
      const std::size_t r = iconv(conv.Get(), &pin, &inLeft, &o, &oLeft);
      if (r == static_cast<std::size_t>(-1) || sizeof buf - oLeft != 2) return errno == EINVAL ? 1 : -1;
      // UTF-16LE puts the low byte first: 82 A0 converts to 42 30, which makes 0x3042.
      out = static_cast<Char>(static_cast<unsigned char>(buf[0]) | (static_cast<unsigned char>(buf[1]) << 8));
      return 0;
    };
    for (int b = 0; b < 256; ++b) {
      const char c = static_cast<char>(b);
      Char u = 0;
      const int r = convert(&c, 1, u);
      Single[b] = r == 0 ? u : r == 1 ? kLead : kDefaultChar;
      // A single deviation turns off the eight-byte path in Decode, which copies bytes without
      // looking them up.
      if (b < 0x80 && Single[b] != b) AsciiIsIdentity = false;
      for (int t = 0; t < 256; ++t) Double[b][t] = 0;
      if (r != 1) continue;
      for (int t = 0; t < 256; ++t) {
        const char pair[2] = {c, static_cast<char>(t)};
        if (convert(pair, 2, u) == 0) Double[b][t] = u;
      }
    }
  }
};

const DecodeTables& Tables() {
  static const DecodeTables tables;
  return tables;
}

}  // namespace

String TIconvCodePage::Decode(const char* bytes, std::size_t count) const {
  const DecodeTables& t = Tables();
  // No step writes more characters than it consumes bytes, so count is enough room; the resize at
  // the end trims the rest.
  String out(count, u'\0');
  const auto* p = reinterpret_cast<const unsigned char*>(bytes);
  std::size_t n = 0;
  for (std::size_t i = 0; i < count;) {
    // Eight ASCII bytes at a time.
    std::uint64_t word;
    // The length test must come first, as it keeps the copy inside the input. The mask picks the
    // top bit of each of the eight bytes, so one byte of 0x80 or more sends the loop to the
    // tables.
    if (t.AsciiIsIdentity && i + 8 <= count && (std::memcpy(&word, p + i, 8), (word & 0x8080808080808080ull) == 0)) {
      for (int k = 0; k < 8; ++k) out[n + k] = p[i + k];
      n += 8;
      i += 8;
      continue;
    }
    const Char u = t.Single[p[i]];
    if (u != kLead) {
      out[n++] = u;
      ++i;
    } else if (i + 1 < count && t.Double[p[i]][p[i + 1]] != 0) {
      out[n++] = t.Double[p[i]][p[i + 1]];
      i += 2;
    } else {
      // A lead byte without a valid trail: the default character.
      out[n++] = kDefaultChar;
      // Only the lead byte is consumed, so 82 0A gives the default character and then keeps the
      // line feed.
      ++i;
    }
  }
  out.resize(n);
  return out;
}

bool TIconvCodePage::Encode(const String& text, std::string& bytes) const {
  // A converter carries state between calls, so each thread has its own, opened once and reset
  // before each text.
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

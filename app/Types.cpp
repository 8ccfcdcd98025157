/*
 * Converts between UTF-8 and UTF-16 and builds the texts that errors and log lines carry. An
 * Exception holds its message twice: as UTF-16 for MessageOf, and as UTF-8 for what(). MessageOf
 * hands back the first as stored and decodes what() for other exceptions. The functions share no
 * state.
 */
#include "Types.h"

namespace oriskel {

// The base is initialised before FMessage, so the message is converted before it is moved from.
Exception::Exception(String message)
    : std::runtime_error(StringToUtf8(message)), FMessage(std::move(message)) {}

String IntToStr(std::int64_t value) {
  Char buf[24];
  int n = 0;
  // Negated as unsigned, because the lowest int64 has no positive counterpart.
  std::uint64_t v = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  // Runs once even for 0, giving "0"; digits come out last first.
  do {
    buf[n++] = static_cast<Char>(u'0' + v % 10);
    v /= 10;
  } while (v != 0);
  String s;
  s.reserve(n + 1);
  if (value < 0) s.push_back(u'-');
  while (n > 0) s.push_back(buf[--n]);
  return s;
}

// After a bad sequence only one byte is skipped, so valid text behind it survives: E3 81 41 gives
// U+FFFD, U+FFFD, "A".
String Utf8ToString(const std::string& utf8) {
  String out;
  out.reserve(utf8.size());
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const std::size_t n = utf8.size();
  std::size_t i = 0;
  while (i < n) {
    unsigned c = p[i];
    std::uint32_t cp;
    int extra;
    if (c < 0x80) { cp = c; extra = 0; }
    else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
    else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
    else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; }
    else { out.push_back(0xFFFD); ++i; continue; }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      if (i + k >= n || (p[i + k] & 0xC0) != 0x80) { ok = false; break; }
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    // Smallest code point for each count of continuation bytes; overlong forms such as C0 80 fall
    // below it.
    static const std::uint32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
    if (!ok || cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    i += extra + 1;
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600 here, which splits into D83D DE00.
      cp -= 0x10000;
      out.push_back(static_cast<Char>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<Char>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<Char>(cp));
    }
  }
  return out;
}

std::string StringToUtf8(const String& text) {
  std::string out;
  out.reserve(text.size());
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    std::uint32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      // A surrogate without its partner has no UTF-8 form.
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

String MessageOf(const std::exception& e) {
  // Skips the UTF-8 round trip, which would replace unpaired surrogates.
  if (auto* ours = dynamic_cast<const Exception*>(&e)) return ours->Message();
  return Utf8ToString(e.what());
}

}  // namespace oriskel

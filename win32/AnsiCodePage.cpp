// Text in the system's ANSI code page: Shift_JIS (932) on the Japanese
// systems the boards serve.
#include <windows.h>

#include <climits>

#include "Win32Platform.h"

namespace oriskel {
namespace {

// The API counts in int: no piece may be larger, whatever the caller asks.
constexpr std::size_t kMaxPiece = INT_MAX / 4;

bool IsHighSurrogate(Char c) { return c >= 0xD800 && c <= 0xDBFF; }

// Where a piece that starts at a character at `p` may end, at most `limit`
// bytes on, without cutting a character in two (more bytes follow the limit).
std::size_t PieceEnd(const unsigned char* p, std::size_t limit, UINT acp) {
  // After a byte below 0x40: in every ANSI code page such a byte is never
  // the second half of a double-byte character, so it ends a character.
  for (std::size_t k = limit; k > 0; --k)
    if (p[k - 1] < 0x40) return k;
  if (acp == CP_UTF8) {
    // Before the first byte of a sequence.
    std::size_t k = limit;
    while (k > 0 && (p[k] & 0xC0) == 0x80) --k;
    return k > 0 ? k : limit;
  }
  // Walk the characters from the start of the piece.
  std::size_t i = 0, last = 0;
  while (i < limit) {
    last = i;
    i += IsDBCSLeadByteEx(acp, p[i]) ? 2 : 1;
  }
  return i > limit && last > 0 ? last : i;
}

}  // namespace

TAnsiCodePage::TAnsiCodePage(std::size_t chunk) : FChunk(chunk == 0 || chunk > kMaxPiece ? kMaxPiece : chunk) {}

String TAnsiCodePage::Decode(const char* bytes, std::size_t count) const {
  String text;
  const UINT acp = GetACP();
  std::size_t pos = 0;
  while (pos < count) {
    std::size_t n = count - pos;
    if (n > FChunk) n = PieceEnd(reinterpret_cast<const unsigned char*>(bytes) + pos, FChunk, acp);
    const int units = MultiByteToWideChar(CP_ACP, 0, bytes + pos, static_cast<int>(n), nullptr, 0);
    if (units <= 0) {
      const DWORD code = GetLastError();
      throw Exception(u"Cannot decode text: " + SystemErrorText(code));
    }
    const std::size_t old = text.size();
    text.resize(old + static_cast<std::size_t>(units));
    MultiByteToWideChar(CP_ACP, 0, bytes + pos, static_cast<int>(n), reinterpret_cast<wchar_t*>(&text[old]), units);
    pos += n;
  }
  return text;
}

bool TAnsiCodePage::Encode(const String& text, std::string& bytes) const {
  bytes.clear();
  // UTF-8 and UTF-7 have a counterpart for everything and refuse the flag.
  const UINT acp = GetACP();
  const bool canReport = acp != CP_UTF8 && acp != CP_UTF7;
  bool exact = true;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t n = text.size() - pos;
    if (n > FChunk) {
      n = FChunk;
      if (n > 1 && IsHighSurrogate(text[pos + n - 1])) --n;  // keep a surrogate pair together
    }
    const wchar_t* source = reinterpret_cast<const wchar_t*>(text.data() + pos);
    BOOL usedDefault = FALSE;
    const int size = WideCharToMultiByte(CP_ACP, 0, source, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
    if (size <= 0) {
      const DWORD code = GetLastError();
      throw Exception(u"Cannot encode text: " + SystemErrorText(code));
    }
    const std::size_t old = bytes.size();
    bytes.resize(old + static_cast<std::size_t>(size));
    WideCharToMultiByte(CP_ACP, 0, source, static_cast<int>(n), &bytes[old], size, nullptr,
                        canReport ? &usedDefault : nullptr);
    if (usedDefault) exact = false;
    pos += n;
  }
  return exact;
}

}  // namespace oriskel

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

}  // namespace

TAnsiCodePage::TAnsiCodePage(std::size_t chunk) : FChunk(chunk == 0 || chunk > kMaxPiece ? kMaxPiece : chunk) {}

String TAnsiCodePage::Decode(const char* bytes, std::size_t count) const {
  String text;
  std::size_t pos = 0;
  while (pos < count) {
    std::size_t n = count - pos;
    if (n > FChunk) {
      // End the piece after a byte below 0x40: in every ANSI code page such
      // a byte is never the second half of a double-byte character, so the
      // next piece starts at a character boundary.
      std::size_t k = FChunk;
      while (k > 0 && static_cast<unsigned char>(bytes[pos + k - 1]) >= 0x40) --k;
      n = k > 0 ? k : FChunk;
    }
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

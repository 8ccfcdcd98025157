/*
 * Moves text between UTF-16 strings and the Windows clipboard. Writing fills a global block and
 * hands it to the system; reading locks the system's block just long enough to copy or convert its
 * text. Open must succeed before any text method is called and Close must follow, because the
 * system calls inside them need an open clipboard.
 */
#include "AEClipbrdWin32.h"

#include "Win32Handles.h"

#include <cstring>

namespace oriskel {

namespace {

// A global block locked for reading, unlocked on every way out.
class TGlobalLock {
public:
  // A null handle, as when the clipboard lacks the format, gives null data and size 0, and nothing
  // is unlocked.
  explicit TGlobalLock(HANDLE block) : FBlock(block), FData(block ? GlobalLock(block) : nullptr) {}
  ~TGlobalLock() {
    if (FData) GlobalUnlock(FBlock);
  }
  TGlobalLock(const TGlobalLock&) = delete;
  TGlobalLock& operator=(const TGlobalLock&) = delete;
  void* Data() const noexcept { return FData; }
  // The block's size in bytes.
  SIZE_T Size() const noexcept { return FData ? GlobalSize(FBlock) : 0; }

private:
  HANDLE FBlock;
  void* FData;
};

}  // namespace

bool TWin32Clipboard::Open() { return OpenClipboard(FOwner) != FALSE; }

void TWin32Clipboard::Close() { CloseClipboard(); }

bool TWin32Clipboard::SetUnicodeText(std::u16string_view text) {
  // One unit more for the terminator: 2 units of text take 6 bytes.
  const SIZE_T bytes = (text.size() + 1) * sizeof(wchar_t);
  TGlobalMemory block(GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, bytes));
  if (!block) return false;
  void* data = GlobalLock(block.get());
  if (!data) return false;
  std::memcpy(data, text.data(), text.size() * sizeof(wchar_t));
  static_cast<wchar_t*>(data)[text.size()] = L'\0';
  // The block must be unlocked before the clipboard takes it.
  GlobalUnlock(block.get());
  // Emptying also makes the opening window the clipboard's owner, so it comes before the data is
  // set.
  if (!EmptyClipboard() || !SetClipboardData(CF_UNICODETEXT, block.get())) return false;
  // The clipboard owns the block now.
  block.release();
  return true;
}

bool TWin32Clipboard::GetUnicodeText(std::u16string& text) {
  TGlobalLock lock(GetClipboardData(CF_UNICODETEXT));
  const auto* data = static_cast<const char16_t*>(lock.Data());
  if (!data) return false;
  // Up to the NUL, and never past the block.
  const std::size_t limit = lock.Size() / sizeof(char16_t);
  std::size_t n = 0;
  while (n < limit && data[n] != u'\0') ++n;
  text.assign(data, n);
  return true;
}

bool TWin32Clipboard::GetAnsiText(std::u16string& text) {
  TGlobalLock lock(GetClipboardData(CF_TEXT));
  const auto* data = static_cast<const char*>(lock.Data());
  if (!data) return false;
  const std::size_t limit = lock.Size();
  std::size_t n = 0;
  while (n < limit && data[n] != '\0') ++n;
  text.clear();
  // Empty text counts as success; the conversion call would report a length of 0 as an error.
  if (n == 0) return true;
  // The view's text is Shift_JIS art: code page 932 whatever the system's.
  const int units = MultiByteToWideChar(932, 0, data, static_cast<int>(n), nullptr, 0);
  // The first call only counted units: a double-byte character followed by one ASCII letter is 3
  // bytes but 2 units.
  if (units <= 0) return false;
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  MultiByteToWideChar(932, 0, data, static_cast<int>(n), &wide[0], units);
  text.assign(wide.begin(), wide.end());
  return true;
}

// Blocks the calling thread: attempt 3 waits 30 ms.
void TWin32Clipboard::Pause(int attempt) { Sleep(static_cast<DWORD>(10 * attempt)); }

}  // namespace oriskel

// The input services of the view's Windows window: the mouse capture, the
// clipboard with the view's window as owner, and the IME's result string.
#include "AAEditWin32.h"

#include <imm.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>

#include "Win32Handles.h"

namespace oriskel {

// Without a window the request is dropped, because a capture needs a window to go to.
void TWin32AAEditHost::SetCapture() {
  if (FWnd) ::SetCapture(FWnd);
}

void TWin32AAEditHost::ReleaseCapture() {
  // The system call releases the thread's capture whichever of its windows holds it, so it is made
  // only while this window is the holder.
  if (FWnd && GetCapture() == FWnd) ::ReleaseCapture();
}

aaedit::TAEClipboard* TWin32AAEditHost::Clipboard() {
  if (!FWnd) return nullptr;
  if (!FClipboard) FClipboard = std::make_unique<TWin32Clipboard>();
  // The clipboard object is made once and kept, but the window can be destroyed and created again,
  // so the owner is set on every call. The host keeps ownership of the returned object.
  FClipboard->SetOwner(FWnd);
  return FClipboard.get();
}

bool TWin32AAEditHost::ImeResultString(std::u16string& text) {
  const TImmContext context = AcquireImmContext(FWnd);
  if (!context.get()) return false;
  const LONG size = ImmGetCompositionStringW(context.get(), GCS_RESULTSTR, nullptr, 0);
  // The first call only asks for the size in bytes; a negative value is an error code and must not
  // reach the unsigned cast below.
  if (size < 0) return false;
  std::wstring buffer(static_cast<std::size_t>(size) / sizeof(wchar_t), L'\0');
  const LONG got = ImmGetCompositionStringW(context.get(), GCS_RESULTSTR, buffer.empty() ? nullptr : &buffer[0],
                                            static_cast<DWORD>(size));
  // An empty result ends here too, so true means at least one byte arrived; on false the caller's
  // text is untouched.
  if (got <= 0) return false;
  const std::size_t units = std::min(buffer.size(), static_cast<std::size_t>(got) / sizeof(wchar_t));
  text.assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(units));
  return true;
}

bool TWin32AAEditHost::ImeSetCompositionString(std::u16string_view text) {
  const TImmContext context = AcquireImmContext(FWnd);
  if (!context.get()) return false;
  const std::wstring wide(text.begin(), text.end());
  // The length is passed in bytes without the terminator: 3 UTF-16 units give 6.
  return ImmSetCompositionStringW(context.get(), SCS_SETSTR, const_cast<wchar_t*>(wide.c_str()),
                                  static_cast<DWORD>(wide.size() * sizeof(wchar_t)), nullptr, 0) != FALSE;
}

bool TWin32AAEditHost::PointerClientPos(aaedit::TAEPoint& point) {
  POINT pt;
  // The point is written only on success. Its coordinates can be negative or beyond the client
  // area when the pointer is outside the window.
  if (!FWnd || !GetCursorPos(&pt) || !ScreenToClient(FWnd, &pt)) return false;
  point.X = pt.x;
  point.Y = pt.y;
  return true;
}

std::size_t TWin32AAEditHost::ReadableBytes(std::uintptr_t address, std::size_t wanted) {
  // Region by region from the address on, while the pages are committed
  // and readable.
  constexpr DWORD kReadable =
      PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
  std::size_t readable = 0;
  // Each query starts at the first byte not yet counted. With address 0x10F00, 0x300 bytes wanted
  // and a region 0x10000 to 0x11000, the first pass gives 0x100 and the second asks about 0x11000.
  while (readable < wanted) {
    MEMORY_BASIC_INFORMATION region;
    if (VirtualQuery(reinterpret_cast<const void*>(address + readable), &region, sizeof region) == 0) break;
    // PAGE_GUARD is a modifier set beside an access right, so it is tested apart from the readable
    // mask.
    if (region.State != MEM_COMMIT || (region.Protect & (PAGE_GUARD | PAGE_NOACCESS)) != 0 ||
        (region.Protect & kReadable) == 0)
      break;
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(region.BaseAddress) + region.RegionSize;
    // A region that does not reach past the current position, as when its end wraps round, would
    // loop without progress.
    if (end <= address + readable) break;
    readable = end - address;
  }
  // The last region can run past the request, so the count is cut to it.
  return std::min(readable, wanted);
}

std::size_t TWin32AAEditHost::WritableBytes(std::uintptr_t address, std::size_t wanted) {
  // Region by region, while the pages are committed and writable (a page
  // written for the first time is copied for this process only).
  constexpr DWORD kWritable = PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
  std::size_t writable = 0;
  // Same walk as ReadableBytes with the narrower mask: read-only pages end the count, and zero
  // wanted bytes return 0 without a query.
  while (writable < wanted) {
    MEMORY_BASIC_INFORMATION region;
    if (VirtualQuery(reinterpret_cast<const void*>(address + writable), &region, sizeof region) == 0) break;
    if (region.State != MEM_COMMIT || (region.Protect & (PAGE_GUARD | PAGE_NOACCESS)) != 0 ||
        (region.Protect & kWritable) == 0)
      break;
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(region.BaseAddress) + region.RegionSize;
    if (end <= address + writable) break;
    writable = end - address;
  }
  return std::min(writable, wanted);
}

}  // namespace oriskel

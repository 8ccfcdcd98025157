#include "Win32Dpi.h"

#include "Win32Handles.h"

namespace oriskel {

namespace {

using TGetDpiForWindow = UINT(WINAPI*)(HWND);
using TAdjustWindowRectExForDpi = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);

// user32 is loaded in every program with a window; its entries are looked up
// once.
FARPROC User32Entry(const char* name) {
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  return user32 ? GetProcAddress(user32, name) : nullptr;
}

template <typename T>
T Entry(const char* name) {
  // Casting through void(*)() keeps the compiler quiet about the
  // conversion between function pointer types.
  return reinterpret_cast<T>(reinterpret_cast<void (*)()>(User32Entry(name)));
}

}  // namespace

int WindowDpi(HWND wnd) {
  static const auto getDpiForWindow = Entry<TGetDpiForWindow>("GetDpiForWindow");
  if (getDpiForWindow && wnd) {
    const UINT dpi = getDpiForWindow(wnd);
    if (dpi > 0) return static_cast<int>(dpi);
  }
  const TWindowDC dc = AcquireDC(wnd);
  const int dpi = dc ? GetDeviceCaps(dc.get(), LOGPIXELSY) : 0;
  return dpi > 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

void AdjustWindowRectForDpi(RECT& rect, DWORD style, DWORD exStyle, int dpi) {
  static const auto adjustForDpi = Entry<TAdjustWindowRectExForDpi>("AdjustWindowRectExForDpi");
  if (adjustForDpi && dpi > 0 && adjustForDpi(&rect, style, FALSE, exStyle, static_cast<UINT>(dpi))) return;
  AdjustWindowRectEx(&rect, style, FALSE, exStyle);
}

int FontHeightForDpi(int points, int dpi) { return -MulDiv(points, dpi, 72); }

}  // namespace oriskel

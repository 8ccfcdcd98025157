// The input services of the view's Windows window: the mouse capture, the
// clipboard with the view's window as owner, and the IME's result string.
#include "AAEditWin32.h"

#include <imm.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>

namespace oriskel {

void TWin32AAEditHost::SetCapture() {
  if (FWnd) ::SetCapture(FWnd);
}

void TWin32AAEditHost::ReleaseCapture() {
  if (FWnd && GetCapture() == FWnd) ::ReleaseCapture();
}

aaedit::TAEClipboard* TWin32AAEditHost::Clipboard() {
  if (!FWnd) return nullptr;
  if (!FClipboard) FClipboard = std::make_unique<TWin32Clipboard>();
  FClipboard->SetOwner(FWnd);
  return FClipboard.get();
}

bool TWin32AAEditHost::ImeResultString(std::u16string& text) {
  if (!FWnd) return false;
  HIMC imc = ImmGetContext(FWnd);
  if (!imc) return false;
  // The context goes back on every way out.
  struct TContext {
    HWND Wnd;
    HIMC Imc;
    ~TContext() { ImmReleaseContext(Wnd, Imc); }
  } context{FWnd, imc};
  const LONG size = ImmGetCompositionStringW(imc, GCS_RESULTSTR, nullptr, 0);
  if (size < 0) return false;
  std::wstring buffer(static_cast<std::size_t>(size) / sizeof(wchar_t), L'\0');
  const LONG got = ImmGetCompositionStringW(imc, GCS_RESULTSTR, buffer.empty() ? nullptr : &buffer[0],
                                            static_cast<DWORD>(size));
  if (got <= 0) return false;
  const std::size_t units = std::min(buffer.size(), static_cast<std::size_t>(got) / sizeof(wchar_t));
  text.assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(units));
  return true;
}

}  // namespace oriskel

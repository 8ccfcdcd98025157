// The window layer and the screen's resolution: the window's font made for
// it, the form scaled to it, and a move to a monitor of another one.
#include "Win32FormsNode.h"

#include <vector>

#include "Win32Dpi.h"
#include "Win32Platform.h"

namespace oriskel {

namespace {

// The window's font: Tahoma 8 pt, made for the window's resolution (11
// pixels high at 96 dpi).
constexpr int kFontPoints = 8;
const wchar_t* const kFontFace = L"Tahoma";

BOOL CALLBACK CollectWindow(HWND wnd, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(wnd);
  return TRUE;
}

}  // namespace

void TWin32FormHost::MakeFont(int dpi) {
  TGdiObject<HFONT> font(CreateFontW(FontHeightForDpi(kFontPoints, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                     DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                     DEFAULT_PITCH | FF_DONTCARE, kFontFace));
  if (!font) throw Exception(u"Cannot create the window's font: " + SystemErrorText(GetLastError()));
  // The controls that have the old font get the new one before it goes.
  for (auto& node : FNodes)
    if (node->Wnd && node->Kind != TKind::Other && node->Kind != TKind::Timer && node->Kind != TKind::TrayIcon)
      SendMessageW(node->Wnd, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
  FFont = std::move(font);
  FFontDpi = dpi;
}

void TWin32FormHost::ApplyDpi(int dpi, bool fitWindow) {
  if (dpi <= 0) return;
  const bool scaled = dpi != FForm.PixelsPerInch();
  if (scaled) {
    // The form's outer bounds are the window's business here: the caller
    // gives the window its new frame.
    const bool reporting = FReportingBounds;
    FReportingBounds = true;
    try {
      FForm.ChangeDpi(dpi);
    } catch (...) {
      FReportingBounds = reporting;
      throw;
    }
    FReportingBounds = reporting;
  }
  if (!FFont || FFontDpi != dpi) MakeFont(dpi);
  if (!FMainWnd || !fitWindow || !scaled) return;
  // The window takes the client size of the scaled layout.
  const DWORD style = static_cast<DWORD>(GetWindowLongW(FMainWnd, GWL_STYLE));
  const DWORD exStyle = static_cast<DWORD>(GetWindowLongW(FMainWnd, GWL_EXSTYLE));
  const TRect client = FForm.ClientRect();
  RECT outer{0, 0, client.Width(), client.Height()};
  AdjustWindowRectForDpi(outer, style, exStyle, dpi);
  SetWindowPos(FMainWnd, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWin32FormHost::DpiChanged(HWND wnd, int dpi, const RECT& suggested) {
  ApplyDpi(dpi, false);
  // The system's suggestion keeps the window's place on the new monitor;
  // WM_SIZE then lays the controls out in the client area it leaves.
  SetWindowPos(wnd, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  ReportFormBounds();
  // Windows the host does not know (the character-art view) measure their
  // fonts again; the system tells them itself only on newer versions.
  std::vector<HWND> children;
  EnumChildWindows(wnd, CollectWindow, reinterpret_cast<LPARAM>(&children));
  for (HWND child : children)
    if (!NodeOf(child) && IsWindow(child)) SendMessageW(child, WM_DPICHANGED_AFTERPARENT, 0, 0);
}

}  // namespace oriskel

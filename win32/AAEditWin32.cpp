#include "AAEditWin32.h"

#include <imm.h>

#include <cstring>
#include <cwchar>
#include <exception>
#include <string>
#include <utility>

#include "AEInput.h"
#include "ProcedureEdge.h"
#include "Types.h"
#include "Win32Dpi.h"
#include "Win32Handles.h"

namespace oriskel {

namespace {

const wchar_t* CursorResource(aaedit::TAECursor cursor) {
  switch (cursor) {
    case aaedit::TAECursor::Arrow: return IDC_ARROW;
    case aaedit::TAECursor::Cross: return IDC_CROSS;
    // The system has no stock cursor for dragging text; the move cursor
    // says what a drop will do.
    case aaedit::TAECursor::Drag: return IDC_SIZEALL;
    case aaedit::TAECursor::IBeam: break;
  }
  return IDC_IBEAM;
}

const wchar_t* Wide(std::u16string_view text) {
  return text.empty() ? L"" : reinterpret_cast<const wchar_t*>(text.data());
}

}  // namespace

TWin32AAEditHost::TWin32AAEditHost(aaedit::TCustomAAEdit& view, HWND parent)
    : FView(view), FParent(parent), FWidth(view.Width()), FHeight(view.Height()), FCursor(view.Cursor()) {
  view.SetHost(this);
}

TWin32AAEditHost::~TWin32AAEditHost() {
  try {
    DestroyHandle();
  } catch (const std::exception& e) {
    ReportError(MessageOf(e));
  } catch (...) {
    ReportError(u"Unexpected error while the view's window was destroyed");
  }
  if (!FViewGone && FView.Host() == this) FView.SetHost(nullptr);
}

void TWin32AAEditHost::SetBounds(int x, int y, int width, int height) {
  FLeft = x;
  FTop = y;
  FWidth = width;
  FHeight = height;
  FView.SetBounds(width, height);
  if (FWnd) MoveWindow(FWnd, x, y, width, height, TRUE);
}

// ---------------------------------------------------------------------------
// Window lifecycle

void TWin32AAEditHost::RegisterWindowClass() {
  static bool registered = false;
  if (registered) return;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_IBEAM);
  wc.hbrBackground = nullptr;  // the view paints every pixel itself
  wc.lpszClassName = ClassName;
  if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
    throw aaedit::EAEWindowError("Cannot register the window class TAAEdit (error " + std::to_string(GetLastError()) +
                                 ")");
  registered = true;
}

void TWin32AAEditHost::Adopt(HWND wnd) {
  if (FWnd) throw aaedit::EAEWindowError("The view has a window already");
  if (FViewGone) throw aaedit::EAEWindowError("The view has been destroyed");
  FAdopted = true;
  FDestroying = false;
  FWnd = wnd;
  FMeasureDC = AcquireDC(wnd);
  if (!FMeasureDC) {
    FWnd = nullptr;
    throw aaedit::EAEWindowError("Cannot get the view's device context");
  }
  if (FFont) FMeasureFont.Select(FMeasureDC.get(), FFont.get());
  FViewAttached = true;
  FView.CreateWnd();
}

void TWin32AAEditHost::CreateHandle() {
  if (FWnd) return;
  if (FAdopted) throw aaedit::EAEWindowError("The view's window has been destroyed");
  if (FViewGone) throw aaedit::EAEWindowError("The view has been destroyed");
  if (!FParent || !::IsWindow(FParent)) throw aaedit::EAEWindowError("Control has no parent window");
  RegisterWindowClass();

  aaedit::TAECreateParams params;
  params.Style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP;
  params.ExStyle = 0;
  FView.CreateParams(params);
  // The scroll bars come and go through SetScrollInfo alone.
  params.Style &= ~static_cast<std::uint32_t>(WS_VSCROLL | WS_HSCROLL);

  FDestroying = false;
  // The window procedure takes the window at WM_NCCREATE, so that the view
  // already has it for the messages sent while it is being created.
  HWND wnd = CreateWindowExW(params.ExStyle, ClassName, L"", params.Style, FLeft, FTop, FWidth, FHeight, FParent,
                             nullptr, GetModuleHandleW(nullptr), this);
  if (!wnd) {
    const DWORD error = GetLastError();
    FWnd = nullptr;
    throw aaedit::EAEWindowError("Cannot create the view's window (error " + std::to_string(error) + ")");
  }
  FWnd = wnd;
  FMeasureDC = AcquireDC(wnd);
  if (!FMeasureDC) {
    DestroyWindow(wnd);
    FWnd = nullptr;
    throw aaedit::EAEWindowError("Cannot get the view's device context");
  }
  if (FFont) FMeasureFont.Select(FMeasureDC.get(), FFont.get());
  FViewAttached = true;
  FView.CreateWnd();
}

void TWin32AAEditHost::DetachView() {
  if (FViewAttached && !FViewGone) {
    FViewAttached = false;
    try {
      FView.DestroyWnd();
    } catch (...) {
      ReleaseMeasureDC();
      throw;
    }
  }
  ReleaseMeasureDC();
}

void TWin32AAEditHost::ReleaseMeasureDC() {
  FMeasureFont.reset();
  FMeasureDC.reset();
}

void TWin32AAEditHost::DestroyHandle() {
  if (!FWnd) return;
  HWND wnd = FWnd;
  FDestroying = true;
  std::exception_ptr error;
  try {
    DetachView();
  } catch (...) {
    error = std::current_exception();
  }
  DestroyWindow(wnd);
  FWnd = nullptr;
  FDestroying = false;
  if (error) std::rethrow_exception(error);
}

void TWin32AAEditHost::RecreateHandle() {
  // Without a window there is nothing to re-create: the next creation takes
  // the new style anyway.
  if (!FWnd) return;
  if (FAdopted) {
    // The window belongs to its maker: the view's style bits change in
    // place, and the frame is drawn again.
    aaedit::TAECreateParams params;
    params.Style = static_cast<std::uint32_t>(GetWindowLongPtrW(FWnd, GWL_STYLE)) &
                   ~static_cast<std::uint32_t>(WS_BORDER | ES_READONLY);
    params.ExStyle = static_cast<std::uint32_t>(GetWindowLongPtrW(FWnd, GWL_EXSTYLE)) &
                     ~static_cast<std::uint32_t>(WS_EX_CLIENTEDGE);
    FView.CreateParams(params);
    SetWindowLongPtrW(FWnd, GWL_STYLE, static_cast<LONG_PTR>(params.Style));
    SetWindowLongPtrW(FWnd, GWL_EXSTYLE, static_cast<LONG_PTR>(params.ExStyle));
    SetWindowPos(FWnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return;
  }
  // A view that had the focus keeps it in its new window.
  const bool focused = Focused();
  DestroyHandle();
  CreateHandle();
  if (focused && FWnd) ::SetFocus(FWnd);
}

// ---------------------------------------------------------------------------
// Measuring

LOGFONTW TWin32AAEditHost::LogFontOf(const aaedit::TAEFont& font, HDC dc) {
  const TWindowDC screen = dc ? TWindowDC() : AcquireDC(nullptr);
  return LogFontOf(font, GetDeviceCaps(dc ? dc : screen.get(), LOGPIXELSY));
}

LOGFONTW TWin32AAEditHost::LogFontOf(const aaedit::TAEFont& font, int dpi) {
  LOGFONTW lf{};
  lf.lfHeight = -MulDiv(font.Size, dpi, 72);
  lf.lfWeight = font.Bold ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = font.Italic ? TRUE : FALSE;
  // The default character set (1) stands for the system's, Shift_JIS on a
  // Japanese system.
  lf.lfCharSet = font.Charset;
  lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
  lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  lf.lfQuality = DEFAULT_QUALITY;
  lf.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
  const std::size_t n = font.Name.size() < LF_FACESIZE - 1 ? font.Name.size() : LF_FACESIZE - 1;
  for (std::size_t i = 0; i < n; ++i) lf.lfFaceName[i] = static_cast<wchar_t>(font.Name[i]);
  lf.lfFaceName[n] = L'\0';
  return lf;
}

int TWin32AAEditHost::WindowResolution() const {
  if (FWnd) return WindowDpi(FWnd);
  const TWindowDC screen = AcquireDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen.get(), LOGPIXELSY) : 0;
  return dpi > 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

void TWin32AAEditHost::SelectFont(const aaedit::TAEFont& font) {
  // Measuring, painting and the IME use the font made for the window's own
  // resolution, so that what is measured is what is drawn.
  const int dpi = WindowResolution();
  const bool same = FFont && font.Name == FFontDesc.Name && font.Size == FFontDesc.Size &&
                    font.Bold == FFontDesc.Bold && font.Italic == FFontDesc.Italic &&
                    font.Charset == FFontDesc.Charset && dpi == FDpi;
  if (!same) {
    const LOGFONTW lf = LogFontOf(font, dpi);
    TGdiObject<HFONT> created(CreateFontIndirectW(&lf));
    if (!created) throw aaedit::EAEWindowError("Cannot create the view's font");
    FDpi = dpi;
    // Selecting the new font takes the old one out of the device context
    // before it is deleted.
    if (FMeasureDC) FMeasureFont.Select(FMeasureDC.get(), created.get());
    FFont = std::move(created);
    FFontDesc = font;
    return;
  }
  if (FMeasureDC) FMeasureFont.Select(FMeasureDC.get(), FFont.get());
}

aaedit::TAESize TWin32AAEditHost::TextExtent(std::u16string_view text) {
  SIZE size{};
  if (FMeasureDC) GetTextExtentPointW(FMeasureDC.get(), Wide(text), static_cast<int>(text.size()), &size);
  return {static_cast<int>(size.cx), static_cast<int>(size.cy)};
}

int TWin32AAEditHost::CharExtent(char16_t c) {
  SIZE size{};
  const wchar_t unit = static_cast<wchar_t>(c);
  if (FMeasureDC) GetTextExtentPoint32W(FMeasureDC.get(), &unit, 1, &size);
  return static_cast<int>(size.cx);
}

// ---------------------------------------------------------------------------
// Scroll bars, invalidation, focus, caret

void TWin32AAEditHost::SetScrollInfo(int bar, const aaedit::TAEScrollInfo& info, bool redraw) {
  if (!FWnd) return;
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_ALL;
  si.nMin = info.Min;
  si.nMax = info.Max;
  si.nPage = info.Page;
  si.nPos = info.Pos;
  si.nTrackPos = info.TrackPos;
  if (!redraw) {
    ::SetScrollInfo(FWnd, bar, &si, FALSE);
    return;
  }
  // Drawing a scroll bar is dear under Wine, and an edit changes the range
  // by a row at a time: the bar is drawn again only when its look changed.
  const TBarLook before = BarLook(bar);
  ::SetScrollInfo(FWnd, bar, &si, FALSE);
  RedrawBarIfMoved(bar, before);
}

aaedit::TAEScrollInfo TWin32AAEditHost::GetScrollInfo(int bar) {
  aaedit::TAEScrollInfo info;
  if (!FWnd) return info;
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_ALL;
  if (!::GetScrollInfo(FWnd, bar, &si)) return info;
  info.Min = si.nMin;
  info.Max = si.nMax;
  info.Page = si.nPage;
  info.Pos = si.nPos;
  info.TrackPos = si.nTrackPos;
  return info;
}

void TWin32AAEditHost::SetScrollPos(int bar, int pos, bool redraw) {
  if (!FWnd) return;
  if (!redraw) {
    ::SetScrollPos(FWnd, bar, pos, FALSE);
    return;
  }
  const TBarLook before = BarLook(bar);
  ::SetScrollPos(FWnd, bar, pos, FALSE);
  RedrawBarIfMoved(bar, before);
}

TWin32AAEditHost::TBarLook TWin32AAEditHost::BarLook(int bar) const {
  TBarLook look;
  SCROLLBARINFO info{};
  info.cbSize = sizeof(info);
  if (!::GetScrollBarInfo(FWnd, bar == SB_VERT ? OBJID_VSCROLL : OBJID_HSCROLL, &info)) return look;
  look.Known = true;
  look.Bar = info.rcScrollBar;
  look.ThumbTop = info.xyThumbTop;
  look.ThumbBottom = info.xyThumbBottom;
  look.State = info.rgstate[0];
  return look;
}

void TWin32AAEditHost::RedrawBarIfMoved(int bar, const TBarLook& before) {
  const TBarLook after = BarLook(bar);
  if (before.Known && after.Known && EqualRect(&before.Bar, &after.Bar) && before.ThumbTop == after.ThumbTop &&
      before.ThumbBottom == after.ThumbBottom && before.State == after.State)
    return;
  // A bar that appeared or went away was drawn with the frame it changed;
  // a visible one whose thumb moved is drawn now, the way SetScrollInfo
  // with a redraw draws it.
  if ((after.State & STATE_SYSTEM_INVISIBLE) != 0) return;
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_ALL;
  if (!::GetScrollInfo(FWnd, bar, &si)) return;
  // The bar draws itself again only for a change: one that undoes itself
  // right away, as a position one off and then back.
  const int pos = si.nPos;
  ::SetScrollPos(FWnd, bar, pos == si.nMin ? pos + 1 : pos - 1, FALSE);
  ::SetScrollPos(FWnd, bar, pos, TRUE);
}

void TWin32AAEditHost::InvalidateRect(const aaedit::TAERect* rect, bool erase) {
  if (!FWnd) return;
  if (!rect) {
    ::InvalidateRect(FWnd, nullptr, erase ? TRUE : FALSE);
    return;
  }
  const RECT r{rect->Left, rect->Top, rect->Right, rect->Bottom};
  ::InvalidateRect(FWnd, &r, erase ? TRUE : FALSE);
}

void TWin32AAEditHost::ScrollArea(const aaedit::TAERect& area, int dy) {
  if (!FWnd) return;
  const RECT r{area.Left, area.Top, area.Right, area.Bottom};
  // The caret is drawn by inverting pixels: moved with them while shown, its
  // image would stay behind at the old place. HideCaret fails when the caret
  // is not this window's.
  const bool caretHidden = ::HideCaret(FWnd) != FALSE;
  ::ScrollWindowEx(FWnd, 0, dy, &r, &r, nullptr, nullptr, SW_INVALIDATE);
  if (caretHidden) ::ShowCaret(FWnd);
}

bool TWin32AAEditHost::PendingUpdate(const aaedit::TAERect& area, aaedit::TAERect& bounds) {
  if (!FWnd) return false;
  const TGdiObject<HRGN> update(::CreateRectRgn(0, 0, 0, 0));
  const TGdiObject<HRGN> inside(::CreateRectRgn(area.Left, area.Top, area.Right, area.Bottom));
  // Without a region to ask, all of the area counts as pending.
  if (!update || !inside || ::GetUpdateRgn(FWnd, update.get(), FALSE) == ERROR) {
    bounds = area;
    return true;
  }
  const int kind = ::CombineRgn(update.get(), update.get(), inside.get(), RGN_AND);
  if (kind == NULLREGION) return false;
  RECT box{};
  if (kind == ERROR || ::GetRgnBox(update.get(), &box) == ERROR) {
    bounds = area;
    return true;
  }
  bounds = {box.left, box.top, box.right, box.bottom};
  return true;
}

bool TWin32AAEditHost::Focused() { return FWnd && GetFocus() == FWnd; }

void TWin32AAEditHost::SetFocus() {
  if (FWnd) ::SetFocus(FWnd);
}

bool TWin32AAEditHost::IsWindow(std::uintptr_t window) {
  return window != 0 && ::IsWindow(reinterpret_cast<HWND>(window)) != FALSE;
}

void TWin32AAEditHost::CreateCaret(int width, int height) {
  if (!FWnd) return;
  if (FCaretMade && width == FCaretWidth && height == FCaretHeight) return;
  FCaretMade = ::CreateCaret(FWnd, nullptr, width, height) != FALSE;
  FCaretWidth = width;
  FCaretHeight = height;
}

void TWin32AAEditHost::SetCaretPos(int x, int y) { ::SetCaretPos(x, y); }

void TWin32AAEditHost::ShowCaret() {
  if (FWnd) ::ShowCaret(FWnd);
}

void TWin32AAEditHost::HideCaret() {
  if (FWnd) ::HideCaret(FWnd);
}

void TWin32AAEditHost::DestroyCaret() {
  ::DestroyCaret();
  FCaretMade = false;
}

// ---------------------------------------------------------------------------
// IME, cursor, keys, default processing

void TWin32AAEditHost::SetImeCompositionWindow(int x, int y, const aaedit::TAEFont& font) {
  if (!FWnd) return;
  const TImmContext imc = AcquireImmContext(FWnd);
  if (!imc) return;
  COMPOSITIONFORM form{};
  form.dwStyle = CFS_POINT;
  form.ptCurrentPos.x = x;
  form.ptCurrentPos.y = y;
  ImmSetCompositionWindow(imc.get(), &form);
  LOGFONTW lf = LogFontOf(font, FDpi > 0 ? FDpi : WindowResolution());
  if (FImeFontSet && std::memcmp(&lf, &FImeFont, sizeof lf) == 0) return;
  FImeFontSet = ImmSetCompositionFontW(imc.get(), &lf) != FALSE;
  FImeFont = lf;
}

bool TWin32AAEditHost::ApplyCursor(HWND wnd, LPARAM hitTest) {
  if (LOWORD(hitTest) != HTCLIENT) return false;
  ::SetCursor(LoadCursorW(nullptr, CursorResource(FCursor)));
  return true;
}

void TWin32AAEditHost::SetCursor(aaedit::TAECursor cursor) {
  FCursor = cursor;
  if (!FWnd) return;
  // Like a WM_SETCURSOR: the new shape shows at once when the pointer is in
  // the client area (or the view holds the mouse).
  POINT pt;
  if (!GetCursorPos(&pt)) return;
  if (GetCapture() != FWnd && WindowFromPoint(pt) != FWnd) return;
  RECT client;
  GetClientRect(FWnd, &client);
  ScreenToClient(FWnd, &pt);
  if (PtInRect(&client, pt)) ApplyCursor(FWnd, HTCLIENT);
}

bool TWin32AAEditHost::KeyDown(int virtualKey) { return GetAsyncKeyState(virtualKey) < 0; }

void TWin32AAEditHost::DefaultProc(aaedit::TAEMessage& message) {
  if (!FWnd) {
    message.Result = 0;
    return;
  }
  // The view's cursor shape over its client area; elsewhere (the border, a
  // scroll bar) the system's.
  if (message.Msg == WM_SETCURSOR && reinterpret_cast<HWND>(message.WParam) == FWnd &&
      ApplyCursor(FWnd, static_cast<LPARAM>(message.LParam))) {
    message.Result = TRUE;
    return;
  }
  message.Result = DefWindowProcW(FWnd, message.Msg, static_cast<WPARAM>(message.WParam),
                                  static_cast<LPARAM>(message.LParam));
}

// ---------------------------------------------------------------------------
// Window procedure

void TWin32AAEditHost::ReportError(const std::u16string& message) {
  if (OnError) {
    try {
      OnError(message);
      return;
    } catch (...) {
    }
  }
  const std::wstring text = L"TAAEdit: " + std::wstring(message.begin(), message.end()) + L"\n";
  OutputDebugStringW(text.c_str());
}

LRESULT CALLBACK TWin32AAEditHost::WindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    auto* created = static_cast<TWin32AAEditHost*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    if (created) {
      SetWindowLongPtrW(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
      created->FWnd = wnd;
    }
  }
  auto* host = reinterpret_cast<TWin32AAEditHost*>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
  if (!host) return DefWindowProcW(wnd, msg, wParam, lParam);
  return host->HandleMessage(wnd, msg, wParam, lParam);
}

LRESULT TWin32AAEditHost::HandleMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (FViewGone) {
    result = DefWindowProcW(wnd, msg, wParam, lParam);
  } else {
    // No error may pass through the system's code that called us.
    result = CallAtEdge<LRESULT>(
        0,
        [&] {
          // Destroyed from outside (with its parent): the view lets go of the
          // window first, as when the host destroys it.
          if (msg == WM_DESTROY && !FDestroying) {
            FDestroying = true;
            DetachView();
          }
          if (msg == WM_DPICHANGED_AFTERPARENT) DpiChanged();
          // A caret or a composition font of the focus before belongs to
          // the past: made again when asked for.
          if (msg == WM_SETFOCUS || msg == WM_KILLFOCUS) FCaretMade = FImeFontSet = false;
          aaedit::TAEMessage message;
          message.Msg = msg;
          message.WParam = static_cast<std::uintptr_t>(wParam);
          message.LParam = static_cast<std::intptr_t>(lParam);
          aaedit::AEDeliverMessage(FView, message);
          return static_cast<LRESULT>(message.Result);
        },
        [this](const std::u16string& message) { ReportError(message); });
  }
  if (msg == WM_NCDESTROY) {
    FCaretMade = FImeFontSet = false;
    ReleaseMeasureDC();
    // An adopted window's user data is its maker's.
    if (!FAdopted) SetWindowLongPtrW(wnd, GWLP_USERDATA, 0);
    if (FWnd == wnd) FWnd = nullptr;
    FDestroying = false;
  }
  return result;
}

void TWin32AAEditHost::DpiChanged() {
  // Nothing to do before the view has measured, or when the resolution is
  // the font's (the system and the main window may both send the message).
  if (!FWnd || !FFont || WindowResolution() == FDpi) return;
  // The view's font handling measures again: the same font, made for the
  // new resolution, with every width measured anew.
  FView.SetFont(FView.Font());
  ::InvalidateRect(FWnd, nullptr, FALSE);
}

aaedit::TAESurface* TWin32AAEditHost::BeginPaint(aaedit::TAERect& update) {
  if (!FWnd || FPaintSurface) return nullptr;
  HDC dc = ::BeginPaint(FWnd, &FPaint);
  if (!dc) return nullptr;
  update = {FPaint.rcPaint.left, FPaint.rcPaint.top, FPaint.rcPaint.right, FPaint.rcPaint.bottom};
  FPaintSurface = std::make_unique<TGdiSurface>(dc, FDpi);
  return FPaintSurface.get();
}

void TWin32AAEditHost::EndPaint() {
  if (!FPaintSurface) return;
  FPaintSurface.reset();
  ::EndPaint(FWnd, &FPaint);
}

}  // namespace oriskel

// The character-art view's window on Windows: a child window of class
// "TAAEdit" whose window procedure hands every message to the view, with the
// view's measuring device context held from window creation to destruction,
// GDI measuring in the view's font, the scroll bars, the system caret, the
// cursor shape and the IME composition window.
//
// Either may go first: the host's destructor destroys the window (the view's
// DestroyWnd first) and lets go of the view; the view's destructor destroys
// the window through the host and tells the host it is gone.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "AAEdit.h"
#include "AEClipbrdWin32.h"
#include "AESurfaceWin32.h"
#include "AEWindowHost.h"

namespace oriskel {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "wchar_t must be a UTF-16 code unit");

class TWin32AAEditHost : public aaedit::TAEWindowHost {
public:
  // The window class every view window has.
  static constexpr const wchar_t* ClassName = L"TAAEdit";

  // A host for `view` (it becomes the view's host) whose window will be a
  // child of `parent`; without a parent the window cannot be created. The
  // window is created on first need, at the view's design size.
  TWin32AAEditHost(aaedit::TCustomAAEdit& view, HWND parent);
  ~TWin32AAEditHost() override;
  TWin32AAEditHost(const TWin32AAEditHost&) = delete;
  TWin32AAEditHost& operator=(const TWin32AAEditHost&) = delete;

  // Takes `wnd`, a window made outside the host (the embeddable window
  // class makes its own), as the view's window: the measuring device
  // context is taken and the view's CreateWnd runs. Messages reach the view
  // through Handle. Such a window is never made again by the host: a style
  // change is applied to it in place.
  void Adopt(HWND wnd);
  bool Adopted() const noexcept { return FAdopted; }
  // The view's answer to a message of the adopted window.
  LRESULT Handle(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) { return HandleMessage(wnd, msg, wParam, lParam); }

  // Position and size in the parent's client area; moves the window when it
  // exists, else they are used when it is created.
  void SetBounds(int x, int y, int width, int height);
  // The parent of the next window creation.
  void SetParent(HWND parent) noexcept { FParent = parent; }
  HWND Parent() const noexcept { return FParent; }
  // The window, or nullptr while there is none.
  HWND Handle() const noexcept { return FWnd; }
  // The measuring device context, or nullptr while there is no window.
  HDC MeasureDC() const noexcept { return FMeasureDC.get(); }
  // The font selected into the measuring device context (nullptr before the
  // first SelectFont).
  HFONT Font() const noexcept { return FFont.get(); }
  aaedit::TCustomAAEdit& View() const noexcept { return FView; }
  // The 3-D look: a single border is a sunken client edge (the default).
  void SetCtl3D(bool value) noexcept { FCtl3D = value; }

  // Errors raised while a message was handled: they must not pass through
  // the system's code, so the window procedure catches them and reports them
  // here (or with OutputDebugStringW when no handler is set).
  std::function<void(const std::u16string& message)> OnError;

  // --- TAEWindowHost -------------------------------------------------------
  bool HandleAllocated() const override { return FWnd != nullptr; }
  void CreateHandle() override;
  // The view's DestroyWnd, then the device context goes back and the window
  // is destroyed; nothing without a window.
  void DestroyHandle() override;
  // Destroys and creates the window when it exists, giving the new one the
  // focus when the old one had it; without a window the next creation takes
  // the new style anyway.
  void RecreateHandle() override;
  // From here on the host leaves the view alone: messages of a window that
  // is still alive get the default processing only.
  void ViewDestroyed() override { FViewGone = true; }
  bool Ctl3D() const override { return FCtl3D; }

  void SelectFont(const aaedit::TAEFont& font) override;
  aaedit::TAESize TextExtent(std::u16string_view text) override;
  int CharExtent(char16_t c) override;

  void SetScrollInfo(int bar, const aaedit::TAEScrollInfo& info, bool redraw) override;
  aaedit::TAEScrollInfo GetScrollInfo(int bar) override;
  void SetScrollPos(int bar, int pos, bool redraw) override;

  void InvalidateRect(const aaedit::TAERect* rect, bool erase) override;
  void ScrollArea(const aaedit::TAERect& area, int dy) override;
  bool PendingUpdate(const aaedit::TAERect& area, aaedit::TAERect& bounds) override;

  bool Focused() override;
  void SetFocus() override;
  bool IsWindow(std::uintptr_t window) override;
  void CreateCaret(int width, int height) override;
  void SetCaretPos(int x, int y) override;
  void ShowCaret() override;
  void HideCaret() override;
  void DestroyCaret() override;

  void SetImeCompositionWindow(int x, int y, const aaedit::TAEFont& font) override;

  void SetCursor(aaedit::TAECursor cursor) override;
  bool KeyDown(int virtualKey) override;
  // Input services (AAEditWin32Input.cpp).
  void SetCapture() override;
  void ReleaseCapture() override;
  aaedit::TAEClipboard* Clipboard() override;
  bool ImeResultString(std::u16string& text) override;
  bool ImeSetCompositionString(std::u16string_view text) override;
  bool PointerClientPos(aaedit::TAEPoint& point) override;
  std::size_t ReadableBytes(std::uintptr_t address, std::size_t wanted) override;
  std::size_t WritableBytes(std::uintptr_t address, std::size_t wanted) override;
  void DefaultProc(aaedit::TAEMessage& message) override;
  // A GDI surface on the DC of ::BeginPaint; EndPaint deletes it first.
  aaedit::TAESurface* BeginPaint(aaedit::TAERect& update) override;
  void EndPaint() override;

  // The LOGFONTW the host makes for a view font at the resolution of `dc`
  // (of the screen without one), or at `dpi` dots per inch.
  static LOGFONTW LogFontOf(const aaedit::TAEFont& font, HDC dc);
  static LOGFONTW LogFontOf(const aaedit::TAEFont& font, int dpi);
  // The resolution the view's font is made for: its window's, or the
  // screen's while there is no window (before the first SelectFont, the
  // window's or screen's now).
  int Dpi() override { return FDpi > 0 ? FDpi : WindowResolution(); }

private:
  static void RegisterWindowClass();
  static LRESULT CALLBACK WindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void ReportError(const std::u16string& message);
  // The view lets go of the window (DestroyWnd), then the measuring device
  // context goes back.
  void DetachView();
  // Hands the measuring device context back, with its own font selected.
  void ReleaseMeasureDC();
  // The resolution the window is shown at now.
  int WindowResolution() const;
  // WM_DPICHANGED_AFTERPARENT: the window is shown at another resolution;
  // the view measures its font again, made for the new one.
  void DpiChanged();
  // Where a scroll bar is and where its thumb is drawn, in screen pixels.
  struct TBarLook {
    bool Known = false;
    RECT Bar{};
    int ThumbTop = 0;
    int ThumbBottom = 0;
    DWORD State = 0;
  };
  TBarLook BarLook(int bar) const;
  // Draws the bar again when it looks other than `before` (the thumb moved
  // or grew) and is shown.
  void RedrawBarIfMoved(int bar, const TBarLook& before);
  // Sets the shape of the cursor now, when the pointer is over the window.
  bool ApplyCursor(HWND wnd, LPARAM hitTest);

  aaedit::TCustomAAEdit& FView;
  HWND FParent;
  HWND FWnd = nullptr;
  // The font outlives the device context it is selected into.
  TGdiObject<HFONT> FFont;
  aaedit::TAEFont FFontDesc;
  TWindowDC FMeasureDC;
  TSelectObject FMeasureFont;  // puts the device context's own font back
  int FDpi = 0;
  int FLeft = 0;
  int FTop = 0;
  int FWidth;
  int FHeight;
  bool FCtl3D = true;
  // The view has been destroyed.
  bool FViewGone = false;
  // The window was made outside the host (Adopt).
  bool FAdopted = false;
  // The view's CreateWnd ran for the present window.
  bool FViewAttached = false;
  // The window is being destroyed (the view has already let go of it).
  bool FDestroying = false;
  aaedit::TAECursor FCursor = aaedit::TAECursor::IBeam;
  // The caret this window made and its size, while it has it (the focus
  // brings a new one and takes it away): the view asks for it again after
  // every edit, and one of the same size is kept rather than made anew.
  bool FCaretMade = false;
  int FCaretWidth = 0;
  int FCaretHeight = 0;
  // The composition font last given to the input context while the window
  // has the focus (another window may set the thread's context meanwhile).
  bool FImeFontSet = false;
  LOGFONTW FImeFont{};
  PAINTSTRUCT FPaint{};
  std::unique_ptr<TGdiSurface> FPaintSurface;
  std::unique_ptr<TWin32Clipboard> FClipboard;
};

}  // namespace oriskel

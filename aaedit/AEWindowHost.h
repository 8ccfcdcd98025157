// The seam between the character-art view and its window. The view keeps all
// state and behaviour; a host gives it the window's services: creation on
// demand, measuring with the view's font, scroll bars, invalidation, focus,
// the system caret, the cursor, the key state, the IME composition window and
// the platform's default message processing. The Win32 host implements them
// with a real window; tests fake them and check what was asked.
//
// Messages reach the view as TAEMessage records through AEDeliverMessage
// (AEInput.h), which decodes input into calls of the view and hands the rest
// to TCustomAAEdit::Dispatch; the numbers are the Windows message numbers,
// spelled here so that the core needs no platform header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "AESystemServices.h"

namespace aaedit {

class TAESurface;
class TCustomAAEdit;
class TAEClipboard;

struct TAEPoint {
  int X = 0;
  int Y = 0;
  bool operator==(const TAEPoint& o) const { return X == o.X && Y == o.Y; }
  bool operator!=(const TAEPoint& o) const { return !(*this == o); }
};

struct TAESize {
  int cx = 0;
  int cy = 0;
};

struct TAERect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  bool operator==(const TAERect& o) const {
    return Left == o.Left && Top == o.Top && Right == o.Right && Bottom == o.Bottom;
  }
};

// One window message: what the window procedure received, and its answer.
struct TAEMessage {
  std::uint32_t Msg = 0;
  std::uintptr_t WParam = 0;
  std::intptr_t LParam = 0;
  std::intptr_t Result = 0;
};

// Window message numbers.
constexpr std::uint32_t AE_WM_SETFOCUS = 0x0007;
constexpr std::uint32_t AE_WM_KILLFOCUS = 0x0008;
constexpr std::uint32_t AE_WM_SIZE = 0x0005;
constexpr std::uint32_t AE_WM_PAINT = 0x000F;
constexpr std::uint32_t AE_WM_ERASEBKGND = 0x0014;
constexpr std::uint32_t AE_WM_NCLBUTTONDOWN = 0x00A1;
constexpr std::uint32_t AE_WM_NCRBUTTONDOWN = 0x00A4;
constexpr std::uint32_t AE_WM_NCMBUTTONDOWN = 0x00A7;
constexpr std::uint32_t AE_WM_HSCROLL = 0x0114;
constexpr std::uint32_t AE_WM_VSCROLL = 0x0115;
constexpr std::uint32_t AE_WM_LBUTTONDOWN = 0x0201;
constexpr std::uint32_t AE_WM_RBUTTONDOWN = 0x0204;
constexpr std::uint32_t AE_WM_MBUTTONDOWN = 0x0207;
constexpr std::uint32_t AE_WM_MOUSEWHEEL = 0x020A;
constexpr std::uint32_t AE_WM_CONTEXTMENU = 0x007B;
constexpr std::uint32_t AE_WM_GETDLGCODE = 0x0087;
constexpr std::uint32_t AE_WM_KEYDOWN = 0x0100;
constexpr std::uint32_t AE_WM_CHAR = 0x0102;
constexpr std::uint32_t AE_WM_IME_COMPOSITION = 0x010F;
constexpr std::uint32_t AE_WM_IME_REQUEST = 0x0288;
constexpr std::uint32_t AE_WM_MOUSEMOVE = 0x0200;
constexpr std::uint32_t AE_WM_LBUTTONUP = 0x0202;
constexpr std::uint32_t AE_WM_LBUTTONDBLCLK = 0x0203;
constexpr std::uint32_t AE_WM_RBUTTONUP = 0x0205;
constexpr std::uint32_t AE_WM_CUT = 0x0300;
constexpr std::uint32_t AE_WM_COPY = 0x0301;
constexpr std::uint32_t AE_WM_PASTE = 0x0302;
constexpr std::uint32_t AE_WM_CLEAR = 0x0303;
constexpr std::uintptr_t AE_HTCLIENT = 1;

// Dialog codes of WM_GETDLGCODE.
constexpr std::intptr_t AE_DLGC_WANTARROWS = 0x0001;
constexpr std::intptr_t AE_DLGC_WANTTAB = 0x0002;
constexpr std::intptr_t AE_DLGC_WANTALLKEYS = 0x0004;
constexpr std::intptr_t AE_DLGC_WANTCHARS = 0x0080;

// The result-string bit of WM_IME_COMPOSITION's lParam.
constexpr std::intptr_t AE_GCS_RESULTSTR = 0x0800;

// Virtual keys.
constexpr int AE_VK_BACK = 0x08;
constexpr int AE_VK_TAB = 0x09;
constexpr int AE_VK_RETURN = 0x0D;
constexpr int AE_VK_SHIFT = 0x10;
constexpr int AE_VK_CONTROL = 0x11;
constexpr int AE_VK_MENU = 0x12;
constexpr int AE_VK_ESCAPE = 0x1B;
constexpr int AE_VK_PRIOR = 0x21;
constexpr int AE_VK_NEXT = 0x22;
constexpr int AE_VK_END = 0x23;
constexpr int AE_VK_HOME = 0x24;
constexpr int AE_VK_LEFT = 0x25;
constexpr int AE_VK_UP = 0x26;
constexpr int AE_VK_RIGHT = 0x27;
constexpr int AE_VK_DOWN = 0x28;
constexpr int AE_VK_INSERT = 0x2D;
constexpr int AE_VK_DELETE = 0x2E;

// Scroll bars and scroll codes.
constexpr int AE_SB_HORZ = 0;
constexpr int AE_SB_VERT = 1;
constexpr int AE_SB_LINEUP = 0;
constexpr int AE_SB_LINEDOWN = 1;
constexpr int AE_SB_PAGEUP = 2;
constexpr int AE_SB_PAGEDOWN = 3;
constexpr int AE_SB_THUMBPOSITION = 4;
constexpr int AE_SB_THUMBTRACK = 5;
constexpr int AE_SB_TOP = 6;
constexpr int AE_SB_BOTTOM = 7;

// Window styles the view asks for.
constexpr std::uint32_t AE_WS_BORDER = 0x00800000;
constexpr std::uint32_t AE_WS_EX_CLIENTEDGE = 0x00000200;
constexpr std::uint32_t AE_ES_READONLY = 0x0800;

// What SetScrollInfo takes with SIF_ALL, and GetScrollInfo gives back.
struct TAEScrollInfo {
  int Min = 0;
  int Max = 0;
  unsigned Page = 0;
  int Pos = 0;
  int TrackPos = 0;
};

// A size in pixels at `fromDpi` as pixels at `toDpi`, rounded to the nearest
// pixel, halves away from zero; going up and back down returns the value.
inline int AEScaleBy(int value, int toDpi, int fromDpi) {
  if (toDpi <= 0 || fromDpi <= 0 || toDpi == fromDpi) return value;
  const long long p = static_cast<long long>(value) * toDpi, half = fromDpi / 2;
  return static_cast<int>(p >= 0 ? (p + half) / fromDpi : -((-p + half) / fromDpi));
}

// A menu the view pops up on a right click (its PopupMenu property). The
// view does not own it.
class TAEPopupMenu {
public:
  virtual ~TAEPopupMenu() = default;
  // Shows the menu at the screen point (x, y); (-1, -1) when the request
  // came from the keyboard: the menu then opens at the view's client origin.
  virtual void Popup(TCustomAAEdit& view, int x, int y) = 0;
};

// A font as the view describes it to the host.
struct TAEFont {
  std::u16string Name = u"MS UI Gothic";
  // Height in points.
  int Size = 9;
  TColor Color = 0;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  // The character set as LOGFONT numbers it: 1 default, 128 Shift_JIS.
  std::uint8_t Charset = 1;
  bool operator==(const TAEFont& o) const {
    return Name == o.Name && Size == o.Size && Color == o.Color && Bold == o.Bold && Italic == o.Italic &&
           Underline == o.Underline && StrikeOut == o.StrikeOut && Charset == o.Charset;
  }
  bool operator!=(const TAEFont& o) const { return !(*this == o); }
};

// Style bits for window creation.
struct TAECreateParams {
  std::uint32_t Style = 0;
  std::uint32_t ExStyle = 0;
};

enum class TAECursor : std::uint8_t { IBeam, Arrow, Cross, Drag };

class TAEWindowHost {
public:
  virtual ~TAEWindowHost() = default;

  // Window lifecycle. CreateHandle creates the window now (it throws when
  // that is impossible, e.g. without a parent) and calls the view's CreateWnd
  // once it exists; DestroyHandle calls the view's DestroyWnd and destroys
  // the window when it exists (the view's destructor calls it, so no message
  // reaches a destroyed view); RecreateHandle does both.
  virtual bool HandleAllocated() const = 0;
  virtual void CreateHandle() = 0;
  virtual void DestroyHandle() = 0;
  virtual void RecreateHandle() = 0;
  // The view is being destroyed (after DestroyHandle): the host must not
  // touch it again.
  virtual void ViewDestroyed() {}
  // The 3-D look: a single border is drawn as a sunken client edge.
  virtual bool Ctl3D() const { return true; }
  // A form designer is editing the view.
  virtual bool DesignMode() const { return false; }

  // Measuring on the window's own device context, held from window creation
  // to destruction. SelectFont selects the view's font into it; TextExtent is
  // GetTextExtentPointW, CharExtent GetTextExtentPoint32W of one code unit.
  virtual void SelectFont(const TAEFont& font) = 0;
  virtual TAESize TextExtent(std::u16string_view text) = 0;
  virtual int CharExtent(char16_t c) = 0;
  // Dots per inch the selected font is made for: the resolution of the
  // screen the window is on. The view's fixed sizes (margins, line spacing,
  // the ruler) are given at 96 and scaled to it.
  virtual int Dpi() { return 96; }

  // Scroll bars (AE_SB_HORZ, AE_SB_VERT).
  virtual void SetScrollInfo(int bar, const TAEScrollInfo& info, bool redraw) = 0;
  virtual TAEScrollInfo GetScrollInfo(int bar) = 0;
  virtual void SetScrollPos(int bar, int pos, bool redraw) = 0;

  // InvalidateRect; nullptr stands for the whole client area.
  virtual void InvalidateRect(const TAERect* rect, bool erase) = 0;

  // ScrollWindowEx of the pixels inside `area` by `dy` pixels (down when
  // positive), clipped to `area`: pixels moved out of it are dropped, the
  // strip it uncovers is invalidated without erasing. The system caret is
  // kept off the moved pixels. Whether the window's update region moves
  // along is left to the system: the view invalidates, after the move, what
  // it found pending before it. A host that cannot move pixels invalidates
  // the whole area.
  virtual void ScrollArea(const TAERect& area, int dy) {
    (void)dy;
    InvalidateRect(&area, false);
  }

  // The bounding rectangle of the part of the window's update region (what
  // is invalidated and not yet painted) inside `area`; false when none of it
  // is. A host that cannot tell answers the whole area.
  virtual bool PendingUpdate(const TAERect& area, TAERect& bounds) {
    bounds = area;
    return true;
  }

  // Focus and the system caret.
  virtual bool Focused() = 0;
  virtual void SetFocus() = 0;
  virtual bool IsWindow(std::uintptr_t window) = 0;
  virtual void CreateCaret(int width, int height) = 0;
  virtual void SetCaretPos(int x, int y) = 0;
  virtual void ShowCaret() = 0;
  virtual void HideCaret() = 0;
  virtual void DestroyCaret() = 0;

  // Places the IME composition window at a client point, with the font.
  virtual void SetImeCompositionWindow(int x, int y, const TAEFont& font) = 0;

  virtual void SetCursor(TAECursor cursor) = 0;

  // GetAsyncKeyState: whether the virtual key is down now.
  virtual bool KeyDown(int virtualKey) = 0;

  // The mouse capture, taken on a left press so that moves and the release
  // outside the window still reach the view, and given back on the release.
  virtual void SetCapture() {}
  virtual void ReleaseCapture() {}

  // The system clipboard as the view's window opens it, or nullptr where
  // there is none (copy then does nothing and paste finds no text).
  virtual TAEClipboard* Clipboard() { return nullptr; }

  // The result string of the IME composition that just finished, read from
  // the window's input context (ImmGetContext, ImmGetCompositionStringW with
  // GCS_RESULTSTR, ImmReleaseContext). False when there is no input context,
  // the size is negative or the read gives no characters.
  virtual bool ImeResultString(std::u16string& text) {
    (void)text;
    return false;
  }

  // Sets the composition string of the window's input context to `text`
  // (ImmGetContext, ImmSetCompositionStringW with SCS_SETSTR and no reading
  // string, ImmReleaseContext). False when there is no input context.
  virtual bool ImeSetCompositionString(std::u16string_view text) {
    (void)text;
    return false;
  }

  // The pointer's position in client coordinates (GetCursorPos, then
  // ScreenToClient). False when the host cannot tell.
  virtual bool PointerClientPos(TAEPoint& point) {
    (void)point;
    return false;
  }

  // How many of the `wanted` bytes from `address` on this process may read
  // (committed, readable memory without gaps). The numbered messages carry
  // pointers, and a sender in another process can name any address.
  virtual std::size_t ReadableBytes(std::uintptr_t address, std::size_t wanted) {
    (void)address;
    return wanted;
  }
  // The same for memory this process may write (the queries that answer
  // into a caller's buffer).
  virtual std::size_t WritableBytes(std::uintptr_t address, std::size_t wanted) {
    (void)address;
    return wanted;
  }

  // The platform's default processing of a message (DefWindowProc).
  virtual void DefaultProc(TAEMessage& message) = 0;

  // BeginPaint: the paint's surface and the update rectangle, or nullptr
  // when the host cannot paint (the message then gets default processing).
  // EndPaint ends it; the view calls it also when painting failed.
  virtual TAESurface* BeginPaint(TAERect& update) {
    (void)update;
    return nullptr;
  }
  virtual void EndPaint() {}
};

}  // namespace aaedit

// A stand-in for the view's window in the view's tests: a deterministic font
// table like the board font, and a record of what the view asked of the
// window (scroll bars, invalidated rectangles, caret, cursor, IME window).
//
// The font table is in AETestFont.h; BeginPaint hands out a recording
// surface (AETestSurface.h).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "AAEdit.h"
#include "AEClipbrd.h"
#include "AEInput.h"
#include "AETestFont.h"
#include "AETestSurface.h"
#include "AEWindowHost.h"

namespace aaedit_test {

// The system clipboard as a test sees it: the two text formats, an owner
// that may hold it open for a number of attempts, and failures on request.
class TTestClipboard : public aaedit::TAEClipboard {
public:
  bool Open() override {
    ++OpenCalls;
    if (HeldFor > 0) {
      --HeldFor;
      return false;
    }
    IsOpen = true;
    return true;
  }
  void Close() override {
    ++CloseCalls;
    IsOpen = false;
  }
  bool SetUnicodeText(std::u16string_view text) override {
    if (!IsOpen) throw std::logic_error("clipboard written while closed");
    if (FailWrite) return false;
    Unicode = std::u16string(text);
    HasUnicode = true;
    HasAnsi = false;
    ++Writes;
    return true;
  }
  bool GetUnicodeText(std::u16string& text) override {
    if (!IsOpen) throw std::logic_error("clipboard read while closed");
    ++Reads;
    if (!HasUnicode) return false;
    text = Unicode.substr(0, Unicode.find(u'\0'));
    return true;
  }
  bool GetAnsiText(std::u16string& text) override {
    if (!IsOpen) throw std::logic_error("clipboard read while closed");
    if (!HasAnsi) return false;
    text = AnsiConverted;
    return true;
  }
  void Pause(int attempt) override { Pauses.push_back(attempt); }

  // Offers only 8-bit text, as its ANSI-code-page conversion reads.
  void OfferAnsiOnly(std::u16string converted) {
    HasUnicode = false;
    HasAnsi = true;
    AnsiConverted = std::move(converted);
  }
  void OfferUnicode(std::u16string text) {
    HasUnicode = true;
    HasAnsi = false;
    Unicode = std::move(text);
  }

  bool IsOpen = false;
  bool HasUnicode = false;
  bool HasAnsi = false;
  std::u16string Unicode;
  std::u16string AnsiConverted;
  // Another program holds the clipboard for this many more attempts.
  int HeldFor = 0;
  bool FailWrite = false;
  int OpenCalls = 0;
  int CloseCalls = 0;
  int Writes = 0;
  int Reads = 0;
  std::vector<int> Pauses;
};

class TTestWindowHost : public aaedit::TAEWindowHost {
public:
  // A host for `view`, with a client area of `width` x `height` pixels.
  TTestWindowHost(aaedit::TCustomAAEdit& view, int width, int height)
      : View(view), ClientWidth(width), ClientHeight(height) {
    view.SetHost(this);
  }
  ~TTestWindowHost() override {
    if (!ViewGone) View.SetHost(nullptr);
  }
  void ViewDestroyed() override { ViewGone = true; }

  // Creates the window and sends the WM_SIZE a real window gets.
  void Open() {
    View.HandleNeeded();
    SendSize(ClientWidth, ClientHeight);
  }

  void SendSize(int width, int height) {
    ClientWidth = width;
    ClientHeight = height;
    aaedit::TAEMessage m;
    m.Msg = aaedit::AE_WM_SIZE;
    m.LParam = static_cast<std::intptr_t>((static_cast<std::uint32_t>(height) << 16) | static_cast<std::uint32_t>(width));
    aaedit::AEDeliverMessage(View, m);
  }

  // Hands a message to the view as the window procedure does.
  std::intptr_t Send(std::uint32_t msg, std::uintptr_t wParam = 0, std::intptr_t lParam = 0) {
    aaedit::TAEMessage m;
    m.Msg = msg;
    m.WParam = wParam;
    m.LParam = lParam;
    aaedit::AEDeliverMessage(View, m);
    return m.Result;
  }

  // Gives the view the focus (as the window manager would) or takes it.
  void Focus(bool focused) {
    HasFocus = focused;
    Send(focused ? aaedit::AE_WM_SETFOCUS : aaedit::AE_WM_KILLFOCUS);
  }

  // --- TAEWindowHost ---------------------------------------------------------
  bool HandleAllocated() const override { return Allocated; }
  bool Ctl3D() const override { return Look3D; }
  bool DesignMode() const override { return Designing; }

  void CreateHandle() override {
    if (!CanCreate) throw aaedit::EAEWindowError("Control has no parent window");
    ++CreateCount;
    aaedit::TAECreateParams params;
    View.CreateParams(params);
    Params = params;
    Allocated = true;
    // A real window gets its first WM_SIZE while it is being created.
    if (SizeOnCreate) SendSize(ClientWidth, ClientHeight);
    View.CreateWnd();
  }

  void DestroyHandle() override {
    if (!Allocated) return;
    View.DestroyWnd();
    Allocated = false;
    ++DestroyCount;
  }

  void RecreateHandle() override {
    DestroyHandle();
    CreateHandle();
  }

  void SelectFont(const aaedit::TAEFont& font) override {
    SelectedFont = font;
    ++SelectFontCount;
  }

  aaedit::TAESize TextExtent(std::u16string_view text) override {
    ++TextExtentCalls;
    int cx = 0;
    for (char16_t c : text) cx += TestCharWidth(c);
    return {cx, CharPixels};
  }

  int CharExtent(char16_t c) override {
    ++CharExtentCalls;
    return TestCharWidth(c);
  }

  void SetScrollInfo(int bar, const aaedit::TAEScrollInfo& info, bool) override {
    Bars[bar] = info;
    ++SetScrollInfoCalls[bar];
  }

  aaedit::TAEScrollInfo GetScrollInfo(int bar) override { return Bars[bar]; }

  void SetScrollPos(int bar, int pos, bool) override {
    Bars[bar].Pos = pos;
    Bars[bar].TrackPos = pos;
    ++SetScrollPosCalls[bar];
  }

  void InvalidateRect(const aaedit::TAERect* rect, bool erase) override {
    Invalidated.push_back(rect ? *rect : aaedit::TAERect{0, 0, ClientWidth, ClientHeight});
    if (erase) ++ErasingInvalidations;
  }

  // Records the move and invalidates the strip it uncovers, as a window does.
  void ScrollArea(const aaedit::TAERect& area, int dy) override {
    Scrolled.push_back({area, dy});
    aaedit::TAERect strip = area;
    if (dy > 0) strip.Bottom = std::min(area.Bottom, area.Top + dy);
    if (dy < 0) strip.Top = std::max(area.Top, area.Bottom + dy);
    Invalidated.push_back(strip);
  }

  // The update region is what a test puts in Pending.
  bool PendingUpdate(const aaedit::TAERect& area, aaedit::TAERect& bounds) override {
    bool any = false;
    for (const aaedit::TAERect& r : Pending) {
      const aaedit::TAERect part{std::max(r.Left, area.Left), std::max(r.Top, area.Top), std::min(r.Right, area.Right),
                                 std::min(r.Bottom, area.Bottom)};
      if (part.Left >= part.Right || part.Top >= part.Bottom) continue;
      bounds = any ? aaedit::TAERect{std::min(bounds.Left, part.Left), std::min(bounds.Top, part.Top),
                                     std::max(bounds.Right, part.Right), std::max(bounds.Bottom, part.Bottom)}
                   : part;
      any = true;
    }
    return any;
  }

  bool Focused() override { return HasFocus; }
  void SetFocus() override {
    ++SetFocusCalls;
    if (!HasFocus) Focus(true);
  }
  bool IsWindow(std::uintptr_t window) override { return window == 0 ? false : window != DeadWindow; }

  void CreateCaret(int width, int height) override {
    CaretExists = true;
    CaretWidth = width;
    CaretHeight = height;
    ++CreateCaretCalls;
  }
  void SetCaretPos(int x, int y) override {
    CaretPos = {x, y};
    ++SetCaretPosCalls;
  }
  void ShowCaret() override { CaretShown = true; }
  void HideCaret() override { CaretShown = false; }
  void DestroyCaret() override {
    CaretExists = false;
    CaretShown = false;
  }

  void SetImeCompositionWindow(int x, int y, const aaedit::TAEFont&) override { ImePos = {x, y}; }

  void SetCursor(aaedit::TAECursor cursor) override {
    CursorShape = cursor;
    ++SetCursorCalls;
  }

  bool KeyDown(int virtualKey) override {
    for (int k : KeysDown)
      if (k == virtualKey) return true;
    return false;
  }

  void DefaultProc(aaedit::TAEMessage& message) override { DefaultMessages.push_back(message.Msg); }

  void SetCapture() override { Captured = true; }
  void ReleaseCapture() override { Captured = false; }
  aaedit::TAEClipboard* Clipboard() override { return HasClipboard ? &TheClipboard : nullptr; }
  bool ImeResultString(std::u16string& text) override {
    ++ImeReads;
    if (!ImeContext) return false;
    text = ImeResult;
    return !text.empty();
  }

  bool ImeSetCompositionString(std::u16string_view text) override {
    ++ImeSetCalls;
    if (!ImeContext) return false;
    ImeComposition = std::u16string(text);
    return true;
  }
  std::size_t ReadableBytes(std::uintptr_t address, std::size_t wanted) override {
    if (address >= UnreadableFrom) return 0;
    return static_cast<std::size_t>(std::min<std::uintptr_t>(wanted, UnreadableFrom - address));
  }
  bool PointerClientPos(aaedit::TAEPoint& point) override {
    if (!HasPointer) return false;
    point = Pointer;
    return true;
  }

  aaedit::TAESurface* BeginPaint(aaedit::TAERect& update) override {
    update = PaintRect.Right > PaintRect.Left ? PaintRect : aaedit::TAERect{0, 0, ClientWidth, ClientHeight};
    ++BeginPaintCalls;
    return &Surface;
  }
  void EndPaint() override { ++EndPaintCalls; }

  // --- What the view asked ------------------------------------------------------
  aaedit::TCustomAAEdit& View;
  int ClientWidth;
  int ClientHeight;
  int CharPixels = 16;
  bool CanCreate = true;
  bool ViewGone = false;
  bool SizeOnCreate = false;
  // The toolkit's 3-D look (a single border becomes a client edge) and
  // whether a form designer is editing the view.
  bool Look3D = true;
  bool Designing = false;
  bool Allocated = false;
  int CreateCount = 0;
  int DestroyCount = 0;
  aaedit::TAECreateParams Params;
  aaedit::TAEFont SelectedFont;
  int SelectFontCount = 0;
  int TextExtentCalls = 0;
  int CharExtentCalls = 0;
  aaedit::TAEScrollInfo Bars[2];
  int SetScrollInfoCalls[2] = {0, 0};
  int SetScrollPosCalls[2] = {0, 0};
  std::vector<aaedit::TAERect> Invalidated;
  struct TScroll {
    aaedit::TAERect Area;
    int Dy = 0;
  };
  std::vector<TScroll> Scrolled;
  std::vector<aaedit::TAERect> Pending;
  int ErasingInvalidations = 0;
  bool HasFocus = false;
  int SetFocusCalls = 0;
  std::uintptr_t DeadWindow = 0xDEAD;
  bool CaretExists = false;
  bool CaretShown = false;
  int CaretWidth = 0;
  int CaretHeight = 0;
  int CreateCaretCalls = 0;
  int SetCaretPosCalls = 0;
  aaedit::TAEPoint CaretPos;
  aaedit::TAEPoint ImePos{-1, -1};
  aaedit::TAECursor CursorShape = aaedit::TAECursor::IBeam;
  int SetCursorCalls = 0;
  std::vector<int> KeysDown;
  std::vector<std::uint32_t> DefaultMessages;
  bool Captured = false;
  TTestClipboard TheClipboard;
  bool HasClipboard = true;
  // The IME's input context and the result string it holds.
  bool ImeContext = true;
  std::u16string ImeResult;
  int ImeReads = 0;
  // The composition string the view set (reconversion), and how often.
  std::u16string ImeComposition;
  int ImeSetCalls = 0;
  // The pointer in client coordinates, when the host can tell.
  bool HasPointer = false;
  aaedit::TAEPoint Pointer;
  // Memory at and beyond this address counts as unreadable.
  std::uintptr_t UnreadableFrom = UINTPTR_MAX;
  // WM_PAINT: the update rectangle (the whole client area when empty) and
  // the surface painted on.
  aaedit::TAERect PaintRect;
  TRecordingSurface Surface;
  int BeginPaintCalls = 0;
  int EndPaintCalls = 0;
};

}  // namespace aaedit_test

// Helpers of the Wine tests that look at windows and pixels: the board font
// measured apart from the view, a shown parent window for views, pumping
// pending messages, and a 32-bit pixel buffer with a device context.
#pragma once

#include <windows.h>

#include <chrono>

#include <cstdint>
#include <string>

#include "AEWindowHost.h"
#include "Win32Handles.h"

namespace oriskel_test {

// The board's font, as the view is given it ("ＭＳ Ｐゴシック", which the
// test prefix maps to Monapo).
extern const char16_t kBoardFace[];
extern const wchar_t kBoardFaceW[];
aaedit::TAEFont BoardFont(int size = 12, bool bold = false);

// `text` measured with the board font at `size` points on a screen device
// context, apart from any view.
SIZE ScreenExtent(const std::wstring& text, int size = 12);
// The sum of the widths of the code units of `text`, each measured alone.
int ScreenUnitWidths(const std::wstring& text);

// The GDI objects this process holds (stock objects and the system's caches
// included, so compare counts taken after a warm-up). GetGuiResources where
// the system counts them; Wine answers 0 there, so each slot of its handle
// table is asked instead (Wine finds an object by the slot alone).
int GdiObjectCount();

// Dispatches every message waiting for this thread.
void PumpPending();

// Processes this thread's messages until `done` holds (true) or `seconds`
// pass (false).
template <typename Predicate>
bool PumpUntil(Predicate done, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    PumpPending();
  }
  return true;
}

// A shown, top-level window of the given client-independent size to hold
// views; the caller destroys it.
HWND CreateViewParent(const wchar_t* caption, int width, int height);

// A dialog template without controls (a popup with a caption), for
// dialogs that tests run.
struct alignas(4) TEmptyDialog {
  DLGTEMPLATE Head;
  WORD Menu, Class, Title;
};
TEmptyDialog EmptyDialog();

// A top-down 32-bit DIB section selected into a memory DC of its own.
class TDib {
public:
  TDib(int width, int height);
  TDib(const TDib&) = delete;
  TDib& operator=(const TDib&) = delete;

  bool Valid() const { return FDC && FBitmap && FBits; }
  HDC DC() const { return FDC.get(); }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }

  void Fill(COLORREF color);
  // The pixel as a COLORREF (the bits are blue, green, red, unused). Call
  // GdiFlush after drawing before reading single pixels.
  COLORREF At(int x, int y) const {
    const std::uint32_t p = FBits[static_cast<std::size_t>(y) * static_cast<std::size_t>(FWidth) + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  // How many pixels have the colour.
  int Count(COLORREF color) const;
  // Whether any pixel of the rectangle has the colour.
  bool Any(const RECT& r, COLORREF color) const;
  // The rightmost and leftmost columns of [left, Width) whose pixels in rows
  // top..bottom - 1 are not all `bk`; -1 when there is no such column.
  int LastInk(int top, int bottom, int left, COLORREF bk) const;
  int FirstInk(int top, int bottom, int left, COLORREF bk) const;

private:
  int FWidth;
  int FHeight;
  oriskel::TCreatedDC FDC;
  oriskel::TGdiObject<HBITMAP> FBitmap;
  oriskel::TSelectObject FSelected;  // puts the DC's own bitmap back
  const std::uint32_t* FBits = nullptr;
};

}  // namespace oriskel_test

// The drawing surface the character-art view paints on: a device context's
// primitives as painting uses them. Windows implements it with GDI on an HDC
// (a paint's DC, or a bitmap's memory DC); tests record the calls or draw
// into a pixel buffer.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "AESystemServices.h"
#include "AEWindowHost.h"

namespace aaedit {

// A solid brush or a solid 1-pixel pen made for one paint. Handle is the
// surface's own; 0 is no object.
struct TAEBrush {
  TColor Color = 0;
  std::uintptr_t Handle = 0;
};

struct TAEPen {
  TColor Color = 0;
  std::uintptr_t Handle = 0;
};

// Text alignment as SetTextAlign takes it.
constexpr unsigned AE_TA_LEFT = 0;
constexpr unsigned AE_TA_RIGHT = 2;

class TAEBitmap;

class TAESurface {
public:
  virtual ~TAESurface() = default;

  // Objects: made by the surface, deleted by whoever made them.
  virtual TAEBrush CreateBrush(TColor color) = 0;
  virtual TAEPen CreatePen(TColor color) = 0;
  virtual void DeleteBrush(TAEBrush& brush) = 0;
  virtual void DeletePen(TAEPen& pen) = 0;
  // Selects the pen (and the brush) and answers the one selected before.
  virtual TAEPen SelectPen(const TAEPen& pen) = 0;
  virtual TAEBrush SelectBrush(const TAEBrush& brush) = 0;
  // Selects the stock BLACK_BRUSH and WHITE_PEN, releasing the paint's own.
  virtual void SelectStockObjects() = 0;
  virtual void SelectFont(const TAEFont& font) = 0;

  virtual void FillRect(const TAERect& rect, const TAEBrush& brush) = 0;
  virtual void FrameRect(const TAERect& rect, const TAEBrush& brush) = 0;
  // MoveToEx and LineTo in the selected pen; the end point is left out.
  virtual void MoveTo(int x, int y) = 0;
  virtual void LineTo(int x, int y) = 0;

  virtual void SetTextColor(TColor color) = 0;
  // TRANSPARENT when true, OPAQUE when false.
  virtual void SetBkMode(bool transparent) = 0;
  virtual void SetTextAlign(unsigned align) = 0;
  // TextOutW: the text at (x, y) in the current text colour and alignment.
  virtual void TextOut(int x, int y, std::u16string_view text) = 0;
  // GetTextExtentPoint32W in the selected font.
  virtual TAESize TextExtent(std::u16string_view text) = 0;

  // Limits drawing to the rectangle; nullptr removes the limit.
  virtual void SetClipRect(const TAERect* rect) = 0;
  // RectVisible: whether any of the rectangle lies in the part the surface
  // draws at all (a paint's update region, say); a surface that cannot
  // tell answers true.
  virtual bool RectVisible(const TAERect& rect) {
    (void)rect;
    return true;
  }

  // BitBlt from a bitmap's surface to the rectangle `dest`, from (sx, sy) of
  // the source; `inverted` copies the inverse (NOTSRCCOPY) instead of SRCCOPY.
  virtual void BitBlt(const TAERect& dest, TAEBitmap& source, int sx, int sy, bool inverted) = 0;
};

// A bitmap with its own drawing surface.
class TAEBitmap {
public:
  virtual ~TAEBitmap() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual void SetSize(int width, int height) = 0;
  virtual TAESurface& Canvas() = 0;
};

}  // namespace aaedit

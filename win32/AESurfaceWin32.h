// The character-art view's drawing surface on Windows: GDI on a device
// context (a paint's, or a bitmap's memory DC), and GDI bitmaps with their
// own surface for the ruler and the background picture.
#pragma once

#include <windows.h>

#include <memory>

#include "AESurface.h"
#include "Win32Handles.h"

namespace oriskel {

class TGdiSurface : public aaedit::TAESurface {
public:
  // Draws on `dc`, which the caller owns. The surface selects the fonts it
  // makes and puts the DC's own font back when it goes.
  // Fonts are made for `dpi` dots per inch, or for the DC's resolution when
  // it is 0.
  explicit TGdiSurface(HDC dc, int dpi = 0) noexcept : FDC(dc), FDpi(dpi) {}
  ~TGdiSurface() override;
  TGdiSurface(const TGdiSurface&) = delete;
  TGdiSurface& operator=(const TGdiSurface&) = delete;

  HDC DC() const noexcept { return FDC; }

  aaedit::TAEBrush CreateBrush(aaedit::TColor color) override;
  aaedit::TAEPen CreatePen(aaedit::TColor color) override;
  void DeleteBrush(aaedit::TAEBrush& brush) override;
  void DeletePen(aaedit::TAEPen& pen) override;
  aaedit::TAEPen SelectPen(const aaedit::TAEPen& pen) override;
  aaedit::TAEBrush SelectBrush(const aaedit::TAEBrush& brush) override;
  void SelectStockObjects() override;
  void SelectFont(const aaedit::TAEFont& font) override;
  void FillRect(const aaedit::TAERect& rect, const aaedit::TAEBrush& brush) override;
  void FrameRect(const aaedit::TAERect& rect, const aaedit::TAEBrush& brush) override;
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void SetTextColor(aaedit::TColor color) override;
  void SetBkMode(bool transparent) override;
  void SetTextAlign(unsigned align) override;
  void TextOut(int x, int y, std::u16string_view text) override;
  aaedit::TAESize TextExtent(std::u16string_view text) override;
  void SetClipRect(const aaedit::TAERect* rect) override;
  bool RectVisible(const aaedit::TAERect& rect) override;
  void BitBlt(const aaedit::TAERect& dest, aaedit::TAEBitmap& source, int sx, int sy, bool inverted) override;

private:
  HDC FDC;
  int FDpi = 0;
  TGdiObject<HFONT> FFont;
  aaedit::TAEFont FFontDesc;
  TSelectObject FFontSelected;  // puts the DC's own font back
};

// A device-dependent bitmap selected into a memory DC of its own.
class TGdiBitmap : public aaedit::TAEBitmap {
public:
  TGdiBitmap(int width, int height);
  ~TGdiBitmap() override;
  TGdiBitmap(const TGdiBitmap&) = delete;
  TGdiBitmap& operator=(const TGdiBitmap&) = delete;

  int Width() const override { return FWidth; }
  int Height() const override { return FHeight; }
  // A new size starts the bitmap afresh, white.
  void SetSize(int width, int height) override;
  aaedit::TAESurface& Canvas() override { return *FSurface; }
  HDC DC() const noexcept { return FDC.get(); }

private:
  TCreatedDC FDC;
  TGdiObject<HBITMAP> FBitmap;
  TSelectObject FBitmapSelected;  // puts the memory DC's own bitmap back
  int FWidth = 0;
  int FHeight = 0;
  std::unique_ptr<TGdiSurface> FSurface;
};

}  // namespace oriskel

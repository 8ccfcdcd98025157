#include "AESurfaceWin32.h"

#include <stdexcept>

#include "AAEditWin32.h"

namespace oriskel {

namespace {

const wchar_t* Wide(std::u16string_view text) { return reinterpret_cast<const wchar_t*>(text.data()); }

RECT ToRect(const aaedit::TAERect& r) { return {r.Left, r.Top, r.Right, r.Bottom}; }

}  // namespace

TGdiSurface::~TGdiSurface() {
  if (FFont) {
    SelectObject(FDC, FDCFont);
    DeleteObject(FFont);
  }
}

aaedit::TAEBrush TGdiSurface::CreateBrush(aaedit::TColor color) {
  return {color, reinterpret_cast<std::uintptr_t>(CreateSolidBrush(color))};
}

aaedit::TAEPen TGdiSurface::CreatePen(aaedit::TColor color) {
  return {color, reinterpret_cast<std::uintptr_t>(::CreatePen(PS_SOLID, 1, color))};
}

void TGdiSurface::DeleteBrush(aaedit::TAEBrush& brush) {
  if (brush.Handle) DeleteObject(reinterpret_cast<HGDIOBJ>(brush.Handle));
  brush.Handle = 0;
}

void TGdiSurface::DeletePen(aaedit::TAEPen& pen) {
  if (pen.Handle) DeleteObject(reinterpret_cast<HGDIOBJ>(pen.Handle));
  pen.Handle = 0;
}

aaedit::TAEPen TGdiSurface::SelectPen(const aaedit::TAEPen& pen) {
  HGDIOBJ old = SelectObject(FDC, reinterpret_cast<HGDIOBJ>(pen.Handle));
  return {0, reinterpret_cast<std::uintptr_t>(old)};
}

aaedit::TAEBrush TGdiSurface::SelectBrush(const aaedit::TAEBrush& brush) {
  HGDIOBJ old = SelectObject(FDC, reinterpret_cast<HGDIOBJ>(brush.Handle));
  return {0, reinterpret_cast<std::uintptr_t>(old)};
}

void TGdiSurface::SelectStockObjects() {
  SelectObject(FDC, GetStockObject(BLACK_BRUSH));
  SelectObject(FDC, GetStockObject(WHITE_PEN));
}

void TGdiSurface::SelectFont(const aaedit::TAEFont& font) {
  if (!FFont || font != FFontDesc) {
    const LOGFONTW lf = FDpi > 0 ? TWin32AAEditHost::LogFontOf(font, FDpi) : TWin32AAEditHost::LogFontOf(font, FDC);
    HFONT created = CreateFontIndirectW(&lf);
    if (!created) throw std::runtime_error("Cannot create the view's font");
    HGDIOBJ previous = SelectObject(FDC, created);
    if (!FFont) FDCFont = previous;
    if (FFont) DeleteObject(FFont);
    FFont = created;
    FFontDesc = font;
    return;
  }
  SelectObject(FDC, FFont);
}

void TGdiSurface::FillRect(const aaedit::TAERect& rect, const aaedit::TAEBrush& brush) {
  const RECT r = ToRect(rect);
  ::FillRect(FDC, &r, reinterpret_cast<HBRUSH>(brush.Handle));
}

void TGdiSurface::FrameRect(const aaedit::TAERect& rect, const aaedit::TAEBrush& brush) {
  const RECT r = ToRect(rect);
  ::FrameRect(FDC, &r, reinterpret_cast<HBRUSH>(brush.Handle));
}

void TGdiSurface::MoveTo(int x, int y) { MoveToEx(FDC, x, y, nullptr); }

void TGdiSurface::LineTo(int x, int y) { ::LineTo(FDC, x, y); }

void TGdiSurface::SetTextColor(aaedit::TColor color) { ::SetTextColor(FDC, color); }

void TGdiSurface::SetBkMode(bool transparent) { ::SetBkMode(FDC, transparent ? TRANSPARENT : OPAQUE); }

void TGdiSurface::SetTextAlign(unsigned align) { ::SetTextAlign(FDC, align); }

void TGdiSurface::TextOut(int x, int y, std::u16string_view text) {
  ::TextOutW(FDC, x, y, Wide(text), static_cast<int>(text.size()));
}

aaedit::TAESize TGdiSurface::TextExtent(std::u16string_view text) {
  SIZE size{};
  GetTextExtentPoint32W(FDC, Wide(text), static_cast<int>(text.size()), &size);
  return {static_cast<int>(size.cx), static_cast<int>(size.cy)};
}

void TGdiSurface::SetClipRect(const aaedit::TAERect* rect) {
  if (!rect) {
    SelectClipRgn(FDC, nullptr);
    return;
  }
  HRGN region = CreateRectRgn(rect->Left, rect->Top, rect->Right, rect->Bottom);
  SelectClipRgn(FDC, region);
  DeleteObject(region);
}

void TGdiSurface::BitBlt(const aaedit::TAERect& dest, aaedit::TAEBitmap& source, int sx, int sy, bool inverted) {
  auto* bitmap = dynamic_cast<TGdiBitmap*>(&source);
  if (!bitmap) return;
  ::BitBlt(FDC, dest.Left, dest.Top, dest.Right - dest.Left, dest.Bottom - dest.Top, bitmap->DC(), sx, sy,
           inverted ? NOTSRCCOPY : SRCCOPY);
}

TGdiBitmap::TGdiBitmap(int width, int height) {
  HDC screen = GetDC(nullptr);
  FDC = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  if (!FDC) throw std::runtime_error("Cannot create a memory device context");
  FSurface = std::make_unique<TGdiSurface>(FDC);
  SetSize(width, height);
}

TGdiBitmap::~TGdiBitmap() {
  FSurface.reset();
  if (FBitmap) {
    SelectObject(FDC, FDCBitmap);
    DeleteObject(FBitmap);
  }
  DeleteDC(FDC);
}

void TGdiBitmap::SetSize(int width, int height) {
  width = width < 0 ? 0 : width;
  height = height < 0 ? 0 : height;
  if (FBitmap && width == FWidth && height == FHeight) return;
  HDC screen = GetDC(nullptr);
  // A bitmap of no size cannot be made; one pixel stands for it.
  HBITMAP created = CreateCompatibleBitmap(screen, width > 0 ? width : 1, height > 0 ? height : 1);
  ReleaseDC(nullptr, screen);
  if (!created) throw std::runtime_error("Cannot create a bitmap");
  HGDIOBJ previous = SelectObject(FDC, created);
  if (FBitmap) {
    DeleteObject(FBitmap);
  } else {
    FDCBitmap = previous;
  }
  FBitmap = created;
  FWidth = width;
  FHeight = height;
  const RECT all{0, 0, width, height};
  ::FillRect(FDC, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

}  // namespace oriskel

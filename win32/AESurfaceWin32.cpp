#include "AESurfaceWin32.h"

#include <stdexcept>
#include <utility>

#include "AAEditWin32.h"

namespace oriskel {

namespace {

const wchar_t* Wide(std::u16string_view text) { return reinterpret_cast<const wchar_t*>(text.data()); }

RECT ToRect(const aaedit::TAERect& r) { return {r.Left, r.Top, r.Right, r.Bottom}; }

}  // namespace

// The DC's own font goes back in before the surface's font is deleted.
TGdiSurface::~TGdiSurface() = default;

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
    TGdiObject<HFONT> created(CreateFontIndirectW(&lf));
    if (!created) throw std::runtime_error("Cannot create the view's font");
    // Selecting the new font takes the old one out of the DC before it is
    // deleted.
    FFontSelected.Select(FDC, created.get());
    FFont = std::move(created);
    FFontDesc = font;
    return;
  }
  FFontSelected.Select(FDC, FFont.get());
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
  // The DC keeps a copy of the region.
  const TGdiObject<HRGN> region(CreateRectRgn(rect->Left, rect->Top, rect->Right, rect->Bottom));
  SelectClipRgn(FDC, region.get());
}

bool TGdiSurface::RectVisible(const aaedit::TAERect& rect) {
  const RECT r{rect.Left, rect.Top, rect.Right, rect.Bottom};
  return ::RectVisible(FDC, &r) != FALSE;
}

void TGdiSurface::BitBlt(const aaedit::TAERect& dest, aaedit::TAEBitmap& source, int sx, int sy, bool inverted) {
  auto* bitmap = dynamic_cast<TGdiBitmap*>(&source);
  if (!bitmap) return;
  ::BitBlt(FDC, dest.Left, dest.Top, dest.Right - dest.Left, dest.Bottom - dest.Top, bitmap->DC(), sx, sy,
           inverted ? NOTSRCCOPY : SRCCOPY);
}

TGdiBitmap::TGdiBitmap(int width, int height) {
  {
    const TWindowDC screen = AcquireDC(nullptr);
    FDC.reset(CreateCompatibleDC(screen.get()));
  }
  if (!FDC) throw std::runtime_error("Cannot create a memory device context");
  FSurface = std::make_unique<TGdiSurface>(FDC.get());
  // A size the system refuses throws; the members give back what was made.
  SetSize(width, height);
}

// The surface goes first, then the memory DC's own bitmap goes back in, the
// bitmap is deleted and the DC last.
TGdiBitmap::~TGdiBitmap() = default;

void TGdiBitmap::SetSize(int width, int height) {
  width = width < 0 ? 0 : width;
  height = height < 0 ? 0 : height;
  if (FBitmap && width == FWidth && height == FHeight) return;
  TGdiObject<HBITMAP> created;
  {
    const TWindowDC screen = AcquireDC(nullptr);
    // A bitmap of no size cannot be made; one pixel stands for it.
    created.reset(CreateCompatibleBitmap(screen.get(), width > 0 ? width : 1, height > 0 ? height : 1));
  }
  if (!created) throw std::runtime_error("Cannot create a bitmap");
  // Selecting the new bitmap takes the old one out of the DC before it is
  // deleted.
  FBitmapSelected.Select(FDC.get(), created.get());
  FBitmap = std::move(created);
  FWidth = width;
  FHeight = height;
  const RECT all{0, 0, width, height};
  ::FillRect(FDC.get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

}  // namespace oriskel

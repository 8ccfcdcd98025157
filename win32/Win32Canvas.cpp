// The drawing surface of the list's owner-drawn rows.
#include "Win32Forms.h"

#include <string>

#include "Win32Handles.h"
#include "Win32Platform.h"

namespace oriskel {

TColor TGdiCanvas::SysColor(TSysColor which) const {
  switch (which) {
    case TSysColor::Window: return GetSysColor(COLOR_WINDOW);
    case TSysColor::WindowText: return GetSysColor(COLOR_WINDOWTEXT);
    case TSysColor::Highlight: return GetSysColor(COLOR_HIGHLIGHT);
    case TSysColor::HighlightText: return GetSysColor(COLOR_HIGHLIGHTTEXT);
    case TSysColor::BtnFace: return GetSysColor(COLOR_BTNFACE);
    case TSysColor::BtnHighlight: return GetSysColor(COLOR_BTNHIGHLIGHT);
  }
  // Reached only for a value outside the cases above; 0 is black.
  return 0;
}

// The right and bottom edges stay unpainted, as usual in GDI: a rectangle from 0 to 10 fills
// pixels 0 to 9.
void TGdiCanvas::FillRect(const TRect& rect, TColor color) {
  const RECT r{rect.Left, rect.Top, rect.Right, rect.Bottom};
  const TGdiObject<HBRUSH> brush(CreateSolidBrush(color));
  ::FillRect(FDC, &r, brush.get());
}

void TGdiCanvas::TextOut(const TRect& cell, const String& text, TTextAlign align, TColor color) {
  RECT r{cell.Left, cell.Top, cell.Right, cell.Bottom};
  const std::wstring t = ToWide(text);
  // Mode and colour are put back afterwards, because the device context is not the canvas's own.
  const int oldMode = SetBkMode(FDC, TRANSPARENT);
  const COLORREF oldColor = SetTextColor(FDC, color);
  // Clipped to the cell, no ellipsis, "&" as a mnemonic prefix.
  DrawTextW(FDC, t.c_str(), static_cast<int>(t.size()), &r,
            DT_SINGLELINE | DT_TOP | (align == TTextAlign::Right ? DT_RIGHT : DT_LEFT));
  SetTextColor(FDC, oldColor);
  SetBkMode(FDC, oldMode);
}

void TGdiCanvas::Line(int x1, int y1, int x2, int y2, TColor color) {
  const TGdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, color));
  // Declared after the pen and so destroyed before it: a pen must not be deleted while it is
  // selected.
  const TSelectObject selected(FDC, pen.get());
  POINT before;
  MoveToEx(FDC, x1, y1, &before);
  // LineTo leaves out the end point: from x 0 to 5 it sets pixels 0 to 4.
  LineTo(FDC, x2, y2);
  MoveToEx(FDC, before.x, before.y, nullptr);
}

}  // namespace oriskel

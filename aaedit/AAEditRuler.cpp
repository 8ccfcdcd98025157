// The dot ruler above the text area and the line-number margin beside it.
#include <algorithm>
#include <string>

#include "AAEdit.h"

namespace aaedit {

namespace {

// Widening each char is enough because the text holds only ASCII digits and perhaps a minus sign.
std::u16string Decimal(int value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

}  // namespace

// The bitmap has no width until SetWidth is called.
TAERuler::TAERuler(TAESystemServices& services) : FBitmap(services.CreateBitmap(0, 12)) {}

// The bitmap's width is clamped at zero, while FWidth keeps the value as given.
void TAERuler::SetWidth(int width) {
  FWidth = width;
  if (FBitmap) FBitmap->SetSize(std::max(0, width), FHeight);
}

void TAERuler::SetPixelsPerInch(int dpi) {
  if (dpi <= 0 || dpi == FDpi) return;
  FDpi = dpi;
  FHeight = Scaled(12);
  if (FBitmap) FBitmap->SetSize(std::max(0, FWidth), FHeight);
}

// Draws into the ruler's bitmap, not to the screen; PaintTopStrip copies it from there.
void TAERuler::DrawScale(int origin, int step, TColor lineColor, TColor backColor) {
  if (FHeight <= 0 || !FBitmap) return;
  TAESurface& c = FBitmap->Canvas();
  c.SelectFont(FFont);
  TAEBrush brush = c.CreateBrush(backColor);
  TAEPen pen = c.CreatePen(lineColor);
  const TAEBrush oldBrush = c.SelectBrush(brush);
  c.FillRect({0, 0, FWidth, FHeight}, brush);
  const TAEPen oldPen = c.SelectPen(pen);
  const int base = Scaled(10);
  c.MoveTo(0, base);
  c.LineTo(FWidth, base);
  // A step of zero would never advance the loop.
  if (step > 0) {
    for (int x = origin; x < FWidth; x += step) {
      c.MoveTo(x, Scaled(5));
      c.LineTo(x, base);
    }
  }
  c.SetTextColor(lineColor);
  c.SetBkMode(true);
  // Long ticks and labels come every 100 dots from origin, whatever the step. An origin of -60
  // puts the label "100" at x 40.
  for (int x = origin; x < FWidth; x += 100) {
    c.MoveTo(x, Scaled(2));
    c.LineTo(x, base);
    c.TextOut(x + Scaled(2), Scaled(1), Decimal(x - origin));
  }
  c.SetBkMode(false);
  // The former pen and brush go back in before ours are deleted.
  c.SelectPen(oldPen);
  c.SelectBrush(oldBrush);
  c.DeletePen(pen);
  c.DeleteBrush(brush);
}

void TCustomAAEdit::PaintTopStrip(TAESurface& dc) {
  TAEBitmap* ruler = FRuler->Bitmap();
  if (FShowRuler && ruler != nullptr) {
    dc.BitBlt({0, 0, ClientWidth, TopMargin}, *ruler, 0, 0, false);
    dc.BitBlt({CaretX, 0, CaretX + CaretWidth, FRuler->Scaled(10)}, *ruler, CaretX, 0, true);
    return;
  }
  // Makes its own brush because FPaint is null again by now: WMPaint calls this after PaintLines
  // has released its objects.
  TAEBrush brush = dc.CreateBrush(FColorBk);
  dc.FillRect({0, 0, ClientWidth, TopMargin}, brush);
  dc.DeleteBrush(brush);
}

// Needs FPaint set, so it may run only within PaintLines.
void TCustomAAEdit::DrawLineNo(TAESurface& dc, const TAERect& cell, bool longLine, int y, int row) {
  const std::u16string number = Decimal(row + 1);
  // Right alignment makes the x given below the number's right edge. It must be reset afterwards,
  // or the asterisk and the text of later rows would end at their x instead of starting there.
  dc.SetTextAlign(AE_TA_RIGHT);
  const bool selected = SelKind == askLine && HasSelection() && LineFirst <= row && row <= LineLast;
  dc.FillRect(cell, selected ? FPaint->Sel : FPaint->Bk);
  DrawTextRun(dc, LeftMargin - ScalePx(5), selected ? FColorTextSel : FColorRuler, number.data(),
              static_cast<int>(number.size()), y);
  dc.SetTextAlign(AE_TA_LEFT);
  if (longLine) DrawChar(dc, ScalePx(2), u'*', y);
  dc.SelectPen(FPaint->Ruler);
  dc.MoveTo(LeftMargin - ScalePx(2), y);
  dc.LineTo(LeftMargin - ScalePx(2), y + LineHeight);
}

}  // namespace aaedit

// Mouse input of the character-art view: a press places the caret or starts
// a selection of the kind the modifiers and the place choose (Shift extends
// the current kind, the line-number margin selects lines, Alt makes a box),
// moves extend it and scroll the view while the pointer is outside the text
// area, the release ends it, and a double click selects a word.
#include <algorithm>
#include <cstdlib>

#include "AAEdit.h"

namespace aaedit {

namespace {

// Half of v, truncated toward zero.
int Half(int v) { return v / 2; }

}  // namespace

int TCustomAAEdit::AutoScrollStepX(int x) const {
  if ((SelKind != askLine && x < LeftMargin) || (SelKind == askLine && x < 4)) return Half(x - LeftMargin);
  if (x > ClientWidth) return Half(x - ClientWidth);
  return 0;
}

int TCustomAAEdit::AutoScrollStepY(int y) const {
  if (y < TopMargin && VertPos > 0) return Half(y - TopMargin - 1);
  if (y > ClientHeight) return Half(y - ClientHeight + 1);
  return 0;
}

void TCustomAAEdit::MouseDefault(TAEMessage& source, TAEPoint point, const TMouseEvent& event) {
  if (event) event(*this, point.X, point.Y);
  DefaultHandler(source);
}

void TCustomAAEdit::LeftButtonDown(const TAEPointerInput& input, TAEMessage& source) {
  if (input.Clicks > 1) {
    DoubleClick(source);
    return;
  }
  MouseSelecting = true;
  const int x = input.Point.X;
  const int y = input.Point.Y;
  const int count = FLines.Count();
  const int r = YToRow(y);
  const int row = std::min(r, std::max(0, count - 1));
  const int dx = x - LeftMargin + HorzPos;
  const int col = XToCol(dx, row);
  if (CanStartDrag(dx, r)) {
    FDragPending = true;
    SetCursorShape(TAECursor::Drag);
  } else {
    int lo = row;
    int hi = row;
    switch (SelKind) {
      case askNormal:
        lo = std::min(row, SelStart.Y);
        hi = std::max(row, SelEnd.Y);
        break;
      case askLine:
        // Rows set from outside may lie anywhere; only the text's are
        // repainted.
        lo = std::max(0, std::min(row, LineFirst));
        hi = std::min(std::max(row, count - 1), std::max(row, LineLast));
        break;
      case askBox:
      case askAltBox:
        lo = std::min(row, BoxRect.Top);
        hi = std::max(row, BoxRect.Bottom);
        break;
    }
    const bool shift = input.Shift;
    const bool alt = input.Alt;
    const int px = ClientToDoc(x, y).X;
    if (shift && SelKind == askNormal) {
      SetNormalSel(SelAnchor, {col, row});
    } else if (shift && SelKind == askLine) {
      SetLineSel(LineAnchor, row);
    } else if (shift) {
      SetBoxSel(BoxAnchor.X, BoxAnchor.Y, px, row, SelKind == askAltBox);
    } else if (x < LeftMargin - 5 && r < count) {
      SetLineSel(row, row);
    } else if (alt) {
      SetBoxSel(px, row, px, row, true);
    } else {
      SetNormalSel({col, row}, {col, row});
    }
    NormalizeSelection();
    InvalidateLines(lo, hi - lo + 1);
  }
  PrevRow = row;
  PrevLineRow = row;
  PrevBoxRow = row;
  SetCaret(col, row);
  UpdateCaret(true);
  MouseDefault(source, input.Point, OnMouseDown);
  if (FHost != nullptr) FHost->SetCapture();
  InvalidateRuler();
  ScrollToCaret();
  source.Result = 0;
}

void TCustomAAEdit::PointerMove(const TAEPointerInput& input, TAEMessage& source) {
  MouseDefault(source, input.Point, OnMouseMove);
  source.Result = 0;
  if (!MouseSelecting) return;
  const int x = input.Point.X;
  const int y = input.Point.Y;
  const int px = ClientToDoc(x, y).X;
  const int row = std::max(0, std::min(YToRow(y), FLines.Count() - 1));
  const int col = XToCol(x - LeftMargin + HorzPos, row);
  if (!FDragPending) {
    TAESelEnds ends = SelEnds();
    switch (SelKind) {
      case askNormal:
        ends.Active = {col, row};
        break;
      case askLine:
        ends.LineActive = row;
        break;
      case askBox:
      case askAltBox:
        ends.BoxActive = {px, row};
        break;
    }
    SetSelection(ends);
  }
  const int sy = AutoScrollStepY(y);
  const int sx = AutoScrollStepX(x);
  if (sy != 0) SetVertPos(VertPos + sy);
  if (sx != 0) SetHorzPos(HorzPos + sx);
  if (col != CaretCol || row != CaretRow) {
    SetCaret(col, row);
    UpdateCaret(false);
  }
  const auto repaintRows = [this](int a, int b) { InvalidateLines(std::min(a, b), std::abs(b - a) + 1); };
  switch (SelKind) {
    case askBox:
    case askAltBox:
      repaintRows(std::min(PrevBoxRow, BoxRect.Top), std::max(PrevBoxRow, BoxRect.Bottom));
      PrevBoxRow = row;
      break;
    case askLine:
      repaintRows(PrevLineRow, row);
      PrevLineRow = row;
      break;
    case askNormal:
      repaintRows(PrevRow, row);
      PrevRow = row;
      break;
  }
  InvalidateRuler();
}

void TCustomAAEdit::LeftButtonUp(const TAEPointerInput& input, TAEMessage& source) {
  if (FCursor != TAECursor::IBeam) SetCursorShape(TAECursor::IBeam);
  MouseDefault(source, input.Point, OnMouseUp);
  if (FHost != nullptr) FHost->ReleaseCapture();
  if (FDragPending && DragKind != adkNone) {
    DropSelection();
    DragKind = adkNone;
  } else {
    NormalizeSelection();
  }
  MouseSelecting = false;
  FDragPending = false;
  source.Result = 0;
}

void TCustomAAEdit::DoubleClick(TAEMessage& source) {
  DefaultHandler(source);
  if (SelectWord()) {
    InvalidateLines(CaretRow, 1);
    ScrollToCaret();
  }
  source.Result = 0;
}

void TCustomAAEdit::RightButtonUp(TAEMessage& source) {
  if (FDragPending && DragKind != adkNone) {
    // A right click cancels the drag and drops the selection; the caret
    // stays where the pointer took it, and the left release that follows
    // only ends the press.
    SetCursorShape(TAECursor::IBeam);
    MouseSelecting = false;
    DragKind = adkNone;
    CollapseSelection();
    NormalizeSelection();
    if (HandleAllocated()) FHost->InvalidateRect(nullptr, false);
    AEClearKeyFlags(source);
  }
  FDragPending = false;
  DefaultHandler(source);
  source.Result = 0;
}

}  // namespace aaedit

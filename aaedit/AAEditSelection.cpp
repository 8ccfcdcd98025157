// The caret and selection model of the character-art view: the three kinds
// of selection, their normal form and hit test, the caret's steps over
// character references, and word selection.
#include <algorithm>
#include <cstddef>

#include "AAEdit.h"
#include "AEUnicode.h"

namespace aaedit {

namespace {

// Whether position `pos` (1-based) of the line belongs to a character
// reference and is not its "&": a position the caret must not stop before.
bool InsideReference(const TAEItem& item, int pos) {
  const std::size_t i = static_cast<std::size_t>(pos);
  return i < item.Atts.size() && i <= item.Text.size() && item.Atts[i].Kind == akExHtml && item.Text[i - 1] != u'&';
}

}  // namespace

bool TCustomAAEdit::HasSelection() const {
  switch (SelKind) {
    case askNormal:
      return SelAnchor != SelActive;
    case askLine:
      return LineFirst >= 0 && LineLast < FLines.Count();
    case askBox:
    case askAltBox:
      return BoxAnchor != BoxActive;
  }
  return false;
}

void TCustomAAEdit::NormalizeSelection() {
  switch (SelKind) {
    case askNormal:
      if (SelAnchor.Y == SelActive.Y) {
        SelStart = {std::min(SelAnchor.X, SelActive.X), SelAnchor.Y};
        SelEnd = {std::max(SelAnchor.X, SelActive.X), SelAnchor.Y};
      } else if (SelAnchor.Y < SelActive.Y) {
        SelStart = SelAnchor;
        SelEnd = SelActive;
      } else {
        SelStart = SelActive;
        SelEnd = SelAnchor;
      }
      break;
    case askLine:
      LineFirst = std::min(LineAnchor, LineActive);
      LineLast = std::max(LineAnchor, LineActive);
      break;
    case askBox:
    case askAltBox:
      BoxRect.Top = std::min(BoxAnchor.Y, BoxActive.Y);
      BoxRect.Bottom = std::max(BoxAnchor.Y, BoxActive.Y);
      BoxRect.Left = std::min(BoxAnchor.X, BoxActive.X);
      BoxRect.Right = std::max(BoxAnchor.X, BoxActive.X);
      break;
  }
  SelExists = HasSelection();
}

void TCustomAAEdit::SetNormalSel(TAEPoint anchor, TAEPoint active) {
  if (FCursor != TAECursor::IBeam) SetCursorShape(TAECursor::IBeam);
  SelKind = askNormal;
  SelAnchor = anchor;
  SelActive = active;
}

void TCustomAAEdit::SetLineSel(int anchorRow, int activeRow) {
  if (FCursor != TAECursor::Arrow) SetCursorShape(TAECursor::Arrow);
  SelKind = askLine;
  LineAnchor = anchorRow;
  LineActive = activeRow;
  InvalidateLines(anchorRow, activeRow - anchorRow + 1);
}

void TCustomAAEdit::SetBoxSel(int anchorX, int anchorRow, int activeX, int activeRow, bool alt) {
  if (FCursor != TAECursor::Cross) SetCursorShape(TAECursor::Cross);
  SelKind = alt ? askAltBox : askBox;
  BoxAnchor = {anchorX, anchorRow};
  BoxActive = {activeX, activeRow};
}

void TCustomAAEdit::CollapseSelection() {
  SelKind = askNormal;
  SelAnchor = {CaretCol, CaretRow};
  SelActive = SelAnchor;
  UpdateCaret(true);
  NormalizeSelection();
  InvalidateBand(TopMargin + 1, ClientHeight);
}

bool TCustomAAEdit::PointInSelection(int x, int row) {
  if (!SelExists || row < 0 || row > FLines.Count() - 1) return false;
  const int length = static_cast<int>(FLines.Get(row).Text.size());
  const auto lineEnd = [&] { return ColToX(length, row) + CRMarkWidth; };
  switch (SelKind) {
    case askNormal: {
      if (row < SelStart.Y || row > SelEnd.Y) return false;
      const int left = row == SelStart.Y ? ColToX(SelStart.X, row) : 0;
      const int right = row == SelEnd.Y ? ColToX(SelEnd.X, row) : lineEnd();
      return left <= x && x <= right;
    }
    case askLine:
      if (row < LineFirst || row > LineLast) return false;
      return x <= lineEnd();
    case askBox:
    case askAltBox: {
      if (row < BoxRect.Top || row > BoxRect.Bottom) return false;
      const int c1 = XToCol(BoxRect.Left, row);
      const int c2 = XToCol(BoxRect.Right, row);
      const int left = ColToX(c1, row);
      int right = ColToX(c2, row);
      if (c2 == length && row != FLines.Count() - 1) right += CRMarkWidth;
      return left <= x && x <= right;
    }
  }
  return false;
}

int TCustomAAEdit::NextCaretStop(const TAEItem& item, int col, int length) const {
  int p = col + 1;
  while (p + 1 <= length && InsideReference(item, p + 1)) ++p;
  return p;
}

int TCustomAAEdit::PrevCaretStop(const TAEItem& item, int col) const {
  int p = col;
  while (p > 1 && InsideReference(item, p)) --p;
  return p - 1;
}

bool TCustomAAEdit::SelectWord() {
  if (HasSelection()) CollapseSelection();
  if (CaretRow < 0 || CaretRow >= FLines.Count()) return false;
  TAEItem& line = FLines.Get(CaretRow);
  const int n = static_cast<int>(line.Text.size());
  if (n < 1 || CaretCol >= n) return false;
  if (line.Dirty) ParseItem(line);
  const int c = CaretCol;
  const std::uint16_t k = GetCharClass(line, c + 1);
  int s = c;
  while (s > 0 && GetCharClass(line, s) == k) --s;
  int e = c;
  while (e < n && GetCharClass(line, e + 1) == k) ++e;
  SelKind = askNormal;
  SelAnchor = {s, CaretRow};
  SelActive = {e, CaretRow};
  PrevRow = CaretRow;
  CaretCol = s;
  NormalizeSelection();
  InvalidateLines(CaretRow, 1);
  UpdateCaret(true);
  return true;
}

}  // namespace aaedit

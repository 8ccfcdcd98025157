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

void TCustomAAEdit::SetSelection(const TAESelEnds& ends, bool normalise) {
  const bool changed = !(ends == FSelEnds);
  SelectionMoved(ends);
  FSelEnds = ends;
  if (normalise) NormalizeSelection();
  if (changed && OnChangeSelection) OnChangeSelection(*this);
}

void TCustomAAEdit::SetCaret(int col, int row) {
  TAESelEnds ends = FSelEnds;
  ends.Caret = {col, row};
  SetSelection(ends, false);
}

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

bool TCustomAAEdit::SelectionInText() const {
  return SelKind == askLine ? HasSelection() : SelExists;
}

void TCustomAAEdit::NormalizeSelection() {
  // Only the current kind's normal form follows its ends. The others keep
  // what they last held: an edit's finish empties the normal selection's
  // ends at the caret while a line or box selection is current, and its
  // SelStart and SelEnd stay as they were.
  TAESelNormal& n = FSelNormal;
  const TAESelEnds& e = FSelEnds;
  switch (e.Kind) {
    case askNormal:
      if (e.Anchor.Y == e.Active.Y) {
        n.Start = {std::min(e.Anchor.X, e.Active.X), e.Anchor.Y};
        n.End = {std::max(e.Anchor.X, e.Active.X), e.Anchor.Y};
      } else if (e.Anchor.Y < e.Active.Y) {
        n.Start = e.Anchor;
        n.End = e.Active;
      } else {
        n.Start = e.Active;
        n.End = e.Anchor;
      }
      break;
    case askLine:
      n.LineFirst = std::min(e.LineAnchor, e.LineActive);
      n.LineLast = std::max(e.LineAnchor, e.LineActive);
      break;
    case askBox:
    case askAltBox:
      n.Box.Top = std::min(e.BoxAnchor.Y, e.BoxActive.Y);
      n.Box.Bottom = std::max(e.BoxAnchor.Y, e.BoxActive.Y);
      n.Box.Left = std::min(e.BoxAnchor.X, e.BoxActive.X);
      n.Box.Right = std::max(e.BoxAnchor.X, e.BoxActive.X);
      break;
  }
  n.Exists = HasSelection();
}

void TCustomAAEdit::SetNormalSel(TAEPoint anchor, TAEPoint active) {
  if (FCursor != TAECursor::IBeam) SetCursorShape(TAECursor::IBeam);
  TAESelEnds ends = FSelEnds;
  ends.Kind = askNormal;
  ends.Anchor = anchor;
  ends.Active = active;
  SetSelection(ends, false);
}

void TCustomAAEdit::SetLineSel(int anchorRow, int activeRow) {
  if (FCursor != TAECursor::Arrow) SetCursorShape(TAECursor::Arrow);
  const int count = FLines.Count();
  TAESelEnds ends = FSelEnds;
  ends.Kind = askLine;
  ends.LineAnchor = anchorRow;
  ends.LineActive = activeRow;
  SetSelection(ends, false);
  // The rows from anchor to active, none when active is above the anchor.
  // Of rows named outside the text only those the text has are repainted:
  // the others are painted as rows without text, selected or not.
  if (activeRow >= anchorRow && count > 0) {
    const int first = std::max(anchorRow, 0);
    const int last = std::min(activeRow, count - 1);
    if (first <= last) InvalidateLines(first, last - first + 1);
  }
}

void TCustomAAEdit::SetBoxSel(int anchorX, int anchorRow, int activeX, int activeRow, bool alt) {
  if (FCursor != TAECursor::Cross) SetCursorShape(TAECursor::Cross);
  TAESelEnds ends = FSelEnds;
  ends.Kind = alt ? askAltBox : askBox;
  ends.BoxAnchor = {anchorX, anchorRow};
  ends.BoxActive = {activeX, activeRow};
  SetSelection(ends, false);
}

void TCustomAAEdit::CollapseSelection() {
  TAESelEnds ends = FSelEnds;
  ends.Kind = askNormal;
  ends.Anchor = {CaretCol, CaretRow};
  ends.Active = ends.Anchor;
  SetSelection(ends, false);
  UpdateCaret(true);
  NormalizeSelection();
  InvalidateBand(TopMargin + 1, ClientHeight);
}

bool TCustomAAEdit::PointInSelection(int x, int row) {
  if (!SelectionInText() || row < 0 || row > FLines.Count() - 1) return false;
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
  TAESelEnds ends = FSelEnds;
  ends.Kind = askNormal;
  ends.Anchor = {s, CaretRow};
  ends.Active = {e, CaretRow};
  PrevRow = CaretRow;
  ends.Caret.X = s;
  SetSelection(ends);
  InvalidateLines(CaretRow, 1);
  UpdateCaret(true);
  return true;
}

}  // namespace aaedit

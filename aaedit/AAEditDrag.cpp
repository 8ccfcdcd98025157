// Dragging the selection inside the view: a left press on the selection of
// an editable view starts a drag, the release drops it. A normal selection
// moves as text to the caret, a line selection moves whole lines to the
// caret's row, a box is taken out (or blanked with full-width spaces) and
// laid over the art at the pointer. Shift at the press copies instead of
// moving (a box always leaves its place), Ctrl at the press blanks a box's
// place, Ctrl at the release overwrites with the box's blank edges left
// transparent. The clipboard is left alone by normal and line drops.
#include <algorithm>
#include <string>
#include <vector>

#include "AAEdit.h"

namespace aaedit {

bool TCustomAAEdit::CanStartDrag(int x, int row) {
  DragKind = adkNone;
  if (FReadOnly || row > FLines.Count() - 1) return false;
  DragCopy = FHost != nullptr && FHost->KeyDown(AE_VK_SHIFT);
  DragFill = FHost != nullptr && FHost->KeyDown(AE_VK_CONTROL);
  if (!PointInSelection(x, row)) return false;
  switch (SelKind) {
    case askNormal:
      DragKind = adkNormal;
      break;
    case askLine:
      DragKind = adkLine;
      break;
    case askBox:
    case askAltBox:
      DragKind = adkBox;
      break;
  }
  return true;
}

void TCustomAAEdit::DropSelection() {
  const TAEEditAction action(*this, aekDrop);
  switch (SelKind) {
    case askNormal:
      DropNormal();
      break;
    case askLine:
      DropLines();
      break;
    case askBox:
    case askAltBox:
      if (!DropBox()) return;
      break;
  }
  DoChangeText();
}

void TCustomAAEdit::DropNormal() {
  const TAEPoint d{CaretCol, CaretRow};
  const bool before = d.Y < SelStart.Y || (d.Y == SelStart.Y && d.X < SelStart.X);
  const bool after = d.Y > SelEnd.Y || (d.Y == SelEnd.Y && d.X > SelEnd.X);
  if (!before && !after) return;
  const std::u16string text = GetSelText();
  bool linesChanged = false;
  if (before) {
    // The text before the drop point is untouched by the deletion.
    if (!DragCopy) DeleteSelection(linesChanged, u"");
    SetCaret(d);
    InsertAtCaret(text, linesChanged, false);
    return;
  }
  // After the selection: insert first, so that the selection's place is
  // still where it was, then take the dragged text out of it.
  const TAEPoint start = SelStart, end = SelEnd;
  CollapseSelection();
  SetCaret(d);
  InsertAtCaret(text, linesChanged, false);
  // The dragged text is selected again where it was (the insertion lay
  // after it), to be taken out.
  TAESelEnds ends = SelEnds();
  ends.Anchor = start;
  ends.Active = end;
  ends.Caret = start;
  SetSelection(ends);
  if (!DragCopy) DeleteSelection(linesChanged, u"");
  AfterEdit(linesChanged);
}

void TCustomAAEdit::DropLines() {
  const int d = CaretRow;
  const int first = LineFirst, last = LineLast;
  if (first < 0 || last >= FLines.Count() || last < first) return;
  const int n = last - first + 1;
  if (d >= first && d <= last) {
    // Dropped on itself: nothing moves.
  } else {
    std::vector<std::u16string> texts;
    texts.reserve(static_cast<std::size_t>(n));
    for (int row = first; row <= last; ++row) texts.push_back(FLines.Get(row).Text);
    const std::vector<std::u16string_view> views(texts.begin(), texts.end());
    int top = d;
    if (!DragCopy) {
      // The lines leave their place (the drop row lies outside them, so
      // others stay), and below the selection the last moved line lands on
      // row d.
      const int count = FLines.Count();
      if (last < count - 1) {
        ReplaceRange({0, first}, {0, last + 1}, u"", TAERowRepaint::Held);
      } else {
        const auto endOf = [this](int row) { return TAEPoint{static_cast<int>(FLines.Get(row).Text.size()), row}; };
        ReplaceRange(endOf(first - 1), endOf(last), u"", TAERowRepaint::Held);
      }
      top = d < first ? d : d - n + 1;
    }
    // The lines go in before row top, or after the last line.
    std::vector<std::u16string_view> lines = views;
    if (top < FLines.Count()) {
      lines.emplace_back();
      ReplaceRange({0, top}, {0, top}, lines, TAERowRepaint::Held);
    } else {
      const int lastRow = FLines.Count() - 1;
      const TAEPoint end{static_cast<int>(FLines.Get(lastRow).Text.size()), lastRow};
      lines.insert(lines.begin(), std::u16string_view());
      ReplaceRange(end, end, lines, TAERowRepaint::Held);
    }
    TAESelEnds ends = SelEnds();
    ends.Caret.Y = top;
    ends.LineAnchor = top;
    ends.LineActive = top + n - 1;
    SetSelection(ends);
    const int repaintFrom = std::min(top, first);
    InvalidateBand(RowTop(repaintFrom), ClientHeight);
    if (DragCopy) UpdateScrollBars(true, false);
  }
  SetCaret(0, CaretRow);
  NormalizeSelection();
  UpdateCaret(true);
}

bool TCustomAAEdit::DropBox() {
  // The drop point: the pointer's row and document x; without a pointer to
  // read, the caret, which followed the pointer.
  TAEPoint pointer;
  int x = 0, r = 0;
  if (FHost != nullptr && FHost->PointerClientPos(pointer)) {
    x = pointer.X - LeftMargin + HorzPos;
    r = YToRow(pointer.Y);
  } else {
    r = CaretRow;
    x = ColToX(CaretCol, r);
  }
  if (PointInSelection(ColToX(XToCol(x, r), r), r)) return false;
  const std::u16string text = GetSelText();
  const bool ctrl = FHost != nullptr && FHost->KeyDown(AE_VK_CONTROL);
  DropNoClipboard = !DragCopy;
  if (DragFill) {
    FillBoxSelection(u"\u3000");
  } else {
    bool linesChanged = false;
    DeleteSelection(linesChanged, u"");
  }
  OverlayTrim = ctrl;
  PasteOverlayAt(text, x, r);
  return true;
}

}  // namespace aaedit

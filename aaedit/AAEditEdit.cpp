// Editing of the character-art view: the one change of the text that every
// edit is made of (ReplaceRange), inserting text at the caret or over the
// selection of each kind, Backspace and Delete, and the common finish of
// every edit. Only the lines an edit touches are marked dirty, so only they
// are tokenised again.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "AAEdit.h"

namespace aaedit {

namespace {

constexpr std::u16string_view kCrLf = u"\r\n";

bool HasCrLf(std::u16string_view text) { return text.find(kCrLf) != std::u16string_view::npos; }

int Length(const TAEItem& item) { return static_cast<int>(item.Text.size()); }

int ClampCol(int col, const TAEItem& item) { return std::min(std::max(0, col), Length(item)); }

}  // namespace

TAEPoint TCustomAAEdit::ReplaceRange(TAEPoint from, TAEPoint to, std::u16string_view text, TAERowRepaint repaint) {
  return ReplaceRange(from, to, std::vector<std::u16string_view>{text}, repaint);
}

TAEPoint TCustomAAEdit::ReplaceRange(TAEPoint from, TAEPoint to, const std::vector<std::u16string_view>& lines,
                                     TAERowRepaint repaint) {
  // A change made outside any editing operation is a step of its own.
  const TAEEditAction action(*this, aekDirect);
  int added = 0;
  if (FLines.Count() == 0) {
    FLines.Add(u"");
    added = 1;
  }
  const int count = FLines.Count();
  const int r1 = std::min(std::max(0, from.Y), count - 1);
  const int r2 = std::min(std::max(r1, to.Y), count - 1);
  TAEItem& first = FLines.Get(r1);
  const int c1 = ClampCol(from.X, first);
  int c2 = ClampCol(to.X, FLines.Get(r2));
  if (r2 == r1) c2 = std::max(c1, c2);
  RecordChange({c1, r1}, {c2, r2}, lines);
  const std::u16string_view head = lines.empty() ? std::u16string_view() : lines.front();
  const int newRows = std::max<int>(1, static_cast<int>(lines.size()));
  TAEPoint end{c1 + static_cast<int>(head.size()), r1};
  if (newRows == 1 && r1 == r2) {
    // Within one row: the row's text changes in place.
    first.Text.replace(static_cast<std::size_t>(c1), static_cast<std::size_t>(c2 - c1), head);
  } else {
    std::u16string tail = FLines.Get(r2).Text.substr(static_cast<std::size_t>(c2));
    first.Text.resize(static_cast<std::size_t>(c1));
    first.Text.append(head);
    FLines.DeleteRange(r1 + 1, r2 - r1);
    if (newRows == 1) {
      first.Text += tail;
    } else {
      FLines.InsertLines(r1 + 1, std::vector<std::u16string_view>(lines.begin() + 1, lines.end()));
      TAEItem& last = FLines.Get(r1 + newRows - 1);
      end = {Length(last), r1 + newRows - 1};
      last.Text += tail;
      // The row that was split is finished for now: it gives back the room
      // that typing grew, and is tokenised again when it is next read (only
      // the rows on screen, as after a load).
      first.Text.shrink_to_fit();
      first.Atts = TAEAttRecs(1);
    }
  }
  first.Dirty = true;
  const int oldRows = r2 - r1 + 1;
  switch (repaint) {
    case TAERowRepaint::Shift:
      if (newRows == oldRows) {
        InvalidateLines(r1, newRows);
      } else {
        // The first row changed; the rows below the old range move to their
        // new places, and the new rows fill the room they leave.
        const int top = RowTop(r1);
        InvalidateBand(top, top + LineHeight);
        ShiftRows(top + oldRows * LineHeight, newRows - oldRows);
      }
      break;
    case TAERowRepaint::Held:
      break;
    case TAERowRepaint::Stale:
      MarkRowsStale(r1, r1 + newRows - 1);
      break;
  }
  TAETextChange change;
  change.First = r1;
  change.Last = r1 + newRows - 1;
  change.LinesAdded = std::max(0, newRows - oldRows) + added;
  change.LinesRemoved = std::max(0, oldRows - newRows);
  TextReplaced(change);
  return end;
}

void TCustomAAEdit::TextReplaced(const TAETextChange& change) {
  if (OnTextReplaced) OnTextReplaced(*this, change);
}

void TCustomAAEdit::InsertText(std::u16string_view text) {
  if (FReadOnly || text.empty()) return;
  const TAEEditAction action(*this, aekInsert);
  bool linesChanged = false;
  if (SelKind != askNormal) {
    if (!HasSelection()) return;
    const bool box = SelKind == askBox || SelKind == askAltBox;
    DeleteSelection(linesChanged, text);
    // A box gives way to a text of several lines: its columns are gone and
    // the text goes in at its top-left corner, as at any caret.
    if (box && HasCrLf(text)) {
      InsertAtCaret(text, linesChanged, false);
      return;
    }
    AfterEdit(linesChanged);
    return;
  }
  if (SelExists) DeleteSelection(linesChanged, text);
  InsertAtCaret(text, linesChanged, false);
}

void TCustomAAEdit::InsertAtCaret(std::u16string_view text, bool& linesChanged, bool deferFinish) {
  const TAEEditAction action(*this, aekInsert);
  EnsureLine();
  const int row = std::min(std::max<int>(0, CaretRow), FLines.Count() - 1);
  SetCaret(CaretCol, row);
  const TAEPoint at{ClampCol(CaretCol, FLines.Get(row)), row};
  if (HasCrLf(text)) {
    // The first line of the text joins the head of the caret's line; the
    // rest become new lines, the last of them followed by the caret line's
    // tail. The lines are split as SplitText splits them.
    PrevRow = row;
    SetCaret(ReplaceRange(at, at, SplitTextViews(text)));
    linesChanged = true;
  } else {
    SetCaret(ReplaceRange(at, at, text));
  }
  if (!deferFinish) AfterEdit(linesChanged);
}

void TCustomAAEdit::DeleteSelection(bool& linesChanged, std::u16string_view text) {
  if (!SelectionInText() || FLines.Count() == 0) return;
  const TAEEditAction action(*this, aekDeleteSelection);
  const int count = FLines.Count();
  switch (SelKind) {
    case askNormal: {
      const int startRow = std::min(std::max(0, SelStart.Y), count - 1);
      const int endRow = std::min(std::max(startRow, SelEnd.Y), count - 1);
      const int startCol = ClampCol(SelStart.X, FLines.Get(startRow));
      SetCaret(startCol, startRow);
      ReplaceRange({startCol, startRow}, {SelEnd.X, endRow}, u"");
      if (endRow != startRow) linesChanged = true;
      return;
    }
    case askLine: {
      const int first = std::min(std::max(0, LineFirst), count - 1);
      const int last = std::min(std::max(first, LineLast), count - 1);
      SetCaret(0, first);
      const auto endOf = [this](int row) { return TAEPoint{Length(FLines.Get(row)), row}; };
      if (text == kCrLf) {
        // The lines give way to one empty line.
        ReplaceRange({0, first}, endOf(last), u"", TAERowRepaint::Held);
        linesChanged = true;
        SetLineSel(first, first);
      } else if (!text.empty() && !HasCrLf(text)) {
        for (int row = first; row <= last; ++row) ReplaceRange({0, row}, {0, row}, text, TAERowRepaint::Held);
      } else {
        TAESelEnds ends = SelEnds();
        ends.Kind = askNormal;
        SetSelection(ends, false);
        // A last line that is empty stays: it is where the text ends.
        int deleteLast = last;
        if (last == count - 1 && FLines.Get(last).Text.empty()) deleteLast = last - 1;
        std::vector<std::u16string_view> lines;
        if (!text.empty()) lines = SplitTextViews(text);
        if (!lines.empty()) {
          if (deleteLast >= first) {
            ReplaceRange({0, first}, endOf(deleteLast), lines, TAERowRepaint::Held);
          } else {
            lines.emplace_back();
            ReplaceRange({0, first}, {0, first}, lines, TAERowRepaint::Held);
          }
        } else if (deleteLast >= first) {
          if (deleteLast < count - 1)
            ReplaceRange({0, first}, {0, deleteLast + 1}, u"", TAERowRepaint::Held);
          else if (first > 0)
            ReplaceRange(endOf(first - 1), endOf(deleteLast), u"", TAERowRepaint::Held);
          else
            ReplaceRange({0, 0}, endOf(deleteLast), u"", TAERowRepaint::Held);
        }
        linesChanged = true;
        // Deleting the last lines leaves the caret at the end of the text.
        if (CaretRow >= FLines.Count()) SetCaret(endOf(FLines.Count() - 1));
      }
      InvalidateBand(RowTop(first), ClientHeight);
      InvalidateRuler();
      UpdateCaret(true);
      return;
    }
    case askBox:
    case askAltBox: {
      const TAERect box = BoxRect;
      const int top = std::min(std::max(0, box.Top), count - 1);
      const int bottom = std::min(std::max(top, box.Bottom), count - 1);
      const bool crlf = HasCrLf(text);
      SetCaret(CaretCol, top);
      int topCol = 0;
      for (int row = bottom; row >= top; --row) {
        const int c1 = XToCol(box.Left, row);
        const int c2 = XToCol(box.Right, row);
        if (text.empty() || crlf)
          ReplaceRange({c1, row}, {c2, row}, u"", TAERowRepaint::Held);
        else
          ReplaceRange({c1, row}, {c1, row}, text, TAERowRepaint::Held);
        if (row == top) topCol = c1;
      }
      SetCaret(topCol, top);
      InvalidateLines(top, bottom - top + 1);
      // The box shrinks to its anchor, both ends and the rectangle there,
      // whichever corner it was made from; a text of several lines then
      // ends it.
      TAESelEnds ends = SelEnds();
      ends.BoxActive = ends.BoxAnchor;
      SetSelection(ends);
      if (crlf) {
        ends.Kind = askNormal;
        SetSelection(ends);
      }
      InvalidateRuler();
      UpdateCaret(true);
      return;
    }
  }
}

void TCustomAAEdit::DeleteBack() {
  if (FReadOnly) return;
  const TAEEditAction action(*this, aekDeleteBack);
  bool linesChanged = false;
  if (HasSelection()) {
    DeleteSelection(linesChanged, u"");
    AfterEdit(linesChanged);
    return;
  }
  TAEItem* line = TokenisedLine(CaretRow);
  if (line == nullptr) return;
  const int col = ClampCol(CaretCol, *line);
  if (col > 0) {
    const int c = PrevCaretStop(*line, col);
    ReplaceRange({c, CaretRow}, {col, CaretRow}, u"");
    SetCaret(c, CaretRow);
    AfterEdit(false);
  } else if (CaretRow > 0) {
    // The line joins the end of the one above.
    const int join = Length(FLines.Get(CaretRow - 1));
    ReplaceRange({join, CaretRow - 1}, {0, CaretRow}, u"");
    SetCaret(join, CaretRow - 1);
    AfterEdit(true);
  }
}

void TCustomAAEdit::DeleteForward() {
  if (FReadOnly) return;
  const TAEEditAction action(*this, aekDeleteForward);
  bool linesChanged = false;
  if (HasSelection()) {
    DeleteSelection(linesChanged, u"");
    AfterEdit(linesChanged);
    return;
  }
  TAEItem* line = TokenisedLine(CaretRow);
  if (line == nullptr) return;
  const int n = Length(*line);
  const int col = ClampCol(CaretCol, *line);
  if (col < n) {
    const int c = NextCaretStop(*line, col, n);
    ReplaceRange({col, CaretRow}, {c, CaretRow}, u"");
    SetCaret(col, CaretRow);
    AfterEdit(false);
  } else if (CaretRow < FLines.Count() - 1) {
    // The next line joins the end of this one.
    ReplaceRange({col, CaretRow}, {0, CaretRow + 1}, u"");
    SetCaret(col, CaretRow);
    AfterEdit(true);
  }
}

void TCustomAAEdit::CaretOutOfReference() {
  TAEItem* line = TokenisedLine(CaretRow);
  if (line == nullptr) return;
  const int n = Length(*line);
  int col = ClampCol(CaretCol, *line);
  // A step right from just before the caret's column lands past the whole
  // reference when the caret stands inside one.
  while (col > 0 && col < n) {
    const int before = PrevCaretStop(*line, col);
    const int after = NextCaretStop(*line, before, n);
    if (after <= col) break;
    col = after;
  }
  SetCaret(col, CaretRow);
}

void TCustomAAEdit::AfterEdit(bool linesChanged) {
  FinishEdit(linesChanged);
  DoChangeText();
}

void TCustomAAEdit::FinishEdit(bool linesChanged) {
  // The range and the position may both change in these steps: each bar is
  // set once, from where they end, before the change is reported. A step
  // that fails leaves its bars held for the next setting.
  ++FBarBatch;
  try {
    FinishEditSteps(linesChanged);
  } catch (...) {
    --FBarBatch;
    throw;
  }
  if (--FBarBatch == 0) SetHeldBars();
}

void TCustomAAEdit::FinishEditSteps(bool linesChanged) {
  EnsureLine();
  SetCaret(CaretCol, std::min(std::max<int>(0, CaretRow), FLines.Count() - 1));
  CaretOutOfReference();
  UpdateCaret(true);
  InvalidateRuler();
  TAESelEnds ends = SelEnds();
  ends.Anchor = {CaretCol, CaretRow};
  ends.Active = ends.Anchor;
  // An empty box stays current through edits at the caret; when they
  // removed the rows it stood on, it moves up to the last line, so that a
  // later Shift+press cannot stretch it from outside the text.
  if (SelKind == askBox || SelKind == askAltBox) {
    const int lastRow = FLines.Count() - 1;
    ends.BoxAnchor.Y = std::min(ends.BoxAnchor.Y, lastRow);
    ends.BoxActive.Y = std::min(ends.BoxActive.Y, lastRow);
  }
  SetSelection(ends);
  if (linesChanged) {
    UpdateScrollBars(true, false);
    // The new range moves the view only when it cuts the position off; an
    // unchanged position is set again as SetVertPos sets it (the caret
    // placed and reported, the bar's position), without repainting the text
    // area, which the edit invalidated or moved where it changed.
    if (ClampedVertPos(VertPos) != VertPos) {
      SetVertPos(VertPos);
    } else {
      UpdateCaret(false);
      SetBarPos(AE_SB_VERT, VertPos, false);
    }
    SetHorzPos(HorzPos);
  }
  ScrollToCaret();
}

void TCustomAAEdit::DoChangeText() {
  SetModified(true);
  if (OnChangeText) OnChangeText(*this);
}

void TCustomAAEdit::EnsureLine() {
  if (FLines.Count() > 0) return;
  ReplaceRange({0, 0}, {0, 0}, u"", TAERowRepaint::Held);
  UpdateScrollBars(true, false);
}

}  // namespace aaedit

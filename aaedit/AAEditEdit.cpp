// Editing of the character-art view: inserting text at the caret or over
// the selection of each kind, Backspace and Delete, and the common finish of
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

// Removes columns first .. last - 1 of the line, clamped to it.
void EraseColumns(TAEItem& item, int first, int last) {
  first = ClampCol(first, item);
  last = ClampCol(last, item);
  if (last > first) item.Text.erase(static_cast<std::size_t>(first), static_cast<std::size_t>(last - first));
  item.Dirty = true;
}

}  // namespace

void TCustomAAEdit::InsertText(std::u16string_view text) {
  if (FReadOnly || text.empty()) return;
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
  if (FLines.Count() == 0) AddLine(u"");
  CaretRow = std::min(std::max(0, CaretRow), FLines.Count() - 1);
  TAEItem& line = FLines.Get(CaretRow);
  const int col = ClampCol(CaretCol, line);
  if (HasCrLf(text)) {
    // The first line of the text joins the head of the caret's line; the
    // rest become new lines, the last of them followed by the caret line's
    // tail. The lines are split as SplitText splits them (a leading
    // U+00FE U+00FF is not part of the text).
    const std::size_t start = text.size() >= 2 && text[0] == u'\u00FE' && text[1] == u'\u00FF' ? 2 : 0;
    const std::size_t firstBreak = text.find_first_of(u"\r\n", start);
    const std::size_t rest =
        firstBreak + (text[firstBreak] == u'\r' && firstBreak + 1 < text.size() && text[firstBreak + 1] == u'\n' ? 2 : 1);
    const std::u16string tail = line.Text.substr(static_cast<std::size_t>(col));
    line.Text.resize(static_cast<std::size_t>(col));
    line.Text.append(text.substr(start, firstBreak - start));
    const int inserted = FLines.InsertSplit(CaretRow + 1, text.substr(rest), tail);
    const int lastLength = static_cast<int>(FLines.Get(CaretRow + inserted).Text.size() - tail.size());
    // The line the caret leaves is finished for now: it gives back the room
    // that typing grew, and is tokenised again when it is next read (only
    // the rows on screen, as after a load).
    line.Text.shrink_to_fit();
    line.Atts = TAEAttRecs(1);
    line.Dirty = true;
    PrevRow = CaretRow;
    const int top = CaretRow * LineHeight + TopMargin - VertPos;
    CaretRow += inserted;
    CaretCol = lastLength;
    // The caret's row lost its tail; the rows below it move down, and the
    // new rows fill the room they leave.
    InvalidateBand(top, top + LineHeight);
    ShiftRows(top + LineHeight, inserted);
    linesChanged = true;
  } else {
    line.Text.insert(static_cast<std::size_t>(col), text);
    line.Dirty = true;
    CaretCol = col + static_cast<int>(text.size());
    InvalidateLines(CaretRow, 1);
  }
  if (!deferFinish) AfterEdit(linesChanged);
}

void TCustomAAEdit::DeleteSelection(bool& linesChanged, std::u16string_view text) {
  if (!SelectionInText() || FLines.Count() == 0) return;
  const int count = FLines.Count();
  switch (SelKind) {
    case askNormal: {
      const int startRow = std::min(std::max(0, SelStart.Y), count - 1);
      const int endRow = std::min(std::max(startRow, SelEnd.Y), count - 1);
      TAEItem& first = FLines.Get(startRow);
      const int startCol = ClampCol(SelStart.X, first);
      CaretRow = startRow;
      CaretCol = startCol;
      if (startRow == endRow) {
        EraseColumns(first, startCol, std::max(startCol, SelEnd.X));
        InvalidateLines(startRow, 1);
      } else {
        const TAEItem& end = FLines.Get(endRow);
        const std::u16string tail = end.Text.substr(static_cast<std::size_t>(ClampCol(SelEnd.X, end)));
        first.Text.resize(static_cast<std::size_t>(startCol));
        first.Text += tail;
        first.Dirty = true;
        FLines.DeleteRange(startRow + 1, endRow - startRow);
        linesChanged = true;
        const int top = startRow * LineHeight + TopMargin - VertPos;
        InvalidateBand(top, top + LineHeight);
        ShiftRows(top + (endRow - startRow + 1) * LineHeight, startRow - endRow);
      }
      if (FLines.Count() == 0) AddLine(u"");
      return;
    }
    case askLine: {
      const int first = std::min(std::max(0, LineFirst), count - 1);
      const int last = std::min(std::max(first, LineLast), count - 1);
      CaretRow = first;
      CaretCol = 0;
      if (text == kCrLf) {
        FLines.DeleteRange(first, last - first + 1);
        FLines.Insert(first, u"");
        linesChanged = true;
        SetLineSel(first, first);
      } else if (!text.empty() && !HasCrLf(text)) {
        for (int row = first; row <= last; ++row) {
          TAEItem& item = FLines.Get(row);
          item.Text.insert(0, text);
          item.Dirty = true;
        }
      } else {
        TAESelEnds ends = SelEnds();
        ends.Kind = askNormal;
        SetSelection(ends, false);
        int deleteLast = last;
        if (last == count - 1 && FLines.Get(last).Text.empty()) deleteLast = last - 1;
        FLines.DeleteRange(first, deleteLast - first + 1);
        if (!text.empty()) FLines.InsertLines(first, SplitTextViews(text));
        linesChanged = true;
        if (FLines.Count() == 0) AddLine(u"");
        // Deleting the last lines leaves the caret at the end of the text.
        if (CaretRow >= FLines.Count()) {
          CaretRow = FLines.Count() - 1;
          CaretCol = Length(FLines.Get(CaretRow));
        }
      }
      InvalidateBand(first * LineHeight + TopMargin - VertPos, ClientHeight);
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
      CaretRow = top;
      int topCol = 0;
      for (int row = bottom; row >= top; --row) {
        const int c1 = XToCol(box.Left, row);
        const int c2 = XToCol(box.Right, row);
        TAEItem& item = FLines.Get(row);
        if (text.empty() || crlf) {
          EraseColumns(item, c1, c2);
        } else {
          item.Text.insert(static_cast<std::size_t>(ClampCol(c1, item)), text);
          item.Dirty = true;
        }
        if (row == top) topCol = c1;
      }
      CaretCol = topCol;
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
    EraseColumns(*line, c, col);
    CaretCol = c;
    InvalidateLines(CaretRow, 1);
    AfterEdit(false);
  } else if (CaretRow > 0) {
    TAEItem& previous = FLines.Get(CaretRow - 1);
    const int join = Length(previous);
    previous.Text += line->Text;
    previous.Dirty = true;
    FLines.Delete(CaretRow);
    --CaretRow;
    CaretCol = join;
    const int top = CaretRow * LineHeight + TopMargin - VertPos;
    InvalidateBand(top, top + LineHeight);
    ShiftRows(top + 2 * LineHeight, -1);
    AfterEdit(true);
  }
}

void TCustomAAEdit::DeleteForward() {
  if (FReadOnly) return;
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
    EraseColumns(*line, col, c);
    CaretCol = col;
    InvalidateLines(CaretRow, 1);
    AfterEdit(false);
  } else if (CaretRow < FLines.Count() - 1) {
    line->Text += FLines.Get(CaretRow + 1).Text;
    line->Dirty = true;
    FLines.Delete(CaretRow + 1);
    CaretCol = col;
    const int top = CaretRow * LineHeight + TopMargin - VertPos;
    InvalidateBand(top, top + LineHeight);
    ShiftRows(top + 2 * LineHeight, -1);
    AfterEdit(true);
  }
}

void TCustomAAEdit::CaretOutOfReference() {
  TAEItem* line = TokenisedLine(CaretRow);
  if (line == nullptr) return;
  const int n = Length(*line);
  CaretCol = ClampCol(CaretCol, *line);
  // A step right from just before the caret's column lands past the whole
  // reference when the caret stands inside one.
  while (CaretCol > 0 && CaretCol < n) {
    const int before = PrevCaretStop(*line, CaretCol);
    const int after = NextCaretStop(*line, before, n);
    if (after <= CaretCol) break;
    CaretCol = after;
  }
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
  if (FLines.Count() == 0) AddLine(u"");
  CaretRow = std::min(std::max(0, CaretRow), FLines.Count() - 1);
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

void TCustomAAEdit::AddLine(std::u16string_view text) {
  FLines.Add(text);
  UpdateScrollBars(true, false);
}

}  // namespace aaedit

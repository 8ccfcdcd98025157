// Whole texts into and out of the character-art view: loading a document,
// and the text of all lines, a range of lines, a box and the selection. Lines
// are joined with CR LF.
#include <algorithm>
#include <cstddef>

#include "AAEdit.h"

namespace aaedit {

namespace {

constexpr std::u16string_view kCrLf = u"\r\n";

// The characters of `text` at columns first .. last - 1, clamped to the text.
std::u16string_view Columns(const std::u16string& text, int first, int last) {
  const std::size_t n = text.size();
  const std::size_t a = first <= 0 ? 0 : std::min(n, static_cast<std::size_t>(first));
  const std::size_t b = last <= 0 ? 0 : std::min(n, static_cast<std::size_t>(last));
  return b > a ? std::u16string_view(text).substr(a, b - a) : std::u16string_view();
}

}  // namespace

void TCustomAAEdit::SetText(std::u16string_view text) {
  ResetDocument();
  FLines.SetTextStr(text);
  FinishDocument();
}

void TCustomAAEdit::ResetDocument() {
  VertPos = 0;
  HorzPos = 0;
  SetCaret(0, 0);
  TAESelEnds ends = SelEnds();
  ends.Kind = askNormal;
  SetSelection(ends, false);
  FLines.Clear();
  SetModified(false);
  CollapseSelection();
  // A new document: undo does not lead back into the one before it.
  EmptyUndo();
}

void TCustomAAEdit::FinishDocument() {
  if (FLines.Count() == 0) FLines.Add(u"");
  UpdateScrollBars(true, true);
  NormalizeSelection();
  UpdateCaret(true);
  FStaleLast = FStaleFirst - 1;
  FHost->InvalidateRect(nullptr, false);
}

std::u16string TCustomAAEdit::GetLinesText(int first, int last) {
  const int count = FLines.Count();
  if (count == 0 || last < first) return {};
  std::size_t size = 0;
  for (int row = first; row <= last; ++row) {
    size += FLines.Get(row).Text.size();
    if (row != count - 1) size += kCrLf.size();
  }
  std::u16string result;
  result.reserve(size);
  for (int row = first; row <= last; ++row) {
    result += FLines.Get(row).Text;
    if (row != count - 1) result += kCrLf;
  }
  return result;
}

std::u16string TCustomAAEdit::GetAllText() {
  return GetLinesText(0, FLines.Count() - 1);
}

std::u16string TCustomAAEdit::GetBoxRowText(int row) {
  const std::u16string& text = FLines.Get(row).Text;
  const int c1 = XToCol(BoxRect.Left, row);
  const int c2 = XToCol(BoxRect.Right, row);
  return std::u16string(Columns(text, c1, c2));
}

std::u16string TCustomAAEdit::GetBoxText(int top, int bottom) {
  if (FLines.Count() == 0) return {};
  TAEStrList pieces;
  std::size_t size = 0;
  for (int row = top; row <= bottom; ++row) {
    pieces.Add(GetBoxRowText(row));
    size += pieces.Get(pieces.Count() - 1).Text.size() + kCrLf.size();
  }
  std::u16string result;
  result.reserve(size);
  for (int i = 0; i < pieces.Count(); ++i) {
    result += pieces.Get(i).Text;
    result += kCrLf;
  }
  return result;
}

std::u16string TCustomAAEdit::GetSelText() {
  switch (SelKind) {
    case askNormal: {
      const std::u16string& first = FLines.Get(SelStart.Y).Text;
      if (SelStart.Y == SelEnd.Y) return std::u16string(Columns(first, SelStart.X, SelEnd.X));
      const std::u16string_view head = Columns(first, SelStart.X, static_cast<int>(first.size()));
      const std::u16string middle = GetLinesText(SelStart.Y + 1, SelEnd.Y - 1);
      const std::u16string_view tail = Columns(FLines.Get(SelEnd.Y).Text, 0, SelEnd.X);
      std::u16string result;
      result.reserve(head.size() + kCrLf.size() + middle.size() + tail.size());
      result += head;
      result += kCrLf;
      result += middle;
      result += tail;
      return result;
    }
    case askLine:
      // Rows the document does not have (a line selection set from outside
      // may name them) select no text.
      if (!HasSelection()) return {};
      return GetLinesText(LineFirst, LineLast);
    case askBox:
    case askAltBox:
      return GetBoxText(BoxRect.Top, BoxRect.Bottom);
  }
  return {};
}

}  // namespace aaedit

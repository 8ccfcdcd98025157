// Editing by dot position: the overlay paste lays the lines of a text over
// consecutive rows so that each starts at one document x, padding short rows
// with spaces up to it (in its trimming form the blank edges of each line
// are transparent and the rest overwrites what lies under it); the box fill
// replaces each row's part inside a box by repetitions of a filler of about
// the same width, so that the art right of the box keeps its place.
#include <algorithm>
#include <string>
#include <vector>

#include "AAEdit.h"

namespace aaedit {

namespace {

constexpr char16_t kSpcSgl = u' ';
constexpr char16_t kSpcDbl = u'\u3000';

bool IsBlank(char16_t c) { return c == kSpcSgl || c == kSpcDbl; }

}  // namespace

void TrimBlanksRight(std::u16string& text) {
  std::size_t n = text.size();
  while (n > 0 && IsBlank(text[n - 1])) --n;
  text.resize(n);
}

int StripBlanksLeft(std::u16string& text, int sglWidth, int dblWidth) {
  std::size_t n = 0;
  int width = 0;
  while (n < text.size() && IsBlank(text[n])) {
    width += text[n] == kSpcSgl ? sglWidth : dblWidth;
    ++n;
  }
  text.erase(0, n);
  return width;
}

void PadToDot(std::u16string& line, int& lineWidth, int target, int sglWidth, int dblWidth) {
  if (lineWidth >= target) return;
  // A space of no width never brings the line closer: none is appended
  // (counting them up would never end).
  if (dblWidth > 0) {
    const long long room = static_cast<long long>(target) + 2 - lineWidth;  // > 2
    // The count of k = 1, 2, ... with lineWidth + k * dblWidth - 2 < target.
    const long long k = (room - 1) / dblWidth;
    if (k > 0) {
      line.append(static_cast<std::size_t>(k), kSpcDbl);
      lineWidth += static_cast<int>(k * dblWidth);
    }
  }
  if (sglWidth > 0 && static_cast<long long>(lineWidth) + sglWidth - 2 < target) {
    line.push_back(kSpcSgl);
    lineWidth += sglWidth;
  }
}

void TCustomAAEdit::PasteOverlay(std::u16string_view text, bool atPointer) {
  if (FReadOnly || text.empty()) return;
  TAEPoint pointer;
  if (atPointer && FHost != nullptr && FHost->PointerClientPos(pointer)) {
    PasteOverlayAt(text, pointer.X - LeftMargin + HorzPos, YToRow(pointer.Y));
    return;
  }
  // Without a pointer to read, the paste lands at the caret.
  const int row = std::min(std::max<int>(0, CaretRow), std::max(0, FLines.Count() - 1));
  PasteOverlayAt(text, ColToX(CaretCol, row), row);
}

void TCustomAAEdit::PasteOverlayAt(std::u16string_view text, int x, int firstRow) {
  if (FReadOnly || text.empty()) return;
  const TAEEditAction action(*this, aekOverlay);
  const std::vector<std::u16string_view> pieces = SplitTextViews(text);
  int n = static_cast<int>(pieces.size());
  if (n > 0 && pieces.back().empty()) --n;
  if (n <= 0) return;
  const int top = std::max(0, firstRow);
  SetCaret(CaretCol, top);
  const bool appended = top + n > FLines.Count();
  if (appended) {
    // Empty rows up to the last one the text covers.
    EnsureLine();
    const int last = FLines.Count() - 1;
    const TAEPoint end{static_cast<int>(FLines.Get(last).Text.size()), last};
    ReplaceRange(end, end, std::vector<std::u16string_view>(static_cast<std::size_t>(top + n - last), u""),
                 TAERowRepaint::Held);
  }
  for (int k = 0; k < n; ++k) {
    const int row = top + k;
    int target = x;
    std::u16string piece(pieces[static_cast<std::size_t>(k)]);
    const int length = static_cast<int>(FLines.Get(row).Text.size());
    int lw = ColToX(length, row);
    int w = 0;
    if (OverlayTrim) {
      TrimBlanksRight(piece);
      target += StripBlanksLeft(piece, SpcSglWidth, SpcDblWidth);
      TAEItem measured;
      measured.Text = piece;
      w = LineWidth(measured);
    }
    std::u16string pad;
    PadToDot(pad, lw, target, SpcSglWidth, SpcDblWidth);
    if (!pad.empty()) ReplaceRange({length, row}, {length, row}, pad, TAERowRepaint::Held);
    ParseItem(FLines.Get(row));
    const int c1 = XToCol(target, row);
    // With OverlayTrim the piece replaces the characters it covers;
    // otherwise it is inserted and nothing is overwritten.
    const int c2 = OverlayTrim ? std::max(c1, XToCol(target + w, row)) : c1;
    ReplaceRange({c1, row}, {c2, row}, piece, TAERowRepaint::Held);
    if (k == 0) SetCaret(c1, top);
  }
  InvalidateLines(top, n);
  if (appended) UpdateScrollBars(true, false);
  UpdateCaret(true);
  DoChangeText();
}

void TCustomAAEdit::FillBox(std::u16string_view filler) {
  if (SelKind != askBox && SelKind != askAltBox) return;
  TAEItem fillerItem;
  fillerItem.Text = std::u16string(filler);
  const int w = LineWidth(fillerItem);
  const int last = std::min(BoxRect.Bottom, FLines.Count() - 1);
  int col = CaretCol;
  for (int row = std::max(0, BoxRect.Top); row <= last; ++row) {
    const int c1 = XToCol(BoxRect.Left, row);
    const int c2 = std::max(c1, XToCol(BoxRect.Right, row));
    const int d = ColToX(c2, row) - ColToX(c1, row);
    // The smallest count whose width plus half a filler reaches the part's
    // width. A filler of no width never reaches it: the part is emptied.
    long long k = 0;
    if (w > 0 && d > w / 2) k = (static_cast<long long>(d) - w / 2 + w - 1) / w;
    std::u16string fill;
    fill.reserve(static_cast<std::size_t>(k) * filler.size());
    for (long long i = 0; i < k; ++i) fill.append(filler);
    ReplaceRange({c1, row}, {c2, row}, fill, TAERowRepaint::Held);
    if (row == BoxRect.Top) col = c1;
  }
  SetCaret(col, std::min(std::max(0, BoxRect.Top), std::max(0, FLines.Count() - 1)));
  InvalidateLines(BoxRect.Top, BoxRect.Bottom - BoxRect.Top + 1);
  // The box stays selected over the filled parts.
}

void TCustomAAEdit::FillBoxSelection(std::u16string_view filler) {
  if (FReadOnly || !SelExists || (SelKind != askBox && SelKind != askAltBox)) return;
  const TAEEditAction action(*this, aekFill);
  if (!DropNoClipboard) CopyToClipboard();
  FillBox(filler);
  AfterEdit(false);
}

}  // namespace aaedit

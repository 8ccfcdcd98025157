// The invariants every step of the view's fuzz targets must keep.
#pragma once

#include "AAEdit.h"
#include "AETestWindowHost.h"
#include "FuzzViewInput.h"

namespace fuzz_view {

// At least one line, every line's attributes one longer than its text, the
// caret inside the text and never inside a character reference, the
// selection normalised and inside the text; the selection's text can be
// taken and the view painted.
inline void CheckView(aaedit::TCustomAAEdit& view, aaedit_test::TTestWindowHost& host) {
  aaedit::TAEStrings& lines = view.Lines();
  const int count = lines.Count();
  Check(count >= 1);
  for (int row = 0; row < count; ++row) {
    aaedit::TAEItem& item = lines.Get(row);
    if (item.Dirty) view.ParseItem(item);
    Check(item.Atts.size() == item.Text.size() + 1);
  }
  Check(view.CaretRow >= 0 && view.CaretRow < count);
  const aaedit::TAEItem& line = lines.Get(view.CaretRow);
  const int n = static_cast<int>(line.Text.size());
  Check(view.CaretCol >= 0 && view.CaretCol <= n);
  if (view.CaretCol < n) {
    const std::size_t p = static_cast<std::size_t>(view.CaretCol) + 1;
    Check(!(line.Atts[p].Kind == aaedit::akExHtml && line.Text[p - 1] != u'&'));
  }
  // Normalised: normalising again changes nothing.
  const aaedit::TAEPoint start = view.SelStart, end = view.SelEnd;
  const aaedit::TAERect box = view.BoxRect;
  const int first = view.LineFirst, last = view.LineLast;
  const bool exists = view.SelExists;
  view.NormalizeSelection();
  switch (view.SelKind) {
    case aaedit::askNormal:
      Check(start == view.SelStart && end == view.SelEnd);
      Check(start.Y < end.Y || (start.Y == end.Y && start.X <= end.X));
      Check(start.Y >= 0 && end.Y < count);
      Check(start.X >= 0 && start.X <= static_cast<int>(lines.Get(start.Y).Text.size()));
      Check(end.X >= 0 && end.X <= static_cast<int>(lines.Get(end.Y).Text.size()));
      break;
    case aaedit::askLine:
      Check(first == view.LineFirst && last == view.LineLast && first <= last);
      if (exists) Check(first >= 0 && last < count);
      break;
    case aaedit::askBox:
    case aaedit::askAltBox:
      Check(box == view.BoxRect && box.Left <= box.Right && box.Top <= box.Bottom);
      Check(box.Top >= 0 && box.Bottom < count);
      break;
  }
  Check(exists == view.SelExists);
  // The selection's text can be taken, and the view painted.
  view.GetSelText();
  host.Send(aaedit::AE_WM_PAINT);
}

}  // namespace fuzz_view

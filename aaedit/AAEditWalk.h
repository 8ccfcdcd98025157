// The one walk over a line's cells. A cell is what the view lays out as one
// piece: a character reference (its "&" and the rest of it) is one glyph as
// wide as the character it stands for, a tab is TabWidth wide, every other
// code unit is as wide as the cache says. Measuring, the column/x
// conversions, the box selection and painting all step over a line this way
// and take from each cell what they need.
#pragma once

#include <algorithm>
#include <cstddef>

#include "AAEdit.h"

namespace aaedit {

// The width of a code unit, from the view's cache; measured on `dc` (and
// cached) the first time. Every cell's width is read through here.
inline int CellCharWidth(const TCustomAAEdit& view, const TAECharWidths& widths, TAEWindowHost& dc, char16_t c) {
  const int cached = widths[c];
  return cached >= 0 ? cached : view.CachedCharWidth(dc, c);
}

struct TAECell {
  std::size_t Pos = 1;   // position (1-based) of the cell's first code unit
  std::size_t Next = 2;  // position right after the cell
  int Width = 0;         // dots
  TAEAttKind Kind = akNormal;
};

// Steps over the cells of a tokenised line that start at positions
// `first`..`last` (last is cut to the line's length). Positions the
// attributes do not cover read as akNormal. A position of a reference other
// than its "&" that the walk meets on its own (it starts there, or a user
// tokenizer left no "&" before it) is a cell of width 0.
//
//   for (TAECellWalk cells = view.Cells(item, 1, n); !cells.Done(); cells.Step())
//     use(*cells);
class TAECellWalk {
public:
  TAECellWalk(const TCustomAAEdit& view, const TAEItem& item, TAEWindowHost& dc, int tabWidth, std::size_t first,
              std::size_t last)
      : FView(view), FWidths(view.CharWidths()), FText(item.Text), FAtts(item.Atts), FDc(dc), FTabWidth(tabWidth),
        FLast(std::min(last, item.Text.size())) {
    Load(first);
  }

  bool Done() const noexcept { return FCell.Pos > FLast; }
  const TAECell& operator*() const noexcept { return FCell; }
  const TAECell* operator->() const noexcept { return &FCell; }
  void Step() { Load(FCell.Next); }

private:
  TAEAttKind KindAt(std::size_t pos) const noexcept { return pos < FAtts.size() ? FAtts[pos].Kind : akNormal; }

  void Load(std::size_t pos) {
    FCell.Pos = pos;
    if (pos > FLast) return;
    const TAEAttKind kind = KindAt(pos);
    const char16_t c = FText[pos - 1];
    std::size_t next = pos + 1;
    int width;
    if (kind != akTab && kind != akExHtml) {
      width = CellCharWidth(FView, FWidths, FDc, c);
    } else if (kind == akTab) {
      width = FTabWidth;
    } else if (c == u'&') {
      width = CellCharWidth(FView, FWidths, FDc, static_cast<char16_t>(FAtts[pos].Value));
      const std::size_t n = FText.size();
      while (next <= n && KindAt(next) == akExHtml && FText[next - 1] != u'&') ++next;
    } else {
      width = 0;
    }
    FCell.Kind = kind;
    FCell.Next = next;
    FCell.Width = width;
  }

  const TCustomAAEdit& FView;
  const TAECharWidths& FWidths;
  const std::u16string& FText;
  const TAEAttRecs& FAtts;
  TAEWindowHost& FDc;
  int FTabWidth;
  std::size_t FLast;
  TAECell FCell;
};

}  // namespace aaedit

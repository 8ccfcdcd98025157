// Tests of the walk over a line's cells, and that the view's readers of it
// (measuring, the column/x conversions, the box selection) agree with it,
// against the fake window's board-font table (space 5, ASCII 6, "あ" 14,
// kanji 16; a tab 40).
#include "AAEditWalk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AETestSystemServices.h"
#include "AETestWindowHost.h"

namespace {

using namespace aaedit;
using aaedit_test::TTestWindowHost;

struct Cell {
  std::size_t Pos, Next;
  int Width;
  TAEAttKind Kind;
  bool operator==(const Cell& o) const { return Pos == o.Pos && Next == o.Next && Width == o.Width && Kind == o.Kind; }
};

std::ostream& operator<<(std::ostream& os, const Cell& c) {
  return os << "{" << c.Pos << ", " << c.Next << ", " << c.Width << ", " << c.Kind << "}";
}

// The view's protected walk, opened for the tests.
class TWalkView : public TAAEdit {
public:
  using TAAEdit::TAAEdit;
  std::vector<Cell> Walk(const TAEItem& item, std::size_t first, std::size_t last) {
    std::vector<Cell> out;
    for (TAECellWalk cells = Cells(item, first, last); !cells.Done(); cells.Step())
      out.push_back({cells->Pos, cells->Next, cells->Width, cells->Kind});
    return out;
  }
};

class AAEditWalkTest : public ::testing::Test {
protected:
  AAEditWalkTest() { host.Open(); }
  ~AAEditWalkTest() override { view.SetHost(nullptr); }

  TAEItem& Line(const std::u16string& text) {
    view.SetText(text);
    TAEItem& item = view.Lines().Get(0);
    view.ParseItem(item);
    return item;
  }

  aaedit_test::TTestSystemServices services;
  TWalkView view{services};
  TTestWindowHost host{view, 300, 200};
};

TEST_F(AAEditWalkTest, AReferenceIsOneCellATabItsOwnWidth) {
  struct Case {
    std::u16string text;
    std::size_t first, last;
    std::vector<Cell> cells;
  };
  const std::vector<Case> cases = {
      {u"", 1, 10, {}},
      {u"ab", 1, 10, {{1, 2, 6, akNormal}, {2, 3, 6, akNormal}}},
      {u"a&#12354;b", 1, 100,
       {{1, 2, 6, akNormal}, {2, 10, 14, akExHtml}, {10, 11, 6, akNormal}}},
      {u"&lt;&gt;", 1, 8, {{1, 5, 6, akExHtml}, {5, 9, 6, akExHtml}}},
      {u" \t\u3000", 1, 3, {{1, 2, 5, akSpcErr}, {2, 3, 40, akTab}, {3, 4, 11, akSpcDbl}}},
      // Started or cut inside a line: cells start at first..last only; a
      // reference's other positions met on their own are 0 wide.
      {u"a&#12354;b", 2, 2, {{2, 10, 14, akExHtml}}},
      {u"a&#12354;b", 3, 4, {{3, 4, 0, akExHtml}, {4, 5, 0, akExHtml}}},
      {u"a&#12354;b", 1, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "line of " << c.text.size() << " units from " << c.first << " to " << c.last);
    EXPECT_EQ(view.Walk(Line(c.text), c.first, c.last), c.cells);
  }
}

TEST_F(AAEditWalkTest, PositionsTheAttributesDoNotCoverAreNormal) {
  TAEItem item;
  item.Text = u"\t\t";
  item.Atts.assign(2, TAEAttRec{});
  item.Atts[1].Kind = akTab;
  item.Dirty = false;
  EXPECT_EQ(view.Walk(item, 1, 2), (std::vector<Cell>{{1, 2, 40, akTab}, {2, 3, 6, akNormal}}));
}

// Measuring, both conversions and the box test read the same cells: at every
// cell's left edge ColToX gives the walk's running sum, XToCol gives that
// cell's column from its left edge up to just before its middle, and a box
// around the cell's middle marks exactly that cell.
TEST_F(AAEditWalkTest, EveryReaderSeesTheSameCells) {
  const std::u16string text = u"a\u3000&amp;\t\u4E00&#12354;&lt; b";
  TAEItem& item = Line(text);
  const std::vector<Cell> cells = view.Walk(item, 1, text.size());
  ASSERT_EQ(cells.size(), 9u);
  int x = 0;
  for (const Cell& c : cells) {
    SCOPED_TRACE(testing::Message() << c);
    const int col = static_cast<int>(c.Pos) - 1;
    EXPECT_EQ(view.ColToX(col, 0), x);
    EXPECT_EQ(view.PositionWidth(item, static_cast<int>(c.Pos)), c.Width);
    if (c.Width >= 2) {
      EXPECT_EQ(view.XToCol(x + c.Width / 2 - 1, 0), col);
      EXPECT_EQ(view.XToCol(x + c.Width / 2, 0), static_cast<int>(c.Next) - 1);
    }
    view.SetBoxSel(x + c.Width / 2 - 1, 0, x + c.Width / 2, 0, false);
    view.NormalizeSelection();
    TAESelectArray s(text.size() + 2, aSelNone);
    view.GetBoxSelection(item, s);
    for (std::size_t p = 1; p <= text.size(); ++p)
      EXPECT_EQ(s[p], p >= c.Pos && p < c.Next ? aSelTrue : aSelNone) << "position " << p;
    x += c.Width;
  }
  EXPECT_EQ(view.LineWidth(item), x);
  EXPECT_EQ(view.ColToX(static_cast<int>(text.size()), 0), x);
}

}  // namespace

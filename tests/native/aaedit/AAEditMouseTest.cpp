// Tests of the view's mouse input: caret placement, the three selection
// kinds made by dragging, the margin and Alt, Shift extension, double click,
// auto-scrolling and what a drag repaints.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AAEdit.h"
#include "AETestEditor.h"
#include "AETestRecords.h"

namespace {

using namespace aaedit;
using aaedit_test::Pos;

// Each test loads a text, feeds the view presses, moves and releases in client pixels, then reads
// back its caret, selection and scroll state. X() and Y() aim at a column and row, while raw
// values such as 48 + 8 count dots from the text's left edge, which is x 48 while line numbers
// show. Selection state carries over between gestures in one test, so the order of the calls
// matters: a Shift press needs the earlier click or drag as its anchor.
class AAEditMouseTest : public aaedit_test::TEditorTest {
protected:
  // Every line ends in a break, the last included, and the letter wraps after 26 lines. A hundred
  // lines are far taller than the 200-pixel client area, which leaves room to scroll.
  std::u16string ManyLines(int n) {
    std::u16string text;
    for (int i = 0; i < n; ++i) text += u"line " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + u"\r\n";
    return text;
  }
};

TEST_F(AAEditMouseTest, PressPlacesTheCaretAtTheNearestColumn) {
  Load(u"abcdef\r\n0123\r\nxy");
  struct Case {
    int x, y;
    Pos caret;
  };
  // Out-of-range positions clamp: 200 dots is beyond the 32 dots of "0123" and gives its end,
  // column 4, and 90 pixels below row 2 still gives row 2.
  const std::vector<Case> cases = {
      {48 + 8, Y(0), {1, 0}},   // 8 dots: past the middle of "a"
      {48 + 2, Y(0), {0, 0}},
      {48 + 13, Y(1), {2, 1}},  // digits are 8 wide: 13 is past the middle of "1"
      {48 + 200, Y(1), {4, 1}},
      {48 + 7, Y(2) + 90, {1, 2}},  // below the text: the last line
      {10, Y(2) + 90, {0, 2}},      // the margin below the text places the caret
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    Press(c.x, c.y);
    Release(c.x, c.y);
    EXPECT_EQ(Caret(), c.caret);
    EXPECT_EQ(view.SelKind, askNormal);
    EXPECT_FALSE(view.SelExists);
    // The remembered x is that of the column chosen, not of the pointer: a press 8 dots in settles
    // on the boundary after "a", 6 dots in.
    EXPECT_EQ(view.RememberedX, view.ColToX(c.caret.first, c.caret.second));
  }
}

// The drag runs upwards, so the pressed point (4, 2) becomes SelEnd, and SelStart follows the
// caret. This shows that the ends are kept in text order whichever way the mouse went.
TEST_F(AAEditMouseTest, DragMakesANormalSelectionWithTheCaretAtItsActiveEnd) {
  Load(u"abcdef\r\nghijkl\r\nmnopqr");
  Press(X(4, 2), Y(2));
  EXPECT_TRUE(view.MouseSelecting);
  EXPECT_TRUE(host.Captured);
  Move(X(2, 0), Y(0));
  EXPECT_EQ(Caret(), Pos(2, 0));
  EXPECT_EQ(view.SelStart, (TAEPoint{2, 0}));
  EXPECT_EQ(view.SelEnd, (TAEPoint{4, 2}));
  Release(X(2, 0), Y(0));
  EXPECT_FALSE(view.MouseSelecting);
  EXPECT_FALSE(host.Captured);
  EXPECT_TRUE(view.SelExists);
  EXPECT_EQ(view.GetSelText(), u"cdef\r\nghijkl\r\nmnop");
  // Moves without the button change nothing.
  Move(X(5, 1), Y(1));
  EXPECT_EQ(Caret(), Pos(2, 0));
}

TEST_F(AAEditMouseTest, TheMarginSelectsLinesAndShiftExtendsThemFromTheText) {
  Load(u"r0\r\nr1\r\nr2\r\nr3");
  Press(10, Y(1));
  EXPECT_EQ(view.SelKind, askLine);
  EXPECT_EQ(host.CursorShape, TAECursor::Arrow);
  Move(10, Y(2));
  Release(10, Y(2));
  EXPECT_EQ(host.CursorShape, TAECursor::IBeam);
  EXPECT_EQ(view.LineFirst, 1);
  EXPECT_EQ(view.LineLast, 2);
  // Shift+press in the text extends the line selection.
  Press(X(1, 3), Y(3), {AE_VK_SHIFT});
  Release(X(1, 3), Y(3));
  EXPECT_EQ(view.SelKind, askLine);
  EXPECT_EQ(view.LineFirst, 1);
  EXPECT_EQ(view.LineLast, 3);
}

// A margin of 4 dots remains without line numbers, and x 0 lies inside it, so being left of the
// text is not enough to start a line selection.
TEST_F(AAEditMouseTest, WithoutLineNumbersNoLineSelectionCanBeMade) {
  Load(u"r0\r\nr1");
  view.SetShowLineNo(false);
  EXPECT_EQ(view.LeftMargin, 4);
  Press(0, Y(1));
  Release(0, Y(1));
  EXPECT_EQ(view.SelKind, askNormal);
  EXPECT_EQ(Caret(), Pos(0, 1));
}

TEST_F(AAEditMouseTest, AltPressMakesABoxAtThePointer) {
  Load(u"abcdef\r\n0123\r\nxy");
  Press(48 + 8, Y(0), {AE_VK_MENU});
  EXPECT_EQ(view.SelKind, askAltBox);
  EXPECT_FALSE(view.SelExists);
  EXPECT_EQ(Caret(), Pos(1, 0));
  EXPECT_EQ(host.CursorShape, TAECursor::Cross);
  Release(48 + 8, Y(0));
  EXPECT_EQ(host.CursorShape, TAECursor::IBeam);
  EXPECT_FALSE(view.SelExists);
  // An Alt drag: the box keeps its edges in dots.
  Press(48 + 8, Y(0), {AE_VK_MENU});
  Move(48 + 20, Y(2));
  Release(48 + 20, Y(2));
  EXPECT_TRUE(view.SelExists);
  // Left and right are dots from the text's edge, top and bottom are rows.
  EXPECT_EQ(view.BoxRect, (TAERect{8, 0, 20, 2}));
  // A character belongs to the box when its centre is beyond the left edge and not beyond the
  // right one. For 8 to 20, "b" and "c" have centres 9 and 15, the digits "1" and "2" have 12 and
  // exactly 20, and "y" has 9. Each row's part is followed by a break, the last one too.
  EXPECT_EQ(view.GetSelText(), u"bc\r\n12\r\ny\r\n");
  // Shift+press keeps the Alt box kind and its anchor.
  Press(48 + 30, Y(1), {AE_VK_SHIFT});
  Release(48 + 30, Y(1));
  EXPECT_EQ(view.SelKind, askAltBox);
  // The corner at 8 dots in row 0 stays, so the box widens to 30 and shrinks from row 2 to row 1.
  EXPECT_EQ(view.BoxRect, (TAERect{8, 0, 30, 1}));
}

TEST_F(AAEditMouseTest, ShiftPressExtendsFromTheEarlierClick) {
  Load(u"abcdef\r\nghijkl");
  Press(X(2, 0), Y(0));
  Release(X(2, 0), Y(0));
  Press(X(3, 1), Y(1), {AE_VK_SHIFT});
  Release(X(3, 1), Y(1));
  EXPECT_EQ(view.SelKind, askNormal);
  EXPECT_EQ(view.SelStart, (TAEPoint{2, 0}));
  EXPECT_EQ(view.SelEnd, (TAEPoint{3, 1}));
  EXPECT_EQ(Caret(), Pos(3, 1));
}

TEST_F(AAEditMouseTest, DoubleClickSelectsAWordAndABlankLineNothing) {
  Load(u"abc def\r\n\r\nx");
  Press(X(5, 0), Y(0));
  Release(X(5, 0), Y(0));
  host.Send(AE_WM_LBUTTONDBLCLK, 1, Point(X(5, 0), Y(0)));
  EXPECT_EQ(view.GetSelText(), u"def");
  // The double click must leave no drag running, or the move below would stretch the word
  // selection back to column 1.
  EXPECT_FALSE(view.MouseSelecting);
  Move(X(1, 0), Y(0));  // the word selection is not extended
  EXPECT_EQ(view.GetSelText(), u"def");
  Release(X(1, 0), Y(0));
  Press(X(0, 1), Y(1));
  Release(X(0, 1), Y(1));
  // Saved to show that a double click with no word to select does not scroll the view either.
  const int vert = view.VertPos;
  host.Send(AE_WM_LBUTTONDBLCLK, 1, Point(X(0, 1), Y(1)));
  EXPECT_FALSE(view.SelExists);
  EXPECT_EQ(view.VertPos, vert);
}

// Halving truncates toward zero, so one pixel outside can give no step. Beyond the right edge the
// steps fit half(x - 300), without the 1 added at the bottom: 331 gives 15, whereas y 220 gives
// half(21) = 10.
TEST_F(AAEditMouseTest, AutoScrollStepsAtBothMarginsAndBothEdges) {
  Load(ManyLines(100));
  struct Case {
    TAESelKind kind;
    int vertPos;
    int x, y;
    int stepX, stepY;
  };
  // LeftMargin 48, TopMargin 12, client 300 x 200.
  const std::vector<Case> cases = {
      {askNormal, 0, 100, 100, 0, 0},
      {askNormal, 0, 100, 5, 0, 0},      // above the text at the top: no scroll
      {askNormal, 36, 100, 5, 0, -4},    // half(5 - 12 - 1)
      {askNormal, 36, 100, -20, 0, -16}, // half(-20 - 13)
      {askNormal, 0, 100, 220, 0, 10},   // half(220 - 200 + 1)
      {askNormal, 0, 100, 201, 0, 1},
      {askNormal, 0, 100, 200, 0, 0},
      {askNormal, 0, 40, 100, -4, 0},    // in the margin: half(40 - 48)
      {askNormal, 0, -10, 100, -29, 0},
      {askNormal, 0, 330, 100, 15, 0},
      {askNormal, 0, 300, 100, 0, 0},
      {askLine, 0, 40, 100, 0, 0},       // a line selection works in the margin
      {askLine, 0, 3, 100, -22, 0},      // half(3 - 48)
      {askLine, 0, 331, 100, 15, 0},
      {askAltBox, 0, 47, 100, 0, 0},     // half(-1) truncates to 0
      {askAltBox, 0, 46, 100, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.kind) << " " << c.x << "," << c.y << " at " << c.vertPos);
    // Only the kind is replaced and the ends stay, since the same x can give different steps: at
    // 40 a normal selection scrolls by -4 and a line selection not at all.
    TAESelEnds ends = view.SelEnds();
    ends.Kind = c.kind;
    view.SetSelection(ends);
    // Needed for the cases above the text, where a step is given only if there is something to
    // scroll back to.
    view.VertPos = c.vertPos;
    EXPECT_EQ(view.AutoScrollStepX(c.x), c.stepX);
    EXPECT_EQ(view.AutoScrollStepY(c.y), c.stepY);
  }
}

// Repeating a move at the same point must scroll again. Each move to y 220 adds 10, and each to y
// -20 takes off 16, so 20 becomes 4 and then stops at 0 instead of going to -12.
TEST_F(AAEditMouseTest, DraggingOutsideTheTextAreaScrollsOnEachMove) {
  Load(ManyLines(100));
  Press(X(1, 2), Y(2));
  Move(100, 220);
  EXPECT_EQ(view.VertPos, 10);
  Move(100, 220);
  EXPECT_EQ(view.VertPos, 20);
  EXPECT_TRUE(view.SelExists);
  // Above the text area it scrolls back, and stops at the top.
  Move(100, -20);
  EXPECT_EQ(view.VertPos, 4);
  Move(100, -20);
  EXPECT_EQ(view.VertPos, 0);
  Move(100, -20);
  EXPECT_EQ(view.VertPos, 0);
  Release(100, -20);
  // The pressed point was in row 2, so after scrolling back to the top the caret is the earlier
  // end.
  EXPECT_EQ(view.SelStart, (TAEPoint{view.CaretCol, 0}));
}

TEST_F(AAEditMouseTest, AMoveRepaintsTheRowsBetweenThePreviousAndTheNewOne) {
  Load(ManyLines(8));
  Press(X(1, 1), Y(1));
  EXPECT_EQ(view.PrevRow, 1);
  // Marks where the press's own repaints end, so that only those caused by the move are examined.
  const std::size_t before = host.Invalidated.size();
  Move(X(1, 4), Y(4));
  EXPECT_EQ(view.PrevRow, 4);
  const auto painted = aaedit_test::PaintedSince(host, before);
  // Rows 1 to 4 inclusive across the whole client width: from y 30, the top of row 1, to y 102,
  // the bottom of row 4.
  const aaedit_test::Rect rows{0, 12 + 18, 300, 12 + 5 * 18};
  EXPECT_NE(std::find(painted.begin(), painted.end(), rows), painted.end());
  const aaedit_test::Rect ruler{0, 0, 300, 12};
  EXPECT_NE(std::find(painted.begin(), painted.end(), ruler), painted.end());
  Release(X(1, 4), Y(4));
  // Line and box drags keep their own rows.
  Press(10, Y(2));
  Move(10, Y(5));
  EXPECT_EQ(view.PrevLineRow, 5);
  Release(10, Y(5));
  Press(X(1, 1), Y(1), {AE_VK_MENU});
  Move(X(3, 6), Y(6));
  EXPECT_EQ(view.PrevBoxRow, 6);
  Release(X(3, 6), Y(6));
}

// The handler records the caret while it runs, so a caret placed only after the event would show
// up as a wrong position. Focus is taken away first because the press has to bring it back.
TEST_F(AAEditMouseTest, APressGivesTheFocusAndMouseEventsFireAfterTheCaretMoved) {
  Load(u"abc");
  host.Focus(false);
  std::vector<Pos> downAt;
  view.OnMouseDown = [&](TCustomAAEdit&, int, int) { downAt.push_back(Caret()); };
  Press(X(2, 0), Y(0));
  EXPECT_TRUE(host.HasFocus);
  ASSERT_EQ(downAt.size(), 1u);
  EXPECT_EQ(downAt[0], Pos(2, 0));
  Release(X(2, 0), Y(0));
}

TEST_F(AAEditMouseTest, AReadOnlyViewSelectsByMouseAndChangesNothing) {
  Load(u"abc\r\ndef");
  view.SetReadOnly(true);
  Drag(X(1, 0), Y(0), X(2, 1), Y(1));
  EXPECT_EQ(view.GetSelText(), u"bc\r\nde");
  EXPECT_EQ(Text(), u"abc\r\ndef");
  EXPECT_EQ(changes, 0);
}

}  // namespace

// Dragging the selection with the mouse: normal, line and box drops, the
// Shift (copy) and Ctrl (fill, overwrite) variants, the right-click cancel.
#include <gtest/gtest.h>

#include <string>

#include "AAEdit.h"
#include "AETestEditor.h"

namespace aaedit_test {
namespace {

using namespace aaedit;

class TDragTest : public TEditorTest {
protected:
  void SelectNormal(int c1, int r1, int c2, int r2) {
    view.SetNormalSel({c1, r1}, {c2, r2});
    view.NormalizeSelection();
  }
  void SelectLines(int anchor, int active) {
    view.SetLineSel(anchor, active);
    view.NormalizeSelection();
  }
  void SelectBox(int x1, int r1, int x2, int r2) {
    view.SetBoxSel(x1, r1, x2, r2, false);
    view.NormalizeSelection();
  }
  // A release with the modifiers held and the pointer known to the host.
  void ReleaseHeld(int x, int y, std::initializer_list<int> held) {
    host.KeysDown.assign(held.begin(), held.end());
    host.HasPointer = true;
    host.Pointer = {x, y};
    Release(x, y);
    host.KeysDown.clear();
  }
  void DragTo(int x1, int y1, int x2, int y2, std::initializer_list<int> atPress = {},
              std::initializer_list<int> atRelease = {}) {
    Press(x1, y1, atPress);
    Move(x2, y2);
    ReleaseHeld(x2, y2, atRelease);
  }
};

TEST_F(TDragTest, PressAndReleaseWithoutMovingChangesNoTextButReportsAChange) {
  Load(u"abc def");
  SelectNormal(0, 0, 3, 0);
  Press(X(1, 0) + 1, Y(0));
  EXPECT_EQ(view.DragKind, adkNormal);
  EXPECT_EQ(host.CursorShape, TAECursor::Drag);
  ReleaseHeld(X(1, 0) + 1, Y(0), {});
  EXPECT_EQ(Text(), u"abc def");
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(view.Modified());
  EXPECT_EQ(view.DragKind, adkNone);
  EXPECT_EQ(host.CursorShape, TAECursor::IBeam);
}

TEST_F(TDragTest, NormalSelectionMovesOrCopiesToTheCaret) {
  struct Case {
    const char* Name;
    int C1, C2, DropCol;
    bool Copy;
    std::u16string Expected;
  };
  const Case cases[] = {
      {"after", 0, 3, 7, false, u" defabc"},
      {"after, copied", 0, 3, 7, true, u"abc defabc"},
      {"before", 4, 7, 0, false, u"defabc "},
      {"before, copied", 4, 7, 0, true, u"defabc def"},
      {"on its first position", 0, 3, 0, false, u"abc def"},
      {"on its last position", 0, 3, 3, false, u"abc def"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Load(u"abc def");
    SelectNormal(c.C1, 0, c.C2, 0);
    const int press = X(c.C1 + 1, 0) + 1;
    if (c.Copy) {
      DragTo(press, Y(0), X(c.DropCol, 0), Y(0), {AE_VK_SHIFT});
    } else {
      DragTo(press, Y(0), X(c.DropCol, 0), Y(0));
    }
    EXPECT_EQ(Text(), c.Expected);
    // A drop inside the selection keeps it; a moved text is not selected.
    EXPECT_EQ(view.SelExists, c.Expected == u"abc def");
    // The drop ends with a change, whatever the edits inside it reported.
    EXPECT_GE(changes, 1);
    EXPECT_TRUE(view.Modified());
    ExpectSound();
  }
}

TEST_F(TDragTest, LineSelectionsMoveAndCopyByTheTables) {
  struct Case {
    const char* Name;
    int Anchor, Active, DropRow;
    bool Copy;
    std::u16string Expected;
    int First, Last, CaretRow;
  };
  const Case cases[] = {
      {"3-4 up to 1", 3, 4, 1, false, u"A\r\nD\r\nE\r\nB\r\nC", 1, 2, 1},
      {"3-4 copied to 1", 3, 4, 1, true, u"A\r\nD\r\nE\r\nB\r\nC\r\nD\r\nE", 1, 2, 1},
      {"0-1 down to 3", 0, 1, 3, false, u"C\r\nD\r\nA\r\nB\r\nE", 2, 3, 2},
      {"0-1 copied to 3", 0, 1, 3, true, u"A\r\nB\r\nC\r\nA\r\nB\r\nD\r\nE", 3, 4, 3},
      {"1-2 onto 2", 1, 2, 2, false, u"A\r\nB\r\nC\r\nD\r\nE", 1, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Load(u"A\r\nB\r\nC\r\nD\r\nE");
    SelectLines(c.Anchor, c.Active);
    const int press = X(0, c.Anchor) + 2;
    if (c.Copy) {
      DragTo(press, Y(c.Anchor), press, Y(c.DropRow), {AE_VK_SHIFT});
    } else {
      DragTo(press, Y(c.Anchor), press, Y(c.DropRow));
    }
    EXPECT_EQ(Text(), c.Expected);
    EXPECT_EQ(view.SelKind, askLine);
    EXPECT_EQ(view.LineFirst, c.First);
    EXPECT_EQ(view.LineLast, c.Last);
    EXPECT_EQ(Caret(), (Pos{0, c.CaretRow}));
    EXPECT_EQ(changes, 1);
  }
}

TEST_F(TDragTest, BoxDroppedOnItselfDoesNothingAtAll) {
  Load(u"ab12cd\r\nab34cd");
  SelectBox(12, 0, 28, 1);
  DragTo(X(3, 0), Y(0), X(3, 1), Y(1));
  EXPECT_EQ(Text(), u"ab12cd\r\nab34cd");
  EXPECT_EQ(changes, 0);
  EXPECT_FALSE(view.Modified());
}

TEST_F(TDragTest, BoxMovesToThePointerClosingItsGap) {
  // The box made from either corner: afterwards an empty box stands at its
  // anchor, both ends there, and nothing is selected.
  struct Case {
    const char* Name;
    int X1, R1, X2, R2;
  };
  const Case cases[] = {
      {"made down and right", 12, 0, 28, 1},
      {"made up and left", 28, 1, 12, 0},
      {"made down and left", 28, 0, 12, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Load(u"ab12cd\r\nab34cd");
    SelectBox(c.X1, c.R1, c.X2, c.R2);
    // Dropped at x 40, the end of the rows before the drop.
    DragTo(X(3, 0), Y(0), view.LeftMargin + 40, Y(0));
    // "abcd" (24 dots) is padded to x 40 by one full-width and one
    // half-width space, and each piece goes in there.
    EXPECT_EQ(Text(), u"abcd\u3000 12\r\nabcd\u3000 34");
    EXPECT_EQ(changes, 2);  // the overlay's and the drop's
    EXPECT_EQ(view.SelKind, askBox);
    EXPECT_EQ(view.BoxAnchor, (TAEPoint{c.X1, c.R1}));
    EXPECT_EQ(view.BoxActive, (TAEPoint{c.X1, c.R1}));
    EXPECT_EQ(view.BoxRect, (TAERect{c.X1, c.R1, c.X1, c.R1}));
    EXPECT_FALSE(view.SelExists);
  }
}

// A link's box dragged up and left past the window's corner, then dropped
// below and right of it (what fuzzing found): the text moves right, and the
// empty box left behind is consistent.
TEST_F(TDragTest, BoxDraggedPastTheCornerLeavesAConsistentEmptyBox) {
  view.SetShowLineNo(false);
  Load(u"http://x.jp/aa");
  view.RefreshView();
  Press(28, 15, {AE_VK_MENU});
  Move(-100, -40);
  Release(-100, -40);
  ASSERT_TRUE(view.SelExists);
  const TAERect box = view.BoxRect;
  const TAEPoint anchor = view.BoxAnchor;
  ASSERT_LT(box.Left, 0);
  Press(10, 15, {AE_VK_MENU});
  ASSERT_EQ(view.DragKind, adkBox);
  Move(100, 60);
  ReleaseHeld(100, 60, {});
  EXPECT_NE(Text(), u"http://x.jp/aa");
  EXPECT_EQ(view.BoxAnchor, anchor);
  EXPECT_EQ(view.BoxActive, view.BoxAnchor);
  EXPECT_EQ(view.BoxRect, (TAERect{anchor.X, anchor.Y, anchor.X, anchor.Y}));
  EXPECT_FALSE(view.SelExists);
  ExpectSound();
}

TEST_F(TDragTest, BoxWithCtrlLeavesBlanksAndOverwritesWithCtrlAtTheRelease) {
  Load(u"ab12cd\r\nab34cd");
  SelectBox(12, 0, 28, 1);
  host.TheClipboard.Unicode = u"kept";
  DragTo(X(3, 0), Y(0), view.LeftMargin, Y(0), {AE_VK_CONTROL}, {AE_VK_CONTROL});
  // The box's 16 dots become one full-width space (11); the pieces (16
  // dots) overwrite "ab" at x 0, the nearest columns to their edges.
  EXPECT_EQ(Text(), u"12\u3000cd\r\n34\u3000cd");
  EXPECT_EQ(host.TheClipboard.Unicode, u"kept");
  // The box stays selected where it was, over the blanks.
  EXPECT_TRUE(view.SelExists);
  EXPECT_EQ(view.BoxRect, (TAERect{12, 0, 28, 1}));

  // Shift as well: the box's text goes to the clipboard first.
  Load(u"ab12cd\r\nab34cd");
  SelectBox(12, 0, 28, 1);
  DragTo(X(3, 0), Y(0), view.LeftMargin, Y(0), {AE_VK_CONTROL, AE_VK_SHIFT}, {AE_VK_CONTROL});
  EXPECT_EQ(Text(), u"12\u3000cd\r\n34\u3000cd");
  EXPECT_EQ(host.TheClipboard.Unicode, u"12\r\n34\r\n");
}

TEST_F(TDragTest, RightClickCancelsTheDragAndDropsTheSelection) {
  Load(u"abc def");
  SelectNormal(0, 0, 3, 0);
  Press(X(1, 0) + 1, Y(0));
  Move(X(6, 0), Y(0));
  host.Send(AE_WM_RBUTTONUP, 0, Point(X(6, 0), Y(0)));
  EXPECT_EQ(view.DragKind, adkNone);
  EXPECT_EQ(host.CursorShape, TAECursor::IBeam);
  EXPECT_FALSE(view.SelExists);
  EXPECT_FALSE(view.MouseSelecting);
  Release(X(6, 0), Y(0));
  EXPECT_EQ(Text(), u"abc def");
  EXPECT_FALSE(view.SelExists);
  EXPECT_EQ(Caret(), (Pos{6, 0}));
  EXPECT_EQ(changes, 0);
}

TEST_F(TDragTest, ReadOnlyViewStartsANewSelectionInstead) {
  Load(u"abc def");
  view.SetReadOnly(true);
  SelectNormal(0, 0, 3, 0);
  Press(X(1, 0), Y(0), {AE_VK_SHIFT});
  EXPECT_EQ(view.DragKind, adkNone);
  EXPECT_NE(host.CursorShape, TAECursor::Drag);
  Release(X(1, 0), Y(0));
  EXPECT_EQ(Text(), u"abc def");
  EXPECT_EQ(changes, 0);
}

}  // namespace
}  // namespace aaedit_test

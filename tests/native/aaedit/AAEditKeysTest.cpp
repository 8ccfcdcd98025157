// Tests of the view's keyboard commands: the dialog codes, caret moves with
// and without Shift, Home and End, the remembered x of Up and Down, the keys
// that edit, and which typed characters are inserted.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "AAEdit.h"
#include "AETestEditor.h"

namespace {

using namespace aaedit;
using aaedit_test::Pos;

class AAEditKeysTest : public aaedit_test::TEditorTest {};

// A read-only view asks for the arrows alone, whatever Ctrl does. An editable one also claims Tab,
// but just while Ctrl is held, so a plain Tab stays free for moving between dialog controls.
TEST_F(AAEditKeysTest, DialogCodesFollowReadOnlyAndCtrl) {
  struct Case {
    bool readOnly;
    bool ctrl;
    std::intptr_t code;
  };
  const std::vector<Case> cases = {
      {true, false, AE_DLGC_WANTARROWS},
      {true, true, AE_DLGC_WANTARROWS},
      {false, false, AE_DLGC_WANTARROWS | AE_DLGC_WANTALLKEYS | AE_DLGC_WANTCHARS},
      {false, true, AE_DLGC_WANTARROWS | AE_DLGC_WANTALLKEYS | AE_DLGC_WANTCHARS | AE_DLGC_WANTTAB},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.readOnly << c.ctrl);
    view.SetReadOnly(c.readOnly);
    // The host is shared by all rounds, so a Ctrl left down by one case would change the code of
    // the next.
    host.KeysDown.clear();
    if (c.ctrl) host.KeysDown.push_back(AE_VK_CONTROL);
    EXPECT_EQ(host.Send(AE_WM_GETDLGCODE), c.code);
  }
}

// Up and Down pick the first column whose character has its middle past the remembered x. With x
// 60, digit "7" spans 56 to 64 and its middle is 60, not past it, so the caret goes on to column
// 8. Row 1 ends at 12 dots, so its end is taken, yet 60 survives the short row for the moves after
// it.
TEST_F(AAEditKeysTest, UpAndDownAimAtTheRememberedX) {
  // Row 0: 12 "a" (72 dots); row 1: "ab" (12 dots); row 2: digits (8 each).
  Load(u"aaaaaaaaaaaa\r\nab\r\n0123456789\r\naaaaaaaaaaaa");
  SetCaret(10, 0);  // x 60
  Key(AE_VK_DOWN);
  EXPECT_EQ(Caret(), Pos(2, 1));
  Key(AE_VK_DOWN);
  EXPECT_EQ(Caret(), Pos(8, 2));  // 64 dots: the middle of "8" (68) lies past 60
  Key(AE_VK_DOWN);
  EXPECT_EQ(Caret(), Pos(10, 3));
  Key(AE_VK_UP);
  Key(AE_VK_UP);
  Key(AE_VK_UP);
  EXPECT_EQ(Caret(), Pos(10, 0));
  EXPECT_EQ(view.RememberedX, 60);
  // At the first and last lines nothing moves, the column included.
  Key(AE_VK_UP);
  EXPECT_EQ(Caret(), Pos(10, 0));
  SetCaret(5, 3);
  Key(AE_VK_DOWN);
  EXPECT_EQ(Caret(), Pos(5, 3));
  // A horizontal move sets a new x.
  Key(AE_VK_LEFT);
  // Left went from column 5 to 4, so the new x is 4 * 6 = 24. Digit "2" has its middle at 20 and
  // digit "3" at 28, which gives column 3.
  Key(AE_VK_UP);
  EXPECT_EQ(Caret(), Pos(3, 2));  // x 24 in digits
}

TEST_F(AAEditKeysTest, ShiftRightAndLeftExtendOverTheLineEnd) {
  Load(u"ab\r\ncd");
  SetCaret(2, 0);
  Key(AE_VK_RIGHT, {AE_VK_SHIFT});
  EXPECT_EQ(Caret(), Pos(0, 1));
  EXPECT_TRUE(view.SelExists);
  EXPECT_EQ(view.GetSelText(), u"\r\n");
  // Coming back to the anchor leaves an empty selection, but the anchor itself stays at (2, 0) and
  // the next Shift moves extend from it again.
  Key(AE_VK_LEFT, {AE_VK_SHIFT});
  EXPECT_EQ(Caret(), Pos(2, 0));
  EXPECT_FALSE(view.SelExists);
  Key(AE_VK_LEFT, {AE_VK_SHIFT});
  Key(AE_VK_DOWN, {AE_VK_SHIFT});
  EXPECT_EQ(Caret(), Pos(1, 1));
  EXPECT_EQ(view.GetSelText(), u"\r\nc");  // from the anchor at the end of row 0
  // Without Shift the selection is dropped.
  Key(AE_VK_RIGHT);
  EXPECT_FALSE(view.SelExists);
  EXPECT_EQ(Caret(), Pos(2, 1));
}

// The five characters of "&amp;" count as one step, so the caret jumps between columns 1 and 6 and
// does not stop inside the reference. Ctrl adds no word jump.
TEST_F(AAEditKeysTest, RightAndLeftStepOverAReferenceAndCtrlIsIgnored) {
  Load(u"x&amp;y");
  SetCaret(1, 0);
  Key(AE_VK_RIGHT);
  EXPECT_EQ(Caret(), Pos(6, 0));
  Key(AE_VK_LEFT, {AE_VK_CONTROL});
  EXPECT_EQ(Caret(), Pos(1, 0));
  Key(AE_VK_RIGHT, {AE_VK_CONTROL});
  EXPECT_EQ(Caret(), Pos(6, 0));
}

TEST_F(AAEditKeysTest, HomeAndEnd) {
  Load(u"abc\r\ndefg\r\nhi");
  SetCaret(1, 1);
  Key(AE_VK_END);
  EXPECT_EQ(Caret(), Pos(4, 1));
  Key(AE_VK_HOME);
  EXPECT_EQ(Caret(), Pos(0, 1));
  Key(AE_VK_END, {AE_VK_CONTROL});
  EXPECT_EQ(Caret(), Pos(2, 2));
  EXPECT_FALSE(view.SelExists);
  Key(AE_VK_HOME, {AE_VK_CONTROL, AE_VK_SHIFT});
  EXPECT_EQ(Caret(), Pos(0, 0));
  EXPECT_EQ(view.GetSelText(), u"abc\r\ndefg\r\nhi");
  // The anchor is still (2, 2) from the Ctrl+End above; the caret moves from the start of row 0 to
  // its end, so "abc" leaves the selection.
  Key(AE_VK_END, {AE_VK_SHIFT});
  EXPECT_EQ(view.GetSelText(), u"\r\ndefg\r\nhi");
}

TEST_F(AAEditKeysTest, HomeAndEndDoNothingWithABoxWhileArrowsCollapseIt) {
  Load(u"abcdef\r\nghijkl");
  // A press with Alt held starts a box, and the two ends lie on different rows.
  Press(X(2, 0), Y(0), {AE_VK_MENU});
  Move(X(4, 1), Y(1));
  Release(X(4, 1), Y(1));
  ASSERT_TRUE(view.SelExists);
  const Pos caret = Caret();
  for (int key : {AE_VK_HOME, AE_VK_END}) {
    Key(key);
    Key(key, {AE_VK_CONTROL, AE_VK_SHIFT});
  }
  EXPECT_EQ(Caret(), caret);
  EXPECT_EQ(view.SelKind, askAltBox);
  EXPECT_TRUE(view.SelExists);
  Key(AE_VK_LEFT);
  EXPECT_EQ(view.SelKind, askNormal);
  EXPECT_FALSE(view.SelExists);
  // Left counts from the caret's own place, one column back, and not from an edge of the box.
  EXPECT_EQ(Caret(), Pos(caret.first - 1, caret.second));
}

TEST_F(AAEditKeysTest, ShiftHomeFromALineSelectionExtendsFromTheStoredAnchor) {
  Load(u"abc\r\ndef\r\nghi");
  SetCaret(2, 0);  // the normal anchor is stored here
  view.SetLineSel(1, 2);
  view.NormalizeSelection();
  // The caret fields are written directly, since SetCaret would store a new anchor. Shift+Home
  // then moves the caret to (0, 2) and the selection runs from the old anchor (2, 0), taking "c",
  // all of row 1 and the break after it.
  view.CaretCol = 3;
  view.CaretRow = 2;
  Key(AE_VK_HOME, {AE_VK_SHIFT});
  EXPECT_EQ(view.SelKind, askNormal);
  EXPECT_EQ(view.GetSelText(), u"c\r\ndef\r\n");
}

TEST_F(AAEditKeysTest, KeysOutsideTheTableChangeNothing) {
  Load(u"abc\r\ndef");
  SetCaret(1, 1);
  for (int key : {AE_VK_PRIOR, AE_VK_NEXT, AE_VK_ESCAPE, 0x41}) Key(key);
  Key(AE_VK_INSERT);
  // Insert pastes with Shift alone; adding Ctrl turns it into a key that does nothing, so the
  // clipboard is not even opened.
  Key(AE_VK_INSERT, {AE_VK_SHIFT, AE_VK_CONTROL});
  EXPECT_EQ(Caret(), Pos(1, 1));
  EXPECT_EQ(Text(), u"abc\r\ndef");
  EXPECT_EQ(host.TheClipboard.OpenCalls, 0);
}

TEST_F(AAEditKeysTest, TabEnterAndShiftInsertEdit) {
  Load(u"ab");
  SetCaret(1, 0);
  Key(AE_VK_TAB, {AE_VK_CONTROL});
  EXPECT_EQ(Text(), u"a\tb");
  Key(AE_VK_RETURN, {AE_VK_SHIFT});
  EXPECT_EQ(Text(), u"a\t\r\nb");
  host.TheClipboard.OfferUnicode(u"PQ");
  Key(AE_VK_INSERT, {AE_VK_SHIFT});
  EXPECT_EQ(Text(), u"a\t\r\nPQb");
  // One change each for the tab, the line break and the paste.
  EXPECT_EQ(changes, 3);
}

// Six control codes are dropped (8, 9, 10, 13, 19 and 27) while others, such as 20 or 31, go in as
// they are. A low half of 0x00FF with a character in the high half stands for that high character;
// with another low half, such as "b", the high half is ignored.
TEST_F(AAEditKeysTest, TypedCharactersAndTheirExclusions) {
  struct Case {
    std::uintptr_t wParam;
    bool ctrl;
    std::u16string inserted;
  };
  const std::vector<Case> cases = {
      {u'a', false, u"a"},
      {0x3042, false, u"\u3042"},
      {8, false, u""},   {9, false, u""},  {10, false, u""}, {13, false, u""},
      {19, false, u""},  {27, false, u""},
      {20, false, u"\x14"}, {26, false, u"\x1A"}, {28, false, u"\x1C"}, {31, false, u"\x1F"},
      {u'a', true, u""},  // Ctrl held (AltGr reports Ctrl+Alt)
      {0x00FF, false, u"\u00FF"},
      {(0x3042u << 16) | 0x00FF, false, u"\u3042"},
      {(0x3042u << 16) | u'b', false, u"b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.wParam << " ctrl " << c.ctrl);
    Load(u"");
    if (c.ctrl) {
      Char(c.wParam, {AE_VK_CONTROL, AE_VK_MENU});
    } else {
      Char(c.wParam);
    }
    EXPECT_EQ(Text(), c.inserted);
    // The expected count is per case, so it relies on Load starting the count again for each
    // round.
    EXPECT_EQ(changes, c.inserted.empty() ? 0 : 1);
  }
}

TEST_F(AAEditKeysTest, OnKeyPressRunsFirstAndMayChangeOrDropTheCharacter) {
  Load(u"");
  // The handler gets the character by reference: "a" goes in as "b", "x" set to 0 is dropped, and
  // "c" passes unchanged.
  view.OnKeyPress = [](TCustomAAEdit&, char16_t& key) {
    if (key == u'a') key = u'b';
    if (key == u'x') key = 0;
  };
  Type(u"axc");
  EXPECT_EQ(Text(), u"bc");
}

TEST_F(AAEditKeysTest, OnKeyDownRunsAfterTheViewActed) {
  Load(u"abc");
  std::vector<Pos> seen;
  view.OnKeyDown = [&](TCustomAAEdit&, std::uint16_t& key, bool, bool) {
    seen.push_back(Caret());
    // Clearing the key here comes too late to stop the move, because the caret is already at
    // column 1 when the handler runs.
    key = 0;
  };
  Key(AE_VK_RIGHT);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], Pos(1, 0));
}

TEST_F(AAEditKeysTest, ReadOnlyCaretKeysStillMoveAndSelect) {
  Load(u"abc\r\ndef");
  view.SetReadOnly(true);
  Key(AE_VK_END, {AE_VK_SHIFT});
  EXPECT_EQ(view.GetSelText(), u"abc");
  // The caret sits at the end of "abc", 18 dots in, which is also the end of "def", so the
  // selection reaches the end of the text.
  Key(AE_VK_DOWN, {AE_VK_SHIFT});
  EXPECT_EQ(view.GetSelText(), u"abc\r\ndef");
  Key(AE_VK_DELETE);
  Key(AE_VK_BACK);
  Type(u"q");
  EXPECT_EQ(Text(), u"abc\r\ndef");
  EXPECT_FALSE(view.Modified());
}

}  // namespace

// Tests of the view's IME input and context menu: a composition's result
// goes in as one edit, progress is left to the system, a read-only view
// changes nothing, and the composition window follows the caret.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "AAEdit.h"
#include "AETestEditor.h"

namespace {

using namespace aaedit;
using aaedit_test::Pos;

// Messages the view passes on are logged in host.DefaultMessages, which is how these tests tell a
// message the view consumed from one it left to the system.
class AAEditImeTest : public aaedit_test::TEditorTest {
protected:
  int DefaultCount(std::uint32_t msg) const {
    return static_cast<int>(std::count(host.DefaultMessages.begin(), host.DefaultMessages.end(), msg));
  }
  // The result is staged in the host before sending, because the message carries no text: its
  // lParam bits only say what there is to fetch.
  void Commit(std::u16string text, std::intptr_t bits = AE_GCS_RESULTSTR) {
    host.ImeResult = std::move(text);
    host.Send(AE_WM_IME_COMPOSITION, 0, bits);
  }
};

// The selection covers "bcd", so three characters replace three and the caret ends at 1 + 3 = 4.
// Removal and insertion count as one change, and the extra bit beside the result bit does not send
// the message to default handling.
TEST_F(AAEditImeTest, AResultReplacesTheSelectionAsOneEdit) {
  Load(u"abcdef");
  view.SetNormalSel({1, 0}, {4, 0});
  view.NormalizeSelection();
  Commit(u"\u65E5\u672C\u8A9E", AE_GCS_RESULTSTR | 0x0008);
  EXPECT_EQ(Text(), u"a\u65E5\u672C\u8A9Eef");
  EXPECT_EQ(Caret(), Pos(4, 0));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(DefaultCount(AE_WM_IME_COMPOSITION), 0);
}

TEST_F(AAEditImeTest, AResultGoesInFrontOfEverySelectedLine) {
  Load(u"a\r\nb\r\nc");
  view.SetLineSel(0, 1);
  view.NormalizeSelection();
  Commit(u"\u3042\u3044");
  EXPECT_EQ(Text(), u"\u3042\u3044a\r\n\u3042\u3044b\r\nc");
  EXPECT_EQ(changes, 1);
}

TEST_F(AAEditImeTest, ProgressAndReadOnlyGoToTheSystem) {
  Load(u"abc");
  Commit(u"x", 0x0008 | 0x0010);  // composition string and attributes only
  EXPECT_EQ(DefaultCount(AE_WM_IME_COMPOSITION), 1);
  EXPECT_EQ(host.ImeReads, 0);
  view.SetReadOnly(true);
  Commit(u"x");
  // The log is not cleared in between, so 2 means one more pass to the system.
  EXPECT_EQ(DefaultCount(AE_WM_IME_COMPOSITION), 2);
  EXPECT_EQ(Text(), u"abc");
  EXPECT_EQ(changes, 0);
}

TEST_F(AAEditImeTest, NoInputContextInsertsNothing) {
  Load(u"abc");
  host.ImeContext = false;
  Commit(u"x");
  EXPECT_EQ(Text(), u"abc");
  EXPECT_EQ(DefaultCount(AE_WM_IME_COMPOSITION), 0);
}

TEST_F(AAEditImeTest, TheCompositionWindowFollowsTheCaret) {
  Load(u"abc\r\ndef");
  SetCaret(1, 1);
  Commit(u"\u3042");
  EXPECT_EQ(host.ImePos, (TAEPoint{view.CaretX, view.CaretY}));
  // x is the 48-dot left margin plus 6 for "d" and 14 for the new character; y is the 12 dots
  // above the text plus one row of 18.
  EXPECT_EQ(host.ImePos, (TAEPoint{48 + 6 + 14, 12 + 18}));
  Key(AE_VK_UP);
  EXPECT_EQ(host.ImePos, (TAEPoint{view.CaretX, 12}));
}

TEST_F(AAEditImeTest, TheContextMenuFocusesTheViewAndGoesToTheParent) {
  Load(u"abc");
  host.Focus(false);
  host.Send(AE_WM_CONTEXTMENU);
  EXPECT_TRUE(host.HasFocus);
  EXPECT_EQ(DefaultCount(AE_WM_CONTEXTMENU), 1);
  EXPECT_EQ(view.PopupMenu(), nullptr);
}

TEST_F(AAEditImeTest, AnAssignedPopupMenuOpensAtThePointInsteadOfTheParents) {
  struct TMenu : TAEPopupMenu {
    void Popup(TCustomAAEdit& sender, int x, int y) override { shown.push_back({x, y}); }
    std::vector<TAEPoint> shown;
  } menu;
  Load(u"abc");
  view.SetPopupMenu(&menu);
  host.Focus(false);
  // The negative y has to come out of the packed lParam with its sign.
  host.Send(AE_WM_CONTEXTMENU, 0, Point(500, -20));
  host.Send(AE_WM_CONTEXTMENU, 0, -1);  // from the keyboard
  EXPECT_TRUE(host.HasFocus);
  EXPECT_EQ(DefaultCount(AE_WM_CONTEXTMENU), 0);
  ASSERT_EQ(menu.shown.size(), 2u);
  EXPECT_EQ(menu.shown[0], (TAEPoint{500, -20}));
  EXPECT_EQ(menu.shown[1], (TAEPoint{-1, -1}));
  EXPECT_EQ(Text(), u"abc");

  // The menu is a local and the view belongs to the fixture, so the view is detached from it while
  // it still exists.
  view.SetPopupMenu(nullptr);
  host.Send(AE_WM_CONTEXTMENU);
  EXPECT_EQ(DefaultCount(AE_WM_CONTEXTMENU), 1);
  EXPECT_EQ(menu.shown.size(), 2u);
}

}  // namespace

// The one change of the text every edit makes (ReplaceRange): each edit
// path, from the keys, the clipboard, the IME, drag-and-drop, the overlay
// paste, the box fill and the numbered messages, reports the rows it wrote
// through TextReplaced, and nothing it writes lies outside what it reports.
#include "AAEditEditPaths.h"

namespace aaedit_test {
namespace {

// Every edit path: what it leaves and the changes it reports, in order.
TEST_F(TReplaceTest, EachEditPathReportsTheRowsItChanged) {
  for (const TEditPath& c : EditPaths()) {
    SCOPED_TRACE(c.name);
    Load(c.text);
    c.edit(*this);
    EXPECT_EQ(view.GetAllText(), c.after);
    EXPECT_EQ(Reports, c.reports);
    // Nothing was written after the last report, or without one.
    EXPECT_EQ(Rows(), Before);
  }
}

// A read-only view, a drop on its own selection and a move of the caret
// change nothing and report nothing.
TEST_F(TReplaceTest, WhatChangesNoTextReportsNothing) {
  Load(u"abc def\r\nxyz");
  SetCaret(1, 0);
  Send(AE_WM_KEYDOWN, AE_VK_RIGHT);
  Send(AE_WM_KEYDOWN, AE_VK_DOWN);
  view.SetNormalSel({0, 0}, {3, 0});
  view.NormalizeSelection();
  DragTo(X(1, 0) + 1, Y(0), X(2, 0), Y(0));
  view.SetReadOnly(true);
  Send(AE_WM_CHAR, u'x');
  Send(AE_WM_KEYDOWN, AE_VK_BACK);
  Send(AE_WM_KEYDOWN, AE_VK_RETURN);
  EXPECT_EQ(view.GetAllText(), u"abc def\r\nxyz");
  EXPECT_TRUE(Reports.empty());
}

// The primitive itself: a range within a row, over rows, and a range given
// backwards or past the text, limited to it; the answer is the position
// after the new text.
TEST_F(TReplaceTest, ReplaceRangeLimitsItsRangeAndAnswersTheEndOfTheNewText) {
  struct Case {
    TAEPoint from, to;
    std::vector<std::u16string_view> lines;
    std::u16string after;
    TAEPoint end;
    Report report;
  };
  const std::vector<Case> cases = {
      {{1, 0}, {3, 0}, {u"X"}, u"aXd\r\nefgh\r\nijkl", {2, 0}, {0, 0, 0, 0}},
      {{1, 0}, {1, 0}, {u"X", u"Y", u""}, u"aX\r\nY\r\nbcd\r\nefgh\r\nijkl", {0, 2}, {0, 2, 2, 0}},
      {{2, 0}, {2, 2}, {u"-"}, u"ab-kl", {3, 0}, {0, 0, 0, 2}},
      {{2, 0}, {1, 1}, {u"1", u"2"}, u"ab1\r\n2fgh\r\nijkl", {1, 1}, {0, 1, 0, 0}},
      {{3, 1}, {1, 1}, {u"!"}, u"abcd\r\nefg!h\r\nijkl", {4, 1}, {1, 1, 0, 0}},
      {{9, 2}, {9, 7}, {u"", u"m"}, u"abcd\r\nefgh\r\nijkl\r\nm", {1, 3}, {2, 3, 1, 0}},
      {{-4, -1}, {0, 0}, {}, u"abcd\r\nefgh\r\nijkl", {0, 0}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.after));
    Load(u"abcd\r\nefgh\r\nijkl");
    const TAEPoint end = view.ReplaceRange(c.from, c.to, c.lines);
    EXPECT_EQ(view.GetAllText(), c.after);
    EXPECT_EQ(end, c.end);
    EXPECT_EQ(Reports, std::vector<Report>{c.report});
  }
}

// An empty store (before the window) gets its one line first, and the
// change counts it as added.
TEST_F(TReplaceTest, AnEmptyStoreGetsItsLineFirst) {
  TTestSystemServices otherServices;
  TAAEdit bare{otherServices};
  std::vector<Report> reports;
  bare.OnTextReplaced = [&](TCustomAAEdit&, const TAETextChange& c) {
    reports.push_back({c.First, c.Last, c.LinesAdded, c.LinesRemoved});
  };
  ASSERT_EQ(bare.Lines().Count(), 0);
  const TAEPoint end = bare.ReplaceRange({0, 0}, {0, 0}, std::vector<std::u16string_view>{u"a", u"b"});
  EXPECT_EQ(bare.GetAllText(), u"a\r\nb");
  EXPECT_EQ(end, (TAEPoint{1, 1}));
  EXPECT_EQ(reports, std::vector<Report>({{0, 1, 2, 0}}));
}

// The rows below a change of the line count move with ShiftRows (their
// pixels scroll), those of a held change are left to the caller, and those
// of a stale one are only marked: nothing is repainted for it.
TEST_F(TReplaceTest, TheRepaintOfAChangeFollowsItsKind) {
  std::u16string text;
  for (int i = 0; i < 20; ++i) text += u"line\r\n";
  Load(text);
  host.Invalidated.clear();
  host.Scrolled.clear();
  view.ReplaceRange({2, 1}, {2, 1}, std::vector<std::u16string_view>{u"", u""});
  EXPECT_EQ(host.Scrolled.size(), 1u);
  EXPECT_FALSE(host.Invalidated.empty());
  host.Invalidated.clear();
  host.Scrolled.clear();
  view.ReplaceRange({0, 3}, {0, 5}, u"", TAERowRepaint::Held);
  view.ReplaceRange({0, 3}, {4, 3}, u"x", TAERowRepaint::Stale);
  EXPECT_TRUE(host.Invalidated.empty());
  EXPECT_TRUE(host.Scrolled.empty());
  EXPECT_EQ(Reports.size(), 3u);
}

}  // namespace
}  // namespace aaedit_test

namespace aaedit_test {
namespace {

// The caret is kept with the selection: a write of its coordinates, plain or
// stepped, lands in SelEnds().Caret, and a write of the selection's ends
// carries the caret with them.
TEST_F(TReplaceTest, TheCaretIsWrittenThroughTheSelection) {
  Load(u"abc\r\ndef\r\nghi");
  view.SetNormalSel({1, 0}, {2, 1});
  view.CaretCol = 2;
  view.CaretRow = 1;
  EXPECT_EQ(view.SelEnds().Caret, (TAEPoint{2, 1}));
  ++view.CaretRow;
  view.CaretCol -= 1;
  EXPECT_EQ(view.SelEnds().Caret, (TAEPoint{1, 2}));
  EXPECT_EQ(view.SelAnchor, (TAEPoint{1, 0}));  // the rest of the selection stays
  EXPECT_EQ(view.SelActive, (TAEPoint{2, 1}));
  TAESelEnds ends = view.SelEnds();
  ends.Caret = {3, 0};
  view.SetSelection(ends);
  EXPECT_EQ(view.CaretCol, 3);
  EXPECT_EQ(view.CaretRow, 0);
  // A keyboard move puts the caret and the active end in one place.
  Send(AE_WM_KEYDOWN, AE_VK_LEFT, 0, {AE_VK_SHIFT});
  EXPECT_EQ(view.SelEnds().Caret, view.SelActive);
  EXPECT_EQ(view.SelActive, (TAEPoint{2, 0}));
}

}  // namespace
}  // namespace aaedit_test

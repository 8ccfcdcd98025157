// Tests of the view's caret and selection model: the three selection kinds,
// their normalisation and hit test, collapsing, caret steps over character
// references, and word selection.
//
// Widths come from the fake window's board-font table: ASCII 6 dots, the
// line-end mark (U+21B2) 9; rows are 18 pixels, the text area starts at
// (48, 12) in a 300 x 200 window.
#include "AAEdit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "AETestSystemServices.h"
#include "AETestRecords.h"
#include "AETestWindowHost.h"

namespace {

using namespace aaedit;
using aaedit_test::TTestWindowHost;

using aaedit_test::Rect;
using aaedit_test::R;
using Pos = std::pair<int, int>;
// A std::pair brings the equality and the gtest failure printing that the expected positions in
// the tables below rely on.
Pos P(const TAEPoint& p) { return {p.X, p.Y}; }

// Base fixture: an open view whose caret moves are logged in moves. Members are destroyed in
// reverse order of declaration, so the host goes before the view, and the view before the services
// it was built with. Keep that order when adding members.
class AAEditSelectionTest : public ::testing::Test {
protected:
  AAEditSelectionTest() {
    host.Open();
    // Installed after Open, so moves made by window creation stay out of the log. The log itself
    // already exists, because a constructor body runs after the members are built.
    view.OnMoveCaret = [this](TCustomAAEdit&, int col, int row) { moves.emplace_back(col, row); };
  }
  // The host member is destroyed before the view, so the view has to let go of it here, while both
  // still exist.
  ~AAEditSelectionTest() override { view.SetHost(nullptr); }

  std::vector<Rect> PaintedSince(std::size_t from) const { return aaedit_test::PaintedSince(host, from); }

  // A tokenised line holding `text`, with the view's current settings.
  TAEItem Line(const std::u16string& text) {
    // The item belongs to no document; the caret step tests hand it straight to the view. A
    // setting that affects tokens must be changed before this call, not after it.
    TAEItem item;
    item.Text = text;
    view.ParseItem(item);
    return item;
  }

  aaedit_test::TTestSystemServices services;
  TCustomAAEdit view{services};
  TTestWindowHost host{view, 300, 200};
  std::vector<Pos> moves;
};

// --- Kinds, normalisation, non-empty test --------------------------------------

TEST_F(AAEditSelectionTest, NormalSelectionNormalisesByRowThenColumn) {
  // Rows are compared before columns, and the two ends need to differ in only one of them: (0, 0)
  // to (0, 1) has equal columns but still exists.
  view.SetText(u"abcdef\r\nabcdef\r\nabcdef");
  struct Case {
    Pos anchor, active, start, end;
    bool exists;
  };
  const std::vector<Case> cases = {
      {{1, 0}, {4, 0}, {1, 0}, {4, 0}, true},
      {{5, 2}, {2, 2}, {2, 2}, {5, 2}, true},   // right to left on one row
      {{3, 1}, {1, 0}, {1, 0}, {3, 1}, true},   // upwards: each end keeps its column
      {{1, 0}, {5, 2}, {1, 0}, {5, 2}, true},
      {{5, 2}, {0, 1}, {0, 1}, {5, 2}, true},
      {{3, 1}, {3, 1}, {3, 1}, {3, 1}, false},  // one position: empty
      {{0, 0}, {0, 1}, {0, 0}, {0, 1}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.anchor.first << "," << c.anchor.second << " -> " << c.active.first << ","
                                    << c.active.second);
    view.SetNormalSel({c.anchor.first, c.anchor.second}, {c.active.first, c.active.second});
    EXPECT_EQ(view.SelKind, askNormal);
    EXPECT_EQ(P(view.SelAnchor), c.anchor);
    EXPECT_EQ(P(view.SelActive), c.active);
    // The raw ends decide even before normalising.
    EXPECT_EQ(view.HasSelection(), c.exists);
    // SelStart, SelEnd and SelExists are filled in by this call. HasSelection was checked before
    // it on purpose, since for the normal kind it compares the anchor with the active end.
    view.NormalizeSelection();
    EXPECT_EQ(P(view.SelStart), c.start);
    EXPECT_EQ(P(view.SelEnd), c.end);
    EXPECT_EQ(view.SelExists, c.exists);
  }
}

TEST_F(AAEditSelectionTest, LineSelectionCountsRowsInsideTheStore) {
  // Both rows must lie within the store, and a row outside cancels the selection instead of being
  // clamped. With four lines, 2 to 4 keeps LineLast at 4 and yet SelExists is false.
  view.SetText(u"a\r\nb\r\nc\r\nd");
  struct Case {
    int anchor, active, first, last;
    bool exists;
  };
  const std::vector<Case> cases = {
      {1, 2, 1, 2, true}, {2, 0, 0, 2, true}, {3, 3, 3, 3, true},  // one row is a selection
      {0, 3, 0, 3, true}, {2, 4, 2, 4, false},                      // past the last line
      {-1, 1, -1, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.anchor << " -> " << c.active);
    view.SetLineSel(c.anchor, c.active);
    EXPECT_EQ(view.SelKind, askLine);
    EXPECT_EQ(view.LineAnchor, c.anchor);
    EXPECT_EQ(view.LineActive, c.active);
    // Unlike in the normal and box tests, HasSelection is asked only after this call, because for
    // lines it works from LineFirst and LineLast.
    view.NormalizeSelection();
    EXPECT_EQ(view.LineFirst, c.first);
    EXPECT_EQ(view.LineLast, c.last);
    EXPECT_EQ(view.HasSelection(), c.exists);
    EXPECT_EQ(view.SelExists, c.exists);
  }
}

TEST_F(AAEditSelectionTest, LineSelectionTestReadsTheNormalisedRows) {
  view.SetText(u"a\r\nb");
  view.SetLineSel(0, 1);
  view.NormalizeSelection();
  ASSERT_TRUE(view.HasSelection());
  // Rows 5 to 7 are outside the two-line text, but LineFirst and LineLast still hold 0 and 1 from
  // the last normalisation, so the answer stays true until the next one.
  view.SetLineSel(5, 7);  // not normalised yet
  EXPECT_TRUE(view.HasSelection());
  view.NormalizeSelection();
  EXPECT_FALSE(view.HasSelection());
}

TEST_F(AAEditSelectionTest, BoxSelectionNormalisesItsCornersAndNeedsAnExtent) {
  // Box ends are a pixel x and a row number. The two axes are sorted separately: (30, 0) to (10,
  // 2) becomes left 10, top 0, right 30, bottom 2, a pair of corners that neither end had. An
  // extent along one axis is enough for the box to exist.
  view.SetText(u"abcdef\r\nabcdef\r\nabcdef");
  struct Case {
    int ax, arow, bx, brow;
    bool alt;
    Rect rect;
    bool exists;
  };
  const std::vector<Case> cases = {
      {10, 0, 30, 2, false, {10, 0, 30, 2}, true},
      {30, 2, 10, 0, true, {10, 0, 30, 2}, true},
      {30, 0, 10, 2, false, {10, 0, 30, 2}, true},
      {8, 0, 8, 1, false, {8, 0, 8, 1}, true},    // zero width over two rows
      {8, 1, 20, 1, true, {8, 1, 20, 1}, true},   // one row
      {8, 1, 8, 1, false, {8, 1, 8, 1}, false},   // a single point
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ax << "," << c.arow << " -> " << c.bx << "," << c.brow);
    view.SetBoxSel(c.ax, c.arow, c.bx, c.brow, c.alt);
    EXPECT_EQ(view.SelKind, c.alt ? askAltBox : askBox);
    EXPECT_EQ(P(view.BoxAnchor), Pos(c.ax, c.arow));
    EXPECT_EQ(P(view.BoxActive), Pos(c.bx, c.brow));
    // The raw corners decide here: the last case must be false although BoxRect still describes
    // the one-row box before it.
    EXPECT_EQ(view.HasSelection(), c.exists);
    view.NormalizeSelection();
    EXPECT_EQ(R(view.BoxRect), c.rect);
    EXPECT_EQ(view.SelExists, c.exists);
  }
}

TEST_F(AAEditSelectionTest, OnlyTheCurrentKindsFieldsAreNormalised) {
  view.SetText(u"abc\r\nabc\r\nabc");
  view.SetNormalSel({2, 1}, {0, 0});
  view.NormalizeSelection();
  // Only LineFirst and LineLast are sorted for this selection, 2 and 0 into 0 and 2. The older
  // SelStart and SelEnd stay readable but are stale, so SelKind has to be looked at before any of
  // these fields is used.
  view.SetLineSel(2, 0);
  view.NormalizeSelection();
  // The normal selection's fields keep what they held.
  EXPECT_EQ(P(view.SelStart), Pos(0, 0));
  EXPECT_EQ(P(view.SelEnd), Pos(2, 1));
  EXPECT_EQ(P(view.SelAnchor), Pos(2, 1));
  EXPECT_EQ(view.LineFirst, 0);
  EXPECT_EQ(view.LineLast, 2);
}

TEST_F(AAEditSelectionTest, SettersChangeTheCursorAndOnlyTheLineSetterRepaints) {
  view.SetText(u"0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9");
  // The scroll offset makes the expected rectangles show that it is subtracted: row 2 starts at 2
  // x 18 + 12 - 10 = 38, and three rows of 18 end at 92.
  view.SetVertPos(10);
  view.CaretCol = 1;
  view.CaretRow = 2;
  struct Case {
    const char* name;
    std::function<void()> set;
    TAECursor cursor;
    std::vector<Rect> painted;
  };
  const std::vector<Case> cases = {
      {"box", [&] { view.SetBoxSel(1, 1, 20, 3, false); }, TAECursor::Cross, {}},
      {"alt box", [&] { view.SetBoxSel(1, 1, 20, 3, true); }, TAECursor::Cross, {}},
      {"normal", [&] { view.SetNormalSel({1, 1}, {2, 3}); }, TAECursor::IBeam, {}},
      {"lines 2..4", [&] { view.SetLineSel(2, 4); }, TAECursor::Arrow, {{0, 36 + 12 - 10, 300, 36 + 12 - 10 + 54}}},
      {"line 3", [&] { view.SetLineSel(3, 3); }, TAECursor::Arrow, {{0, 54 + 2, 300, 54 + 2 + 18}}},
      {"lines 4..2", [&] { view.SetLineSel(4, 2); }, TAECursor::Arrow, {}},  // nothing repainted
      {"normal again", [&] { view.SetNormalSel({0, 0}, {0, 0}); }, TAECursor::IBeam, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t from = host.Invalidated.size();
    moves.clear();
    c.set();
    EXPECT_EQ(view.Cursor(), c.cursor);
    EXPECT_EQ(host.CursorShape, c.cursor);
    EXPECT_EQ(PaintedSince(from), c.painted);
    // The caret stays where it was.
    EXPECT_EQ(view.CaretCol, 1);
    EXPECT_EQ(view.CaretRow, 2);
    EXPECT_TRUE(moves.empty());
  }
}

TEST_F(AAEditSelectionTest, SettersDoNotNormalise) {
  view.SetText(u"abc\r\nabc\r\nabc");
  view.SetNormalSel({1, 0}, {1, 0});
  // Gives SelStart the known value (1, 0) and SelExists false, so a setter that sorted its ends
  // into these fields would be noticed. No box or line selection has been normalised yet, which is
  // why their fields are still zero.
  view.NormalizeSelection();
  view.SetNormalSel({2, 2}, {0, 1});
  EXPECT_EQ(P(view.SelStart), Pos(1, 0));
  EXPECT_FALSE(view.SelExists);
  view.SetBoxSel(5, 0, 20, 2, false);
  EXPECT_EQ(R(view.BoxRect), (Rect{0, 0, 0, 0}));
  view.SetLineSel(0, 2);
  EXPECT_EQ(view.LineLast, 0);
}

TEST_F(AAEditSelectionTest, CursorIsSetOnlyWhenItChanges) {
  view.SetText(u"abc\r\nabc");
  view.SetBoxSel(1, 0, 5, 1, false);
  // Counted after the first box, which has already switched to the cross. Both box kinds share
  // that shape, so changing between them costs no call; the first normal selection costs one and
  // the second none.
  const int calls = host.SetCursorCalls;
  view.SetBoxSel(2, 0, 6, 1, true);
  view.SetBoxSel(3, 0, 7, 1, false);
  EXPECT_EQ(host.SetCursorCalls, calls);
  view.SetNormalSel({0, 0}, {1, 0});
  EXPECT_EQ(host.SetCursorCalls, calls + 1);
  view.SetNormalSel({0, 0}, {2, 0});
  EXPECT_EQ(host.SetCursorCalls, calls + 1);
}

TEST_F(AAEditSelectionTest, CollapseSelectionLeavesAnEmptyNormalSelectionAtTheCaret) {
  view.SetText(u"abcdef\r\nabcdef\r\nabcdef");
  for (const std::function<void()>& select : std::vector<std::function<void()>>{
           [&] { view.SetNormalSel({1, 0}, {4, 2}); },
           [&] { view.SetLineSel(0, 2); },
           [&] { view.SetBoxSel(3, 0, 30, 2, true); },
       }) {
    select();
    view.NormalizeSelection();
    ASSERT_TRUE(view.SelExists);
    // The caret goes to (3, 1), which is an end of none of the three selections, so the result can
    // only come from the caret. 777 is no column position in this text and would expose a
    // RememberedX that was not updated.
    view.CaretCol = 3;
    view.CaretRow = 1;
    view.RememberedX = 777;
    moves.clear();
    const std::size_t from = host.Invalidated.size();

    view.CollapseSelection();

    EXPECT_EQ(view.SelKind, askNormal);
    EXPECT_EQ(P(view.SelAnchor), Pos(3, 1));
    EXPECT_EQ(P(view.SelActive), Pos(3, 1));
    EXPECT_EQ(P(view.SelStart), Pos(3, 1));
    EXPECT_EQ(P(view.SelEnd), Pos(3, 1));
    EXPECT_FALSE(view.SelExists);
    EXPECT_FALSE(view.HasSelection());
    // Column 3 is 3 x 6 = 18 dots into the text; CaretX adds the left margin of 48. The move is
    // reported once, and one rectangle down to the window's bottom is repainted whichever kind was
    // selected.
    EXPECT_EQ(view.RememberedX, 18);
    EXPECT_EQ(view.CaretX, 18 + 48);
    EXPECT_EQ(moves, (std::vector<Pos>{{3, 1}}));
    EXPECT_EQ(PaintedSince(from), (std::vector<Rect>{{0, 13, 300, 200}}));
  }
}

// --- Hit test ----------------------------------------------------------------

struct HitCase {
  // Here x is counted from the start of the text, without the left margin of 48, so column 2 is x
  // 12. The row may lie outside the document.
  int x, row;
  bool hit;
};

void ExpectHits(TCustomAAEdit& view, const std::vector<HitCase>& cases) {
  // Nothing is normalised here. PointInSelection goes by the normalised fields, so the caller has
  // to call NormalizeSelection first, unless the stale state is what it tests.
  for (const HitCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "x " << c.x << " row " << c.row);
    EXPECT_EQ(view.PointInSelection(c.x, c.row), c.hit);
  }
}

// Rows: "abcdef" (36 dots), "ab" (12), "abcd" (24), "zz" (12, the last line).
// The line-end mark is 9 dots wide.
constexpr char16_t kHitText[] = u"abcdef\r\nab\r\nabcd\r\nzz";

TEST_F(AAEditSelectionTest, PointInNormalSelection) {
  view.SetText(kHitText);
  view.SetNormalSel({1, 2}, {2, 0});  // made upwards
  // The start becomes (2, 0) although its column is greater than the end's, since the row decides.
  // Row 0 is hit from 12 to 36 + 9 = 45, row 1 up to 12 + 9 = 21, and row 2 up to column 1 at x 6;
  // the limits themselves count as hits.
  view.NormalizeSelection();
  ExpectHits(view, {
                       {11, 0, false}, {12, 0, true}, {36, 0, true}, {45, 0, true}, {46, 0, false},
                       {-1, 1, false}, {0, 1, true},  {21, 1, true}, {22, 1, false},
                       {0, 2, true},   {6, 2, true},  {7, 2, false},
                       {0, 3, false},  {5, 4, false}, {5, -1, false},
                   });
}

TEST_F(AAEditSelectionTest, PointInNormalSelectionOnOneRow) {
  view.SetText(kHitText);
  view.SetNormalSel({4, 0}, {1, 0});
  // With both ends on one row the limits are columns 1 and 4, x 6 and 24, and the line-end mark
  // plays no part.
  view.NormalizeSelection();
  ExpectHits(view, {{5, 0, false}, {6, 0, true}, {24, 0, true}, {25, 0, false}, {6, 1, false}});
}

TEST_F(AAEditSelectionTest, PointInLineSelection) {
  view.SetText(kHitText);
  view.SetLineSel(3, 1);
  // A selected row has no left limit, so even x -100 hits. On the right it reaches over the mark:
  // 12 + 9 = 21 for the two-letter rows and 24 + 9 = 33 for row 2.
  view.NormalizeSelection();
  ExpectHits(view, {
                       {0, 0, false},
                       {-100, 1, true}, {0, 1, true}, {21, 1, true}, {22, 1, false},
                       {33, 2, true},   {34, 2, false},
                       {21, 3, true},   {22, 3, false},  // the last line too has its mark here
                       {0, 4, false},
                   });
}

TEST_F(AAEditSelectionTest, PointInBoxSelection) {
  view.SetText(kHitText);
  // Columns: row 0 from 1 (x 6) to 5 (x 30); row 1 from 1 to its end (2);
  // row 2 from 1 to its end (4); row 3, the last line, from 1 to its end (2).
  view.SetBoxSel(30, 3, 8, 0, false);
  // The raw edges become 8 and 30, and the hit test snaps 8 to column 1. Where a line is shorter
  // than the box, the right limit is its end plus the mark: 21 on row 1 and 33 on row 2. Row 0 is
  // long enough and stops at 30.
  view.NormalizeSelection();
  ExpectHits(view, {
                       {5, 0, false},  {6, 0, true},  {30, 0, true},  {31, 0, false},
                       {5, 1, false},  {6, 1, true},  {21, 1, true},  {22, 1, false},  // line end included
                       {33, 2, true},  {34, 2, false},
                       {6, 3, true},   {12, 3, true}, {13, 3, false},                  // last line: no mark
                   });
  view.SetBoxSel(30, 1, 8, 2, true);
  view.NormalizeSelection();
  ExpectHits(view, {{6, 0, false}, {6, 1, true}, {6, 2, true}, {6, 3, false}});
}

TEST_F(AAEditSelectionTest, PointInZeroWidthBoxHitsOnlyTheSnappedColumn) {
  view.SetText(kHitText);
  view.SetBoxSel(8, 0, 8, 1, false);  // both edges snap to column 1 (x 6)
  view.NormalizeSelection();
  // Spanning two rows is what makes this box exist. Hits are compared with the snapped edge, so x
  // 8, where the box was made, misses.
  ASSERT_TRUE(view.SelExists);
  ExpectHits(view, {{5, 0, false}, {6, 0, true}, {7, 0, false}, {8, 0, false}, {6, 1, true}});
}

TEST_F(AAEditSelectionTest, PointInSelectionIsFalseWithoutASelection) {
  view.SetText(kHitText);
  // An empty selection must not hit even at its own position, x 12.
  view.SetNormalSel({2, 0}, {2, 0});
  view.NormalizeSelection();
  ExpectHits(view, {{12, 0, false}, {0, 0, false}});
  // A selection that was made but not normalised does not count yet.
  view.SetNormalSel({0, 0}, {4, 0});
  ExpectHits(view, {{12, 0, false}});
  view.SetBoxSel(8, 1, 8, 1, false);
  view.NormalizeSelection();
  ExpectHits(view, {{6, 1, false}});
}

// --- Caret steps ---------------------------------------------------------------

TEST_F(AAEditSelectionTest, CaretStepsCrossReferencesAsOneUnit) {
  // a & a m p ; b & l t ; & g t ; c  (16 code units, three references)
  const TAEItem item = Line(u"a&amp;b&lt;&gt;c");
  // The references occupy 1 to 6, 7 to 11 and 11 to 15. Two that touch still leave a stop between
  // them, at 11.
  const int n = 16;
  const std::vector<Pos> next = {{0, 1}, {1, 6}, {6, 7}, {7, 11}, {11, 15}, {15, 16}};
  for (const Pos& s : next) EXPECT_EQ(view.NextCaretStop(item, s.first, n), s.second) << "right from " << s.first;
  const std::vector<Pos> prev = {{16, 15}, {15, 11}, {11, 7}, {7, 6}, {6, 1}, {1, 0}};
  for (const Pos& s : prev) EXPECT_EQ(view.PrevCaretStop(item, s.first), s.second) << "left from " << s.first;
}

TEST_F(AAEditSelectionTest, CaretStepsAreOneColumnOutsideReferences) {
  std::u16string text = u"a";
  text += static_cast<char16_t>(0xD83D);
  text += static_cast<char16_t>(0xDE00);
  text += u"&amb\t ";
  const TAEItem item = Line(text);  // "&amb" is no reference
  const int n = static_cast<int>(text.size());
  for (int c = 0; c < n; ++c) EXPECT_EQ(view.NextCaretStop(item, c, n), c + 1) << c;
  for (int c = 1; c <= n; ++c) EXPECT_EQ(view.PrevCaretStop(item, c), c - 1) << c;
}

TEST_F(AAEditSelectionTest, CaretStepsWithReferencesOff) {
  // Has to come before Line, which tokenises with the settings of that moment. The reference is
  // then five separate characters.
  view.SetShowExHtmlStr(false);
  const TAEItem item = Line(u"&amp;");
  EXPECT_EQ(view.NextCaretStop(item, 0, 5), 1);
  EXPECT_EQ(view.PrevCaretStop(item, 5), 4);
}

// --- Word selection ------------------------------------------------------------

struct WordCase {
  const char* name;
  std::u16string text;
  // A position between code units; the character to its right decides the word.
  int caret;
  int start, end;  // the selected word; start < 0: no word
};

class AAEditSelectWordTest : public AAEditSelectionTest {
protected:
  // The row must already hold the case's text. A selection from column 0 to the caret is made
  // first, so that a leftover of it would show in the results; for a caret at 0 it is empty.
  void Check(const WordCase& c, int row = 0) {
    SCOPED_TRACE(c.name);
    view.CaretRow = row;
    view.CaretCol = c.caret;
    view.SetNormalSel({0, row}, {c.caret, row});
    view.NormalizeSelection();
    view.SetModified(false);
    view.RememberedX = 777;
    moves.clear();
    const std::size_t from = host.Invalidated.size();
    const bool selected = view.SelectWord();
    EXPECT_EQ(view.SelKind, askNormal);
    EXPECT_EQ(view.Lines().Get(row).Text, c.text);
    EXPECT_FALSE(view.Modified());
    if (c.start < 0) {
      EXPECT_FALSE(selected);
      // The earlier selection is collapsed to the caret all the same.
      EXPECT_EQ(P(view.SelAnchor), Pos(c.caret, row));
      EXPECT_EQ(P(view.SelActive), Pos(c.caret, row));
      EXPECT_FALSE(view.SelExists);
      EXPECT_EQ(view.CaretCol, c.caret);
      return;
    }
    EXPECT_TRUE(selected);
    EXPECT_EQ(P(view.SelAnchor), Pos(c.start, row));
    EXPECT_EQ(P(view.SelActive), Pos(c.end, row));
    EXPECT_EQ(P(view.SelStart), Pos(c.start, row));
    EXPECT_EQ(P(view.SelEnd), Pos(c.end, row));
    EXPECT_TRUE(view.SelExists);
    // The caret lands on the start of the word while SelActive is its end, so after SelectWord the
    // caret must not be taken for the active end.
    EXPECT_EQ(view.CaretCol, c.start);
    EXPECT_EQ(view.CaretRow, row);
    EXPECT_EQ(view.PrevRow, row);
    EXPECT_EQ(view.RememberedX, view.ColToX(c.start, row));
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back(), Pos(c.start, row));
    // Row 1, unscrolled, gives 18 + 12 = 30 to 48. The rectangle is searched for among the painted
    // ones, which leaves room for further repaints.
    const int y = row * 18 + 12 - view.VertPos;
    const std::vector<Rect> painted = PaintedSince(from);
    EXPECT_NE(std::find(painted.begin(), painted.end(), Rect{0, y, 300, y + 18}), painted.end());
  }

  void CheckAll(const std::vector<WordCase>& cases) {
    for (const WordCase& c : cases) {
      // New text means untokenised lines, so each case sees the settings its test has just made.
      view.SetText(c.text);
      Check(c);
    }
  }
};

TEST_F(AAEditSelectWordTest, NoWordAtTheLineEndOrOnAnEmptyLine) {
  CheckAll({
      {"empty line", u"", 0, -1, -1},
      {"at the end", u"abc", 3, -1, -1},
      {"at the end of kana", u"\u3042\u3044", 2, -1, -1},
  });
}

TEST_F(AAEditSelectWordTest, CaretPastTheEndSelectsNothing) {
  view.SetText(u"ab");
  // Assigned directly, three columns beyond the end of the line, so SelectWord has to check the
  // column against the length itself.
  view.CaretCol = 5;
  EXPECT_FALSE(view.SelectWord());
}

TEST_F(AAEditSelectWordTest, WordsAreRunsOfOneClass) {
  // あいう漢字: hiragana (class 56) then kanji (class 63)
  const std::u16string kana = u"\u3042\u3044\u3046\u6F22\u5B57";
  CheckAll({
      {"on a hiragana", kana, 1, 0, 3},
      {"before the first hiragana", kana, 0, 0, 3},
      {"on the last hiragana", kana, 2, 0, 3},
      {"on a kanji", kana, 3, 3, 5},
      {"on the last kanji", kana, 4, 3, 5},
      {"full-width Latin and half-width katakana", u"\uFF21\uFF22\uFF71\uFF72", 2, 0, 4},
      {"ASCII between kana", u"\u3042abc\u3044", 2, 1, 4},
      {"one character", u"a\u3042b", 1, 1, 2},
      {"Hebrew accent and arrow are class 9", u"\u05A5\u21D2\u0001x", 0, 0, 3},
      {"U+0591 is not class 9", u"\u0591\u05A5", 0, 0, 1},
      {"U+2192 is not class 9", u"\u2192\u21D2", 1, 1, 2},
      {"box drawing", u"a\u2500\u2502\u250Cb", 2, 1, 4},
  });
}

TEST_F(AAEditSelectWordTest, SpacesOfBothWidthsAreOneWord) {
  CheckAll({
      {"half-width between full-width", u"x\u3000 \u3000y", 2, 1, 4},
      {"caret on the full-width space", u"x\u3000 \u3000y", 1, 1, 4},
      {"leading spaces", u"  \u3000ab", 1, 0, 3},
      {"tab is its own class", u"a \t b", 2, 2, 3},
  });
}

TEST_F(AAEditSelectWordTest, ReferencesAndLinksJoinTheirNeighboursOfTheSameKind) {
  // Neighbouring tokens join when their kinds match: references at 1 to 5 and 5 to 9 give 1 to 9,
  // and two links of three characters give 0 to 6. Text and link differ in kind, so the word
  // breaks at 2 and 6.
  CheckAll({
      {"adjacent references", u"x&lt;&gt;y", 1, 1, 9},
      {"link inside text", u"ab>>12cd", 3, 2, 6},
      {"text before a link", u"ab>>12cd", 0, 0, 2},
      {"adjacent links", u">>1>>2 z", 4, 0, 6},
  });
}

TEST_F(AAEditSelectWordTest, WithoutLinksAnAnchorIsOrdinaryText) {
  view.SetShowLink(false);
  CheckAll({{"anchor as ASCII", u"ab>>12cd", 3, 0, 8}});
}

TEST_F(AAEditSelectWordTest, KeywordsOfDifferentGroupsJoin) {
  view.SetShowKeyword(true);
  // The first keyword ends in a space, which lets it touch the second: 0 to 2 and 2 to 3 join into
  // 0 to 3.
  view.Keywords()[0].Add(u"a ");
  view.Keywords()[1].Add(u"b");
  CheckAll({
      {"group 1 then group 2", u"a b\tc", 0, 0, 3},
      {"caret on group 2", u"a b\tc", 2, 0, 3},
  });
  // The same text now splits by character class, and the space at 1 separates a from b.
  view.SetShowKeyword(false);
  CheckAll({{"no keywords", u"a b\tc", 2, 2, 3}});
}

TEST_F(AAEditSelectWordTest, WordOnALaterRowTokenisesItsLine) {
  view.SetText(u"first\r\n\u3042\u3044 xyz\r\nlast");
  // SetText leaves the line untokenised, so its classes have to be worked out on the way to the
  // word at 3 to 6.
  ASSERT_TRUE(view.Lines().Get(1).Dirty);
  Check({"second row", u"\u3042\u3044 xyz", 4, 3, 6}, 1);
  EXPECT_FALSE(view.Lines().Get(1).Dirty);
}

}  // namespace

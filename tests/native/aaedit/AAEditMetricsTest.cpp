// Tests of the view's measuring, coordinate conversions, scrolling, caret
// placement and invalidation, against the fake window's board-font table:
// half-width space 5 dots, ASCII 6 ("W" 10, digits 8), full-width space 11,
// "い" 12, "あ" 14, kanji 16, Thai letters 7; strings 16 pixels high.
//
// The window is 300 x 200 pixels. With the ruler and line numbers on, the
// text area starts at (48, 12) ("000000" is 48 dots); a row is 18 pixels.
#include "AAEdit.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "AETestSystemServices.h"
#include "AETestRecords.h"
#include "AETestWindowHost.h"

namespace {

using namespace aaedit;
using aaedit_test::TestCharWidth;
using aaedit_test::TTestWindowHost;

using aaedit_test::Rect;
using aaedit_test::R;
// Turns a point into a pair, so that X and Y are compared in one expectation and gtest can print
// both when it fails.
std::pair<int, int> P(const TAEPoint& p) { return {p.X, p.Y}; }

// A count of zero or less gives an empty string.
std::u16string Repeat(const std::u16string& s, int count) {
  std::u16string out;
  for (int i = 0; i < count; ++i) out += s;
  return out;
}

// The members are built in the order services, view, host, because the view is constructed from
// the services and the host from the view. They are destroyed in reverse, so the view outlives the
// host for a moment.
class AAEditMetricsTest : public ::testing::Test {
protected:
  // The window is opened before the handler is set, so caret events raised by opening do not end
  // up in `moves`.
  AAEditMetricsTest() {
    host.Open();
    view.OnMoveCaret = [this](TCustomAAEdit& sender, int col, int row) {
      EXPECT_EQ(&sender, &view);
      moves.emplace_back(col, row);
    };
  }
  // The view has to let go of the host here, in the destructor body, because `host` is declared
  // after `view` and is destroyed before it.
  ~AAEditMetricsTest() override { view.SetHost(nullptr); }

  // Loads `count` lines, each holding `line`.
  void LoadLines(int count, const std::u16string& line = u"line") {
    std::u16string text;
    for (int i = 0; i < count; ++i) {
      // The break goes between lines and not after the last one, so the text has exactly `count`
      // lines; a trailing break would add an empty line and shift the scroll ranges by 18.
      if (i > 0) text += u"\r\n";
      text += line;
    }
    view.SetText(text);
  }

  // `from` is the value of host.Invalidated.size() taken before the action under test, so just the
  // later rectangles are returned.
  std::vector<Rect> PaintedSince(std::size_t from) const { return aaedit_test::PaintedSince(host, from); }

  int RulerDraws() const { return aaedit_test::RulerDraws(services); }
  int RulerOrigin() const { return aaedit_test::RulerOrigin(services); }

  aaedit_test::TTestSystemServices services;
  TAAEdit view{services};
  TTestWindowHost host{view, 300, 200};
  // Column and row of each OnMoveCaret event, in order. Tests clear it just before the step they
  // look at, because the setup calls fire events too.
  std::vector<std::pair<int, int>> moves;
};

// --- Measuring ---------------------------------------------------------------

TEST_F(AAEditMetricsTest, CachedCharWidthMeasuresEachCodeUnitOnce) {
  std::u16string chars = u" \u3000" u"0|WMa\u3042\u3044\u30A2\uFF71\u4E00\u21B2\u00E9\t";
  chars += static_cast<char16_t>(0xD83D);  // surrogate halves, each on its own
  chars += static_cast<char16_t>(0xDE00);
  // The list must not repeat a character: a second occurrence would be answered from the cache,
  // and the count would not go up by one. Opening the window must leave these characters
  // unmeasured for the same reason.
  for (char16_t c : chars) {
    SCOPED_TRACE(static_cast<int>(c));
    const int calls = host.CharExtentCalls;
    EXPECT_EQ(view.CachedCharWidth(host, c), TestCharWidth(c));
    EXPECT_EQ(host.CharExtentCalls, calls + 1);
    // The table is indexed by the UTF-16 code unit itself, which is why a lone surrogate half has
    // an entry of its own.
    EXPECT_EQ(view.CharWidths()[c], TestCharWidth(c));
    EXPECT_EQ(view.CachedCharWidth(host, c), TestCharWidth(c));
    EXPECT_EQ(host.CharExtentCalls, calls + 1);
  }
}

TEST_F(AAEditMetricsTest, CachedCharWidthAnswersAnyCachedValueWithoutMeasuring) {
  view.CharWidths()[u'q'] = 77;
  // Zero is a real width, as for the Thai marks, so it must count as cached. The mark for "not
  // measured" is -1; a test for "greater than zero" would measure such characters again on each
  // call.
  view.CharWidths()[u'r'] = 0;
  const int calls = host.CharExtentCalls;
  EXPECT_EQ(view.CachedCharWidth(host, u'q'), 77);
  EXPECT_EQ(view.CachedCharWidth(host, u'r'), 0);
  EXPECT_EQ(host.CharExtentCalls, calls);
}

TEST_F(AAEditMetricsTest, ThaiMarksAboveTheConsonantAreZeroWide) {
  std::vector<char16_t> marks = {0x0E31};
  for (char16_t c = 0x0E34; c <= 0x0E37; ++c) marks.push_back(c);
  for (char16_t c = 0x0E47; c <= 0x0E4E; ++c) marks.push_back(c);
  for (char16_t c : marks) {
    SCOPED_TRACE(static_cast<int>(c));
    EXPECT_EQ(view.CachedCharWidth(host, c), 0);
  }
  // Besides the consonant 0x0E01 these are the neighbours of the zero-wide ranges, so a range that
  // is one too long at either end fails here. 0x0E38 follows directly on 0x0E37 and still has the
  // full letter width.
  for (char16_t c : {0x0E01, 0x0E30, 0x0E32, 0x0E33, 0x0E38, 0x0E46, 0x0E4F}) {
    SCOPED_TRACE(static_cast<int>(c));
    EXPECT_EQ(view.CachedCharWidth(host, c), 7);
  }
}

TEST_F(AAEditMetricsTest, UpdateMetricsEmptiesTheCache) {
  // Both values are wrong on purpose. 'Z' is read from the table without measuring, to see the -1,
  // and 'a' is asked for through CachedCharWidth, to see 99 replaced by the measured 6.
  view.CharWidths()[u'a'] = 99;
  view.CharWidths()[u'Z'] = 5;
  view.UpdateMetrics();
  EXPECT_EQ(view.CharWidths()[u'Z'], -1);
  EXPECT_EQ(view.CachedCharWidth(host, u'a'), 6);
}

// A window whose font is the test font scaled by its point size (12 pt is
// the table's size), so views with different fonts measure differently.
class TScaledFontHost : public TTestWindowHost {
public:
  using TTestWindowHost::TTestWindowHost;
  // The base class is called for its bookkeeping and its result is dropped; the test below reads
  // CharExtentCalls. At 24 points "W" is 10 * 24 / 12 = 20 dots.
  int CharExtent(char16_t c) override {
    TTestWindowHost::CharExtent(c);
    return TestCharWidth(c) * SelectedFont.Size / 12;
  }
  TAESize TextExtent(std::u16string_view text) override {
    TAESize size = TTestWindowHost::TextExtent(text);
    // The width alone is scaled; the height stays that of the unscaled test font.
    size.cx = size.cx * SelectedFont.Size / 12;
    return size;
  }
};

TEST(AAEditWidthCacheTest, TwoViewsWithDifferentFontsEachMeasureInTheirOwn) {
  aaedit_test::TTestSystemServices services;
  TAAEdit small(services), large(services), third(services);
  TScaledFontHost smallHost(small, 300, 200), largeHost(large, 300, 200), thirdHost(third, 300, 200);
  // `small` and `third` get 12 points and `large` gets 24, so two of the three views have equal
  // fonts. The fonts are set before the windows open.
  TAEFont font = small.Font();
  font.Size = 12;
  small.SetFont(font);
  third.SetFont(font);
  font.Size = 24;
  large.SetFont(font);
  smallHost.Open();
  largeHost.Open();
  small.SetText(u"abcW\r\n\u3042");
  large.SetText(u"abcW\r\n\u3042");
  // Measured in turns, each in its own font: "abcW" is 28 dots at 12 pt.
  EXPECT_EQ(small.ColToX(4, 0), 28);
  // 6 + 6 + 6 + 10 = 28 dots, doubled. Asking the two views in turns would show a cache used by
  // both, as one of them would then answer with the other's widths.
  EXPECT_EQ(large.ColToX(4, 0), 56);
  EXPECT_EQ(small.ColToX(4, 0), 28);
  EXPECT_EQ(large.ColToX(1, 1), 28);
  EXPECT_EQ(small.ColToX(1, 1), 14);
  // At 12 points "W" covers 18 to 28 with its middle at 23, so x 20 is still before it, at column
  // 3. At 24 points "c" covers 24 to 36 and "b" has its middle at 18, so the same x gives column
  // 2.
  EXPECT_EQ(small.XToCol(20, 0), 3);
  EXPECT_EQ(large.XToCol(20, 0), 2);
  EXPECT_NE(&small.CharWidths(), &large.CharWidths());

  // A view with the same font shares the cache: what the first measured it
  // does not measure again.
  thirdHost.Open();
  third.SetText(u"abcW");
  EXPECT_EQ(&third.CharWidths(), &small.CharWidths());
  // UpdateMetrics empties the cache, so the letters are measured once more through `small` before
  // the count is taken. After that `third` must find them all in the shared table.
  small.ColToX(4, 0);
  const int calls = thirdHost.CharExtentCalls;
  EXPECT_EQ(third.ColToX(4, 0), 28);
  EXPECT_EQ(thirdHost.CharExtentCalls, calls);
}

TEST_F(AAEditMetricsTest, UpdateMetricsDerivesTheGeometryFromTheFont) {
  struct Case {
    const char* name;
    int lineSpacing, tabSize;
    char16_t crMark;
    int charPixels;
    bool showLineNo;
    int charHeight, lineHeight, leftMargin, spcSgl, spcDbl, crMarkWidth, eofWidth, tabWidth;
  };
  // The line height is the character height plus the spacing (16 + 5 = 21, 20 + 2 = 22), and the
  // tab width is TabSize spaces of 5 dots (4 * 5 = 20). The left margin is 48 with line numbers
  // and 4 without.
  const std::vector<Case> cases = {
      {"defaults", 2, 8, u'\u21B2', 16, true, 16, 18, 48, 5, 11, 9, 30, 40},
      {"wider spacing", 5, 8, u'\u21B2', 16, true, 16, 21, 48, 5, 11, 9, 30, 40},
      {"taller font", 2, 8, u'\u21B2', 20, true, 20, 22, 48, 5, 11, 9, 30, 40},
      {"tab of four", 2, 4, u'\u21B2', 16, true, 16, 18, 48, 5, 11, 9, 30, 20},
      {"other line-end mark", 2, 8, u'W', 16, true, 16, 18, 48, 5, 11, 10, 30, 40},
      {"no line numbers", 2, 8, u'\u21B2', 16, false, 16, 18, 4, 5, 11, 9, 30, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view.SetShowLineNo(c.showLineNo);
    // These fields are written directly and the host's font height is changed behind the view's
    // back, so the derived values stay old until UpdateMetrics runs.
    view.LineSpacing = c.lineSpacing;
    view.TabSize = c.tabSize;
    view.CRMark = c.crMark;
    host.CharPixels = c.charPixels;
    // Counted after the setters, so that a repaint or a scroll bar update caused by SetShowLineNo
    // is not charged to UpdateMetrics.
    const std::size_t invalidated = host.Invalidated.size();
    const int infos = host.SetScrollInfoCalls[0] + host.SetScrollInfoCalls[1];
    view.UpdateMetrics();
    EXPECT_EQ(view.CharHeight, c.charHeight);
    EXPECT_EQ(view.LineHeight, c.lineHeight);
    EXPECT_EQ(view.LeftMargin, c.leftMargin);
    EXPECT_EQ(view.SpcSglWidth, c.spcSgl);
    EXPECT_EQ(view.SpcDblWidth, c.spcDbl);
    EXPECT_EQ(view.CRMarkWidth, c.crMarkWidth);
    EXPECT_EQ(view.EOFWidth, c.eofWidth);
    EXPECT_EQ(view.TabWidth, c.tabWidth);
    // Measuring neither repaints nor touches the scroll bars.
    EXPECT_EQ(host.Invalidated.size(), invalidated);
    EXPECT_EQ(host.SetScrollInfoCalls[0] + host.SetScrollInfoCalls[1], infos);
  }
}

TEST_F(AAEditMetricsTest, UpdateMetricsTakesTheTextColourFromTheFont) {
  TAEFont font = view.Font();
  font.Color = AERgb(10, 20, 30);
  view.SetFont(font);
  view.UpdateMetrics();
  EXPECT_EQ(view.TextColor, AERgb(10, 20, 30));
  // A system colour has to be resolved to a plain RGB value: TextColor is compared with the RGB
  // that the test services give for the highlight colour, not with the index.
  font.Color = AESysColor(aeColorHighlight);
  view.SetFont(font);
  view.UpdateMetrics();
  EXPECT_EQ(view.TextColor, AERgb(0, 120, 215));
}

TEST_F(AAEditMetricsTest, MarginsPlaceColumnZeroOfRowZero) {
  struct Case {
    bool lineNo, ruler;
    int x, y;
  };
  // The two switches work independently: line numbers choose x (48 or 4), the ruler chooses y (12
  // or 4).
  const std::vector<Case> cases = {{false, false, 4, 4}, {true, false, 48, 4}, {false, true, 4, 12}, {true, true, 48, 12}};
  LoadLines(3, u"abc");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lineNo << c.ruler);
    view.SetShowLineNo(c.lineNo);
    view.SetShowRuler(c.ruler);
    EXPECT_EQ(view.LeftMargin, c.x);
    EXPECT_EQ(view.TopMargin, c.y);
    // The caret at column 0 of row 0 must sit exactly on the margins, and ClientToDoc must take
    // that same point back to (0, 0). This keeps both directions of the conversion in step.
    view.CaretCol = 0;
    view.CaretRow = 0;
    view.UpdateCaret(true);
    EXPECT_EQ(view.CaretX, c.x);
    EXPECT_EQ(view.CaretY, c.y);
    EXPECT_EQ(P(view.ClientToDoc(c.x, c.y)), std::make_pair(0, 0));
  }
}

TEST_F(AAEditMetricsTest, LineWidthAddsUpThePositionWidths) {
  struct Case {
    std::u16string text;
    bool showStr;
    int width;
  };
  // Space is 5 and a letter 6, so "a b" is 6 + 5 + 6 = 17. Shown as typed, "a&amp;b" is seven
  // characters of 6, which makes 42. The embedded null counts as a character 6 wide and does not
  // end the text.
  const std::vector<Case> cases = {
      {u"", true, 0},
      {u"abc", true, 18},
      {u"a b", true, 17},
      {u"\u3000", true, 11},
      {u"a\tb", true, 6 + 40 + 6},
      {u"\t\t", true, 80},
      {u"a&amp;b", true, 18},           // the reference is as wide as "&"
      {u"a&amp;b", false, 42},          // shown as typed
      {u"&hearts;", true, 9},           // U+2665
      {u"&#12354;x", true, 14 + 6},     // "あ"
      {u"\u0E01\u0E48", true, 7},       // a Thai letter and its tone mark
      {u"\U0001F600", true, 32},        // each surrogate half on its own
      {std::u16string(u"a\0b", 3), true, 6 + 6 + 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width);
    // Set before measuring, because LineWidth splits the text into tokens under the current
    // setting.
    view.SetShowExHtmlStr(c.showStr);
    // The item belongs to no document; LineWidth works on it alone and leaves it tokenised, with
    // Dirty cleared.
    TAEItem item;
    item.Text = c.text;
    EXPECT_EQ(view.LineWidth(item), c.width);
    EXPECT_FALSE(item.Dirty);
  }
}

TEST_F(AAEditMetricsTest, LineWidthTokenisesEvenALineThatIsNotDirty) {
  TAEItem item;
  item.Text = u"a\tb";
  // There is one record more than there are characters, because positions count from one: Atts[2]
  // describes the tab at text index 1.
  item.Atts.assign(4, TAEAttRec{});  // stale: the tab is not marked
  item.Dirty = false;
  // 6 + 40 + 6. With the stale records the tab would not be recognised and the width would be
  // different, so LineWidth may not rely on Dirty. ColToX, by contrast, is tested below with a
  // line that is dirty.
  EXPECT_EQ(view.LineWidth(item), 52);
  EXPECT_EQ(item.Atts[2].Kind, akTab);
}

TEST_F(AAEditMetricsTest, ColToXCountsReferencesAsTheirCharacterAndStopsAtTheLineEnd) {
  view.SetText(u"a&amp;b\t\u3044\r\n\r\nxyz");
  struct Case {
    int col, row, x;
  };
  // The first position of a reference carries its whole width and the others add nothing, so
  // columns 2 to 6 all give 12. Then "b" ends at 18, the tab at 58 and "い" at 70. A column past
  // the end stops at the line's width, a negative one gives 0, and so does a row that does not
  // exist.
  const std::vector<Case> cases = {
      {0, 0, 0},   {1, 0, 6},   {2, 0, 12},  {3, 0, 12},  {6, 0, 12}, {7, 0, 18},  {8, 0, 58},
      {9, 0, 70},  {10, 0, 70}, {500, 0, 70}, {-1, 0, 0},  {3, 1, 0},  {2, 2, 12}, {1, -1, 0},
      {1, 3, 0},   {1, 1000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "col " << c.col << " row " << c.row);
    EXPECT_EQ(view.ColToX(c.col, c.row), c.x);
  }
}

TEST_F(AAEditMetricsTest, ColToXTokenisesADirtyLine) {
  LoadLines(2, u"ab");
  view.Lines().SetLine(1, u"\tb");
  // Makes sure that the replaced line really is dirty, otherwise the check of the width would
  // prove nothing about tokenising.
  ASSERT_TRUE(view.Lines().Get(1).Dirty);
  // The tab is 40 dots wide. Asking for a position brings the line's attributes up to date as a
  // side effect and clears Dirty.
  EXPECT_EQ(view.ColToX(1, 1), 40);
  EXPECT_FALSE(view.Lines().Get(1).Dirty);
}

TEST_F(AAEditMetricsTest, XToColNeverFallsInsideAReference) {
  view.SetText(u"a&amp;b");
  std::set<int> seen;
  for (int x = -5; x <= 40; ++x) {
    const int col = view.XToCol(x, 0);
    // The three glyphs start at 0, 6 and 12, with middles at 3, 9 and 15. Crossing the middle of
    // the reference goes from column 1 straight to 6, behind the semicolon.
    const int expected = x < 3 ? 0 : x < 9 ? 1 : x < 15 ? 6 : 7;
    EXPECT_EQ(col, expected) << "x " << x;
    seen.insert(col);
  }
  // Collects the columns returned over the whole sweep. A column from 2 to 5 would put the caret
  // inside "&amp;", where typing would break the reference apart.
  EXPECT_EQ(seen, (std::set<int>{0, 1, 6, 7}));
}

TEST_F(AAEditMetricsTest, AdjacentReferencesAreCrossedOneAtATime) {
  // "&lt;" and "&gt;" in one run of reference positions, each 6 dots wide.
  view.SetText(u"&lt;&gt;");
  for (int x = -2; x <= 20; ++x) {
    // The middles are at 3 and 9. If the run were taken as a single reference, column 4 between
    // the two would be unreachable.
    const int expected = x < 3 ? 0 : x < 9 ? 4 : 8;
    EXPECT_EQ(view.XToCol(x, 0), expected) << "x " << x;
  }
  // The second reference begins at column 4, so column 5 is already past its full width: 6 + 6 =
  // 12.
  const std::vector<std::pair<int, int>> colX = {{0, 0}, {1, 6}, {3, 6}, {4, 6}, {5, 12}, {8, 12}};
  for (const auto& c : colX) EXPECT_EQ(view.ColToX(c.first, 0), c.second) << "col " << c.first;
}

TEST_F(AAEditMetricsTest, XToColLandsAfterACharacterFromItsMiddleOn) {
  // Widths: a 6, い 12, tab 40, W 10; column starts 0, 6, 18, 58, 68.
  view.SetText(u"a\u3044\tW\r\n\r\n \u3000");
  struct Case {
    int x, row, col;
  };
  // The tab runs from 18 to 58, so 37 is before its middle and 38 lands after it. Odd widths are
  // halved downwards: the space of 5 is crossed from x 2, and the full-width space, from 5 to 16,
  // is crossed from 5 + 5 = 10. An empty row and rows outside the text give column 0.
  const std::vector<Case> cases = {
      {0, 0, 0},   {2, 0, 0},   {3, 0, 1},   {11, 0, 1},  {12, 0, 2},  {37, 0, 2},  {38, 0, 3},
      {62, 0, 3},  {63, 0, 4},  {1000, 0, 4}, {-7, 0, 0},  {50, 1, 0},  {50, -1, 0}, {50, 3, 0},
      {1, 2, 0},   {2, 2, 1},   {4, 2, 1},   {9, 2, 1},   {10, 2, 2},  // space 5, full-width space 11
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "x " << c.x << " row " << c.row);
    EXPECT_EQ(view.XToCol(c.x, c.row), c.col);
  }
}

TEST_F(AAEditMetricsTest, ATabIsEightSpacesWideWhereverItStands) {
  const std::vector<std::u16string> lines = {u"\t", u"a\t", u"ab\t", u"\u3044\u3044\t", u"abcdefg\t", u"\t\t\t"};
  for (const std::u16string& line : lines) {
    SCOPED_TRACE(testing::Message() << line.size());
    view.SetText(line);
    const int n = static_cast<int>(line.size());
    // The width does not depend on what precedes the tab: there are no tab stops. After "ab" the
    // tab still adds 40 and does not fill up to the next multiple.
    EXPECT_EQ(view.ColToX(n, 0) - view.ColToX(n - 1, 0), 5 * 8);
    // Its middle is 20 dots after its start.
    const int start = view.ColToX(n - 1, 0);
    EXPECT_EQ(view.XToCol(start + 19, 0), n - 1);
    EXPECT_EQ(view.XToCol(start + 20, 0), n);
  }
}

TEST_F(AAEditMetricsTest, YToRowAndClientToDocFollowTheScrollPositions) {
  LoadLines(40);
  struct Case {
    int vertPos, y, row;
  };
  // The row is (y + VertPos - 12) / 18. Scrolled by 10, y 19 gives 17 / 18 = 0 and y 20 gives 18 /
  // 18 = 1. Scrolled by 100, y 2 lies on the ruler and still gives 90 / 18 = 5. Far above the text
  // the result is 0, not a negative row.
  const std::vector<Case> cases = {
      {0, 0, 0},   {0, 12, 0},  {0, 29, 0},  {0, 30, 1},   {0, 47, 1},  {0, 48, 2},
      {0, 1000, 54},  // not limited to the last row
      {0, -50, 0}, {10, 19, 0}, {10, 20, 1}, {100, 12, 5}, {100, 11, 5}, {100, 9, 5}, {100, 2, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "vert " << c.vertPos << " y " << c.y);
    view.SetVertPos(c.vertPos);
    // SetVertPos clamps, so a case outside the scroll range would silently test another position.
    ASSERT_EQ(view.VertPos, c.vertPos);
    EXPECT_EQ(view.YToRow(c.y), c.row);
  }
  view.SetVertPos(10);
  view.SetHorzPos(7);
  // A document point is the client point plus the scroll position minus the margin. The result is
  // not clamped: the window's corner gives (-41, -2) here, so callers must expect negative
  // coordinates over the ruler and the line numbers.
  EXPECT_EQ(P(view.ClientToDoc(100, 50)), std::make_pair(100 + 7 - 48, 50 + 10 - 12));
  EXPECT_EQ(P(view.ClientToDoc(0, 0)), std::make_pair(7 - 48, 10 - 12));
}

// --- Scroll ranges and positions -------------------------------------------

TEST_F(AAEditMetricsTest, UpdateScrollBarsSetsTheRanges) {
  struct Case {
    int lines, width, height;
    int vMax, vPage, hMax, hPage;
  };
  // The content is three rows longer than the text: (20 + 3) * 18 = 414. Max is the larger of
  // content and text area, and the vertical page is the area plus one. On Windows a bar's last
  // position is Max - Page + 1, here 414 - 189 + 1 = 226, which is the content less the area. When
  // Max equals the area this comes out as 0.
  const std::vector<Case> cases = {
      {1, 300, 200, 188, 189, 2000, 252},       // content 4 rows = 72 < 188
      {8, 300, 200, 198, 189, 2000, 252},       // 11 rows = 198
      {20, 300, 200, 414, 189, 2000, 252},      // 23 rows = 414
      {20, 300, 500, 488, 489, 2000, 252},
      {1, 2200, 200, 188, 189, 2152, 2152},     // text area wider than the extent
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lines << " lines, " << c.width << " x " << c.height);
    // The size is sent before the text is loaded and the bars are updated, since both ranges
    // depend on it.
    host.SendSize(c.width, c.height);
    LoadLines(c.lines);
    view.UpdateScrollBars(true, true);
    EXPECT_EQ(view.TextAreaHeight, c.height - 12);
    const TAEScrollInfo& v = host.Bars[AE_SB_VERT];
    EXPECT_EQ(v.Min, 0);
    EXPECT_EQ(v.Max, c.vMax);
    EXPECT_EQ(v.Page, static_cast<unsigned>(c.vPage));
    EXPECT_EQ(v.Pos, view.VertPos);
    EXPECT_EQ(v.TrackPos, view.VertPos);
    const TAEScrollInfo& h = host.Bars[AE_SB_HORZ];
    EXPECT_EQ(h.Min, 0);
    EXPECT_EQ(h.Max, c.hMax);
    EXPECT_EQ(h.Page, static_cast<unsigned>(c.hPage));
    EXPECT_EQ(h.Pos, view.HorzPos);
  }
}

TEST_F(AAEditMetricsTest, UpdateScrollBarsTouchesOnlyTheBarsAskedFor) {
  LoadLines(20);
  // Written directly, so that a recomputed TextAreaHeight shows: 200 - 30 = 170, and from it a
  // page of 171.
  view.TopMargin = 30;
  const int v = host.SetScrollInfoCalls[AE_SB_VERT];
  const int h = host.SetScrollInfoCalls[AE_SB_HORZ];
  view.UpdateScrollBars(false, false);
  EXPECT_EQ(view.TextAreaHeight, 170);  // recomputed in any case
  EXPECT_EQ(host.SetScrollInfoCalls[AE_SB_VERT], v);
  EXPECT_EQ(host.SetScrollInfoCalls[AE_SB_HORZ], h);
  view.UpdateScrollBars(true, false);
  EXPECT_EQ(host.SetScrollInfoCalls[AE_SB_VERT], v + 1);
  EXPECT_EQ(host.SetScrollInfoCalls[AE_SB_HORZ], h);
  EXPECT_EQ(host.Bars[AE_SB_VERT].Page, 171u);
  view.UpdateScrollBars(false, true);
  EXPECT_EQ(host.SetScrollInfoCalls[AE_SB_VERT], v + 1);
  EXPECT_EQ(host.SetScrollInfoCalls[AE_SB_HORZ], h + 1);
}

TEST_F(AAEditMetricsTest, SetVertPosClampsToTheContent) {
  struct Case {
    int lines, height, pos, expected;
  };
  // 20 lines: content (20 + 3) x 18 = 414, text area 188, last position 226.
  const std::vector<Case> cases = {
      {20, 200, -5, 0},        {20, 200, 0, 0},      {20, 200, 100, 100}, {20, 200, 226, 226},
      {20, 200, 227, 226},     {20, 200, INT_MAX, 226}, {1, 200, 100, 0},  // content 72 < 188
      {1, 84, 5, 0},           // content equal to the text area
      {1, 70, 5, 5},  {1, 70, 50, 14},  // text area 58: last position 72 - 58
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lines << " lines, height " << c.height << ", pos " << c.pos);
    host.SendSize(300, c.height);
    LoadLines(c.lines);
    view.SetVertPos(c.pos);
    EXPECT_EQ(view.VertPos, c.expected);
    // The bar must show the clamped position, not the one asked for.
    EXPECT_EQ(host.Bars[AE_SB_VERT].Pos, c.expected);
  }
}

TEST_F(AAEditMetricsTest, SetVertPosUpdatesTheCaretAndRepaintsTheTextAreaEvenWhenUnchanged) {
  LoadLines(40, u"abc");
  view.CaretCol = 2;
  view.CaretRow = 10;
  view.UpdateCaret(true);
  // A value that no computation here yields, so any write to RememberedX would show.
  view.RememberedX = 777;
  // The second round asks for the position already set. SetVertPos has no early exit, so the caret
  // event, the bar update and the repaint must all happen again; SetHorzPos behaves differently.
  for (int pos : {54, 54}) {
    SCOPED_TRACE(pos);
    moves.clear();
    const std::size_t from = host.Invalidated.size();
    const int scrollPos = host.SetScrollPosCalls[AE_SB_VERT];
    view.SetVertPos(pos);
    EXPECT_EQ(view.VertPos, 54);
    // 180 + 12 - 54 = 138 in client coordinates.
    EXPECT_EQ(view.CaretY, 10 * 18 + 12 - 54);
    EXPECT_EQ(view.CaretX, 12 + 48);
    EXPECT_EQ(view.RememberedX, 777);  // scrolling keeps the remembered x
    EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{2, 10}}));
    EXPECT_EQ(host.SetScrollPosCalls[AE_SB_VERT], scrollPos + 1);
    EXPECT_EQ(host.Bars[AE_SB_VERT].Pos, 54);
    // The rectangle starts at 12, below the ruler, which does not move when the text scrolls
    // vertically.
    EXPECT_EQ(PaintedSince(from), (std::vector<Rect>{{0, 12, 300, 200}}));
  }
  EXPECT_EQ(host.ErasingInvalidations, 0);
}

TEST_F(AAEditMetricsTest, SetHorzPosClampsToTheExtent) {
  // Last position: 2000 + 48 - 300.
  const std::vector<std::pair<int, int>> cases = {
      {-1, 0}, {10, 10}, {1748, 1748}, {1749, 1748}, {INT_MAX, 1748}, {INT_MIN, 0}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    view.SetHorzPos(c.first);
    EXPECT_EQ(view.HorzPos, c.second);
    EXPECT_EQ(host.Bars[AE_SB_HORZ].Pos, c.second);
  }
}

TEST_F(AAEditMetricsTest, SetHorzPosMovesCaretRulerAndBarOnlyWhenThePositionChanges) {
  LoadLines(3, u"abcdef");
  view.CaretCol = 3;
  view.CaretRow = 1;
  view.UpdateCaret(true);
  view.RememberedX = 777;
  moves.clear();
  std::size_t from = host.Invalidated.size();
  const int draws = RulerDraws();
  view.SetHorzPos(30);
  EXPECT_EQ(RulerDraws(), draws + 1);
  // The ruler's origin moves with the text, so it has to be redrawn, and the repaint covers the
  // whole client area instead of starting below the ruler.
  EXPECT_EQ(RulerOrigin(), 48 - 30);
  EXPECT_EQ(view.HorzPos, 30);
  EXPECT_EQ(view.CaretX, 18 + 48 - 30);
  EXPECT_EQ(view.RememberedX, 777);
  EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{3, 1}}));
  EXPECT_EQ(host.Bars[AE_SB_HORZ].Pos, 30);
  EXPECT_EQ(PaintedSince(from), (std::vector<Rect>{{0, 0, 300, 200}}));

  // The same position again, given directly or through the clamp: nothing.
  view.SetHorzPos(1748);
  ASSERT_EQ(view.HorzPos, 1748);
  // The comparison with the current position comes after the clamp: 1749 and 5000 both become 1748
  // and so count as unchanged, with no event, repaint or bar update.
  for (int pos : {1748, 1749, 5000}) {
    SCOPED_TRACE(pos);
    moves.clear();
    from = host.Invalidated.size();
    const int scrollPos = host.SetScrollPosCalls[AE_SB_HORZ];
    const int drawsBefore = RulerDraws();
    view.SetHorzPos(pos);
    EXPECT_EQ(view.HorzPos, 1748);
    EXPECT_EQ(RulerDraws(), drawsBefore);
    EXPECT_TRUE(moves.empty());
    EXPECT_EQ(host.Invalidated.size(), from);
    EXPECT_EQ(host.SetScrollPosCalls[AE_SB_HORZ], scrollPos);
  }
}

TEST_F(AAEditMetricsTest, ClampScrollPosBringsBothPositionsBackIntoRange) {
  LoadLines(40);
  view.SetVertPos(500);
  view.SetHorzPos(1700);
  // The fields are written directly to get past the clamping setters, as if the range had shrunk
  // under the old positions.
  view.VertPos = 100000;
  view.HorzPos = 100000;
  view.ClampScrollPos();
  EXPECT_EQ(view.VertPos, 43 * 18 - 188);
  EXPECT_EQ(view.HorzPos, 1748);
}

// --- Scroll messages ---------------------------------------------------------

struct ScrollCase {
  const char* name;
  // Laid out as in WM_VSCROLL and WM_HSCROLL: the low word is the scroll code, the high word a
  // 16-bit thumb position.
  std::uintptr_t wParam;
  int expected;  // -1: the message does nothing
};

// Packs two 16-bit words. Each value is cut to 16 bits first, so a negative one does not spill its
// sign into the other word: Code(-1) is 0xFFFF, and a wheel delta of -120 becomes 0xFF88 in the
// high word.
std::uintptr_t Code(int code, int high = 0) {
  return (static_cast<std::uintptr_t>(static_cast<std::uint16_t>(high)) << 16) | static_cast<std::uint16_t>(code);
}

TEST_F(AAEditMetricsTest, VerticalScrollCodes) {
  LoadLines(40);  // content 43 x 18 = 774, last position 586
  // A line step moves by one pixel, not by one row, and a page by the text area of 188: 100 + 188
  // = 288, while 100 - 188 is clamped to 0. For the thumb codes the position comes from the bar's
  // TrackPos of 150; the 999 in the high word is ignored.
  const std::vector<ScrollCase> cases = {
      {"line up", Code(AE_SB_LINEUP), 99},
      {"line down", Code(AE_SB_LINEDOWN), 101},
      {"line down, high word set", Code(AE_SB_LINEDOWN, 1), 101},
      {"page up", Code(AE_SB_PAGEUP), 0},
      {"page down", Code(AE_SB_PAGEDOWN), 288},
      {"thumb position", Code(AE_SB_THUMBPOSITION, 999), 150},
      {"thumb track", Code(AE_SB_THUMBTRACK, 999), 150},
      {"top", Code(AE_SB_TOP), 0},
      {"bottom", Code(AE_SB_BOTTOM), 586},
      {"end scroll", Code(8), -1},
      {"negative code", Code(-1), -1},
      {"negative low word", 0x8001, -1},
  };
  for (const ScrollCase& c : cases) {
    SCOPED_TRACE(c.name);
    view.SetVertPos(100);
    // Set after SetVertPos, because updating the bar may write TrackPos as well.
    host.Bars[AE_SB_VERT].TrackPos = 150;
    const std::size_t from = host.Invalidated.size();
    moves.clear();
    TAEMessage m;
    m.Msg = AE_WM_VSCROLL;
    m.WParam = c.wParam;
    // A value other than 0, so the check below proves that Dispatch writes the result, for ignored
    // codes too.
    m.Result = 5;
    view.Dispatch(m);
    EXPECT_EQ(m.Result, 0);
    // An unknown code must leave everything alone. Setting the same position again would not do,
    // since SetVertPos repaints and fires the caret event even then.
    if (c.expected < 0) {
      EXPECT_EQ(view.VertPos, 100);
      EXPECT_EQ(host.Invalidated.size(), from);
      EXPECT_TRUE(moves.empty());
    } else {
      EXPECT_EQ(view.VertPos, c.expected);
      EXPECT_EQ(host.Bars[AE_SB_VERT].Pos, c.expected);
    }
  }
}

TEST_F(AAEditMetricsTest, ScrollingToTheBottomOfAShortTextStaysAtTheTop) {
  LoadLines(3);  // 6 rows of 18 fit into the text area of 188
  // Each of the three ways to scroll down has to pass through the same clamp, whose last position
  // is 0 here.
  host.Send(AE_WM_VSCROLL, Code(AE_SB_BOTTOM));
  EXPECT_EQ(view.VertPos, 0);
  host.Send(AE_WM_VSCROLL, Code(AE_SB_PAGEDOWN));
  EXPECT_EQ(view.VertPos, 0);
  host.Send(AE_WM_MOUSEWHEEL, Code(0, -120));
  EXPECT_EQ(view.VertPos, 0);
}

TEST_F(AAEditMetricsTest, HorizontalScrollCodes) {
  LoadLines(3);
  // Paging uses the client width of 300, so 100 + 300 = 400, although the bar's own page is 252.
  // The vertical code names serve for both directions: "up" is left and "down" is right.
  const std::vector<ScrollCase> cases = {
      {"line left", Code(AE_SB_LINEUP), 99},
      {"line right", Code(AE_SB_LINEDOWN), 101},
      {"page left", Code(AE_SB_PAGEUP), 0},           // by the whole client width
      {"page right", Code(AE_SB_PAGEDOWN), 400},
      {"thumb position", Code(AE_SB_THUMBPOSITION, 999), 150},
      {"thumb track", Code(AE_SB_THUMBTRACK, 999), 150},
      {"left", Code(AE_SB_TOP), 0},
      {"right", Code(AE_SB_BOTTOM), 1748},
      {"end scroll", Code(8), -1},
      {"negative code", Code(-2), -1},
  };
  for (const ScrollCase& c : cases) {
    SCOPED_TRACE(c.name);
    view.SetHorzPos(100);
    // Set after SetHorzPos for the same reason as in the vertical test. The thumb cases must end
    // at 150, not at 999.
    host.Bars[AE_SB_HORZ].TrackPos = 150;
    const std::size_t from = host.Invalidated.size();
    TAEMessage m;
    m.Msg = AE_WM_HSCROLL;
    m.WParam = c.wParam;
    m.Result = 5;
    view.Dispatch(m);
    EXPECT_EQ(m.Result, 0);
    if (c.expected < 0) {
      EXPECT_EQ(view.HorzPos, 100);
      EXPECT_EQ(host.Invalidated.size(), from);
    } else {
      EXPECT_EQ(view.HorzPos, c.expected);
    }
  }
}

TEST_F(AAEditMetricsTest, WheelScrollsWheelScrollRowsWhateverTheDelta) {
  LoadLines(40);
  view.CaretCol = 2;
  view.CaretRow = 3;
  view.UpdateCaret(true);
  struct Case {
    int delta, wheelScroll, expected;
  };
  // The size of the delta does not count, just whether it is negative: -1 scrolls as far as -120,
  // and 0 counts as upwards. Three rows are 54 pixels, so 100 becomes 154 or 46; ten rows up would
  // be 100 - 180 and stop at 0.
  const std::vector<Case> cases = {
      {-120, 3, 154}, {120, 3, 46}, {-1, 3, 154}, {360, 3, 46}, {0, 3, 46}, {-120, 1, 118}, {120, 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "delta " << c.delta << " wheel " << c.wheelScroll);
    view.SetWheelScroll(c.wheelScroll);
    view.SetVertPos(100);
    moves.clear();
    TAEMessage m;
    m.Msg = AE_WM_MOUSEWHEEL;
    m.WParam = Code(0, c.delta);
    // The high word is y (50) and the low word x (60).
    m.LParam = (50 << 16) | 60;
    m.Result = 5;
    view.Dispatch(m);
    EXPECT_EQ(m.Result, 0);
    EXPECT_EQ(view.VertPos, c.expected);
    // The caret event fires with the caret where it was.
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back(), std::make_pair(2, 3));
  }
}

TEST_F(AAEditMetricsTest, WheelScrollsEvenWhenAHandlerTookTheMessage) {
  LoadLines(40);
  int deltaSeen = 0;
  int downEvents = 0;
  view.OnMouseWheel = [&](TCustomAAEdit&, int delta, TAEPoint, bool& handled) {
    // Setting `handled` keeps OnMouseWheelDown from firing but does not stop the view's own
    // scrolling: the position still moves by three rows, from 100 to 154.
    deltaSeen = delta;
    handled = true;
  };
  view.OnMouseWheelDown = [&](TCustomAAEdit&, TAEPoint, bool&) { ++downEvents; };
  view.SetVertPos(100);
  host.Send(AE_WM_MOUSEWHEEL, Code(0, -120), (50 << 16) | 60);
  EXPECT_EQ(deltaSeen, -120);
  EXPECT_EQ(downEvents, 0);
  EXPECT_EQ(view.VertPos, 154);
}

TEST_F(AAEditMetricsTest, SizeMessageTakesTheClientSizeAndReclamps) {
  LoadLines(40);
  // Both positions start at their last value, so enlarging the window must pull both of them back.
  view.SetVertPos(586);
  view.SetHorzPos(1748);
  const std::size_t from = host.Invalidated.size();
  const int draws = RulerDraws();
  TAEMessage m;
  m.Msg = AE_WM_SIZE;
  // WM_SIZE carries the height in the high word and the width in the low word. The host's own size
  // is set to match below, so the message and the window agree.
  m.LParam = (500 << 16) | 400;
  m.Result = 5;
  host.ClientWidth = 400;
  host.ClientHeight = 500;
  view.Dispatch(m);
  EXPECT_EQ(m.Result, 0);
  EXPECT_EQ(view.ClientWidth, 400);
  EXPECT_EQ(view.ClientHeight, 500);
  EXPECT_EQ(view.Ruler().Width(), 400);
  EXPECT_GT(RulerDraws(), draws);
  EXPECT_EQ(view.TextAreaHeight, 488);
  EXPECT_EQ(host.Bars[AE_SB_VERT].Max, 774);
  EXPECT_EQ(host.Bars[AE_SB_VERT].Page, 489u);
  EXPECT_EQ(host.Bars[AE_SB_HORZ].Page, 352u);
  // The larger area moves the last positions to 774 - 488 = 286 and 2048 - 400 = 1648.
  EXPECT_EQ(view.VertPos, 774 - 488);
  EXPECT_EQ(view.HorzPos, 2000 + 48 - 400);
  EXPECT_EQ(host.Bars[AE_SB_HORZ].Pos, 2000 + 48 - 400);
  const std::vector<Rect> painted = PaintedSince(from);
  ASSERT_FALSE(painted.empty());
  // Other repaints may come before it, but the last one has to cover the client area at its new
  // size.
  EXPECT_EQ(painted.back(), (Rect{0, 0, 400, 500}));
}

// --- Caret -----------------------------------------------------------------

TEST_F(AAEditMetricsTest, ScrollToCaretBringsTheCaretIntoViewWithRoomAroundIt) {
  LoadLines(40, Repeat(u"a", 350));  // rows 2100 dots wide
  struct Case {
    const char* name;
    int vert, horz, col, row;
    int expectVert, expectHorz;
  };
  // A caret below client y 164 is brought up to 164, which leaves 36 pixels (two rows) to the
  // bottom edge: row 9 is at 174 and scrolls by 10. A row above the view goes to the top of the
  // text area. To the right the limit is 300 - 30 = 270, and column 38 at 276 scrolls by 6. On the
  // left 30 dots stay free. Column 350 would need 2148 - 270 = 1878 and is clamped to 1748.
  const std::vector<Case> cases = {
      {"row below the view", 0, 0, 0, 30, 540 + 12 - 164, 0},
      {"row above the view", 388, 0, 0, 2, 36, 0},
      {"last row that fits", 0, 0, 0, 8, 0, 0},
      {"first row that does not", 0, 0, 0, 9, 10, 0},
      {"right of the view", 0, 0, 100, 0, 0, 648 - 270},
      {"left of the view", 0, 378, 10, 0, 0, 30},
      {"just inside on the right", 0, 0, 37, 0, 0, 0},
      {"just outside on the right", 0, 0, 38, 0, 0, 6},
      {"beyond the extent", 0, 0, 350, 0, 0, 1748},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view.SetVertPos(c.vert);
    view.SetHorzPos(c.horz);
    view.CaretCol = c.col;
    view.CaretRow = c.row;
    // CaretCol and CaretRow are set as plain fields, so the pixel position has to be brought up to
    // date before the view can scroll to it.
    view.UpdateCaret(true);
    view.ScrollToCaret();
    EXPECT_EQ(view.VertPos, c.expectVert);
    EXPECT_EQ(view.HorzPos, c.expectHorz);
  }
}

TEST_F(AAEditMetricsTest, UpdateCaretPlacesTheSystemCaretOnlyWithTheFocus) {
  view.SetText(u"abc\r\n\u3044\u3044x");
  view.SetHorzPos(5);
  view.CaretCol = 2;
  view.CaretRow = 1;
  view.RememberedX = 777;
  moves.clear();
  // With false the remembered x is kept, as vertical caret moves and scrolling need it; with true
  // it is replaced. The event and the IME position do not depend on the focus, the system caret
  // does.
  view.UpdateCaret(false);
  EXPECT_EQ(view.CaretX, 24 + 48 - 5);
  EXPECT_EQ(view.CaretY, 18 + 12);
  EXPECT_EQ(view.RememberedX, 777);
  EXPECT_EQ(host.CreateCaretCalls, 0);
  EXPECT_FALSE(host.CaretExists);
  EXPECT_EQ(P(host.ImePos), std::make_pair(67, 30));
  EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{2, 1}}));

  view.UpdateCaret(true);
  // The remembered x is a document coordinate, without margin and scroll position: 24, whereas
  // CaretX is 24 + 48 - 5 = 67.
  EXPECT_EQ(view.RememberedX, 24);

  host.HasFocus = true;  // without the message: UpdateCaret asks the window
  view.CaretCol = 3;
  view.UpdateCaret(true);
  EXPECT_EQ(host.CaretWidth, 2);
  // The caret is as tall as a character (16), not as a row (18).
  EXPECT_EQ(host.CaretHeight, 16);
  EXPECT_EQ(P(host.CaretPos), std::make_pair(30 + 48 - 5, 30));
  EXPECT_TRUE(host.CaretShown);
  EXPECT_EQ(view.RememberedX, 30);
}

TEST_F(AAEditMetricsTest, UpdateCaretFiresNothingWhenDisabledOrWithoutLines) {
  LoadLines(2, u"ab");
  host.Focus(true);
  view.CaretEnabled = false;
  // Taken after the focus was given, since gaining it already creates a caret.
  const int created = host.CreateCaretCalls;
  moves.clear();
  view.CaretCol = 1;
  view.UpdateCaret(true);
  EXPECT_TRUE(moves.empty());
  EXPECT_EQ(host.CreateCaretCalls, created);
  EXPECT_EQ(view.CaretX, 6 + 48);  // the position is still computed

  view.CaretEnabled = true;
  // With no lines there is no row for the caret to be on, so no event may report one, even though
  // the caret is enabled again.
  view.Lines().Clear();
  view.CaretCol = 0;
  view.UpdateCaret(true);
  EXPECT_TRUE(moves.empty());
}

TEST_F(AAEditMetricsTest, FocusMessagesCreateAndDestroyTheCaret) {
  view.SetText(u"abcd\r\nef");
  view.CaretCol = 1;
  view.CaretRow = 1;
  view.RememberedX = 777;
  // The flag must be set before the message is sent, because UpdateCaret asks the window for the
  // focus and would otherwise create no caret.
  host.HasFocus = true;
  EXPECT_EQ(host.Send(AE_WM_SETFOCUS, 0x1234), 0);
  EXPECT_TRUE(host.CaretExists);
  EXPECT_TRUE(host.CaretShown);
  EXPECT_EQ(host.CaretWidth, 2);
  EXPECT_EQ(host.CaretHeight, 16);
  EXPECT_EQ(P(host.CaretPos), std::make_pair(6 + 48, 18 + 12));
  // Gaining the focus also replaces the remembered x, here with the width of "e".
  EXPECT_EQ(view.RememberedX, 6);

  host.HasFocus = false;
  EXPECT_EQ(host.Send(AE_WM_KILLFOCUS), 0);
  EXPECT_FALSE(host.CaretExists);
  EXPECT_FALSE(host.CaretShown);
}

// --- Invalidation and refresh -------------------------------------------------

TEST_F(AAEditMetricsTest, InvalidationRectangles) {
  LoadLines(40);
  view.SetVertPos(20);
  struct Case {
    const char* name;
    std::function<void()> call;
    Rect rect;
  };
  // InvalidateBand takes top and bottom, while InvalidateLines takes the first row and a count:
  // three rows from row 2 give 36 + 12 - 20 = 28 and a height of 54. The rectangle is not clipped,
  // so row 0 begins at -8, above the window, when scrolled by 20.
  const std::vector<Case> cases = {
      {"ruler", [&] { view.InvalidateRuler(); }, {0, 0, 300, 12}},
      {"band", [&] { view.InvalidateBand(10, 20); }, {0, 10, 300, 20}},
      {"lines 2..4", [&] { view.InvalidateLines(2, 3); }, {0, 36 + 12 - 20, 300, 36 + 12 - 20 + 54}},
      {"line 0", [&] { view.InvalidateLines(0, 1); }, {0, -8, 300, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t from = host.Invalidated.size();
    c.call();
    EXPECT_EQ(PaintedSince(from), (std::vector<Rect>{c.rect}));
  }
  view.SetShowRuler(false);
  const std::size_t from = host.Invalidated.size();
  view.InvalidateRuler();
  // Without the ruler the strip is as high as the remaining top margin of 4.
  EXPECT_EQ(PaintedSince(from), (std::vector<Rect>{{0, 0, 300, 4}}));
  EXPECT_EQ(host.ErasingInvalidations, 0);
}

TEST_F(AAEditMetricsTest, MarkLinesDirtyMarksEveryLine) {
  LoadLines(5, u"a b");
  // Asking for a position tokenises the row and clears Dirty; otherwise the lines might still be
  // dirty from loading and the final check would prove nothing.
  for (int row = 0; row < 5; ++row) view.ColToX(1, row);
  for (int row = 0; row < 5; ++row) ASSERT_FALSE(view.Lines().Get(row).Dirty);
  view.MarkLinesDirty();
  for (int row = 0; row < 5; ++row) EXPECT_TRUE(view.Lines().Get(row).Dirty) << row;
}

TEST_F(AAEditMetricsTest, RefreshViewMeasuresCollapsesMarksDirtyAndRepaints) {
  LoadLines(10, u"abc");
  view.CaretCol = 2;
  view.CaretRow = 4;
  // A box selection is made so that the refresh has something to collapse. Afterwards the kind is
  // normal and both ends are at the caret (2, 4), not at a corner of the box.
  view.SetBoxSel(5, 1, 30, 6, true);
  view.NormalizeSelection();
  for (int row = 0; row < 10; ++row) view.ColToX(1, row);
  // Neither change takes effect by itself: the new line height of 20 + 4 = 24 is worked out when
  // RefreshView measures again.
  view.LineSpacing = 4;
  host.CharPixels = 20;
  view.RememberedX = 777;
  const std::size_t from = host.Invalidated.size();
  const int draws = RulerDraws();
  moves.clear();

  view.RefreshView();

  EXPECT_GT(RulerDraws(), draws);
  EXPECT_EQ(view.CharHeight, 20);
  EXPECT_EQ(view.LineHeight, 24);
  EXPECT_EQ(view.SelKind, askNormal);
  EXPECT_EQ(P(view.SelAnchor), std::make_pair(2, 4));
  EXPECT_EQ(P(view.SelActive), std::make_pair(2, 4));
  EXPECT_FALSE(view.SelExists);
  EXPECT_EQ(view.CaretY, 4 * 24 + 12);
  EXPECT_EQ(view.RememberedX, 12);
  // (10 + 3) rows of 24 make 312, so the bar's range is computed with the new line height, after
  // measuring.
  EXPECT_EQ(host.Bars[AE_SB_VERT].Max, 13 * 24);
  EXPECT_FALSE(moves.empty());
  // Row 4 must be dirty as well, though it is the caret's row; measuring a line clears the flag,
  // so the marking must not be followed by such a measurement.
  for (int row = 0; row < 10; ++row) EXPECT_TRUE(view.Lines().Get(row).Dirty) << row;
  const std::vector<Rect> painted = PaintedSince(from);
  ASSERT_FALSE(painted.empty());
  EXPECT_EQ(painted.back(), (Rect{0, 0, 300, 200}));
}

TEST_F(AAEditMetricsTest, RefreshViewAppliesTheReferenceSwitchesToTheGeometry) {
  view.SetText(u"a&amp;b");
  EXPECT_EQ(view.XToCol(10, 0), 6);
  view.SetShowExHtmlStr(false);
  // Changing the switch does not mark the line dirty, so the reference still counts as one
  // character from 6 to 12 and x 10 is past its middle.
  EXPECT_EQ(view.XToCol(10, 0), 6);  // still tokenised with the old setting
  view.RefreshView();
  // Now each typed character is 6 wide: "&" ends at 12 with its middle at 9, so x 10 lands behind
  // it, at column 2. The whole line is 7 * 6 = 42 dots.
  EXPECT_EQ(view.XToCol(10, 0), 2);
  EXPECT_EQ(view.ColToX(7, 0), 42);
}

}  // namespace

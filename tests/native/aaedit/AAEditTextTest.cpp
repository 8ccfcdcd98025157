// Tests of loading and exporting the view's text: the split rule shared by
// SplitText and SetText, what a load resets, and the export of whole text,
// line ranges and each kind of selection.
//
// Widths come from the fake window's board-font table: ASCII 6 dots ("W"
// 10), "い" 12; the window is 300 x 200 pixels.
#include "AAEdit.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "AETestSystemServices.h"
#include "AETestWindowHost.h"

namespace {

using namespace aaedit;
using aaedit_test::TTestWindowHost;

using Pos = std::pair<int, int>;
using Lines = std::vector<std::u16string>;
// Turns a point into a pair, which has the equality and the printing that the comparisons below
// rely on.
Pos P(const TAEPoint& p) { return {p.X, p.Y}; }

// Builds a text from single code units. The length comes from the list and not from a terminator,
// so a NUL inside is kept.
std::u16string U(std::initializer_list<char16_t> units) { return std::u16string(units); }

// For the empty text, lines is empty. That is what SplitText gives, while the SetText test maps it
// to one empty line.
struct SplitCase {
  const char* name;
  std::u16string text;
  Lines lines;
};

// The split rule: CR, LF and CR LF each end a line; a leading U+00FE U+00FF
// is dropped; a non-empty text has one line more than line breaks.
std::vector<SplitCase> SplitCases() {
  // CR LF LF is one pair followed by a lone LF, so two breaks and three lines. The FE FF mark is
  // dropped only as a complete pair in that order at the very start, and what follows is then
  // split as usual: FE FF CR LF x gives an empty line and "x".
  return {
      {"empty", u"", {}},
      {"one line", u"a", {u"a"}},
      {"CR LF at the end", u"a\r\n", {u"a", u""}},
      {"CR LF alone", u"\r\n", {u"", u""}},
      {"all three terminators", u"a\rb\nc\r\nd", {u"a", u"b", u"c", u"d"}},
      {"CR CR", u"\r\r", {u"", u"", u""}},
      {"LF CR is no pair", u"\n\r", {u"", u"", u""}},
      {"CR LF LF", u"\r\n\n", {u"", u"", u""}},
      {"empty line between", u"a\n\nb", {u"a", u"", u"b"}},
      {"CR at the end", u"ab\r", {u"ab", u""}},
      {"leading FE FF dropped", U({0xFE, 0xFF, u'a', u'b'}), {u"ab"}},
      {"FE FF alone", U({0xFE, 0xFF}), {u""}},
      {"FE FF then CR LF", U({0xFE, 0xFF, u'\r', u'\n', u'x'}), {u"", u"x"}},
      {"FF FE kept", U({0xFF, 0xFE, u'a'}), {U({0xFF, 0xFE, u'a'})}},
      {"FE alone kept", U({0xFE, u'a'}), {U({0xFE, u'a'})}},
      {"FE FF not at the start kept", U({u'a', 0xFE, 0xFF}), {U({u'a', 0xFE, 0xFF})}},
      {"FEFF kept", U({0xFEFF, u'a', u'\n', 0xFEFF}), {U({0xFEFF, u'a'}), U({0xFEFF})}},
      {"NUL kept", U({u'a', 0, u'b'}), {U({u'a', 0, u'b'})}},
      {"tabs and spaces kept", u" \ta \t", {u" \ta \t"}},
  };
}

Lines StoreLines(const TAEStrings& store) {
  Lines out;
  for (int i = 0; i < store.Count(); ++i) out.push_back(store.Get(i).Text);
  return out;
}

TEST(AAEditSplitTextTest, SplitsByTheSplitRule) {
  for (const SplitCase& c : SplitCases()) {
    SCOPED_TRACE(c.name);
    TAEStrList list;
    // The leftover entry must be gone afterwards, also for the empty text, where the list has to
    // end up with no entries.
    list.Add(u"left over");
    EXPECT_TRUE(SplitText(list, c.text));
    Lines got;
    for (int i = 0; i < list.Count(); ++i) got.push_back(list.Get(i).Text);
    EXPECT_EQ(got, c.lines);
  }
}

// The members are destroyed in reverse order, so host goes before view and view before services.
// Keep services declared before view, and view before host, since each is built from the one
// before it.
class AAEditTextTest : public ::testing::Test {
protected:
  AAEditTextTest() {
    // The host is opened before the handlers are set, so events of the opening itself are not
    // recorded.
    host.Open();
    view.OnMoveCaret = [this](TCustomAAEdit&, int col, int row) { moves.emplace_back(col, row); };
    view.OnChangeModified = [this](TCustomAAEdit&) { ++modifiedEvents; };
    view.OnChangeText = [this](TCustomAAEdit&) { ++textEvents; };
  }
  // Detaches the view while the host still exists; the host member is destroyed before the view,
  // which would otherwise be left holding a pointer to it.
  ~AAEditTextTest() override { view.SetHost(nullptr); }

  aaedit_test::TTestSystemServices services;
  TCustomAAEdit view{services};
  TTestWindowHost host{view, 300, 200};
  std::vector<Pos> moves;
  int modifiedEvents = 0;
  int textEvents = 0;
};

TEST_F(AAEditTextTest, SetTextSplitsByTheSplitRuleAndKeepsOneLineForEmptyText) {
  for (const SplitCase& c : SplitCases()) {
    SCOPED_TRACE(c.name);
    // One view is loaded again for each case, so a line surviving from the previous case would
    // show up in the comparison.
    view.SetText(c.text);
    const Lines expected = c.lines.empty() ? Lines{u""} : c.lines;
    EXPECT_EQ(StoreLines(view.Lines()), expected);
    // A load leaves its lines Dirty, so tokenising them is a separate, later step.
    for (int i = 0; i < view.Lines().Count(); ++i) EXPECT_TRUE(view.Lines().Get(i).Dirty) << i;
  }
}

TEST_F(AAEditTextTest, SetTextResetsTheDocumentState) {
  // Thirty line breaks give 31 rows, or 558 pixels at 18 each. That is well over the visible 188,
  // so a vertical position of 100 is a real scroll state to reset.
  std::u16string text;
  for (int i = 0; i < 30; ++i) text += u"some text of a line\r\n";
  view.SetText(text);
  view.SetVertPos(100);
  view.SetHorzPos(50);
  view.CaretRow = 10;
  view.CaretCol = 4;
  view.SetBoxSel(10, 3, 40, 12, true);
  view.NormalizeSelection();
  view.SetModified(true);
  view.SetShowLink(false);
  view.Keywords()[2].Add(u"kept");
  // The setup itself can fire events, so the records are emptied here and what remains comes from
  // the load alone.
  modifiedEvents = 0;
  moves.clear();
  // Remembering the count lets the later check prove that the last rectangle was added by this
  // load and not by the setup.
  const std::size_t from = host.Invalidated.size();

  view.SetText(u"x\r\ny\r\nz");

  EXPECT_EQ(StoreLines(view.Lines()), (Lines{u"x", u"y", u"z"}));
  EXPECT_EQ(view.CaretRow, 0);
  EXPECT_EQ(view.CaretCol, 0);
  EXPECT_EQ(view.VertPos, 0);
  EXPECT_EQ(view.HorzPos, 0);
  EXPECT_EQ(host.Bars[AE_SB_VERT].Pos, 0);
  EXPECT_EQ(host.Bars[AE_SB_HORZ].Pos, 0);
  EXPECT_EQ(host.Bars[AE_SB_VERT].Max, 188);  // 6 rows of 18 fit into 188
  EXPECT_EQ(view.SelKind, askNormal);
  EXPECT_EQ(P(view.SelAnchor), Pos(0, 0));
  EXPECT_EQ(P(view.SelActive), Pos(0, 0));
  EXPECT_EQ(P(view.SelStart), Pos(0, 0));
  EXPECT_EQ(P(view.SelEnd), Pos(0, 0));
  EXPECT_FALSE(view.SelExists);
  EXPECT_FALSE(view.Modified());
  // Modified goes from true to false, which is a change and fires once. Replacing the text by a
  // load does not count as a text change, so OnChangeText stays silent.
  EXPECT_EQ(modifiedEvents, 1);
  EXPECT_EQ(textEvents, 0);
  EXPECT_EQ(view.RememberedX, 0);
  // With both scroll positions at 0, column 0 of row 0 is drawn 48 pixels in and 12 down. The same
  // 12 taken from the window height of 200 leaves the 188 above.
  EXPECT_EQ(view.CaretX, 48);
  EXPECT_EQ(view.CaretY, 12);
  // The caret event of the end of the load; the store is empty while the
  // selection is collapsed, so that step fires none.
  EXPECT_EQ(moves, (std::vector<Pos>{{0, 0}}));
  ASSERT_GT(host.Invalidated.size(), from);
  const TAERect& last = host.Invalidated.back();
  // The last invalidated rectangle is the whole 300 x 200 window, since no part of the old picture
  // can be kept.
  EXPECT_EQ((std::array<int, 4>{last.Left, last.Top, last.Right, last.Bottom}), (std::array<int, 4>{0, 0, 300, 200}));
  // Settings and keywords survive.
  EXPECT_FALSE(view.ShowLink());
  ASSERT_EQ(view.Keywords()[2].Count(), 1);
  EXPECT_EQ(view.Keywords()[2].Get(0).Text, u"kept");
}

TEST_F(AAEditTextTest, SetTextWithoutModifiedFiresNoModifiedEvent) {
  view.SetText(u"a");
  // The second load replaces existing text, yet Modified was false before and after, so there is
  // no change to report.
  view.SetText(u"b");
  EXPECT_EQ(modifiedEvents, 0);
  EXPECT_EQ(textEvents, 0);
}

// A load has two halves. ResetDocument empties the store and zeroes the view's state but leaves
// the scroll bars and the caret event alone; FinishDocument then makes sure there is a line,
// updates the bars and reports the caret. Lines belong in between, and here none are added.
TEST_F(AAEditTextTest, ResetDocumentEmptiesTheStoreAndFinishDocumentAddsOneLine) {
  std::u16string text;
  for (int i = 0; i < 30; ++i) text += u"line\r\n";
  view.SetText(text);
  view.SetVertPos(100);
  view.SetHorzPos(50);
  view.CaretRow = 7;
  view.CaretCol = 2;
  view.SetLineSel(1, 5);
  view.NormalizeSelection();
  view.SetModified(true);
  modifiedEvents = 0;
  moves.clear();
  // The calls are counted as well as the position, so a call that happens to set the same value
  // would be noticed too.
  const int vertInfos = host.SetScrollInfoCalls[AE_SB_VERT];
  const int vertPos = host.SetScrollPosCalls[AE_SB_VERT];

  view.ResetDocument();

  // Between the two calls the store has no line at all, so row 0 does not exist although CaretRow
  // is 0.
  EXPECT_EQ(view.Lines().Count(), 0);
  EXPECT_EQ(view.VertPos, 0);
  EXPECT_EQ(view.HorzPos, 0);
  EXPECT_EQ(view.CaretRow, 0);
  EXPECT_EQ(view.CaretCol, 0);
  EXPECT_EQ(view.SelKind, askNormal);
  EXPECT_EQ(P(view.SelAnchor), Pos(0, 0));
  EXPECT_EQ(P(view.SelActive), Pos(0, 0));
  EXPECT_FALSE(view.Modified());
  EXPECT_EQ(modifiedEvents, 1);
  EXPECT_TRUE(moves.empty());
  // The scroll bars are not touched yet.
  EXPECT_EQ(host.SetScrollInfoCalls[AE_SB_VERT], vertInfos);
  EXPECT_EQ(host.SetScrollPosCalls[AE_SB_VERT], vertPos);
  // The bar still shows 100 while VertPos is already 0; the two agree again only after
  // FinishDocument.
  EXPECT_EQ(host.Bars[AE_SB_VERT].Pos, 100);

  view.FinishDocument();

  // The store was still empty, so one empty line is added. GetAllText then returns an empty text,
  // as a single last row has no line end.
  EXPECT_EQ(StoreLines(view.Lines()), (Lines{u""}));
  EXPECT_EQ(host.Bars[AE_SB_VERT].Pos, 0);
  EXPECT_EQ(host.Bars[AE_SB_HORZ].Pos, 0);
  EXPECT_EQ(moves, (std::vector<Pos>{{0, 0}}));
  EXPECT_EQ(view.GetAllText(), u"");
}

// --- Export ------------------------------------------------------------------

TEST_F(AAEditTextTest, GetLinesTextEndsEveryRowButTheStoresLastWithCrLf) {
  view.SetText(u"one\r\ntwo\r\nthree");
  struct Case {
    int first, last;
    std::u16string text;
  };
  // The line end depends on whether a row is the last of the store, not the last of the range:
  // 0..1 ends with CR LF, 0..2 does not. A range whose first row is after its last gives an empty
  // text and no error.
  const std::vector<Case> cases = {
      {0, 0, u"one\r\n"},         {2, 2, u"three"},           {0, 2, u"one\r\ntwo\r\nthree"},
      {0, 1, u"one\r\ntwo\r\n"},  {1, 2, u"two\r\nthree"},    {1, 0, u""},
      {2, 1, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << ".." << c.last);
    EXPECT_EQ(view.GetLinesText(c.first, c.last), c.text);
  }
  EXPECT_EQ(view.GetAllText(), u"one\r\ntwo\r\nthree");
}

TEST_F(AAEditTextTest, GetLinesTextRaisesTheIndexErrorForRowsOutsideTheStore) {
  view.SetText(u"one\r\ntwo\r\nthree");
  // One valid row in the range does not help: a single row outside the store makes the whole call
  // throw.
  EXPECT_THROW(view.GetLinesText(0, 3), EAEListError);
  EXPECT_THROW(view.GetLinesText(-1, 0), EAEListError);
}

TEST_F(AAEditTextTest, GetLinesTextOfAnEmptyStoreIsEmpty) {
  // Clearing through Lines() bypasses the one line that SetText guarantees. Row 0 is then outside
  // the store, yet the range 0..0 gives an empty text where other missing rows throw.
  view.Lines().Clear();
  EXPECT_EQ(view.GetLinesText(0, 0), u"");
  EXPECT_EQ(view.GetAllText(), u"");
  EXPECT_EQ(view.GetBoxText(0, 0), u"");
}

TEST_F(AAEditTextTest, GetAllTextGivesBackWhatWasLoaded) {
  // These texts use only CR LF as line end and do not start with U+00FE U+00FF, because other
  // terminators and that mark are not restored by an export. U+FEFF is ordinary text and comes
  // back.
  const std::vector<std::u16string> texts = {
      u"",       u"a",         u"a\r\n",        u"\r\n",  u"a\r\nb\r\n\r\nc",
      u"\t x  ", u"&amp;>>12", U({0xFEFF, u'a'}),
  };
  for (const std::u16string& text : texts) {
    SCOPED_TRACE(testing::Message() << text.size());
    view.SetText(text);
    EXPECT_EQ(view.GetAllText(), text);
  }
  // Line ends come back as CR LF whatever they were.
  view.SetText(u"a\rb\nc\n\r");
  // LF CR counts as two breaks, so there are four in all: the lines are a, b, c and two empty
  // ones, and the export has four CR LF pairs.
  EXPECT_EQ(view.GetAllText(), u"a\r\nb\r\nc\r\n\r\n");
}

TEST_F(AAEditTextTest, GetSelTextOfANormalSelection) {
  view.SetText(u"abc\r\ndefg\r\nhij\r\nklm");
  struct Case {
    Pos anchor, active;
    std::u16string text;
  };
  // Points are column and row, and the end column is excluded: 1 to 3 in "abc" gives "bc". From
  // the end of one row to the start of the next only the line break is selected. Swapping anchor
  // and active gives the same text.
  const std::vector<Case> cases = {
      {{1, 0}, {3, 0}, u"bc"},
      {{3, 0}, {1, 0}, u"bc"},
      {{2, 1}, {2, 1}, u""},
      {{0, 1}, {4, 1}, u"defg"},
      {{2, 0}, {1, 1}, u"c\r\nd"},
      {{1, 1}, {2, 0}, u"c\r\nd"},
      {{1, 0}, {2, 3}, u"bc\r\ndefg\r\nhij\r\nkl"},
      {{3, 0}, {0, 1}, u"\r\n"},
      {{0, 0}, {3, 3}, u"abc\r\ndefg\r\nhij\r\nklm"},
      {{3, 2}, {0, 3}, u"\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.anchor.first << "," << c.anchor.second << " -> " << c.active.first << ","
                                    << c.active.second);
    view.SetNormalSel({c.anchor.first, c.anchor.second}, {c.active.first, c.active.second});
    // Each new selection is normalised before it is read, which is what makes the backward pairs
    // come out in text order.
    view.NormalizeSelection();
    EXPECT_EQ(view.GetSelText(), c.text);
  }
}

TEST_F(AAEditTextTest, GetSelTextOfALineSelection) {
  view.SetText(u"abc\r\ndefg\r\nhij\r\nklm");
  struct Case {
    int anchor, active;
    std::u16string text;
  };
  // Whole rows are taken with their line ends, except that the store's last row has none. If
  // either end is outside the text the result is empty, even for the rows that do exist, while
  // GetLinesText throws for such a range.
  const std::vector<Case> cases = {
      {3, 1, u"defg\r\nhij\r\nklm"},
      {0, 0, u"abc\r\n"},
      {1, 2, u"defg\r\nhij\r\n"},
      {3, 3, u"klm"},
      // Rows outside the text select nothing.
      {-1, 2, u""},
      {2, 4, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.anchor << " -> " << c.active);
    view.SetLineSel(c.anchor, c.active);
    view.NormalizeSelection();
    EXPECT_EQ(view.GetSelText(), c.text);
  }
}

// Rows: "aaaa" (6 dots each), "いい" (12 each), empty, "WW" (10 each).
constexpr char16_t kBoxText[] = u"aaaa\r\n\u3044\u3044\r\n\r\nWW";

TEST_F(AAEditTextTest, GetBoxRowTextTakesTheColumnsNearestTheBoxEdges) {
  view.SetText(kBoxText);
  struct Case {
    int left, right, row;
    std::u16string text;
  };
  // Each edge moves to the nearest column boundary, and a tie goes right. Row 1 has boundaries at
  // 0, 12 and 24, so 6..18 becomes 12..24, one character, and 6..17 becomes 12..12, nothing. Row 3
  // has 0, 10 and 20, so 6..18 becomes 10..20, one "W". Edges past the end of a row stop at its
  // end.
  const std::vector<Case> cases = {
      {6, 18, 0, u"aa"},
      {6, 18, 1, u"\u3044"},  // x 6 is the middle of the first い: the box starts after it
      {5, 18, 1, u"\u3044\u3044"},
      {6, 17, 1, u""},
      {6, 18, 2, u""},
      {6, 18, 3, u"W"},
      {0, 1000, 0, u"aaaa"},
      {100, 200, 0, u""},
      {8, 8, 0, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.left << ".." << c.right << " row " << c.row);
    // The box spans all four rows in each case, and only the row asked for changes, so each row is
    // measured with its own character widths.
    view.SetBoxSel(c.left, 0, c.right, 3, false);
    view.NormalizeSelection();
    EXPECT_EQ(view.GetBoxRowText(c.row), c.text);
  }
}

TEST_F(AAEditTextTest, GetBoxTextEndsEveryRowWithCrLf) {
  view.SetText(kBoxText);
  // The corners are given from bottom right to top left; normalising makes this the same box as
  // 6..18 over rows 0..3.
  view.SetBoxSel(18, 3, 6, 0, false);
  view.NormalizeSelection();
  // Unlike GetLinesText, the store's last row gets a CR LF too, so the number of line ends equals
  // the number of rows.
  EXPECT_EQ(view.GetBoxText(0, 3), u"aa\r\n\u3044\r\n\r\nW\r\n");
  EXPECT_EQ(view.GetBoxText(3, 3), u"W\r\n");
  EXPECT_EQ(view.GetBoxText(1, 0), u"");
  // Two rows with nothing in the box still give their line ends.
  view.SetBoxSel(100, 0, 200, 1, false);
  view.NormalizeSelection();
  EXPECT_EQ(view.GetBoxText(0, 1), u"\r\n\r\n");
}

TEST_F(AAEditTextTest, GetSelTextOfABoxSelectionCoversTheBoxRows) {
  view.SetText(kBoxText);
  // The last argument of SetBoxSel must not influence the exported text, so both values expect the
  // same results.
  for (bool alt : {false, true}) {
    SCOPED_TRACE(alt);
    view.SetBoxSel(6, 0, 18, 3, alt);
    view.NormalizeSelection();
    EXPECT_EQ(view.GetSelText(), u"aa\r\n\u3044\r\n\r\nW\r\n");
    view.SetBoxSel(18, 2, 6, 1, alt);
    view.NormalizeSelection();
    // Dragged backwards, the box covers rows 1 and 2 only. Row 2 is empty and contributes just its
    // line end.
    EXPECT_EQ(view.GetSelText(), u"\u3044\r\n\r\n");
  }
}

TEST_F(AAEditTextTest, ExportKeepsReferencesAsTyped) {
  view.SetText(u"a&amp;b\r\n&lt;x");
  // Columns count the typed characters and not what is displayed: column 1 is before the "&" in
  // the first row, and column 4 is after all of "&lt;" in the second.
  view.SetNormalSel({1, 0}, {4, 1});
  view.NormalizeSelection();
  EXPECT_EQ(view.GetSelText(), u"&amp;b\r\n&lt;");
  // The box edges snap around the reference, which is 6 dots wide.
  view.SetBoxSel(3, 0, 9, 0, false);
  view.NormalizeSelection();
  // The first row has boundaries at 0, 6, 12 and 18. Edges 3 and 9 are both ties and go right to 6
  // and 12, which encloses just the reference, and the export gives its five typed characters.
  EXPECT_EQ(view.GetBoxRowText(0), u"&amp;");
}

}  // namespace

// Tests of the view's painting, through WM_PAINT on the fake window's
// recording surface and through the selection queries painting uses.
//
// The window is 400 x 200 pixels. Unless a test says otherwise the ruler,
// the line numbers and the grid are off, so column 0 of row 0 is drawn at
// client (4, 4) and row r starts at y = 4 + 18 r. Widths of the test font:
// space 5, U+3000 11, digits 8, other ASCII 6, kanji and Hangul 16, U+3042
// 14, U+3044 12, the line-end and tab marks 9, "[EOF]" 30; a tab is 40.
#include "AAEdit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "AETestRecords.h"

namespace {

using namespace aaedit;
using aaedit_test::Segment;
using aaedit_test::Segments;
using aaedit_test::Text;
using aaedit_test::Texts;
using aaedit_test::TOp;
using aaedit_test::TRecord;
using aaedit_test::TRecordingSurface;
using aaedit_test::TTestWindowHost;

constexpr int kWidth = 400;
constexpr int kHeight = 200;

// Colours no two of which are alike, so that a test can tell which one drew.
constexpr TColor kText = AERgb(1, 2, 3);
constexpr TColor kBk = AERgb(240, 241, 242);
constexpr TColor kBkSel = AERgb(10, 20, 200);
constexpr TColor kTextSel = AERgb(250, 250, 251);
constexpr TColor kCR = AERgb(0, 128, 129);
constexpr TColor kCRSel = AERgb(252, 253, 254);
constexpr TColor kSpcSgl = AERgb(160, 160, 165);
constexpr TColor kSpcDbl = AERgb(192, 192, 193);
constexpr TColor kSpcErr = AERgb(255, 0, 1);
constexpr TColor kSpcSel = AERgb(102, 102, 250);
constexpr TColor kGrid = AERgb(211, 211, 212);
constexpr TColor kRuler = AERgb(128, 128, 127);
constexpr TColor kExHtml = AERgb(128, 0, 127);
constexpr TColor kLink = AERgb(0, 0, 254);
constexpr TColor kSjisErr = AERgb(255, 0, 254);

// The view with a drawing step that can be made to fail.
class TProbeEdit : public TAAEdit {
public:
  using TAAEdit::TAAEdit;
  void DrawTextRun(TAESurface& dc, int x, TColor color, const char16_t* text, int count, int y) override {
    if (FailAtText) throw std::runtime_error("drawing failed");
    TAAEdit::DrawTextRun(dc, x, color, text, count, y);
  }
  bool FailAtText = false;
};


// A filled or framed rectangle and its brush colour.
struct Box {
  int Left;
  int Top;
  int Right;
  int Bottom;
  TColor Color;
  bool operator==(const Box& o) const {
    return Left == o.Left && Top == o.Top && Right == o.Right && Bottom == o.Bottom && Color == o.Color;
  }
  bool operator<(const Box& o) const {
    return std::tie(Top, Left, Right, Bottom, Color) < std::tie(o.Top, o.Left, o.Right, o.Bottom, o.Color);
  }
};
void PrintTo(const Box& b, std::ostream* os) {
  *os << "[" << b.Left << "," << b.Top << " - " << b.Right << "," << b.Bottom << " #" << std::hex << b.Color << std::dec
      << "]";
}



std::vector<Box> Boxes(const TRecordingSurface& s, TOp op, std::function<bool(const TRecord&)> keep = nullptr) {
  std::vector<Box> out;
  for (const TRecord& r : s.Records)
    if (r.Op == op && (!keep || keep(r))) out.push_back({r.Rect.Left, r.Rect.Top, r.Rect.Right, r.Rect.Bottom, r.Color});
  return out;
}


// A selection array written as one character per entry from entry 1 on:
// "-" none, "T" selected character, "." line end not selected, "+" selected.
TAESelectArray Sel(const std::string& pattern) {
  TAESelectArray out{aSelNone};
  for (char c : pattern) out.push_back(c == 'T' ? aSelTrue : c == '.' ? aSelCRNone : c == '+' ? aSelCRTrue : aSelNone);
  return out;
}

class AAEditPaintTest : public ::testing::Test {
protected:
  AAEditPaintTest() {
    TAEFont font;
    font.Color = kText;
    view.SetFont(font);
    host.Open();
    view.SetShowLineNo(false);
    view.SetShowRuler(false);
    view.SetShowGrid(false);
    view.SetColorBk(kBk);
    view.SetColorBkSel(kBkSel);
    view.SetColorTextSel(kTextSel);
    view.SetColorCR(kCR);
    view.SetColorCRSel(kCRSel);
    view.SetColorSpcSgl(kSpcSgl);
    view.SetColorSpcDbl(kSpcDbl);
    view.SetColorSpcErr(kSpcErr);
    view.SetColorSpcSel(kSpcSel);
    view.SetColorGrid(kGrid);
    view.SetColorRuler(kRuler);
    view.SetColorExHtml(kExHtml);
    view.SetColorLink(kLink);
    view.SetColorSjisErr(kSjisErr);
  }
  ~AAEditPaintTest() override { view.SetHost(nullptr); }

  // Paints through WM_PAINT with the update rectangle `rect` (the whole
  // client area when empty) and answers what was drawn.
  const TRecordingSurface& Paint(TAERect rect = {}) {
    host.Surface.Clear();
    host.PaintRect = rect;
    EXPECT_EQ(host.Send(AE_WM_PAINT), 0);
    return host.Surface;
  }

  void Select(int c1, int r1, int c2, int r2) {
    view.SetNormalSel({c1, r1}, {c2, r2});
    view.NormalizeSelection();
  }

  int RowTop(int row) const { return view.TopMargin + row * view.LineHeight - view.VertPos; }
  int X0() const { return view.LeftMargin - view.HorzPos; }

  // The texts drawn at the top of row `row`.
  std::vector<Text> RowTexts(const TRecordingSurface& s, int row) {
    const int y = RowTop(row);
    return Texts(s, [y](const TRecord& r) { return r.Y == y; });
  }
  // The fills whose top is that of row `row` as painted.
  std::vector<Box> RowFills(const TRecordingSurface& s, int row) {
    const int top = std::max(view.TopMargin, RowTop(row));
    return Boxes(s, TOp::FillRect, [top](const TRecord& r) { return r.Rect.Top == top; });
  }

  aaedit_test::TTestSystemServices services;
  TProbeEdit view{services};
  TTestWindowHost host{view, kWidth, kHeight};
};

TEST_F(AAEditPaintTest, GeometryOfTheFixture) {
  ASSERT_EQ(view.LeftMargin, 4);
  ASSERT_EQ(view.TopMargin, 4);
  ASSERT_EQ(view.LineHeight, 18);
  ASSERT_EQ(view.CharHeight, 16);
  ASSERT_EQ(view.TabWidth, 40);
  ASSERT_EQ(view.CRMarkWidth, 9);
  ASSERT_EQ(view.TextColor, kText);
}

// --- Runs and their colours ----------------------------------------------------

struct RunCase {
  const char* Name;
  std::u16string Line;
  std::function<void(TProbeEdit&)> Setup;
  // The selection (column, column) on the line, or none.
  std::optional<std::pair<int, int>> Selected;
  // Text calls with x counted from column 0.
  std::vector<Text> Expected;
};

TEST_F(AAEditPaintTest, RunsOfLikeKindAndSelectionAreDrawnWithOneCallInTheirColour) {
  const std::vector<RunCase> cases = {
      {"normal text", u"ab", nullptr, std::nullopt, {{0, 0, u"ab", kText}}},
      {"keyword groups 1, 3 and 10 in KindColors[kind - 1]",
       u"abc def ghi xyz",
       [](TProbeEdit& v) {
         v.SetShowKeyword(true);
         v.Keywords()[0].Add(u"abc");
         v.Keywords()[2].Add(u"def");
         v.Keywords()[9].Add(u"ghi");
       },
       std::nullopt,
       {{0, 0, u"abc", AERgb(0, 128, 0)},
        {23, 0, u"def", AERgb(0, 255, 255)},
        {46, 0, u"ghi", AERgb(128, 128, 0)},
        {69, 0, u"xyz", kText}}},
      {"characters Shift_JIS cannot carry",
       u"a\uD55C\uD55Cb",
       [](TProbeEdit& v) { v.SetShowSjisErr(true); },
       std::nullopt,
       {{0, 0, u"a", kText}, {6, 0, u"\uD55C\uD55C", kSjisErr}, {38, 0, u"b", kText}}},
      {"Hangul is ordinary text without ShowSjisErr", u"a\uD55Cb", nullptr, std::nullopt, {{0, 0, u"a\uD55Cb", kText}}},
      {"response anchor", u">>12 x", nullptr, std::nullopt, {{0, 0, u">>12", kLink}, {33, 0, u"x", kText}}},
      {"address", u"go http://a.b/c", nullptr, std::nullopt, {{0, 0, u"go", kText}, {17, 0, u"http://a.b/c", kLink}}},
      {"numeric reference drawn as its character, as wide as it",
       u"a&#12354;b",
       nullptr,
       std::nullopt,
       {{0, 0, u"a", kText}, {6, 0, u"\u3042", kExHtml}, {20, 0, u"b", kText}}},
      {"two adjacent references are one run",
       u"&#12354;&#12356;c",
       nullptr,
       std::nullopt,
       {{0, 0, u"\u3042\u3044", kExHtml}, {26, 0, u"c", kText}}},
      {"named reference", u"x&amp;y", nullptr, std::nullopt,
       {{0, 0, u"x", kText}, {6, 0, u"&", kExHtml}, {12, 0, u"y", kText}}},
      {"reference typed as text without ShowExHtmlInt",
       u"&#65;",
       [](TProbeEdit& v) { v.SetShowExHtmlInt(false); },
       std::nullopt,
       {{0, 0, u"&#65;", kText}}},
      {"kinds of a user tokenizer in KindColors[kind]",
       u"abcd",
       [](TProbeEdit& v) {
         v.KindColors[12] = AERgb(12, 12, 12);
         v.KindColors[266] = AERgb(66, 66, 66);
         v.OnParseUser = [](TCustomAAEdit&, TAEItem& item) {
           SetAttRun(item.Atts, 1, 2, 0, 12);
           SetAttRun(item.Atts, 3, 2, 0, 266);
         };
       },
       std::nullopt,
       {{0, 0, u"ab", AERgb(12, 12, 12)}, {12, 0, u"cd", AERgb(66, 66, 66)}}},
      {"a selection splits runs; every kind that draws characters in ColorTextSel",
       u"ab>>1&#12354;cd",
       nullptr,
       std::make_pair(1, 14),
       {{0, 0, u"a", kText},
        {6, 0, u"b", kTextSel},
        {12, 0, u">>1", kTextSel},
        {32, 0, u"\u3042", kTextSel},
        {46, 0, u"c", kTextSel},
        {52, 0, u"d", kText}}},
      {"selected keyword and Shift_JIS error",
       u"abc\uD55C",
       [](TProbeEdit& v) {
         v.SetShowKeyword(true);
         v.SetShowSjisErr(true);
         v.Keywords()[0].Add(u"abc");
       },
       std::make_pair(0, 4),
       {{0, 0, u"abc", kTextSel}, {18, 0, u"\uD55C", kTextSel}}},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TProbeEdit v{services};
    TTestWindowHost h{v, kWidth, kHeight};
    TAEFont font;
    font.Color = kText;
    v.SetFont(font);
    h.Open();
    v.SetShowLineNo(false);
    v.SetColorTextSel(kTextSel);
    v.SetColorExHtml(kExHtml);
    v.SetColorLink(kLink);
    v.SetColorSjisErr(kSjisErr);
    v.SetShowEOF(false);
    if (c.Setup) c.Setup(v);
    v.SetText(c.Line);
    if (c.Selected) {
      v.SetNormalSel({c.Selected->first, 0}, {c.Selected->second, 0});
      v.NormalizeSelection();
    }
    h.Send(AE_WM_PAINT);
    std::vector<Text> expected = c.Expected;
    for (Text& t : expected) {
      t.X += v.LeftMargin;
      t.Y = v.TopMargin;
    }
    EXPECT_EQ(Texts(h.Surface), expected);
    v.SetHost(nullptr);
  }
}

TEST_F(AAEditPaintTest, EachRunGetsOneBackgroundCellInItsSelectionState) {
  view.SetText(u"abcdef");
  Select(2, 0, 4, 0);
  const TRecordingSurface& s = Paint();
  // "ab" unselected, "cd" selected, "ef" unselected, the rest of the last
  // row in the background colour, then the 4-pixel margin.
  EXPECT_EQ(RowFills(s, 0), (std::vector<Box>{{4, 4, 16, 22, kBk},
                                              {16, 4, 28, 22, kBkSel},
                                              {28, 4, 40, 22, kBk},
                                              {40, 4, 400, 22, kBk},
                                              {0, 4, 4, 22, kBk}}));
}

// An update region of the top strip and one row far below it has a
// bounding rectangle over all the rows between: only the row in the region
// is drawn, text and background.
TEST_F(AAEditPaintTest, RowsOutsideTheUpdateRegionAreNotDrawn) {
  view.SetText(u"row0\r\nrow1\r\nrow2\r\nrow3\r\nrow4\r\nrow5\r\nrow6");
  host.Surface.Visible = {{0, 0, view.ClientWidth, view.TopMargin},
                          {0, RowTop(5), view.ClientWidth, RowTop(5) + view.LineHeight}};
  const TRecordingSurface& s = Paint({0, 0, view.ClientWidth, RowTop(6)});
  host.Surface.Visible.clear();
  for (int row = 0; row <= 5; ++row) {
    EXPECT_EQ(RowTexts(s, row).empty(), row != 5) << "row " << row;
    EXPECT_EQ(RowFills(s, row).empty(), row != 5) << "row " << row;
  }
}

// Of a row whose text area or margin alone is in the update region, only
// that part is drawn: the margin's number without the text, or the text
// without the margin cell.
TEST_F(AAEditPaintTest, OfARowOnlyThePartInTheUpdateRegionIsDrawn) {
  view.SetShowLineNo(true);
  view.SetText(u"row0\r\nrow1\r\nrow2");
  const int lm = view.LeftMargin, top = RowTop(1), bottom = top + view.LineHeight;
  ASSERT_GT(lm, 4);
  for (const bool marginOnly : {true, false}) {
    host.Surface.Visible = {marginOnly ? TAERect{0, top, lm, bottom} : TAERect{lm, top, view.ClientWidth, bottom}};
    const TRecordingSurface& s = Paint({0, top, view.ClientWidth, bottom});
    host.Surface.Visible.clear();
    std::vector<std::u16string> texts;
    for (const Text& t : RowTexts(s, 1)) texts.push_back(t.Chars);
    const auto drawn = [&](std::u16string_view t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
    EXPECT_EQ(drawn(u"2"), marginOnly) << (marginOnly ? "margin" : "text");
    EXPECT_EQ(drawn(u"row1"), !marginOnly) << (marginOnly ? "margin" : "text");
    if (marginOnly) EXPECT_EQ(texts.size(), 1u);
    const std::vector<Box> fills = RowFills(s, 1);
    const bool marginFill = std::any_of(fills.begin(), fills.end(), [&](const Box& b) { return b.Right <= lm; });
    EXPECT_EQ(marginFill, marginOnly) << (marginOnly ? "margin" : "text");
  }
}

// Every pixel of a painted row is covered by exactly one background fill:
// the fills of each row, margin included, tile 0..client width.
TEST_F(AAEditPaintTest, BackgroundFillsOfEachRowTileTheRowOnce) {
  view.SetShowGrid(true);
  view.SetText(u"a b\u3000c\t&amp;>>1  d\r\n" + std::u16string(100, u'x') + u"\r\n\u3000\u3000\r\nlast");
  Select(3, 0, 5, 1);
  const TRecordingSurface& s = Paint();
  for (int row = 0; row < 11; ++row) {
    SCOPED_TRACE(row);
    std::vector<Box> fills = RowFills(s, row);
    std::sort(fills.begin(), fills.end(), [](const Box& a, const Box& b) { return a.Left < b.Left; });
    ASSERT_FALSE(fills.empty());
    int x = 0;
    for (const Box& f : fills) {
      EXPECT_EQ(f.Left, x) << "gap or overlap";
      EXPECT_EQ(f.Bottom, RowTop(row) + 18);
      x = f.Right;
    }
    EXPECT_EQ(x, kWidth);
  }
}

// --- Space and tab marks ---------------------------------------------------------

struct MarkStyleCase {
  int SglStyle;
  int DblStyle;
  int SglTop;  // offset of the marks' top from the row's top
  int DblTop;
};

TEST_F(AAEditPaintTest, SpaceMarksHaveTheShapeOfTheirStyle) {
  // "a" at 4..10, a half-width space at 10..15, "b" at 15..21, two
  // full-width spaces at 21..32 and 32..43. Each mark is inset 1 dot at either side and ends 2
  // pixels above the bottom of the character cell (row top + 14).
  const std::vector<MarkStyleCase> cases = {
      {0, 1, 13, 11},
      {1, 2, 11, 1},
      {2, 0, 1, 13},
      {3, 7, 1, 1},  // any other number draws the box
  };
  view.SetText(u"a b\u3000\u3000c");
  for (const MarkStyleCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "styles " << c.SglStyle << ", " << c.DblStyle);
    view.SpcSglMarkStyle = static_cast<std::uint8_t>(c.SglStyle);
    view.SpcDblMarkStyle = static_cast<std::uint8_t>(c.DblStyle);
    const TRecordingSurface& s = Paint();
    EXPECT_EQ(Boxes(s, TOp::FrameRect), (std::vector<Box>{{11, 4 + c.SglTop, 14, 18, kSpcSgl},
                                                          {22, 4 + c.DblTop, 31, 18, kSpcDbl},
                                                          {33, 4 + c.DblTop, 42, 18, kSpcDbl}}));
  }
}

struct SpaceBrushCase {
  bool ShowSpcSgl;
  bool ShowSpcDbl;
  bool ShowSpcErr;
  bool Selected;
  // Brush colours of the marks, nullopt for no mark.
  std::optional<TColor> Err;
  std::optional<TColor> Sgl;
  std::optional<TColor> Dbl;
};

TEST_F(AAEditPaintTest, SpaceMarksFollowTheirShowFlagsAndTheSelection) {
  // "a" 4..10, two spaces in an error position 10..20, "b" 20..26, a
  // half-width space 26..31, "c" 31..37, a full-width space 37..48, "d".
  const std::vector<SpaceBrushCase> cases = {
      {true, true, true, false, kSpcErr, kSpcSgl, kSpcDbl},
      {true, true, false, false, kSpcSgl, kSpcSgl, kSpcDbl},
      {false, true, true, false, kSpcErr, std::nullopt, kSpcDbl},
      {true, false, false, false, kSpcSgl, kSpcSgl, std::nullopt},
      {false, false, false, false, std::nullopt, std::nullopt, std::nullopt},
      {true, true, true, true, kSpcSel, kSpcSel, kSpcSel},
      {false, false, true, true, kSpcSel, std::nullopt, std::nullopt},
      {true, false, false, true, kSpcSel, kSpcSel, std::nullopt},
      {false, true, false, true, std::nullopt, std::nullopt, kSpcSel},
  };
  view.SetText(u"a  b c\u3000d");
  for (const SpaceBrushCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "sgl " << c.ShowSpcSgl << " dbl " << c.ShowSpcDbl << " err " << c.ShowSpcErr
                                    << " selected " << c.Selected);
    view.SetShowSpcSgl(c.ShowSpcSgl);
    view.SetShowSpcDbl(c.ShowSpcDbl);
    view.SetShowSpcErr(c.ShowSpcErr);
    if (c.Selected) {
      Select(0, 0, 8, 0);
    } else {
      Select(0, 0, 0, 0);
    }
    std::vector<Box> expected;
    if (c.Err) {
      expected.push_back({11, 17, 14, 18, *c.Err});
      expected.push_back({16, 17, 19, 18, *c.Err});
    }
    if (c.Sgl) expected.push_back({27, 17, 30, 18, *c.Sgl});
    if (c.Dbl) expected.push_back({38, 17, 47, 18, *c.Dbl});
    const TRecordingSurface& s = Paint();
    EXPECT_EQ(Boxes(s, TOp::FrameRect), expected);
    // Spaces draw no characters of their own.
    EXPECT_EQ(Texts(s, [](const TRecord& r) { return r.Text.find_first_of(u" \u3000") != std::u16string::npos; }),
              std::vector<Text>{});
  }
}

struct TabCase {
  bool ShowTab;
  bool Selected;
  std::optional<TColor> Mark;
};

TEST_F(AAEditPaintTest, TabMarksStandAtEveryTabWidth) {
  view.SetText(u"a\t\tb");
  view.SetShowEOF(false);
  const std::vector<TabCase> cases = {
      {true, false, kCR},
      {true, true, kCRSel},
      {false, false, std::nullopt},
  };
  for (const TabCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "show " << c.ShowTab << " selected " << c.Selected);
    view.SetShowTab(c.ShowTab);
    Select(c.Selected ? 1 : 0, 0, c.Selected ? 3 : 0, 0);
    const TRecordingSurface& s = Paint();
    std::vector<Text> expected{{4, 4, u"a", kText}};
    if (c.Mark) {
      expected.push_back({10, 4, u"\u21E5", *c.Mark});
      expected.push_back({50, 4, u"\u21E5", *c.Mark});
    }
    expected.push_back({90, 4, u"b", kText});
    EXPECT_EQ(Texts(s), expected);
    // The two tabs share one cell.
    const std::vector<Box> fills = RowFills(s, 0);
    EXPECT_NE(std::find(fills.begin(), fills.end(), Box{10, 4, 90, 22, c.Selected ? kBkSel : kBk}), fills.end());
  }
}

// --- Selection arrays -----------------------------------------------------------

struct LineSelCase {
  const char* Name;
  std::function<void(TProbeEdit&)> Select;
  int Row;
  std::string Expected;
};

TEST_F(AAEditPaintTest, GetLineSelectionMarksWhatEachSelectionKindCovers) {
  view.SetText(u"abcd\r\nefgh\r\nijkl");
  for (int r = 0; r < 3; ++r) view.ParseItem(view.Lines().Get(r));
  const auto normal = [](int c1, int r1, int c2, int r2) {
    return [=](TProbeEdit& v) {
      v.SetNormalSel({c1, r1}, {c2, r2});
      v.NormalizeSelection();
    };
  };
  const auto lines = [](int a, int b) {
    return [=](TProbeEdit& v) {
      v.SetLineSel(a, b);
      v.NormalizeSelection();
    };
  };
  const auto box = [](int x1, int r1, int x2, int r2) {
    return [=](TProbeEdit& v) {
      v.SetBoxSel(x1, r1, x2, r2, false);
      v.NormalizeSelection();
    };
  };
  const std::vector<LineSelCase> cases = {
      {"normal from column 2 of row 0 to column 0 of row 1: start row", normal(2, 0, 0, 1), 0, "--TT+"},
      {"normal from column 2 of row 0 to column 0 of row 1: end row", normal(2, 0, 0, 1), 1, "----."},
      {"normal on one row", normal(1, 0, 3, 0), 0, "-TT-."},
      {"normal on one row, made right to left", normal(3, 0, 1, 0), 0, "-TT-."},
      {"normal over three rows: first", normal(1, 0, 2, 2), 0, "-TTT+"},
      {"normal over three rows: middle", normal(1, 0, 2, 2), 1, "TTTT+"},
      {"normal over three rows: last", normal(1, 0, 2, 2), 2, "TT--."},
      {"normal made upwards", normal(2, 2, 1, 0), 2, "TT--."},
      {"normal through the end of a line", normal(4, 0, 0, 1), 0, "----+"},
      {"normal outside the row", normal(1, 1, 2, 2), 0, "----."},
      {"empty normal", normal(2, 1, 2, 1), 1, "----."},
      {"line selection, made upwards", lines(2, 1), 1, "TTTT+"},
      {"line selection, last row", lines(2, 1), 2, "TTTT+"},
      {"line selection, row above", lines(2, 1), 0, "----."},
      {"box", box(6, 0, 18, 1), 1, "-TT-."},
      {"box, row below it", box(6, 0, 18, 1), 2, "----."},
      {"box never selects the line end", box(0, 0, 1000, 2), 1, "TTTT."},
      {"alt box", [](TProbeEdit& v) { v.SetBoxSel(18, 1, 6, 0, true); v.NormalizeSelection(); }, 0, "-TT-."},
  };
  for (const LineSelCase& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Select(view);
    TAESelectArray s(6, aSelNone);
    view.GetLineSelection(c.Row, 4, s);
    EXPECT_EQ(s, Sel(c.Expected));
  }
}

TEST_F(AAEditPaintTest, LineSelectionOfRowsTheTextGainsIsPaintedOnceTheyExist) {
  // Rows 3 and 4 named on a text of three rows; an overlay paste from the
  // last row adds them. Per row: "t" a selected cell in the text area, "m"
  // a selected margin cell, "n" the line number in the selected colour.
  view.SetShowLineNo(true);
  view.SetText(u"abcd\r\nefgh\r\nijkl");
  view.CaretCol = 0;
  view.CaretRow = 2;
  view.SetLineSel(3, 4);
  view.NormalizeSelection();
  const auto marks = [this](const TRecordingSurface& s) {
    std::vector<std::string> rows;
    for (int row = 0; row < 5; ++row) {
      std::string m;
      const std::vector<Box> fills = RowFills(s, row);
      const int margin = view.LeftMargin;
      if (std::any_of(fills.begin(), fills.end(), [&](const Box& b) { return b.Color == kBkSel && b.Left >= margin; }))
        m += "t";
      if (std::any_of(fills.begin(), fills.end(),
                      [&](const Box& b) { return b.Color == kBkSel && b.Left == 0 && b.Right == margin; }))
        m += "m";
      const std::u16string number(1, static_cast<char16_t>(u'1' + row));
      const std::vector<Text> texts = RowTexts(s, row);
      if (std::any_of(texts.begin(), texts.end(),
                      [&](const Text& t) { return t.Chars == number && t.Color == kTextSel; }))
        m += "n";
      rows.push_back(m);
    }
    return rows;
  };
  EXPECT_EQ(marks(Paint()), (std::vector<std::string>{"", "", "", "", ""}));
  view.PasteOverlay(u"x\r\ny\r\nz", false);
  ASSERT_EQ(view.Lines().Count(), 5);
  EXPECT_EQ(marks(Paint()), (std::vector<std::string>{"", "", "", "tmn", "tmn"}));
}

struct BoxCase {
  std::u16string Line;
  int Left;
  int Right;
  std::string Expected;  // entries 1..n
};

TEST_F(AAEditPaintTest, GetBoxSelectionMarksCharactersWhoseCentreLiesInTheBox) {
  const std::vector<BoxCase> cases = {
      // Kanji 16 wide: centres at 8, 24, 40.
      {u"\u4E00\u4E8C\u4E09", 8, 24, "-T-"},
      {u"\u4E00\u4E8C\u4E09", 7, 24, "TT-"},
      {u"\u4E00\u4E8C\u4E09", 7, 23, "T--"},
      {u"\u4E00\u4E8C\u4E09", 8, 23, "---"},
      {u"\u4E00\u4E8C\u4E09", 23, 24, "-T-"},
      {u"\u4E00\u4E8C\u4E09", 24, 1000, "--T"},
      // A space 5 wide has its centre at 2 (the half is truncated).
      {u" a", 1, 2, "T-"},
      {u" a", 2, 8, "-T"},
      // A tab is TabWidth wide: centre 20.
      {u"\ta", 19, 20, "T-"},
      {u"\ta", 20, 43, "-T"},
      // "a" centre 3; the reference for U+3042 (14 wide) centre 13; "b" centre 23.
      {u"a&#12354;b", 12, 13, "-TTTTTTTT-"},
      {u"a&#12354;b", 13, 30, "---------T"},
      {u"a&#12354;b", 0, 3, "T---------"},
      {u"a&#12354;&#12354;", 12, 27, "-TTTTTTTTTTTTTTTT"},
      {u"a&#12354;&#12354;", 14, 27, "---------TTTTTTTT"},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "box " << c.Left << ".." << c.Right << " expected " << c.Expected);
    view.SetText(c.Line);
    TAEItem& item = view.Lines().Get(0);
    view.ParseItem(item);
    view.SetBoxSel(c.Left, 0, c.Right, 0, false);
    view.NormalizeSelection();
    TAESelectArray s(item.Text.size() + 2, aSelNone);
    view.GetBoxSelection(item, s);
    EXPECT_EQ(s, Sel(c.Expected + "-"));
  }
}

// --- Line ends and the end of the text -------------------------------------------

enum class TWhole { None, Normal, Lines };

struct LineEndCase {
  bool ShowCR;
  bool ShowEOF;
  TWhole Selected;  // the whole text, as a normal or a line selection
};

TEST_F(AAEditPaintTest, LineEndsAndTheEndOfTheText) {
  view.SetText(u"ab\r\ncd");
  const std::vector<LineEndCase> cases = {
      {true, true, TWhole::None},
      {true, true, TWhole::Normal},
      {false, true, TWhole::Normal},
      {false, false, TWhole::None},
      // A line selection takes in the last line's end too; it still is not
      // shown selected.
      {true, true, TWhole::Lines},
  };
  for (const LineEndCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "ShowCR " << c.ShowCR << " ShowEOF " << c.ShowEOF << " selection "
                                    << static_cast<int>(c.Selected));
    view.SetShowCR(c.ShowCR);
    view.SetShowEOF(c.ShowEOF);
    if (c.Selected == TWhole::Lines) {
      view.SetLineSel(0, 1);
      view.NormalizeSelection();
    } else {
      Select(0, 0, c.Selected == TWhole::Normal ? 2 : 0, c.Selected == TWhole::Normal ? 1 : 0);
    }
    const bool selected = c.Selected != TWhole::None;
    const TRecordingSurface& s = Paint();
    // Row 0 ends at x 16: its end cell is 9 wide, then background to the edge.
    const std::vector<Box> row0 = RowFills(s, 0);
    EXPECT_EQ(row0, (std::vector<Box>{{4, 4, 16, 22, selected ? kBkSel : kBk},
                                      {16, 4, 25, 22, selected ? kBkSel : kBk},
                                      {25, 4, 400, 22, kBk},
                                      {0, 4, 4, 22, kBk}}));
    std::vector<Text> texts{{4, 4, u"ab", selected ? kTextSel : kText}};
    if (c.ShowCR) texts.push_back({16, 4, u"\u21B2", selected ? kCRSel : kCR});
    texts.push_back({4, 22, u"cd", selected ? kTextSel : kText});
    // The last line's end is never shown selected; "[EOF]" is always in ColorCR.
    if (c.ShowEOF) texts.push_back({16, 22, u"[EOF]", kCR});
    EXPECT_EQ(Texts(s), texts);
    EXPECT_EQ(RowFills(s, 1), (std::vector<Box>{{4, 22, 16, 40, selected ? kBkSel : kBk},
                                                {16, 22, 400, 40, kBk},
                                                {0, 22, 4, 40, kBk}}));
  }
}

// --- Rows without text, HideText, grid -------------------------------------------

struct EmptyRowCase {
  bool HideText;
  bool ShowGrid;
  bool ShowLineNo;
  int FirstEmptyRow;
};

TEST_F(AAEditPaintTest, RowsWithoutTextAreBackgroundOverTheWholeWidth) {
  view.SetText(u"a b\r\n\tx");
  const std::vector<EmptyRowCase> cases = {
      {false, false, false, 2},
      {false, false, true, 2},
      {true, false, true, 0},
      {true, true, true, 0},
  };
  for (const EmptyRowCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "HideText " << c.HideText << " ShowGrid " << c.ShowGrid << " ShowLineNo "
                                    << c.ShowLineNo);
    view.SetHideText(c.HideText);
    view.SetShowGrid(c.ShowGrid);
    view.SetShowLineNo(c.ShowLineNo);
    const TRecordingSurface& s = Paint();
    for (int row = c.FirstEmptyRow; row < 11; ++row) {
      SCOPED_TRACE(row);
      EXPECT_EQ(RowFills(s, row), (std::vector<Box>{{0, RowTop(row), kWidth, RowTop(row) + 18, kBk}}));
      EXPECT_EQ(RowTexts(s, row), std::vector<Text>{});
    }
    if (c.HideText) {
      EXPECT_EQ(Texts(s), std::vector<Text>{});
      EXPECT_TRUE(s.Of(TOp::FrameRect).empty());
    }
    // Whatever is drawn with lines on empty rows is grid.
    for (const Segment& g : Segments(s))
      if (g.Y1 >= RowTop(c.FirstEmptyRow)) {
        EXPECT_EQ(g.Color, kGrid);
      }
    EXPECT_EQ(!Segments(s).empty(), c.ShowGrid || (c.ShowLineNo && !c.HideText));
  }
}

struct GridCase {
  bool ShowLineNo;
  int HorzPos;
  std::vector<int> Verticals;
};

TEST_F(AAEditPaintTest, GridLinesEveryGridStepRightOfTheMarginAndUnderEveryFifthRow) {
  view.SetShowGrid(true);
  view.SetHideText(true);
  const std::vector<GridCase> cases = {
      {false, 0, {54, 104, 154, 204, 254, 304, 354}},
      {false, 30, {24, 74, 124, 174, 224, 274, 324, 374}},
      // Never on the text's left edge (x 48).
      {true, 0, {98, 148, 198, 248, 298, 348, 398}},
  };
  for (const GridCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "ShowLineNo " << c.ShowLineNo << " HorzPos " << c.HorzPos);
    view.SetShowLineNo(c.ShowLineNo);
    view.SetHorzPos(c.HorzPos);
    ASSERT_EQ(view.HorzPos, c.HorzPos);
    const TRecordingSurface& s = Paint();
    const std::vector<Segment> lines = Segments(s);
    for (int row = 0; row < 11; ++row) {
      SCOPED_TRACE(row);
      const int top = RowTop(row);
      std::vector<Segment> expected;
      for (int x : c.Verticals) expected.push_back({x, top, x, top + 18, kGrid});
      if (row == 4 || row == 9) expected.push_back({0, top + 17, kWidth, top + 17, kGrid});
      std::vector<Segment> drawn;
      for (const Segment& g : lines)
        if (g.Y1 >= top && g.Y1 < top + 18) drawn.push_back(g);
      EXPECT_EQ(drawn, expected);
    }
  }
}

TEST_F(AAEditPaintTest, GridRowsSetsTheRowsUnderlined) {
  view.SetShowGrid(true);
  view.SetHideText(true);
  view.GridStep = 0;
  view.GridRows = 3;
  const TRecordingSurface& s = Paint();
  std::vector<Segment> expected;
  for (int row : {2, 5, 8}) expected.push_back({0, RowTop(row) + 17, kWidth, RowTop(row) + 17, kGrid});
  EXPECT_EQ(Segments(s), expected);
}

TEST_F(AAEditPaintTest, BackgroundPictureIsCopiedAtItsDocumentPlace) {
  ASSERT_NE(view.BkPicture(), nullptr);
  view.BkPicture()->SetSize(100, 50);
  view.BkPictureX = 10;
  view.BkPictureY = 5;
  view.SetHideText(true);
  const TRecordingSurface& s = Paint({0, RowTop(2), kWidth, RowTop(3)});
  const std::vector<TRecord> blits = s.Of(TOp::BitBlt);
  ASSERT_EQ(blits.size(), 1u);
  EXPECT_EQ(blits[0].Rect, (TAERect{0, RowTop(2), kWidth, RowTop(3)}));
  // Source: client x - LeftMargin + HorzPos - BkPictureX, likewise for y.
  EXPECT_EQ(blits[0].X, 0 - 4 - 10);
  EXPECT_EQ(blits[0].Y, RowTop(2) - 4 - 5);
  EXPECT_FALSE(blits[0].Flag);
  // The fill comes first, the picture over it; no grid without ShowGrid.
  EXPECT_EQ(Boxes(s, TOp::FillRect), (std::vector<Box>{{0, RowTop(2), kWidth, RowTop(3), kBk}, {0, 0, kWidth, 4, kBk}}));
  EXPECT_TRUE(Segments(s).empty());

  view.SetShowGrid(true);
  const TRecordingSurface& g = Paint({0, RowTop(2), kWidth, RowTop(3)});
  EXPECT_EQ(g.Of(TOp::BitBlt).size(), 1u);
  EXPECT_FALSE(Segments(g).empty());
}

// --- Which rows, and how much of them -------------------------------------------

TEST_F(AAEditPaintTest, RowHalfUnderTheRulerIsPaintedFromTopMargin) {
  view.SetShowRuler(true);
  view.SetShowLineNo(true);
  std::u16string text = u"first";
  for (int i = 0; i < 19; ++i) text += u"\r\nmore";
  view.SetText(text);
  view.SetVertPos(9);
  ASSERT_EQ(view.VertPos, 9);
  ASSERT_EQ(view.TopMargin, 12);
  const TRecordingSurface& s = Paint();
  // Row 0 spans y 3..21: only 12..21 is painted, text still drawn from y 3.
  for (const TRecord& r : s.Of(TOp::FillRect)) EXPECT_GE(r.Rect.Top, 12) << r.Rect.Left << "," << r.Rect.Top;
  const std::vector<Box> row0 = RowFills(s, 0);
  ASSERT_FALSE(row0.empty());
  for (const Box& b : row0) EXPECT_EQ(b.Bottom, 21);
  EXPECT_EQ(RowTexts(s, 0), (std::vector<Text>{{48, 3, u"first", kText}, {78, 3, u"\u21B2", kCR}, {43, 3, u"1", kRuler}}));
  // The separator still runs from the row's own top.
  const std::vector<Segment> lines = Segments(s);
  EXPECT_NE(std::find(lines.begin(), lines.end(), Segment{46, 3, 46, 21, kRuler}), lines.end());
  for (const TRecord& r : s.Of(TOp::TextOut))
    if (r.Y == 3) {
      EXPECT_TRUE(r.Clipped);
      EXPECT_EQ(r.Clip.Top, 12);
      EXPECT_EQ(r.Clip.Bottom, 21);
    }
}

struct UpdateRectCase {
  TAERect Rect;
  std::vector<Text> Row0;
  std::vector<int> RowsWithText;
};

TEST_F(AAEditPaintTest, OnlyWhatMeetsTheUpdateRectangleIsPainted) {
  // Row r: "x" 4..10, three tabs 10..130, "y" 130..136, line end 136..145.
  std::u16string text;
  for (int i = 0; i < 11; ++i) text += u"x\t\t\ty\r\n";
  view.SetText(text);
  const std::vector<Text> full = {{4, 4, u"x", kText},
                                  {10, 4, u"\u21E5", kCR},
                                  {50, 4, u"\u21E5", kCR},
                                  {90, 4, u"\u21E5", kCR},
                                  {130, 4, u"y", kText},
                                  {136, 4, u"\u21B2", kCR}};
  const std::vector<UpdateRectCase> cases = {
      {{0, 0, kWidth, kHeight}, full, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      // A run wholly left of the rectangle is not painted.
      {{100, 0, kWidth, kHeight}, {full.begin() + 1, full.end()}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {{131, 0, kWidth, kHeight}, {full.begin() + 4, full.end()}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      // Nothing after the run that passes the right edge.
      {{0, 0, 60, kHeight}, {full.begin(), full.begin() + 4}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      // Rows 3 and 4 meet y 63..94.
      {{0, 63, kWidth, 94}, {}, {3, 4}},
      {{0, 58, kWidth, 76}, {}, {3}},
  };
  for (const UpdateRectCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "update " << c.Rect.Left << "," << c.Rect.Top << " - " << c.Rect.Right << ","
                                    << c.Rect.Bottom);
    const TRecordingSurface& s = Paint(c.Rect);
    EXPECT_EQ(RowTexts(s, 0), c.Row0);
    std::vector<int> rows;
    for (int row = 0; row < 11; ++row)
      if (!RowTexts(s, row).empty()) rows.push_back(row);
    EXPECT_EQ(rows, c.RowsWithText);
    for (const TRecord& r : s.Of(TOp::FillRect)) {
      if (r.Rect.Top < view.TopMargin) continue;  // the top strip
      EXPECT_LT(r.Rect.Top, c.Rect.Bottom);
      EXPECT_GT(r.Rect.Bottom, c.Rect.Top);
    }
  }
}

TEST_F(AAEditPaintTest, TextRowIsClippedToTheUpdateRectangleAndTheTextArea) {
  view.SetShowLineNo(true);
  view.SetText(u"abc");
  const TRecordingSurface& s = Paint({20, 0, 300, kHeight});
  bool sawText = false;
  for (const TRecord& r : s.Of(TOp::TextOut)) {
    if (r.Text != u"abc") continue;
    sawText = true;
    EXPECT_TRUE(r.Clipped);
    EXPECT_EQ(r.Clip, (TAERect{48, 4, 300, 22}));
  }
  EXPECT_TRUE(sawText);
  // The clip is removed after the row and after the margin cell.
  EXPECT_FALSE(s.Records.back().Clipped);
}

// --- Objects and the paint's frame ---------------------------------------------------

TEST_F(AAEditPaintTest, PaintCreatesItsBrushesAndPensAndDeletesThemAfterSelectingStockObjects) {
  view.SetShowGrid(true);
  view.SetShowLineNo(true);
  view.SetShowRuler(true);  // the top strip is then copied, not filled
  view.SetText(u"a  b\u3000\tc\r\nd e");
  view.SetLineSel(0, 0);
  view.NormalizeSelection();
  const TRecordingSurface& s = Paint();
  EXPECT_EQ(host.BeginPaintCalls, 1);
  EXPECT_EQ(host.EndPaintCalls, 1);

  std::vector<TColor> brushes;
  for (const TRecord& r : s.Of(TOp::CreateBrush)) brushes.push_back(r.Color);
  std::vector<TColor> pens;
  for (const TRecord& r : s.Of(TOp::CreatePen)) pens.push_back(r.Color);
  std::sort(brushes.begin(), brushes.end());
  std::sort(pens.begin(), pens.end());
  std::vector<TColor> wantBrushes{kBk, kBkSel, kSpcSel, kSpcDbl, kSpcSgl, kSpcErr};
  std::vector<TColor> wantPens{kRuler, kGrid};
  std::sort(wantBrushes.begin(), wantBrushes.end());
  std::sort(wantPens.begin(), wantPens.end());
  EXPECT_EQ(brushes, wantBrushes);
  EXPECT_EQ(pens, wantPens);

  EXPECT_EQ(s.LiveObjects, 0);
  EXPECT_EQ(s.DeletedWhileSelected, 0);
  // The stock objects go back in before the first deletion.
  std::size_t stock = s.Records.size();
  std::size_t firstDelete = s.Records.size();
  for (std::size_t i = 0; i < s.Records.size(); ++i) {
    const TOp op = s.Records[i].Op;
    if (op == TOp::SelectStock && stock == s.Records.size()) stock = i;
    if ((op == TOp::DeleteBrush || op == TOp::DeletePen) && firstDelete == s.Records.size()) firstDelete = i;
  }
  ASSERT_LT(stock, s.Records.size());
  EXPECT_LT(stock, firstDelete);
  // The font is selected and text made transparent before anything is drawn.
  ASSERT_FALSE(s.Of(TOp::SelectFont).empty());
  EXPECT_EQ(s.Of(TOp::SelectFont)[0].Text, view.Font().Name);
  const auto firstOf = [&s](TOp op) {
    for (std::size_t i = 0; i < s.Records.size(); ++i)
      if (s.Records[i].Op == op) return i;
    return s.Records.size();
  };
  EXPECT_LT(firstOf(TOp::SelectFont), firstOf(TOp::TextOut));
  EXPECT_LT(firstOf(TOp::SetBkMode), firstOf(TOp::TextOut));
  EXPECT_TRUE(s.Of(TOp::SetBkMode)[0].Flag);
  EXPECT_TRUE(s.Transparent);
}

TEST_F(AAEditPaintTest, FailingDrawStepStillDeletesObjectsAndEndsThePaint) {
  view.SetText(u"abc");
  view.FailAtText = true;
  host.Surface.Clear();
  EXPECT_THROW(host.Send(AE_WM_PAINT), std::runtime_error);
  EXPECT_EQ(host.BeginPaintCalls, 1);
  EXPECT_EQ(host.EndPaintCalls, 1);
  EXPECT_EQ(host.Surface.LiveObjects, 0);
  EXPECT_EQ(host.Surface.DeletedWhileSelected, 0);
  EXPECT_FALSE(host.Surface.Of(TOp::SelectStock).empty());
}

TEST_F(AAEditPaintTest, PaintingTokenisesDirtyLines) {
  view.SetText(u"a b\r\nc");
  TAEItem& item = view.Lines().Get(0);
  item.Text = u"x\ty";
  item.Dirty = true;
  const TRecordingSurface& s = Paint();
  EXPECT_FALSE(item.Dirty);
  EXPECT_EQ(RowTexts(s, 0), (std::vector<Text>{{4, 4, u"x", kText}, {10, 4, u"\u21E5", kCR}, {50, 4, u"y", kText},
                                               {56, 4, u"\u21B2", kCR}}));
}

}  // namespace

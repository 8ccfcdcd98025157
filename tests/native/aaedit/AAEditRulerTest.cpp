// Tests of the dot ruler above the text area, the strip it is copied into,
// and the line-number margin.
//
// The window is 400 x 200 pixels; "000000" is 48 dots in the test font, so
// the margin is 48 wide with line numbers and 4 without; the ruler makes the
// top strip 12 high, 4 without it. A row is 18 pixels.
#include "AAEdit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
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
using aaedit_test::TRecordingBitmap;
using aaedit_test::TRecordingSurface;
using aaedit_test::TTestWindowHost;

// The expected ticks, labels and rectangles below are worked out for this client size.
constexpr int kWidth = 400;
constexpr int kHeight = 200;

// The five colours all differ, so the colour of a recorded drawing call tells which setting it
// came from.
constexpr TColor kBk = AERgb(240, 241, 242);
constexpr TColor kBkSel = AERgb(10, 20, 200);
constexpr TColor kTextSel = AERgb(250, 250, 251);
constexpr TColor kRuler = AERgb(128, 128, 127);
constexpr TColor kText = AERgb(1, 2, 3);





// The tests read what the view drew from two recorders: the host's surface for the window and the
// first bitmap of the services for the ruler.
class AAEditRulerTest : public ::testing::Test {
protected:
  // The grid is switched off so that its lines do not mix with the separators. The colour setters
  // do not redraw the ruler bitmap, so UpdateRuler comes last; without it the bitmap would still
  // show the earlier colours.
  AAEditRulerTest() {
    TAEFont font;
    font.Color = kText;
    view.SetFont(font);
    host.Open();
    view.SetShowGrid(false);
    view.SetColorBk(kBk);
    view.SetColorBkSel(kBkSel);
    view.SetColorTextSel(kTextSel);
    view.SetColorRuler(kRuler);
    view.UpdateRuler();
  }
  // The host is declared after the view and so is destroyed first. Detaching it here keeps the
  // view's destructor from reaching a host that is gone.
  ~AAEditRulerTest() override { view.SetHost(nullptr); }

  // The ruler is the first bitmap the view asks the services for; at(0) throws if there is none
  // yet.
  TRecordingBitmap& Ruler() { return *services.Bitmaps.at(0); }

  // Records a single paint. The returned reference is to the host's one surface, so the next call
  // replaces what an earlier reference shows: check the first result before painting again.
  const TRecordingSurface& Paint(TAERect rect = {}) {
    host.Surface.Clear();
    host.PaintRect = rect;
    host.Send(AE_WM_PAINT);
    return host.Surface;
  }

  // Unscrolled, row 2 starts at 12 + 2 * 18 = 48 with the ruler shown.
  int RowTop(int row) const { return view.TopMargin + row * view.LineHeight - view.VertPos; }

  // The right-aligned texts: the line numbers.
  static std::vector<Text> Numbers(const TRecordingSurface& s) {
    return Texts(s, [](const TRecord& r) { return r.Align == AE_TA_RIGHT; });
  }

  // The vertical lines at x = LeftMargin - 2: the separators.
  std::vector<Segment> Separators(const TRecordingSurface& s) const {
    // LeftMargin is read at each call, so the searched column follows ShowLineNo: 48 - 2 = 46 with
    // line numbers.
    std::vector<Segment> out;
    for (const Segment& g : Segments(s))
      if (g.X1 == view.LeftMargin - 2 && g.X2 == g.X1) out.push_back(g);
    return out;
  }

  // The order matters: the view refers to the services and the host to the view, so each is built
  // after the one it needs and destroyed before it.
  aaedit_test::TTestSystemServices services;
  TAAEdit view{services};
  TTestWindowHost host{view, kWidth, kHeight};
};

TEST_F(AAEditRulerTest, RulerIsAsWideAsTheClientAreaAndTwelveHigh) {
  EXPECT_EQ(view.Ruler().Height(), 12);
  EXPECT_EQ(view.Ruler().Width(), kWidth);
  EXPECT_EQ(Ruler().Width(), kWidth);
  EXPECT_EQ(Ruler().Height(), 12);
  EXPECT_EQ(view.Ruler().Font().Name, u"MS UI Gothic");
  EXPECT_EQ(view.Ruler().Font().Size, 8);
  // A new client size changes the width alone; the height stays 12.
  host.SendSize(300, 150);
  EXPECT_EQ(Ruler().Width(), 300);
  EXPECT_EQ(Ruler().Height(), 12);
}

TEST_F(AAEditRulerTest, LineNoWidthIsSixDigitsOrFour) {
  EXPECT_EQ(view.LineNoWidth(), 48);
  EXPECT_EQ(view.LeftMargin, 48);
  EXPECT_EQ(view.TopMargin, 12);
  // The two margins are independent: hiding the line numbers narrows the left one and hiding the
  // ruler lowers the top one.
  view.SetShowLineNo(false);
  EXPECT_EQ(view.LineNoWidth(), 4);
  EXPECT_EQ(view.LeftMargin, 4);
  view.SetShowRuler(false);
  EXPECT_EQ(view.TopMargin, 4);
}

// --- The scale ----------------------------------------------------------------

struct ScaleCase {
  const char* Name;
  bool ShowLineNo;
  int HorzPos;
  int GridStep;
  std::vector<int> ShortTicks;  // inside the bitmap
  std::vector<int> LongTicks;
  // A label stands 2 pixels right of its long tick, at y 1, and gives the tick's distance in dots.
  std::vector<Text> Labels;
};

// A dot is drawn at x = LeftMargin + dot - HorzPos. With margin 4 scrolled by 130, dot 200 falls
// on 4 + 200 - 130 = 74 and its label on 76; the first visible short tick is dot 150 at 24.
// GridStep spaces the short ticks alone: with a step of 30 or 0 the long ticks and labels still
// come every 100 dots.
TEST_F(AAEditRulerTest, ScaleCountsDotsFromTheTextsLeftEdge) {
  const std::vector<ScaleCase> cases = {
      {"margin 4, not scrolled",
       false,
       0,
       50,
       {4, 54, 104, 154, 204, 254, 304, 354},
       {4, 104, 204, 304},
       {{6, 1, u"0", kRuler}, {106, 1, u"100", kRuler}, {206, 1, u"200", kRuler}, {306, 1, u"300", kRuler}}},
      {"margin 4, scrolled by 130",
       false,
       130,
       50,
       {24, 74, 124, 174, 224, 274, 324, 374},
       {74, 174, 274, 374},
       {{76, 1, u"200", kRuler}, {176, 1, u"300", kRuler}, {276, 1, u"400", kRuler}, {376, 1, u"500", kRuler}}},
      // Ticks and labels go on over the margin part of the strip (x < 48).
      {"margin 48, scrolled by 130",
       true,
       130,
       50,
       {18, 68, 118, 168, 218, 268, 318, 368},
       {18, 118, 218, 318},
       {{20, 1, u"100", kRuler}, {120, 1, u"200", kRuler}, {220, 1, u"300", kRuler}, {320, 1, u"400", kRuler}}},
      {"no short ticks without a step",
       false,
       0,
       0,
       {},
       {4, 104, 204, 304},
       {{6, 1, u"0", kRuler}, {106, 1, u"100", kRuler}, {206, 1, u"200", kRuler}, {306, 1, u"300", kRuler}}},
      {"step 30",
       false,
       0,
       30,
       {4, 34, 64, 94, 124, 154, 184, 214, 244, 274, 304, 334, 364, 394},
       {4, 104, 204, 304},
       {{6, 1, u"0", kRuler}, {106, 1, u"100", kRuler}, {206, 1, u"200", kRuler}, {306, 1, u"300", kRuler}}},
  };
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(c.Name);
    view.SetShowLineNo(c.ShowLineNo);
    view.GridStep = c.GridStep;
    view.SetHorzPos(c.HorzPos);
    // The expected x values hold just for this scroll position, so stop if the view took another
    // one.
    ASSERT_EQ(view.HorzPos, c.HorzPos);
    TRecordingSurface& s = Ruler().Surface;
    // Drops what the setters above caused to be drawn, so that the records hold exactly one
    // redraw.
    s.Clear();
    view.UpdateRuler();

    // The whole bitmap in the background colour first.
    const std::vector<TRecord> fills = s.Of(TOp::FillRect);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].Rect, (TAERect{0, 0, kWidth, 12}));
    EXPECT_EQ(fills[0].Color, kBk);

    std::vector<int> shortTicks;
    std::vector<int> longTicks;
    int baseLines = 0;
    for (const Segment& g : Segments(s)) {
      EXPECT_EQ(g.Color, kRuler);
      // The base line is the one horizontal segment; it is taken out here so that the rest can be
      // checked as vertical ticks ending at y 10.
      if (g == Segment{0, 10, kWidth, 10, kRuler}) {
        ++baseLines;
        continue;
      }
      ASSERT_EQ(g.X1, g.X2) << "only the base line is horizontal";
      EXPECT_EQ(g.Y2, 10);
      // Ticks scrolled out of the bitmap may still be drawn and do not count: at margin 4 and
      // scroll 130, dot 0 would lie at x = -126.
      if (g.X1 < 0 || g.X1 >= kWidth) continue;
      // The upper end tells the ticks apart: y 5 is short, y 2 is long. Where both fall on one dot
      // both are drawn, so x = 4 stands in both lists.
      if (g.Y1 == 5) shortTicks.push_back(g.X1);
      else if (g.Y1 == 2) longTicks.push_back(g.X1);
      else ADD_FAILURE() << "tick from y " << g.Y1;
    }
    EXPECT_EQ(baseLines, 1);
    EXPECT_EQ(shortTicks, c.ShortTicks);
    EXPECT_EQ(longTicks, c.LongTicks);
    // Labels off the left edge are ignored, but those off the right edge are not: at margin 4
    // unscrolled, a "400" at x 406 would fail the case.
    EXPECT_EQ(Texts(s, [](const TRecord& r) { return r.X >= 0; }), c.Labels);

    // Labels are written transparently; the mode is opaque again afterwards.
    std::size_t firstText = s.Records.size();
    std::size_t lastText = 0;
    for (std::size_t i = 0; i < s.Records.size(); ++i)
      if (s.Records[i].Op == TOp::TextOut) {
        firstText = std::min(firstText, i);
        lastText = i;
      }
    // The last mode set before the first label is the one in force when it is written, so later
    // records overwrite earlier ones in this loop.
    bool transparentBefore = false;
    for (std::size_t i = 0; i < firstText; ++i)
      if (s.Records[i].Op == TOp::SetBkMode) transparentBefore = s.Records[i].Flag;
    EXPECT_TRUE(transparentBefore);
    bool opaqueAfter = false;
    // Starts at the last label and again keeps the final mode, so the surface must be left opaque.
    for (std::size_t i = lastText; i < s.Records.size(); ++i)
      if (s.Records[i].Op == TOp::SetBkMode) opaqueAfter = !s.Records[i].Flag;
    EXPECT_TRUE(opaqueAfter);

    // The scale's brush and pen are deleted, neither while selected.
    EXPECT_EQ(s.Of(TOp::CreateBrush).size(), 1u);
    EXPECT_EQ(s.Of(TOp::CreatePen).size(), 1u);
    EXPECT_EQ(s.LiveObjects, 0);
    EXPECT_EQ(s.DeletedWhileSelected, 0);
  }
}

struct RedrawCase {
  const char* Name;
  std::function<void(TAAEdit&, TTestWindowHost&)> Act;
  // Whether the action must draw the scale anew, as seen by a fill of the ruler bitmap.
  bool Redraws;
};

// The ruler is a kept picture. What moves the scale or changes its size or font draws it anew; the
// two colours do not, and a paint just copies it. Turning the ruler off still redraws it, though
// it is no longer shown.
TEST_F(AAEditRulerTest, WhatRedrawsTheRuler) {
  const std::vector<RedrawCase> cases = {
      {"SetHorzPos to a new place", [](TAAEdit& v, TTestWindowHost&) { v.SetHorzPos(130); }, true},
      {"SetHorzPos to the same place", [](TAAEdit& v, TTestWindowHost&) { v.SetHorzPos(v.HorzPos); }, false},
      {"ShowLineNo", [](TAAEdit& v, TTestWindowHost&) { v.SetShowLineNo(false); }, true},
      {"ShowRuler off", [](TAAEdit& v, TTestWindowHost&) { v.SetShowRuler(false); }, true},
      {"WM_SIZE", [](TAAEdit&, TTestWindowHost& h) { h.SendSize(300, 150); }, true},
      {"font change", [](TAAEdit& v, TTestWindowHost&) { v.SetFont(v.Font()); }, true},
      {"RefreshView", [](TAAEdit& v, TTestWindowHost&) { v.RefreshView(); }, true},
      {"ColorRuler", [](TAAEdit& v, TTestWindowHost&) { v.SetColorRuler(AERgb(9, 9, 9)); }, false},
      {"ColorBk", [](TAAEdit& v, TTestWindowHost&) { v.SetColorBk(AERgb(9, 9, 9)); }, false},
      {"a paint", [](TAAEdit&, TTestWindowHost& h) { h.Send(AE_WM_PAINT); }, false},
  };
  for (const RedrawCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case gets its own services, view and host, so that a scroll or switch made by one does
    // not affect the next.
    aaedit_test::TTestSystemServices svc;
    TAAEdit v{svc};
    TTestWindowHost h{v, kWidth, kHeight};
    h.Open();
    v.SetText(u"abc\r\ndef");
    TRecordingSurface& s = svc.Bitmaps.at(0)->Surface;
    // Cleared after opening the window and setting the text, so that just the action under test
    // can leave a fill.
    s.Clear();
    c.Act(v, h);
    EXPECT_EQ(!s.Of(TOp::FillRect).empty(), c.Redraws);
    // As in the fixture, the host is destroyed before the view and has to be detached first.
    v.SetHost(nullptr);
  }
}

// Redrawing the bitmap and repainting the window are separate: UpdateRuler does the first and
// leaves the second to its caller. It also works while the ruler is hidden, and with the narrow
// margin of 4 the label "0" lands on x 6.
TEST_F(AAEditRulerTest, UpdateRulerInvalidatesNothingAndRunsWithoutTheRuler) {
  view.SetShowRuler(false);
  view.SetShowLineNo(false);
  host.Invalidated.clear();
  Ruler().Surface.Clear();
  view.UpdateRuler();
  EXPECT_TRUE(host.Invalidated.empty());
  EXPECT_EQ(Ruler().Surface.Of(TOp::FillRect).size(), 1u);
  EXPECT_EQ(Texts(Ruler().Surface)[0], (Text{6, 1, u"0", kRuler}));
}

// --- The top strip ------------------------------------------------------------

TEST_F(AAEditRulerTest, TopStripCopiesTheRulerAndInvertsTheCaretsPlace) {
  view.SetText(u"abc");
  // The column is written directly, which does not move the caret's pixel position; UpdateCaret
  // works out CaretX from it: 48 + 2 * 6 = 60.
  view.CaretCol = 2;
  view.UpdateCaret(true);
  ASSERT_EQ(view.CaretX, 60);  // 48 + "ab"
  // The mark has to appear with and without the focus.
  for (bool focused : {false, true}) {
    SCOPED_TRACE(focused);
    host.Focus(focused);
    // A surface of its own, so that it holds nothing but the calls of PaintTopStrip.
    TRecordingSurface s;
    view.PaintTopStrip(s);
    const std::vector<TRecord> blits = s.Of(TOp::BitBlt);
    ASSERT_EQ(blits.size(), 2u);
    EXPECT_EQ(blits[0].Rect, (TAERect{0, 0, kWidth, 12}));
    EXPECT_EQ(blits[0].X, 0);
    EXPECT_EQ(blits[0].Y, 0);
    EXPECT_FALSE(blits[0].Flag);
    // The mark is 2 wide and 10 high, so it ends just above the base line at y 10. Flag tells the
    // inverting copy from the plain one, and the source is the same place in the ruler bitmap.
    EXPECT_EQ(blits[1].Rect, (TAERect{60, 0, 62, 10}));
    EXPECT_EQ(blits[1].X, 60);
    EXPECT_EQ(blits[1].Y, 0);
    EXPECT_TRUE(blits[1].Flag);
    EXPECT_TRUE(s.Of(TOp::FillRect).empty());
    EXPECT_EQ(s.LiveObjects, 0);
  }
}

// The band is the 4-pixel top margin. The caret is placed as in the test above, yet nothing is
// copied: the mark goes with the ruler.
TEST_F(AAEditRulerTest, TopStripWithoutTheRulerIsABandOfBackground) {
  view.SetShowRuler(false);
  view.SetText(u"abc");
  view.CaretCol = 2;
  view.UpdateCaret(true);
  TRecordingSurface s;
  view.PaintTopStrip(s);
  EXPECT_TRUE(s.Of(TOp::BitBlt).empty());
  const std::vector<TRecord> fills = s.Of(TOp::FillRect);
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].Rect, (TAERect{0, 0, kWidth, 4}));
  EXPECT_EQ(fills[0].Color, kBk);
  EXPECT_EQ(s.Of(TOp::CreateBrush).size(), 1u);
  EXPECT_EQ(s.LiveObjects, 0);
  EXPECT_EQ(s.DeletedWhileSelected, 0);
}

TEST_F(AAEditRulerTest, EveryPaintEndsWithTheTopStripWhateverTheUpdateRectangle) {
  view.SetText(u"abc\r\ndef\r\nghi");
  // The update rectangle starts at y 50, well below the strip, which ends at 12; the strip has to
  // be painted all the same.
  const TRecordingSurface& s = Paint({0, 50, kWidth, 70});
  ASSERT_GE(s.Records.size(), 2u);
  // The strip must come last, so its two copies are the final records: first the ruler, then the
  // caret's mark. The size check above keeps this index from wrapping round.
  const TRecord& copy = s.Records[s.Records.size() - 2];
  const TRecord& caret = s.Records.back();
  EXPECT_EQ(copy.Op, TOp::BitBlt);
  EXPECT_EQ(copy.Rect, (TAERect{0, 0, kWidth, 12}));
  EXPECT_EQ(caret.Op, TOp::BitBlt);
  EXPECT_TRUE(caret.Flag);
  EXPECT_EQ(host.EndPaintCalls, 1);
}

// --- Line numbers --------------------------------------------------------------

TEST_F(AAEditRulerTest, EachRowWithTextShowsItsNumberRightAlignedBesideTheText) {
  view.SetText(u"a\r\nb\r\nc");
  const TRecordingSurface& s = Paint();
  // Right edge 5 pixels left of the text area (48), at the row's top.
  EXPECT_EQ(Numbers(s), (std::vector<Text>{{43, 12, u"1", kRuler}, {43, 30, u"2", kRuler}, {43, 48, u"3", kRuler}}));
  // The separator is drawn in pieces, one per row and 18 high, so it ends with the last line of
  // text.
  EXPECT_EQ(Separators(s), (std::vector<Segment>{{46, 12, 46, 30, kRuler}, {46, 30, 46, 48, kRuler}, {46, 48, 46, 66, kRuler}}));
  for (const TRecord& r : s.Of(TOp::TextOut)) {
    if (r.Align != AE_TA_RIGHT) continue;
    EXPECT_TRUE(r.Clipped);
    // Each number is clipped to the margin cell of its row, so that a long one cannot run into the
    // text or a neighbouring row.
    EXPECT_EQ(r.Clip, (TAERect{0, r.Y, 48, r.Y + 18}));
  }
  // The text itself is drawn left-aligned again.
  for (const TRecord& r : s.Of(TOp::TextOut))
    if (r.X >= 48) {
      EXPECT_EQ(r.Align, AE_TA_LEFT);
    }
  // Each margin cell is filled once, in the background colour.
  for (int row = 0; row < 3; ++row) {
    int fills = 0;
    for (const TRecord& r : s.Of(TOp::FillRect))
      if (r.Rect == TAERect{0, RowTop(row), 48, RowTop(row) + 18}) {
        ++fills;
        EXPECT_EQ(r.Color, kBk);
      }
    // Exactly one fill: none would leave old pixels behind, and a second would paint the cell
    // twice.
    EXPECT_EQ(fills, 1) << row;
  }
}

// Covers three reasons for a bare margin: rows below the last line, hidden text and line numbers
// switched off. Each result is checked before the next Paint, since all three references name the
// same surface.
TEST_F(AAEditRulerTest, RowsWithoutTextHaveNoNumberAndNoSeparator) {
  view.SetText(u"a\r\nb");
  const TRecordingSurface& s = Paint();
  EXPECT_EQ(Numbers(s).size(), 2u);
  EXPECT_EQ(Separators(s).size(), 2u);
  view.SetHideText(true);
  const TRecordingSurface& hidden = Paint();
  EXPECT_TRUE(Numbers(hidden).empty());
  EXPECT_TRUE(Separators(hidden).empty());
  view.SetHideText(false);
  view.SetShowLineNo(false);
  const TRecordingSurface& off = Paint();
  EXPECT_TRUE(Numbers(off).empty());
  // With the grid off as well, no line at all may be drawn, not just none at the separator's
  // place.
  EXPECT_TRUE(Segments(off).empty());
  for (int row = 0; row < 2; ++row) {
    int fills = 0;
    // The margin is still filled when it holds no numbers, now as a cell 4 wide.
    for (const TRecord& r : off.Of(TOp::FillRect))
      if (r.Rect == TAERect{0, RowTop(row), 4, RowTop(row) + 18} && r.Color == kBk) ++fills;
    EXPECT_EQ(fills, 1) << row;
  }
}

struct LongLineCase {
  const char* Name;
  std::u16string Line;
  bool LineSelected;
  // The colour of the expected star, or nullopt when the line gets none.
  std::optional<TColor> Star;
};

// The mark starts at 256 code units; 255 is still unmarked. The length is counted up to the first
// U+0000, so the line with one at index 9 counts as 9 although it holds 300 units.
TEST_F(AAEditRulerTest, OverlongLinesAreMarkedWithAStar) {
  std::u16string withNul(300, u'a');
  withNul[9] = u'\0';
  const std::vector<LongLineCase> cases = {
      {"255 code units", std::u16string(255, u'a'), false, std::nullopt},
      {"256 code units", std::u16string(256, u'a'), false, kRuler},
      {"256 code units, line selected", std::u16string(256, u'a'), true, kTextSel},
      {"300 code units, but only 9 before a U+0000", withNul, false, std::nullopt},
  };
  for (const LongLineCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The short second line shows that the mark belongs to its own row: a star there would be one
    // too many in the comparison below.
    view.SetText(c.Line + u"\r\nshort");
    if (c.LineSelected) {
      view.SetLineSel(0, 0);
      view.NormalizeSelection();
    }
    const TRecordingSurface& s = Paint();
    std::vector<Text> stars = Texts(s, [](const TRecord& r) { return r.Text == u"*"; });
    std::vector<Text> expected;
    // The star stands at the left end of the margin, away from the right-aligned number, and takes
    // the selected text colour when its row is in a line selection.
    if (c.Star) expected.push_back({2, 12, u"*", *c.Star});
    EXPECT_EQ(stars, expected);
    for (const TRecord& r : s.Of(TOp::TextOut))
      if (r.Text == u"*") {
        EXPECT_EQ(r.Align, AE_TA_LEFT);
      }
  }
}

struct MarginSelCase {
  const char* Name;
  std::function<void(TAAEdit&)> Select;
  // The rows whose margin must show the selection colours; empty for the selections that leave the
  // margin alone.
  std::vector<int> SelectedRows;
};

// All three selections cover rows 3 to 5, but just the line selection may colour the margin, since
// it takes whole rows.
TEST_F(AAEditRulerTest, LineSelectionColoursTheMarginOfItsRows) {
  view.SetText(u"r0\r\nr1\r\nr2\r\nr3\r\nr4\r\nr5\r\nr6");
  const std::vector<MarginSelCase> cases = {
      {"line selection of rows 3 to 5",
       [](TAAEdit& v) {
         // Given from bottom to top on purpose; after NormalizeSelection it has to cover rows 3, 4
         // and 5 just the same.
         v.SetLineSel(5, 3);
         v.NormalizeSelection();
       },
       {3, 4, 5}},
      {"normal selection",
       [](TAAEdit& v) {
         v.SetNormalSel({0, 3}, {2, 5});
         v.NormalizeSelection();
       },
       {}},
      {"box selection",
       [](TAAEdit& v) {
         v.SetBoxSel(0, 3, 100, 5, false);
         v.NormalizeSelection();
       },
       {}},
  };
  for (const MarginSelCase& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Select(view);
    const TRecordingSurface& s = Paint();
    std::vector<Text> expected;
    for (int row = 0; row < 7; ++row) {
      const bool sel = std::find(c.SelectedRows.begin(), c.SelectedRows.end(), row) != c.SelectedRows.end();
      // Builds the number as a single digit, which holds for rows 0 to 8; the seven rows here show
      // "1" to "7".
      expected.push_back({43, RowTop(row), std::u16string(1, static_cast<char16_t>(u'1' + row)), sel ? kTextSel : kRuler});
      int fills = 0;
      for (const TRecord& r : s.Of(TOp::FillRect))
        if (r.Rect == TAERect{0, RowTop(row), 48, RowTop(row) + 18}) {
          ++fills;
          EXPECT_EQ(r.Color, sel ? kBkSel : kBk) << row;
        }
      EXPECT_EQ(fills, 1) << row;
    }
    EXPECT_EQ(Numbers(s), expected);
    // The separator is always in the ruler colour.
    for (const Segment& g : Separators(s)) EXPECT_EQ(g.Color, kRuler);
    EXPECT_EQ(Separators(s).size(), 7u);
  }
}

// Numbers and separators are drawn at each paint from the current colour, whereas the ruler is
// copied from its bitmap. A new colour therefore splits the two until UpdateRuler runs.
TEST_F(AAEditRulerTest, ChangingColorRulerShowsInTheNumbersAtOnceAndOnTheRulerAtItsNextRedraw) {
  constexpr TColor kNew = AERgb(200, 10, 10);
  view.SetText(u"abc");
  Ruler().Surface.Clear();
  view.SetColorRuler(kNew);
  // The setter itself must not draw on the bitmap.
  EXPECT_TRUE(Ruler().Surface.Records.empty());

  const TRecordingSurface& s = Paint();
  // Nor may the paint: it reads the bitmap and leaves it as it was.
  EXPECT_TRUE(Ruler().Surface.Records.empty());
  EXPECT_EQ(Numbers(s), (std::vector<Text>{{43, 12, u"1", kNew}}));
  EXPECT_EQ(Separators(s), (std::vector<Segment>{{46, 12, 46, 30, kNew}}));
  EXPECT_EQ(s.Of(TOp::BitBlt).size(), 2u);  // the old ruler, copied as it was

  // The explicit redraw brings the ruler into line, with ticks, base line and labels all in the
  // new colour.
  view.UpdateRuler();
  std::vector<Segment> ticks = Segments(Ruler().Surface);
  ASSERT_FALSE(ticks.empty());
  for (const Segment& g : ticks) EXPECT_EQ(g.Color, kNew);
  EXPECT_EQ(Texts(Ruler().Surface)[0].Color, kNew);
}

}  // namespace

// The view on a screen of another resolution: the widths of the text come
// from measuring the font (made for that resolution by the host); the view's
// own fixed pixel sizes (margins, line spacing, the ruler and its marks, the
// horizontal extent) scale with it, and come back exactly at 96 dpi.
#include "AAEdit.h"

#include <gtest/gtest.h>

#include <vector>

#include "AETestRecords.h"

namespace {

using namespace aaedit;
using aaedit_test::Segment;
using aaedit_test::Segments;
using aaedit_test::Texts;
using aaedit_test::TRecordingBitmap;
using aaedit_test::TTestWindowHost;

// The test window on a screen of `Value` dots per inch.
class TDpiHost : public TTestWindowHost {
public:
  using TTestWindowHost::TTestWindowHost;
  int Dpi() override { return Value; }
  int Value = 96;
};

TEST(AEScaleByTest, RoundsHalvesAwayFromZeroAndComesBack) {
  EXPECT_EQ(AEScaleBy(12, 144, 96), 18);
  EXPECT_EQ(AEScaleBy(5, 144, 96), 8);  // 7.5
  EXPECT_EQ(AEScaleBy(-5, 144, 96), -8);
  EXPECT_EQ(AEScaleBy(2000, 120, 96), 2500);
  EXPECT_EQ(AEScaleBy(7, 0, 96), 7);
  for (int v = -50; v <= 3000; ++v) ASSERT_EQ(AEScaleBy(AEScaleBy(v, 144, 96), 96, 144), v) << v;
}

class AAEditDpiTest : public ::testing::Test {
protected:
  AAEditDpiTest() {
    view.SetFont(TAEFont{});
    host.Open();
    view.SetShowGrid(false);
  }
  ~AAEditDpiTest() override { view.SetHost(nullptr); }

  // What the screen's resolution changing does: the font is measured again.
  void MoveTo(int dpi) {
    host.Value = dpi;
    view.SetFont(view.Font());
  }

  TRecordingBitmap& Ruler() { return *services.Bitmaps.at(0); }

  aaedit_test::TTestSystemServices services;
  TAAEdit view{services};
  TDpiHost host{view, 400, 200};
};

TEST_F(AAEditDpiTest, At96NothingIsScaled) {
  EXPECT_EQ(view.PixelsPerInch, 96);
  EXPECT_EQ(view.LineSpacing, 2);
  EXPECT_EQ(view.HorzExtent, 2000);
  EXPECT_EQ(view.Ruler().Height(), 12);
  EXPECT_EQ(view.TopMargin, 12);
  view.SetShowRuler(false);
  view.SetShowLineNo(false);
  EXPECT_EQ(view.TopMargin, 4);
  EXPECT_EQ(view.LeftMargin, 4);
}

TEST_F(AAEditDpiTest, At144TheFixedSizesScaleAndTheMeasuredOnesStayMeasured) {
  const int charHeight = view.CharHeight;
  const int spc = view.SpcSglWidth;
  const int digits = view.LineNoWidth();
  MoveTo(144);
  EXPECT_EQ(view.PixelsPerInch, 144);
  EXPECT_EQ(view.LineSpacing, 3);
  EXPECT_EQ(view.LineHeight, view.CharHeight + 3);
  EXPECT_EQ(view.HorzExtent, 3000);
  EXPECT_EQ(view.Ruler().Height(), 18);
  EXPECT_EQ(Ruler().Height(), 18);
  EXPECT_EQ(view.TopMargin, 18);  // the ruler's strip
  // The widths and heights of text are the font's, as measured (the test
  // font has one size at every resolution).
  EXPECT_EQ(view.CharHeight, charHeight);
  EXPECT_EQ(view.SpcSglWidth, spc);
  EXPECT_EQ(view.LeftMargin, digits);
  view.SetShowRuler(false);
  view.SetShowLineNo(false);
  EXPECT_EQ(view.TopMargin, 6);
  EXPECT_EQ(view.LeftMargin, 6);
  view.SetText(u"ab");
  view.CaretCol = 2;
  view.UpdateCaret(true);
  // Client x of a column: the scaled margin plus the measured dots.
  EXPECT_EQ(view.CaretX, 6 + view.ColToX(2, 0));
  EXPECT_EQ(view.CaretY, 6);
}

TEST_F(AAEditDpiTest, TheRulersMarksScaleButStayOnTheDotsOfTheText) {
  view.SetShowLineNo(false);
  MoveTo(144);
  view.GridStep = 50;
  Ruler().Surface.Clear();
  view.UpdateRuler();
  const std::vector<Segment> segments = Segments(Ruler().Surface);
  ASSERT_FALSE(segments.empty());
  // The base line at 15, short ticks from 8, long ticks from 3, every 50 and
  // 100 dots from the text's left edge (x = 6).
  EXPECT_EQ(segments[0].Y1, 15);
  EXPECT_EQ(segments[0].Y2, 15);
  bool shortTick = false, longTick = false;
  for (const Segment& s : segments) {
    if (s.X1 != s.X2) continue;
    EXPECT_EQ((s.X1 - 6) % 50, 0) << s.X1;
    EXPECT_EQ(s.Y2, 15);
    shortTick |= s.Y1 == 8;
    longTick |= s.Y1 == 3 && (s.X1 - 6) % 100 == 0;
  }
  EXPECT_TRUE(shortTick);
  EXPECT_TRUE(longTick);
  const auto labels = Texts(Ruler().Surface);
  ASSERT_FALSE(labels.empty());
  EXPECT_EQ(labels[0].X, 6 + 3);
  EXPECT_EQ(labels[0].Y, 2);
}

TEST_F(AAEditDpiTest, BackAt96EverySizeIsTheDesignsAgain) {
  view.LineSpacing = 5;  // an owner's own spacing comes back, too
  view.SetFont(view.Font());
  const int lineHeight = view.LineHeight;
  for (int dpi : {120, 144, 192}) {
    SCOPED_TRACE(dpi);
    MoveTo(dpi);
    EXPECT_NE(view.LineHeight, lineHeight);
    MoveTo(96);
    EXPECT_EQ(view.LineSpacing, 5);
    EXPECT_EQ(view.LineHeight, lineHeight);
    EXPECT_EQ(view.HorzExtent, 2000);
    EXPECT_EQ(view.TopMargin, 12);
    EXPECT_EQ(Ruler().Height(), 12);
  }
}

}  // namespace

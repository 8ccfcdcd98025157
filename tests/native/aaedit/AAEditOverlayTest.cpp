// Overlay paste and box fill: editing by dot position. Test font: ASCII 6
// dots, digits 8, "|" 4, half-width space 5, full-width space 11, kanji 16.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "AAEdit.h"
#include "AETestEditor.h"

namespace aaedit_test {
namespace {

using namespace aaedit;

TEST(PadToDot, AppendsSpacesThatEndAtMostOneDotBeyondTheTarget) {
  struct Case {
    int Width, Target, Sgl, Dbl;
    std::u16string Appended;
    int NewWidth;
  };
  const Case cases[] = {
      {10, 50, 5, 16, u"\u3000\u3000 ", 47},  // ends at 42, then 47
      {10, 26, 5, 16, u"\u3000", 26},         // exactly at the target
      {10, 25, 5, 16, u"\u3000", 26},         // one dot beyond is allowed
      {10, 24, 5, 16, u" ", 15},              // 26 would be two beyond; one half space, still short
      {10, 14, 5, 16, u" ", 15},
      {10, 11, 5, 16, u"", 10},               // even a half space would end 4 beyond
      {50, 50, 5, 16, u"", 50},
      {60, 50, 5, 16, u"", 60},
      {0, 35, 5, 11, u"\u3000\u3000\u3000", 33},
      {10, 50, 5, 0, u" ", 15},               // a full-width space of no width is never appended
      {10, 50, 0, 0, u"", 10},
      {10, 50, -4, -9, u"", 10},
  };
  for (const Case& c : cases) {
    std::u16string line = u"ab";
    int width = c.Width;
    PadToDot(line, width, c.Target, c.Sgl, c.Dbl);
    EXPECT_EQ(line, u"ab" + c.Appended) << c.Width << " -> " << c.Target << " (" << c.Dbl << ")";
    EXPECT_EQ(width, c.NewWidth) << c.Width << " -> " << c.Target;
  }
}

TEST(OverlayBlanks, TrimRightAndStripLeftWithTheirWidth) {
  std::u16string piece = u"\u3000\u3000AB ";
  TrimBlanksRight(piece);
  EXPECT_EQ(piece, u"\u3000\u3000AB");
  EXPECT_EQ(StripBlanksLeft(piece, 5, 16), 32);
  EXPECT_EQ(piece, u"AB");
  std::u16string blanks = u" \u3000 ";
  EXPECT_EQ(StripBlanksLeft(blanks, 5, 16), 26);
  EXPECT_EQ(blanks, u"");
  blanks = u" \u3000 ";
  TrimBlanksRight(blanks);
  EXPECT_EQ(blanks, u"");
  std::u16string inner = u"A B";
  TrimBlanksRight(inner);
  EXPECT_EQ(StripBlanksLeft(inner, 5, 16), 0);
  EXPECT_EQ(inner, u"A B");
}

class TOverlayTest : public TEditorTest {};

TEST_F(TOverlayTest, PlainOverlayInsertsAtTheNearestColumnAndPadsShortRows) {
  Load(u"abcdef\r\n0");
  SetCaret(3, 0);
  view.PasteOverlay(u"AB\r\nCD", false);
  // Row 1 ("0", 8 dots) is padded toward x 18 by one full-width space (19).
  EXPECT_EQ(Text(), u"abcABdef\r\n0\u3000CD");
  EXPECT_EQ(Caret(), (Pos{3, 0}));
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(view.Modified());
}

TEST_F(TOverlayTest, TrimmedOverlayOverwritesWithTransparentBlankEdges) {
  Load(u"0123456789\r\nab");
  SetCaret(3, 0);
  view.OverlayTrim = true;
  view.PasteOverlay(u"\u3000\u3000AB \r\n\u3000 ", false);
  // "AB" (12 dots) lands at x 24 + 22 = 46, nearest column 6, replacing the
  // digit it covers; the blank-only piece only pads row 1 ("ab", 12 dots)
  // toward x 24.
  EXPECT_EQ(Text(), u"012345AB789\r\nab\u3000");
  EXPECT_EQ(Caret(), (Pos{6, 0}));
}

TEST_F(TOverlayTest, PastingBelowTheLastLineAppendsRowsAndUpdatesTheScrollRange) {
  Load(u"a\r\nb");
  SetCaret(0, 1);
  const int before = host.SetScrollInfoCalls[AE_SB_VERT];
  view.PasteOverlay(u"1\r\n2\r\n3", false);
  EXPECT_EQ(Text(), u"a\r\n1b\r\n2\r\n3");
  EXPECT_GT(host.SetScrollInfoCalls[AE_SB_VERT], before);

  Load(u"a\r\nb");
  SetCaret(1, 0);
  view.PasteOverlay(u"1\r\n2\r\n", false);  // a final break adds no row
  EXPECT_EQ(Text(), u"a1\r\nb2");
}

TEST_F(TOverlayTest, AtThePointerTheRowAndDotComeFromThePointer) {
  Load(u"abcdef\r\nabcdef");
  SetCaret(0, 0);
  host.HasPointer = true;
  host.Pointer = {view.LeftMargin + 20, Y(1)};
  view.PasteOverlay(u"X", true);
  EXPECT_EQ(Text(), u"abcdef\r\nabcXdef");
  EXPECT_EQ(Caret(), (Pos{3, 1}));
}

TEST_F(TOverlayTest, LineSelectionOfRowsTheTextGainsSelectsThemOnceTheyExist) {
  // Rows 3 and 4 named on a text of three rows select nothing; an overlay
  // paste from the last row adds them, and from then on they are selected.
  struct Case {
    const char* Name;
    std::function<void()> Act;
    std::u16string Text;       // afterwards
    std::u16string Clipboard;  // afterwards
  };
  const std::u16string grown = u"abc\r\ndef\r\nxghi\r\ny\r\nz";
  const std::vector<Case> cases = {
      {"copy", [this] { host.Send(AE_WM_COPY); }, grown, u"y\r\nz"},
      {"cut", [this] { host.Send(AE_WM_CUT); }, u"abc\r\ndef\r\nxghi", u"y\r\nz"},
      {"Delete", [this] { Key(AE_VK_DELETE); }, u"abc\r\ndef\r\nxghi", u"kept"},
      {"typing before each line", [this] { Type(u"-"); }, u"abc\r\ndef\r\nxghi\r\n-y\r\n-z", u"kept"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Load(u"abc\r\ndef\r\nghi");
    host.TheClipboard.Unicode = u"kept";
    SetCaret(0, 2);
    view.SetLineSel(3, 4);
    view.NormalizeSelection();
    ASSERT_FALSE(view.SelExists);
    ASSERT_EQ(view.GetSelText(), u"");
    view.PasteOverlay(u"x\r\ny\r\nz", false);
    ASSERT_EQ(Text(), grown);
    EXPECT_EQ(view.SelKind, askLine);
    EXPECT_EQ(view.GetSelText(), u"y\r\nz");
    EXPECT_TRUE(view.PointInSelection(0, 3));
    EXPECT_TRUE(view.PointInSelection(0, 4));
    EXPECT_FALSE(view.PointInSelection(0, 2));
    c.Act();
    EXPECT_EQ(Text(), c.Text);
    EXPECT_EQ(host.TheClipboard.Unicode, c.Clipboard);
  }
  // The next normalisation finds the selection too.
  Load(u"abc\r\ndef\r\nghi");
  SetCaret(0, 2);
  view.SetLineSel(4, 3);
  view.NormalizeSelection();
  view.PasteOverlay(u"x\r\ny\r\nz", false);
  view.NormalizeSelection();
  EXPECT_TRUE(view.SelExists);
}

TEST_F(TOverlayTest, FillerCountsAtTheBoundary) {
  // Row 0's box part is 40 dots wide, row 1's 41: a 16-dot filler fits
  // twice into the first and three times into the second.
  Load(u"00000|x\r\n aa000|y");
  view.SetBoxSel(0, 0, 40, 1, false);
  view.NormalizeSelection();
  view.FillBoxSelection(u"\u6F22");
  EXPECT_EQ(Text(), u"\u6F22\u6F22|x\r\n\u6F22\u6F22\u6F22|y");
  EXPECT_EQ(host.TheClipboard.Unicode, u"00000\r\n aa000\r\n");
  // The box is still selected, and the fill ended with OnChangeText.
  EXPECT_TRUE(view.SelExists);
  EXPECT_EQ(view.SelKind, askBox);
  EXPECT_EQ(view.BoxRect, (TAERect{0, 0, 40, 1}));
  EXPECT_EQ(changes, 1);
}

TEST_F(TOverlayTest, FillersWiderThanTheGapOrOfNoWidth) {
  struct Case {
    std::u16string Filler;
    std::u16string Expected;
  };
  // Box parts of 8 dots ("0") in row 0 and 9 (" |") in row 1.
  const Case cases[] = {
      {u"\u6F22", u"x\r\n\u6F22x"},  // 16 wide: none for 8 dots, one for 9
      {u"", u"x\r\nx"},               // no width: the part is emptied, nothing loops
      {u"\u0E31", u"x\r\nx"},         // a mark of no width
  };
  for (const Case& c : cases) {
    Load(u"0x\r\n |x");
    view.DropNoClipboard = true;
    host.TheClipboard.Unicode = u"kept";
    view.SetBoxSel(0, 0, 9, 1, false);
    view.NormalizeSelection();
    view.FillBoxSelection(c.Filler);
    EXPECT_EQ(Text(), c.Expected);
    EXPECT_EQ(host.TheClipboard.Unicode, u"kept");
  }
}

TEST_F(TOverlayTest, FillBoxSelectionNeedsAnEditableBox) {
  Load(u"0000\r\n0000");
  view.SetNormalSel({0, 0}, {2, 1});
  view.NormalizeSelection();
  view.FillBoxSelection(u"\u3000");
  view.SetBoxSel(0, 0, 16, 1, false);
  view.NormalizeSelection();
  view.SetReadOnly(true);
  view.FillBoxSelection(u"\u3000");
  EXPECT_EQ(Text(), u"0000\r\n0000");
  EXPECT_EQ(changes, 0);
}

}  // namespace
}  // namespace aaedit_test

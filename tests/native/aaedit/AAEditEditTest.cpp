// Tests of the view's editing operations: inserting over each selection
// kind, Backspace and Delete over references and line ends, the finish of an
// edit (events, Modified, caret), the store that never ends empty and the
// lines an edit tokenises again.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "AAEdit.h"
#include "AETestEditor.h"

namespace {

using namespace aaedit;
using aaedit_test::Pos;

class AAEditEditTest : public aaedit_test::TEditorTest {};

TEST_F(AAEditEditTest, EnterSplitsTheLineAndReportsOneChange) {
  Load(u"abcdef\r\nxyz");
  SetCaret(2, 0);
  Key(AE_VK_RETURN);
  EXPECT_EQ(Text(), u"ab\r\ncdef\r\nxyz");
  EXPECT_EQ(Caret(), Pos(0, 1));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(modifiedChanges, 1);
  EXPECT_TRUE(view.Modified());
  EXPECT_EQ(view.PrevRow, 0);
  // The vertical range grew with the line.
  EXPECT_EQ(host.Bars[AE_SB_VERT].Max, std::max(view.TextAreaHeight, (3 + 3) * view.LineHeight));
  Type(u"x");
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(modifiedChanges, 1);  // only on the change of value
}

// A new line in the middle of a scrolled text repaints the caret's row and
// the rows below it (and the ruler strip), not the rows above; the scroll
// position stays. Where the shorter text cuts the position off, the view
// moves back and repaints its whole text area.
TEST_F(AAEditEditTest, ALineCountChangeRepaintsFromTheCaretRowAndClampsOnlyWhenCut) {
  std::u16string text;
  for (int i = 0; i < 100; ++i) text += u"line\r\n";
  Load(text);
  const int top = 20 * view.LineHeight;
  view.SetVertPos(top);
  SetCaret(2, 24);
  const int caretTop = 24 * view.LineHeight + view.TopMargin - top;
  host.Invalidated.clear();
  Key(AE_VK_RETURN);
  EXPECT_EQ(view.VertPos, top);
  ASSERT_FALSE(host.Invalidated.empty());
  for (const TAERect& r : host.Invalidated) {
    const bool rulerStrip = r.Top == 0 && r.Bottom == view.TopMargin;
    EXPECT_TRUE(rulerStrip || r.Top >= caretTop) << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom;
  }

  // At the bottom of the text, joining lines shrinks the range under the
  // position: the view moves up to the new last position.
  view.SetVertPos(INT_MAX);
  const int bottom = view.VertPos;
  SetCaret(0, view.Lines().Count() - 1);
  host.Invalidated.clear();
  Key(AE_VK_BACK);
  EXPECT_EQ(view.VertPos, bottom - view.LineHeight);
  const TAERect textArea{0, view.TopMargin, view.ClientWidth, view.ClientHeight};
  EXPECT_NE(std::find(host.Invalidated.begin(), host.Invalidated.end(), textArea), host.Invalidated.end());
}

// Edits that add or remove whole rows in the middle of the screen move the
// pixels of the rows below instead of painting them again: the text area
// from the first moved row down shifts by the rows' height, and only the
// changed row, the margin beside the moved rows (its numbers stay with the
// places) and the strip the move uncovers are repainted.
TEST_F(AAEditEditTest, RowsBelowAnEditMoveInsteadOfBeingRepainted) {
  struct TCase {
    const char* Name;
    int Col, Row;  // the caret
    std::function<void()> Edit;
    int Rows;  // how far the rows below move
  };
  const int lh = view.LineHeight;
  const std::vector<TCase> cases = {
      {"Enter", 2, 24, [&] { Key(AE_VK_RETURN); }, 1},
      {"two-line paste", 2, 24, [&] { view.InsertText(u"a\r\nb\r\nc"); }, 2},
      {"Backspace at a line's start", 0, 25, [&] { Key(AE_VK_BACK); }, -1},
      {"Delete at a line's end", 5, 24, [&] { Key(AE_VK_DELETE); }, -1},
      {"three rows selected and deleted", 2, 24,
       [&] {
         for (int i = 0; i < 3; ++i) Key(AE_VK_DOWN, {AE_VK_SHIFT});
         host.Invalidated.clear();
         Key(AE_VK_BACK);
       },
       -3},
  };
  for (const TCase& c : cases) {
    std::u16string text;
    for (int i = 0; i < 100; ++i) text += u"line" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) + u"\r\n";
    Load(text);
    view.SetShowGrid(false);
    view.SetVertPos(20 * lh);
    SetCaret(c.Col, c.Row);
    host.Invalidated.clear();
    host.Scrolled.clear();
    c.Edit();
    const int changedTop = 4 * lh + view.TopMargin;
    const int areaTop = changedTop + lh;
    const int w = view.ClientWidth, h = view.ClientHeight, dy = c.Rows * lh;
    EXPECT_EQ(view.VertPos, 20 * lh) << c.Name;
    ASSERT_EQ(host.Scrolled.size(), 1u) << c.Name;
    EXPECT_EQ(host.Scrolled[0].Area, (TAERect{view.LeftMargin, areaTop, w, h})) << c.Name;
    EXPECT_EQ(host.Scrolled[0].Dy, dy) << c.Name;
    const auto invalidated = [&](const TAERect& r) {
      return std::find(host.Invalidated.begin(), host.Invalidated.end(), r) != host.Invalidated.end();
    };
    EXPECT_TRUE(invalidated({0, changedTop, w, areaTop})) << c.Name;
    EXPECT_TRUE(invalidated({0, areaTop, view.LeftMargin, h})) << c.Name;
    const int stripTop = dy > 0 ? areaTop : h + dy, stripBottom = dy > 0 ? areaTop + dy : h;
    for (const TAERect& r : host.Invalidated) {
      const bool ruler = r.Top == 0 && r.Bottom == view.TopMargin;
      const bool changedRow = r.Top >= changedTop && r.Bottom <= areaTop;
      const bool margin = r.Top >= areaTop && r.Right <= view.LeftMargin;
      const bool strip = r.Top >= stripTop && r.Bottom <= stripBottom;
      EXPECT_TRUE(ruler || changedRow || margin || strip)
          << c.Name << ": " << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom;
    }
  }
}

// The grid's rule under every fifth row belongs to the row's place: when the
// rows below an edit move by a number of rows that is not a multiple of
// five, each moved row that gains or loses the rule has its bottom pixel
// line painted again; a move by five rows needs none.
TEST_F(AAEditEditTest, MovedRowsGetTheGridRuleOfTheirNewPlace) {
  const int lh = view.LineHeight;
  for (const int inserted : {1, 2, 5}) {
    std::u16string text;
    for (int i = 0; i < 100; ++i) text += u"line\r\n";
    Load(text);
    view.SetShowGrid(true);
    view.GridRows = 5;
    view.SetVertPos(20 * lh);
    SetCaret(2, 24);
    host.Invalidated.clear();
    host.Scrolled.clear();
    std::u16string lines;
    for (int i = 0; i < inserted; ++i) lines += u"x\r\n";
    view.InsertText(lines);
    ASSERT_EQ(host.Scrolled.size(), 1u) << inserted;
    const int areaTop = host.Scrolled[0].Area.Top;
    std::vector<int> expected, repainted;
    for (int row = 20;; ++row) {
      const int bottom = view.TopMargin + (row - 20 + 1) * lh;
      if (bottom - 1 >= view.ClientHeight) break;
      const bool ruledNow = row % 5 == 4, ruledBefore = (row - inserted) % 5 == 4;
      if (bottom - 1 >= areaTop && ruledNow != ruledBefore) expected.push_back(row);
    }
    for (const TAERect& r : host.Invalidated)
      if (r.Bottom - r.Top == 1) repainted.push_back(20 + (r.Bottom - view.TopMargin) / lh - 1);
    EXPECT_EQ(repainted, expected) << inserted;
    if (inserted % 5 != 0) EXPECT_FALSE(expected.empty()) << inserted;
  }
}

// Moved pixels are kept only where they show what a paint would: a part of
// the moved band still waiting for its paint, rows changed without a
// repaint and rows shown selected are painted again where they land, and
// nothing else in the band is.
TEST_F(AAEditEditTest, MovedRowsWhosePixelsAreNotCurrentArePaintedWhereTheyLand) {
  const int lh = view.LineHeight;
  // Client top of the place of row `row` (the view shows row 20 first).
  const auto top = [&](int row) { return view.TopMargin + (row - 20) * lh; };
  struct TCase {
    const char* Name;
    std::function<void()> Edit;
    int First, Last, Rows;  // the rows (before the edit) to paint again, and how far they move
  };
  const std::vector<TCase> cases = {
      {"a pending update", [&] {
         host.Pending = {{100, top(26) + 3, 140, top(27) + 5}};
         Key(AE_VK_RETURN);
       },
       26, 27, 1},
      {"a row changed without a repaint", [&] {
         view.MarkRowsStale(27, 27);
         Key(AE_VK_RETURN);
       },
       27, 27, 1},
      {"rows changed without a repaint above the edit stay as they were", [&] {
         view.MarkRowsStale(22, 22);
         Key(AE_VK_RETURN);
       },
       0, -1, 1},
      {"a selection copied above itself", [&] {
         view.SetNormalSel({1, 25}, {3, 26});
         view.NormalizeSelection();
         view.DragCopy = true;
         view.DropSelection();
       },
       25, 26, 1},
  };
  for (const TCase& c : cases) {
    std::u16string text;
    for (int i = 0; i < 100; ++i) text += u"line\r\n";
    Load(text);
    view.SetShowGrid(false);
    view.SetVertPos(20 * lh);
    SetCaret(2, 24);
    host.Invalidated.clear();
    host.Scrolled.clear();
    host.Pending.clear();
    c.Edit();
    ASSERT_EQ(host.Scrolled.size(), 1u) << c.Name;
    const TAERect area = host.Scrolled[0].Area;
    ASSERT_EQ(host.Scrolled[0].Dy, c.Rows * lh) << c.Name;
    // Rows of the moved band painted again, other than the strip the move
    // uncovers.
    std::vector<int> repainted;
    for (const TAERect& r : host.Invalidated) {
      if (r.Right <= view.LeftMargin || r.Bottom <= area.Top + c.Rows * lh) continue;
      if (!host.Pending.empty()) {
        EXPECT_EQ(r, (TAERect{100, top(26) + 3 + c.Rows * lh, 140, top(27) + 5 + c.Rows * lh})) << c.Name;
      } else {
        EXPECT_EQ(r.Left, view.LeftMargin) << c.Name;
      }
      for (int row = 20; top(row) < view.ClientHeight; ++row)
        if (top(row) < r.Bottom && top(row) + lh > r.Top) repainted.push_back(row - c.Rows);
    }
    std::vector<int> expected;
    for (int row = c.First; row <= c.Last; ++row) expected.push_back(row);
    EXPECT_EQ(repainted, expected) << c.Name;
  }
  // The moved rows were painted where they landed; the next move keeps them.
  view.MarkRowsStale(27, 27);
  SetCaret(2, 24);
  Key(AE_VK_RETURN);
  host.Invalidated.clear();
  SetCaret(2, 24);
  Key(AE_VK_RETURN);
  for (const TAERect& r : host.Invalidated)
    EXPECT_FALSE(r.Left == view.LeftMargin && r.Top >= top(26)) << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom;
}

// A descendant may paint a row by its place, which moved pixels would carry
// to another: the rows below an edit are painted again rather than moved,
// unless it says its rows paint alike.
TEST_F(AAEditEditTest, ADescendantThatPaintsByRowHasTheRowsBelowAnEditPaintedAgain) {
  class TStripedView : public TAAEdit {
  public:
    using TAAEdit::TAAEdit;
    bool Alike = false;
    void DrawBk(TAESurface& dc, const TAERect& rect, const TAEBrush& brush, int row) override {
      TAAEdit::DrawBk(dc, rect, brush, row);
      if (row % 2 == 1) dc.FrameRect(rect, brush);
    }
    bool RowsPaintAlike() const override { return Alike || TAAEdit::RowsPaintAlike(); }
  };
  for (const bool alike : {false, true}) {
    TStripedView striped(services);
    striped.Alike = alike;
    aaedit_test::TTestWindowHost window{striped, 300, 200};
    window.Open();
    std::u16string text;
    for (int i = 0; i < 100; ++i) text += u"line\r\n";
    striped.SetText(text);
    striped.CaretCol = 2;
    striped.CaretRow = 3;
    window.Invalidated.clear();
    striped.InsertText(u"\r\n");
    const int areaTop = striped.TopMargin + 4 * striped.LineHeight;
    const TAERect below{0, areaTop, striped.ClientWidth, striped.ClientHeight};
    const bool repainted =
        std::find(window.Invalidated.begin(), window.Invalidated.end(), below) != window.Invalidated.end();
    EXPECT_EQ(window.Scrolled.size(), alike ? 1u : 0u) << alike;
    EXPECT_EQ(repainted, !alike) << alike;
    striped.SetHost(nullptr);
  }
}

// An edit that changes the line count sets the vertical position again
// (the range changed), which places and reports the caret once more: an
// Enter in the middle of the screen reports it twice, one on the last row
// shown three times (the view then scrolls to keep it in sight).
TEST_F(AAEditEditTest, AnEnterReportsTheCaretForTheEditAndForThePositionSetAgain) {
  std::vector<Pos> moves;
  view.OnMoveCaret = [&](TCustomAAEdit&, int col, int row) { moves.push_back({col, row}); };
  std::u16string text;
  for (int i = 0; i < 100; ++i) text += u"line\r\n";
  Load(text);
  view.SetVertPos(20 * view.LineHeight);
  SetCaret(2, 24);
  moves.clear();
  Key(AE_VK_RETURN);
  EXPECT_EQ(moves, (std::vector<Pos>(2, {0, 25})));
  const int lastShown = view.YToRow(view.ClientHeight - 1) - 1;
  SetCaret(2, lastShown);
  moves.clear();
  Key(AE_VK_RETURN);
  EXPECT_EQ(moves, (std::vector<Pos>(3, {0, lastShown + 1})));
}

// An edit may change the vertical range and then the position (a paste
// that scrolls to its end); the bar is set once, from where both end, and
// an edit that changes neither leaves it alone.
TEST_F(AAEditEditTest, AnEditSetsTheVerticalBarOnceFromItsFinalState) {
  std::u16string paste;
  for (int i = 0; i < 50; ++i) paste += u"pasted\r\n";
  struct TCase {
    const char* What;
    int Row;  // of the caret; -1: the last row shown, 1000: the last line
    std::function<void()> Edit;
    int Sets;
  };
  const std::vector<TCase> cases = {
      {"typed character", 24, [&] { Type(u"x"); }, 0},
      {"Enter mid-screen", 24, [&] { Key(AE_VK_RETURN); }, 1},
      {"Enter on the last row shown", -1, [&] { Key(AE_VK_RETURN); }, 1},
      {"50-line paste that scrolls", 24,
       [&] {
         host.TheClipboard.HasUnicode = true;
         host.TheClipboard.Unicode = paste;
         view.PasteFromClipboard();
       },
       1},
      {"Backspace joining at the end of the text", 1000, [&] { Key(AE_VK_BACK); }, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    std::u16string text;
    for (int i = 0; i < 200; ++i) text += u"line\r\n";
    Load(text);
    if (c.Row == 1000) {
      view.SetVertPos(INT_MAX);
      SetCaret(0, view.Lines().Count() - 1);
    } else {
      view.SetVertPos(20 * view.LineHeight);
      SetCaret(2, c.Row >= 0 ? c.Row : view.YToRow(view.ClientHeight - 1) - 1);
    }
    const int infos = host.SetScrollInfoCalls[AE_SB_VERT], positions = host.SetScrollPosCalls[AE_SB_VERT];
    const int lines = view.Lines().Count();
    c.Edit();
    ASSERT_NE(view.Lines().Count() == lines, c.Sets == 1);
    EXPECT_EQ(host.SetScrollInfoCalls[AE_SB_VERT] - infos + host.SetScrollPosCalls[AE_SB_VERT] - positions, c.Sets);
    EXPECT_EQ(host.Bars[AE_SB_VERT].Max, std::max(view.TextAreaHeight, (view.Lines().Count() + 3) * view.LineHeight));
    EXPECT_EQ(host.Bars[AE_SB_VERT].Pos, view.VertPos);
    EXPECT_EQ(host.Bars[AE_SB_VERT].Page, static_cast<unsigned>(view.TextAreaHeight + 1));
  }
}

// The caret may move several times during one edit (the edit, the new range,
// the scroll that keeps it in sight), and every move is reported; the system
// caret is placed once, where the edit leaves it, and shown there.
TEST_F(AAEditEditTest, AnEditPlacesTheSystemCaretOnceWhereItEnds) {
  std::u16string paste;
  for (int i = 0; i < 50; ++i) paste += u"pasted\r\n";
  const auto pasteIt = [&] {
    host.TheClipboard.HasUnicode = true;
    host.TheClipboard.Unicode = paste;
    view.PasteFromClipboard();
  };
  struct TCase {
    const char* What;
    int Row;  // of the caret; -1: the last row shown
    std::function<void()> Edit;
    int Reports;  // OnMoveCaret calls
  };
  const std::vector<TCase> cases = {
      {"typed character", 24, [&] { Type(u"x"); }, 1},
      {"Enter mid-screen", 24, [&] { Key(AE_VK_RETURN); }, 2},
      {"Enter on the last row shown", -1, [&] { Key(AE_VK_RETURN); }, 3},
      {"50-line paste that scrolls", 24, pasteIt, 3},
      {"undo of a 50-line paste that scrolled", 24,
       [&] {
         pasteIt();
         host.SetCaretPosCalls = 0;
         ASSERT_TRUE(view.Undo());
       },
       -1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    std::u16string text;
    for (int i = 0; i < 200; ++i) text += u"line\r\n";
    Load(text);
    view.SetVertPos(20 * view.LineHeight);
    SetCaret(2, c.Row >= 0 ? c.Row : view.YToRow(view.ClientHeight - 1) - 1);
    const TAEPoint before = host.CaretPos;
    int reports = 0;
    view.OnMoveCaret = [&](TCustomAAEdit&, int, int) { ++reports; };
    host.SetCaretPosCalls = 0;
    c.Edit();
    view.OnMoveCaret = nullptr;
    if (c.Reports >= 0) EXPECT_EQ(reports, c.Reports);
    EXPECT_EQ(host.SetCaretPosCalls, 1);
    EXPECT_NE(host.CaretPos, before);
    EXPECT_EQ(host.CaretPos, (TAEPoint{view.CaretX, view.CaretY}));
    EXPECT_TRUE(host.CaretShown);
  }
}

TEST_F(AAEditEditTest, InsertingSeveralLinesPutsTheCaretAfterTheLastOne) {
  Load(u"abcdef");
  SetCaret(3, 0);
  view.InsertText(u"1\r\n22\r\n333");
  EXPECT_EQ(Text(), u"abc1\r\n22\r\n333def");
  EXPECT_EQ(Caret(), Pos(3, 2));
  EXPECT_EQ(changes, 1);
}

TEST_F(AAEditEditTest, TypingOverATwoRowSelectionJoinsTheRows) {
  Load(u"abcdef\r\nghijkl\r\nmn");
  view.SetNormalSel({4, 1}, {2, 0});
  view.NormalizeSelection();
  view.CaretCol = 2;
  Type(u"X");
  EXPECT_EQ(Text(), u"abXkl\r\nmn");
  EXPECT_EQ(Caret(), Pos(3, 0));
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(view.SelExists);
}

TEST_F(AAEditEditTest, TypingIntoALineSelectionPrefixesEveryLineAndKeepsIt) {
  Load(u"r0\r\nr1\r\nr2\r\nr3\r\nr4\r\nr5");
  view.SetLineSel(2, 4);
  view.NormalizeSelection();
  Type(u"x");
  Type(u"y");
  EXPECT_EQ(Text(), u"r0\r\nr1\r\nyxr2\r\nyxr3\r\nyxr4\r\nr5");
  EXPECT_EQ(view.SelKind, askLine);
  EXPECT_EQ(view.LineFirst, 2);
  EXPECT_EQ(view.LineLast, 4);
  EXPECT_TRUE(view.SelExists);
  EXPECT_EQ(changes, 2);
}

TEST_F(AAEditEditTest, EnterOverALineSelectionLeavesOneSelectedEmptyRow) {
  Load(u"r0\r\nr1\r\nr2\r\nr3\r\nr4\r\nr5");
  view.SetLineSel(4, 2);
  view.NormalizeSelection();
  Key(AE_VK_RETURN);
  EXPECT_EQ(Text(), u"r0\r\nr1\r\n\r\nr5");
  EXPECT_EQ(view.SelKind, askLine);
  EXPECT_EQ(view.LineFirst, 2);
  EXPECT_EQ(view.LineLast, 2);
  EXPECT_TRUE(view.SelExists);
  EXPECT_EQ(Caret(), Pos(0, 2));
  EXPECT_EQ(changes, 1);
}

TEST_F(AAEditEditTest, DeletingALineSelectionOfEveryLine) {
  struct Case {
    std::u16string text;
    int last;
    std::u16string result;
  };
  const std::vector<Case> cases = {
      {u"a\r\nb\r\n", 2, u""},   // the empty last line remains
      {u"a\r\nb\r\nc", 2, u""},  // one empty line is made
      {u"a", 0, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    Load(c.text);
    view.SetLineSel(0, c.last);
    view.NormalizeSelection();
    Key(AE_VK_DELETE);
    EXPECT_EQ(Text(), c.result);
    EXPECT_EQ(view.Lines().Count(), 1);
    EXPECT_EQ(Caret(), Pos(0, 0));
    EXPECT_EQ(view.SelKind, askNormal);
    EXPECT_EQ(changes, 1);
    ExpectSound();
  }
}

TEST_F(AAEditEditTest, DeletingTheLastLinesKeepsTheCaretInTheText) {
  Load(u"a\r\nb\r\nc");
  view.SetLineSel(1, 2);
  view.NormalizeSelection();
  Key(AE_VK_BACK);
  EXPECT_EQ(Text(), u"a");
  EXPECT_EQ(Caret(), Pos(1, 0));
  ExpectSound();
}

TEST_F(AAEditEditTest, MultiLinePasteOverALineSelectionReplacesTheLines) {
  Load(u"a\r\nb\r\nc\r\nd");
  view.SetLineSel(1, 2);
  view.NormalizeSelection();
  view.InsertText(u"X\r\nY");
  EXPECT_EQ(Text(), u"a\r\nX\r\nY\r\nd");
  EXPECT_EQ(view.SelKind, askNormal);
  EXPECT_EQ(Caret(), Pos(0, 1));
  EXPECT_EQ(changes, 1);
}

TEST_F(AAEditEditTest, DeleteWithABoxClosesTheGapInEveryRow) {
  // Columns under the box [6, 18] differ by row: ASCII is 6 dots, digits 8.
  Load(u"abcdef\r\n0123\r\nab\r\nrest");
  view.SetBoxSel(6, 0, 18, 2, false);
  view.NormalizeSelection();
  Key(AE_VK_DELETE);
  EXPECT_EQ(Text(), u"adef\r\n023\r\na\r\nrest");
  EXPECT_EQ(Caret(), Pos(1, 0));
  EXPECT_EQ(view.SelKind, askBox);
  EXPECT_EQ(view.BoxActive, view.BoxAnchor);
  EXPECT_EQ(view.BoxRect.Left, view.BoxRect.Right);
  EXPECT_EQ(view.BoxRect.Top, view.BoxRect.Bottom);
  EXPECT_FALSE(view.SelExists);
  EXPECT_EQ(changes, 1);
}

TEST_F(AAEditEditTest, DeletingOrTypingOverABoxLeavesItAPointAtItsAnchor) {
  // The box [6, 18] over rows 0..2 made from the other three corners; the
  // caret goes to the box's top row at its left edge either way.
  struct Case {
    const char* Name;
    int AnchorX, AnchorRow, ActiveX, ActiveRow;
    std::u16string Input;  // typed; empty for Delete
    std::u16string Expected;
    TAESelKind Kind;
  };
  const std::u16string deleted = u"adef\r\n023\r\na\r\nrest";
  const std::u16string typed = u"a|bcdef\r\n0|123\r\na|b\r\nrest";
  const std::vector<Case> cases = {
      {"Delete, made from the bottom right", 18, 2, 6, 0, u"", deleted, askBox},
      {"Delete, made from the top right", 18, 0, 6, 2, u"", deleted, askBox},
      {"Delete, made from the bottom left", 6, 2, 18, 0, u"", deleted, askBox},
      {"typing, made from the bottom right", 18, 2, 6, 0, u"|", typed, askBox},
      {"typing, made from the top right", 18, 0, 6, 2, u"|", typed, askBox},
      {"typing, made from the bottom left", 6, 2, 18, 0, u"|", typed, askBox},
      {"Enter, made from the bottom right", 18, 2, 6, 0, u"\r", u"a\r\ndef\r\n023\r\na\r\nrest", askNormal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Load(u"abcdef\r\n0123\r\nab\r\nrest");
    view.SetBoxSel(c.AnchorX, c.AnchorRow, c.ActiveX, c.ActiveRow, false);
    view.NormalizeSelection();
    if (c.Input.empty()) {
      Key(AE_VK_DELETE);
    } else if (c.Input == u"\r") {
      Key(AE_VK_RETURN);
    } else {
      Type(c.Input);
    }
    EXPECT_EQ(Text(), c.Expected);
    EXPECT_EQ(view.SelKind, c.Kind);
    const TAEPoint anchor{c.AnchorX, c.AnchorRow};
    EXPECT_EQ(view.BoxAnchor, anchor);
    EXPECT_EQ(view.BoxActive, anchor);
    if (c.Kind == askBox) {
      EXPECT_EQ(view.BoxRect, (TAERect{c.AnchorX, c.AnchorRow, c.AnchorX, c.AnchorRow}));
      EXPECT_EQ(Caret(), Pos(1, 0));
    }
    EXPECT_FALSE(view.SelExists);
  }
}

TEST_F(AAEditEditTest, EditsInALineOrBoxSelectionKeepTheNormalSelectionsNormalFields) {
  // An edit's finish empties the normal selection's ends at the caret; its
  // normal fields belong to it and stay while another kind is current.
  struct Case {
    const char* Name;
    std::function<void()> Select;
    std::function<void()> Edit;
  };
  const std::vector<Case> cases = {
      {"typing before the lines of a line selection", [this] { view.SetLineSel(0, 1); }, [this] { Type(u"x"); }},
      {"Enter over a line selection", [this] { view.SetLineSel(1, 2); }, [this] { Key(AE_VK_RETURN); }},
      {"Delete of a box", [this] { view.SetBoxSel(6, 0, 18, 1, false); }, [this] { Key(AE_VK_DELETE); }},
      {"typing into a box", [this] { view.SetBoxSel(18, 1, 6, 0, true); }, [this] { Type(u"x"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Load(u"abcdef\r\nabcdef\r\nabcdef");
    view.SetNormalSel({4, 2}, {1, 0});
    view.NormalizeSelection();
    c.Select();
    view.NormalizeSelection();
    const TAESelKind kind = view.SelKind;
    c.Edit();
    ASSERT_EQ(view.SelKind, kind);
    EXPECT_EQ(view.SelAnchor, (TAEPoint{view.CaretCol, view.CaretRow}));
    EXPECT_EQ(view.SelActive, view.SelAnchor);
    EXPECT_EQ(view.SelStart, (TAEPoint{1, 0}));
    EXPECT_EQ(view.SelEnd, (TAEPoint{4, 2}));
  }
}

TEST_F(AAEditEditTest, TypingIntoABoxInsertsAtItsLeftEdgeOnceUntilTheCaretMoves) {
  Load(u"abcdef\r\n0123\r\nab");
  view.SetBoxSel(18, 2, 6, 0, true);
  view.NormalizeSelection();
  Type(u"|");
  EXPECT_EQ(Text(), u"a|bcdef\r\n0|123\r\na|b");
  EXPECT_EQ(Caret(), Pos(1, 0));
  EXPECT_FALSE(view.SelExists);
  Type(u"+");
  EXPECT_EQ(Text(), u"a|bcdef\r\n0|123\r\na|b");
  EXPECT_EQ(changes, 1);
  Key(AE_VK_RIGHT);
  Type(u"+");
  EXPECT_EQ(Text(), u"a|+bcdef\r\n0|123\r\na|b");
}

TEST_F(AAEditEditTest, PastingLinesOverABoxCutsItAndInsertsAtItsCorner) {
  Load(u"abcdef\r\n0123");
  view.SetBoxSel(6, 0, 18, 1, true);
  view.NormalizeSelection();
  view.InsertText(u"X\r\nY");
  EXPECT_EQ(Text(), u"aX\r\nYdef\r\n023");
  EXPECT_EQ(view.SelKind, askNormal);
  EXPECT_EQ(Caret(), Pos(1, 1));
  EXPECT_EQ(changes, 1);
}

TEST_F(AAEditEditTest, BackspaceAndDeleteTakeAReferenceWhole) {
  struct Case {
    std::u16string text;
    int col;
    int key;
    std::u16string result;
    int caret;
  };
  const std::vector<Case> cases = {
      {u"a&lt;b", 5, AE_VK_BACK, u"ab", 1},
      {u"a&lt;b", 1, AE_VK_DELETE, u"ab", 1},
      {u"&amp;&gt;", 5, AE_VK_BACK, u"&gt;", 0},
      {u"&amp;&gt;", 5, AE_VK_DELETE, u"&amp;", 5},
      {u"x&#12354;", 9, AE_VK_BACK, u"x", 1},
      {u"a&qq;", 5, AE_VK_BACK, u"a&qq", 4},  // not a reference: one character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()) + " col " + std::to_string(c.col));
    Load(c.text);
    SetCaret(c.col, 0);
    Key(c.key);
    EXPECT_EQ(Text(), c.result);
    EXPECT_EQ(Caret(), Pos(c.caret, 0));
    EXPECT_EQ(changes, 1);
  }
}

TEST_F(AAEditEditTest, BackspaceAndDeleteJoinLines) {
  Load(u"ab\r\ncd");
  SetCaret(0, 1);
  Key(AE_VK_BACK);
  EXPECT_EQ(Text(), u"abcd");
  EXPECT_EQ(Caret(), Pos(2, 0));
  Key(AE_VK_RETURN);
  SetCaret(2, 0);
  Key(AE_VK_DELETE);
  EXPECT_EQ(Text(), u"abcd");
  EXPECT_EQ(Caret(), Pos(2, 0));
  EXPECT_EQ(changes, 3);
}

TEST_F(AAEditEditTest, NothingToDeleteAtTheEdgesOfTheText) {
  Load(u"ab\r\ncd");
  SetCaret(0, 0);
  Key(AE_VK_BACK);
  SetCaret(2, 1);
  Key(AE_VK_DELETE);
  EXPECT_EQ(Text(), u"ab\r\ncd");
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(modifiedChanges, 0);
  EXPECT_FALSE(view.Modified());
}

TEST_F(AAEditEditTest, LoneLineBreaksStayCharacters) {
  Load(u"ab");
  SetCaret(1, 0);
  view.InsertText(u"x\ny\rz");
  EXPECT_EQ(view.Lines().Count(), 1);
  EXPECT_EQ(view.Lines().Get(0).Text, u"ax\ny\rzb");
  EXPECT_EQ(Caret(), Pos(6, 0));
}

TEST_F(AAEditEditTest, EmptyTextDoesNothingEvenWithASelection) {
  Load(u"abc");
  view.SetNormalSel({0, 0}, {2, 0});
  view.NormalizeSelection();
  view.InsertText(u"");
  EXPECT_EQ(Text(), u"abc");
  EXPECT_TRUE(view.SelExists);
  EXPECT_EQ(changes, 0);
}

TEST_F(AAEditEditTest, DeletingEverythingLeavesOneEmptyLine) {
  Load(u"abc\r\ndef\r\nghi");
  view.SetNormalSel({0, 0}, {3, 2});
  view.NormalizeSelection();
  Key(AE_VK_BACK);
  EXPECT_EQ(view.Lines().Count(), 1);
  EXPECT_EQ(Text(), u"");
  EXPECT_EQ(Caret(), Pos(0, 0));
}

TEST_F(AAEditEditTest, ReadOnlyViewChangesNoTextWhileTheCaretMoves) {
  Load(u"abc\r\ndef");
  view.SetReadOnly(true);
  SetCaret(1, 0);
  view.SetNormalSel({0, 0}, {2, 1});
  view.NormalizeSelection();
  view.InsertText(u"x");
  view.DeleteBack();
  view.DeleteForward();
  for (int key : {AE_VK_BACK, AE_VK_DELETE, AE_VK_RETURN, AE_VK_TAB}) Key(key);
  Key(AE_VK_INSERT, {AE_VK_SHIFT});
  Type(u"zz");
  EXPECT_EQ(Text(), u"abc\r\ndef");
  EXPECT_EQ(changes, 0);
  EXPECT_FALSE(view.Modified());
  EXPECT_TRUE(view.SelExists);
  Key(AE_VK_RIGHT, {AE_VK_SHIFT});
  EXPECT_EQ(Caret(), Pos(2, 0));
  Key(AE_VK_DOWN);
  EXPECT_EQ(Caret(), Pos(2, 1));
  EXPECT_EQ(Text(), u"abc\r\ndef");
}

TEST_F(AAEditEditTest, AnEditThatFormsAReferenceLeavesTheCaretAfterIt) {
  // Typing "&" before "amp;" makes one reference; the caret must not stay
  // between its "&" and the rest.
  Load(u"xamp;y");
  SetCaret(1, 0);
  Type(u"&");
  EXPECT_EQ(Text(), u"x&amp;y");
  EXPECT_EQ(Caret(), Pos(6, 0));
  ExpectSound();
  // Deleting what stood between the parts joins them as well.
  Load(u"&Qlt;");
  SetCaret(2, 0);
  Key(AE_VK_BACK);
  EXPECT_EQ(Text(), u"&lt;");
  EXPECT_EQ(Caret(), Pos(4, 0));
  ExpectSound();
}

// A view that counts how often each line is tokenised.
class TCountingView : public TAAEdit {
public:
  using TAAEdit::TAAEdit;
  void ParseItem(TAEItem& item) override {
    ++Parsed[&item];
    TAAEdit::ParseItem(item);
  }
  std::map<const TAEItem*, int> Parsed;
};

TEST(AAEditEditRetokenise, AnEditTokenisesOnlyTheLinesItTouched) {
  aaedit_test::TTestSystemServices services;
  TCountingView view{services};
  aaedit_test::TTestWindowHost host{view, 300, 200};
  host.Open();
  std::u16string text;
  for (int i = 0; i < 50; ++i) text += u"line &amp; " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + u"\r\n";
  view.SetText(text);
  for (int row = 0; row < view.Lines().Count(); ++row) view.ColToX(1, row);
  view.Parsed.clear();
  view.CaretCol = 2;
  view.CaretRow = 30;
  view.CollapseSelection();
  view.InsertText(u"Z");
  view.InsertText(u"\r\n");
  for (int row = 0; row < view.Lines().Count(); ++row) view.ColToX(1, row);
  for (const auto& entry : view.Parsed) {
    const bool touched = entry.first == &view.Lines().Get(30) || entry.first == &view.Lines().Get(31);
    EXPECT_TRUE(touched) << "an untouched line was tokenised again";
  }
  EXPECT_FALSE(view.Parsed.empty());
  view.SetHost(nullptr);
}

}  // namespace

namespace {

class AAEditEditBoxTest : public aaedit_test::TEditorTest {};

TEST_F(AAEditEditBoxTest, AnEmptyBoxOnARemovedRowMovesUpWithTheText) {
  // An Alt click leaves an empty box on the last row; Backspace then joins
  // that row to the one above, and a Shift+press stretches the box.
  Load(u"abc\r\ndef");
  Press(view.LeftMargin, Y(1), {aaedit::AE_VK_MENU});
  Release(view.LeftMargin, Y(1));
  ASSERT_EQ(view.SelKind, aaedit::askAltBox);
  Key(aaedit::AE_VK_BACK);
  ASSERT_EQ(Text(), u"abcdef");
  EXPECT_EQ(view.BoxAnchor.Y, 0);
  Press(X(4, 0), Y(0), {aaedit::AE_VK_SHIFT});
  Release(X(4, 0), Y(0));
  EXPECT_EQ(view.BoxRect.Bottom, 0);
  EXPECT_EQ(view.GetSelText(), u"abcd\r\n");
  Key(aaedit::AE_VK_DELETE);
  EXPECT_EQ(Text(), u"ef");
  ExpectSound();
}

}  // namespace

namespace {

class AAEditEditSplitTest : public aaedit_test::TEditorTest {};

TEST_F(AAEditEditSplitTest, PastedLinesSplitAsLoadedTextDoes) {
  struct Case {
    std::u16string text;
    std::u16string result;
    Pos caret;
  };
  const std::vector<Case> cases = {
      {u"\u00FE\u00FF1\r\n2", u"x1\r\n2y", {1, 1}},  // the mark of a UTF-16 text is not text
      {u"1\n2\r\n3", u"x1\r\n2\r\n3y", {1, 2}},        // a lone LF ends a line once the text has lines
      {u"\r\n", u"x\r\ny", {0, 1}},
      {u"1\r\n\r\n", u"x1\r\n\r\ny", {0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.result.begin(), c.result.end()));
    Load(u"xy");
    SetCaret(1, 0);
    view.InsertText(c.text);
    EXPECT_EQ(Text(), c.result);
    EXPECT_EQ(Caret(), c.caret);
  }
}

}  // namespace

// Tests of the view's clipboard exchange: the text each selection kind puts
// on the clipboard, the formats read, the messages, a read-only view, and a
// clipboard that another program holds open.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AAEdit.h"
#include "AEClipbrd.h"
#include "AETestEditor.h"

namespace {

using namespace aaedit;
using aaedit_test::Pos;

// Drives an editor view through a test host whose clipboard counts opens, closes and writes and
// can be told to refuse them. A test loads text, sets a selection, normalizes it, and then copies,
// cuts or pastes by window message or direct call. The results are read back from three places:
// the clipboard's text, the view's text and the count of reported changes. A second fixture checks
// how often one paste opens the clipboard.
class AAEditClipboardTest : public aaedit_test::TEditorTest {
protected:
  aaedit_test::TTestClipboard& clip = host.TheClipboard;
};

TEST_F(AAEditClipboardTest, CopyPutsTheSelectedTextOfEachKind) {
  Load(u"abcdef\r\n0123\r\nxy");
  struct Case {
    const char* name;
    std::function<void()> select;
    std::u16string text;
  };
  // Box edges are in dots, not columns. In "0123", where digits are 8 dots wide, edges 6 and 18
  // take the nearest columns, at 8 and 16, which gives "1". Each box row ends with a line break,
  // the last one too, while a line selection adds none after the text's last line.
  const std::vector<Case> cases = {
      {"normal to column 0", [&] { view.SetNormalSel({2, 0}, {0, 1}); }, u"cdef\r\n"},
      {"normal inside a row", [&] { view.SetNormalSel({4, 0}, {1, 0}); }, u"bcd"},
      {"last line alone", [&] { view.SetLineSel(2, 2); }, u"xy"},
      {"another line alone", [&] { view.SetLineSel(1, 1); }, u"0123\r\n"},
      {"lines to the end", [&] { view.SetLineSel(1, 2); }, u"0123\r\nxy"},
      {"box of three rows", [&] { view.SetBoxSel(6, 0, 18, 2, false); }, u"bc\r\n1\r\ny\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.select();
    view.NormalizeSelection();
    host.Send(AE_WM_COPY);
    EXPECT_EQ(clip.Unicode, c.text);
    EXPECT_FALSE(clip.IsOpen);
  }
  // Refused opens count in OpenCalls as well, so the two totals match only because nothing holds
  // the clipboard here.
  EXPECT_EQ(clip.OpenCalls, clip.CloseCalls);
  EXPECT_EQ(Text(), u"abcdef\r\n0123\r\nxy");
}

TEST_F(AAEditClipboardTest, CopyingNothingLeavesTheClipboardAlone) {
  clip.OfferUnicode(u"before");
  Load(u"abc\r\n");
  SetCaret(1, 0);
  view.CopyToClipboard();  // empty normal selection
  view.SetLineSel(1, 1);   // the empty last line: no text
  view.NormalizeSelection();
  view.CopyToClipboard();
  EXPECT_EQ(clip.Unicode, u"before");
  EXPECT_EQ(clip.Writes, 0);
}

TEST_F(AAEditClipboardTest, ABoxPastesBackAsLines) {
  Load(u"abcdef\r\n0123\r\nab\r\nXY");
  view.SetBoxSel(6, 0, 18, 2, false);
  view.NormalizeSelection();
  view.CopyToClipboard();
  ASSERT_EQ(clip.Unicode, u"bc\r\n1\r\nb\r\n");
  SetCaret(1, 3);
  host.Send(AE_WM_PASTE);
  // The box text ends with a line break, so the "Y" after the caret moves to a row of its own, row
  // 6, and the caret stands before it.
  EXPECT_EQ(Text(), u"abcdef\r\n0123\r\nab\r\nXbc\r\n1\r\nb\r\nY");
  EXPECT_EQ(Caret(), Pos(0, 6));
  EXPECT_EQ(view.SelKind, askNormal);
  EXPECT_EQ(changes, 1);
}

TEST_F(AAEditClipboardTest, PasteReplacesTheSelectionAndReadsEightBitText) {
  Load(u"abc");
  view.SetNormalSel({1, 0}, {2, 0});
  view.NormalizeSelection();
  clip.OfferAnsiOnly(u"\u30A2\u30B9\u30AD\u30FC");
  EXPECT_TRUE(view.CanPaste());
  view.PasteFromClipboard();
  EXPECT_EQ(Text(), u"a\u30A2\u30B9\u30AD\u30FCc");
  EXPECT_EQ(changes, 1);
  // Unicode text wins over 8-bit text when both are offered.
  clip.HasUnicode = true;
  clip.HasAnsi = true;
  // The explicit length of 6 keeps the embedded null and what follows it; built from the pointer
  // alone, the string would end at "U" and the check below would prove nothing.
  clip.Unicode = std::u16string(u"U\0junk", 6);
  EXPECT_EQ(ClipboardGetText(&clip), u"U");
}

TEST_F(AAEditClipboardTest, CutTakesTheSelectionOutAsOneEdit) {
  Load(u"abc\r\ndef");
  view.SetNormalSel({1, 0}, {1, 1});
  view.NormalizeSelection();
  host.Send(AE_WM_CUT);
  EXPECT_EQ(clip.Unicode, u"bc\r\nd");
  EXPECT_EQ(Text(), u"aef");
  EXPECT_EQ(Caret(), Pos(1, 0));
  EXPECT_EQ(changes, 1);
  // WM_CLEAR is not one of the view's messages.
  view.SetNormalSel({0, 0}, {1, 0});
  view.NormalizeSelection();
  host.Send(AE_WM_CLEAR);
  EXPECT_EQ(Text(), u"aef");
}

TEST_F(AAEditClipboardTest, AReadOnlyViewCopiesButNeitherCutsNorPastes) {
  Load(u"abc");
  view.SetReadOnly(true);
  view.SetNormalSel({0, 0}, {2, 0});
  view.NormalizeSelection();
  host.Send(AE_WM_CUT);
  // A refused cut does not turn into a copy: the clipboard is not written at all.
  EXPECT_EQ(clip.Writes, 0);
  host.Send(AE_WM_COPY);
  EXPECT_EQ(clip.Unicode, u"ab");
  // The copy above left "ab" on the clipboard, so both paste routes, the message and Shift+Insert,
  // have text they could insert.
  host.Send(AE_WM_PASTE);
  Key(AE_VK_INSERT, {AE_VK_SHIFT});
  EXPECT_EQ(Text(), u"abc");
  EXPECT_EQ(changes, 0);
}

TEST_F(AAEditClipboardTest, AClipboardHeldBrieflyIsOpenedOnARetry) {
  Load(u"abc");
  view.SetNormalSel({0, 0}, {3, 0});
  view.NormalizeSelection();
  // The first three opens fail and the fourth succeeds; the pauses between them grow by one each
  // time.
  clip.HeldFor = 3;
  view.CopyToClipboard();
  EXPECT_EQ(clip.Unicode, u"abc");
  EXPECT_EQ(clip.OpenCalls, 4);
  EXPECT_EQ(clip.Pauses, (std::vector<int>{1, 2, 3}));
}

TEST_F(AAEditClipboardTest, AClipboardHeldOpenLosesNeitherTextNorSelection) {
  Load(u"abc\r\ndef");
  view.SetNormalSel({1, 0}, {2, 1});
  view.NormalizeSelection();
  clip.OfferUnicode(u"old");
  // Far more refusals than the view makes attempts, so the cut has to give up. It deletes only
  // after a successful copy, which is why text and selection stay.
  clip.HeldFor = 1000;
  view.CutToClipboard();
  EXPECT_EQ(clip.OpenCalls, ClipboardOpenAttempts);
  EXPECT_EQ(Text(), u"abc\r\ndef");
  EXPECT_TRUE(view.SelExists);
  EXPECT_EQ(view.GetSelText(), u"bc\r\nde");
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(clip.Unicode, u"old");
  // Paste finds no text: nothing happens.
  view.PasteFromClipboard();
  EXPECT_FALSE(view.CanPaste());
  EXPECT_EQ(Text(), u"abc\r\ndef");
  // A write that fails after opening also keeps the selection.
  clip.HeldFor = 0;
  clip.FailWrite = true;
  view.CutToClipboard();
  EXPECT_EQ(Text(), u"abc\r\ndef");
  EXPECT_FALSE(clip.IsOpen);
}

TEST_F(AAEditClipboardTest, WithoutAClipboardNothingHappens) {
  host.HasClipboard = false;
  Load(u"abc");
  view.SetNormalSel({0, 0}, {3, 0});
  view.NormalizeSelection();
  view.CopyToClipboard();
  view.PasteFromClipboard();
  EXPECT_EQ(Text(), u"abc");
  EXPECT_EQ(changes, 0);
}

}  // namespace

namespace {

class AAEditClipboardReadTest : public aaedit_test::TEditorTest {};

TEST_F(AAEditClipboardReadTest, APasteReadsTheClipboardOnce) {
  Load(u"ab");
  SetCaret(1, 0);
  host.TheClipboard.OfferUnicode(u"xyz");
  host.Send(aaedit::AE_WM_PASTE);
  EXPECT_EQ(Text(), u"axyzb");
  // Text is looked for and read within a single open; a separate open for the check would make
  // this 2.
  EXPECT_EQ(host.TheClipboard.OpenCalls, 1);
  EXPECT_EQ(host.TheClipboard.CloseCalls, 1);
  // An empty clipboard pastes nothing and reports no change.
  host.TheClipboard.OfferUnicode(u"");
  host.Send(aaedit::AE_WM_PASTE);
  EXPECT_EQ(Text(), u"axyzb");
  // Still the one change from the first paste.
  EXPECT_EQ(changes, 1);
}

}  // namespace

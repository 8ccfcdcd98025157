// The numbered message interface of TExAAEdit, driven through the view's
// message entry with records the test owns, as an in-process sender would.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "AAEdit.h"
#include "AEMessages.h"
#include "AETestSystemServices.h"
#include "AETestWindowHost.h"

namespace aaedit_test {
namespace {

using namespace aaedit;

// What a handler that gives "no result" leaves in the record.
constexpr std::intptr_t kUntouched = 0x5A5A;

// A counted string (OLE layout): a 32-bit byte count, then the characters.
class TCounted {
public:
  // The count is in bytes, two for each UTF-16 character, and leaves out the closing zero.
  explicit TCounted(std::u16string_view text) : TCounted(text, static_cast<std::uint32_t>(2 * text.size())) {}
  // The count may disagree with the text on purpose, to test odd, short or zero counts. Two
  // characters of the buffer hold the 32-bit count, the text follows, and the extra last one stays
  // zero.
  TCounted(std::u16string_view text, std::uint32_t bytes) : FBuffer(2 + text.size() + 1, u'\0') {
    std::memcpy(FBuffer.data(), &bytes, sizeof bytes);
    std::copy(text.begin(), text.end(), FBuffer.begin() + 2);
  }
  // The address is that of the first character, so a reader finds the count in the four bytes
  // before it. It is valid as long as this object lives.
  std::uintptr_t Ptr() const { return reinterpret_cast<std::uintptr_t>(FBuffer.data() + 2); }

private:
  std::vector<char16_t> FBuffer;
};

std::uintptr_t PtrOf(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }
// A null reply reads as "<null>", which keeps it apart from a pointer to an empty string. Other
// replies are read up to their terminating zero.
std::u16string TextAt(std::intptr_t p) { return p == 0 ? u"<null>" : std::u16string(reinterpret_cast<const char16_t*>(p)); }

// Each test gets its own view in an open, focused host of 300 by 200. Messages go straight into
// the view's Dispatch, and changes counts the OnChangeText calls since the last Load.
class TMessagesTest : public ::testing::Test {
protected:
  TMessagesTest() {
    host.Open();
    host.Focus(true);
    view.OnChangeText = [this](TCustomAAEdit&) { ++changes; };
  }
  // Members are destroyed in reverse order, so the host goes before the view. Detaching it here
  // keeps the view from holding a host that no longer exists.
  ~TMessagesTest() override { view.SetHost(nullptr); }

  void Load(std::u16string_view text) {
    view.SetText(text);
    // Reset after the text is set, so that loading is not counted as a change made by the test.
    changes = 0;
  }

  // Result starts at kUntouched, so a handler that sets no result can be told from one that
  // answers 0. The record is returned whole because some messages answer through WParam and
  // LParam.
  TAEMessage Call(std::uint32_t msg, std::uintptr_t wParam = 0, std::intptr_t lParam = 0) {
    TAEMessage m;
    m.Msg = msg;
    m.WParam = wParam;
    m.LParam = lParam;
    m.Result = kUntouched;
    view.Dispatch(m);
    return m;
  }
  std::intptr_t Result(std::uint32_t msg, std::uintptr_t wParam = 0, std::intptr_t lParam = 0) {
    return Call(msg, wParam, lParam).Result;
  }
  // Negative rows and indexes travel as the unsigned wParam: -1 becomes the largest value, and the
  // view has to recognise it as out of range.
  static std::uintptr_t W(std::intptr_t v) { return static_cast<std::uintptr_t>(v); }

  // The order matters: the view is built on the services and the host on the view.
  TTestSystemServices services;
  TExAAEdit view{services};
  TTestWindowHost host{view, 300, 200};
  int changes = 0;
};

// Every numeric query and every out-parameter query in one table, over a
// state where the normal, line and box selections all hold distinct values.
TEST_F(TMessagesTest, QueriesAnswerResultsAndOutParameters) {
  Load(u"abc def\r\n0123\r\nxyz");
  // The three kinds keep separate fields, so setting one leaves the others to be queried. Each is
  // given backwards here, and the queries answer the ordered ends: the box (20, 2), (5, 0) comes
  // back as (5, 0) and (20, 2).
  view.SetBoxSel(20, 2, 5, 0, false);
  view.NormalizeSelection();
  view.SetLineSel(2, 1);
  view.NormalizeSelection();
  view.CaretCol = 2;
  view.CaretRow = 1;
  view.UpdateCaret(true);
  // The normal selection is set last, which makes it the current kind. From (1, 0) to (2, 1) it
  // holds "bc def", a line break and "01": 6 + 2 + 2 = 10 characters.
  view.SetNormalSel({2, 1}, {1, 0});
  view.NormalizeSelection();
  // Scrolling by 7 dots moves the caret on screen: 48 for the left margin plus two digits of 8,
  // less 7, is 57.
  view.SetHorzPos(7);
  TAEFont font;
  font.Name = u"Mona";
  font.Size = 12;
  font.Color = 0x123456;
  font.Bold = true;
  font.Underline = true;
  font.Charset = 128;
  view.SetFont(font);

  // In a row with a result, WOut and LOut of 0 mean that the parameter comes back as it went in.
  // In a row without one, 0 is a real expected answer; those rows send 9 in both parameters, so a
  // value that was not written shows up.
  struct Row {
    std::uint32_t Msg;
    std::intptr_t WIn, LIn;
    std::intptr_t Result, WOut, LOut;
  };
  const std::intptr_t U = kUntouched;
  const Row rows[] = {
      {AEM_GETSELKIND, 0, 0, 0, 0, 0},
      {AEM_GETSELEXISTS, 0, 0, 1, 0, 0},
      {AEM_GETSELLENGTH, 0, 0, 10, 0, 0},  // "bc def" CR LF "0"
      {AEM_GETSELSTART, 9, 9, U, 1, 0},
      {AEM_GETSELEND, 9, 9, U, 2, 1},
      {AEM_GETBOXTOPLEFT, 9, 9, U, 5, 0},
      {AEM_GETBOXBOTTOMRIGHT, 9, 9, U, 20, 2},
      {AEM_GETLINESEL, 9, 9, U, 1, 2},
      {AEM_GETCARETCOL, 0, 0, 2, 0, 0},
      {AEM_GETCARETROW, 0, 0, 1, 0, 0},
      {AEM_GETCARETX, 0, 0, 48 + 16 - 7, 0, 0},
      {AEM_GETCARETY, 0, 0, 12 + 18, 0, 0},
      {AEM_GETLINECOUNT, 0, 0, 3, 0, 0},
      {AEM_GETHORZPOS, 0, 0, 7, 0, 0},
      {AEM_GETVERTPOS, 0, 0, 0, 0, 0},
      {AEM_GETFONTSIZE, 0, 0, 12, 0, 0},
      {AEM_GETFONTCOLOR, 0, 0, 0x123456, 0, 0},
      {AEM_GETFONTSTYLE, 0, 0, 11010, 0, 0},
      {AEM_GETFONTCHARSET, 0, 0, 128, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Msg - AE_WM_USER);
    const TAEMessage m = Call(r.Msg, W(r.WIn), r.LIn);
    EXPECT_EQ(m.Result, r.Result);
    EXPECT_EQ(static_cast<std::intptr_t>(m.WParam), r.WOut == 0 && r.Result != U ? r.WIn : r.WOut);
    EXPECT_EQ(m.LParam, r.LOut == 0 && r.Result != U ? r.LIn : r.LOut);
  }
  EXPECT_EQ(TextAt(Result(AEM_GETFONTNAME)), u"Mona");
  // The reply points at the view's own font name and is not a copy.
  EXPECT_EQ(Result(AEM_GETFONTNAME), reinterpret_cast<std::intptr_t>(view.Font().Name.c_str()));
}

TEST_F(TMessagesTest, OtherMessagesReachTheView) {
  Load(u"abc");
  view.CaretCol = 3;
  view.CollapseSelection();
  EXPECT_EQ(Result(AE_WM_CHAR, u'x'), 0);
  EXPECT_EQ(view.GetAllText(), u"abcx");
  // Cleared so that the log holds just the two numbers below, which the view does not handle
  // itself and passes on in order.
  host.DefaultMessages.clear();
  Call(AE_WM_USER + 99);
  Call(AE_WM_USER + 302);
  EXPECT_EQ(host.DefaultMessages, (std::vector<std::uint32_t>{AE_WM_USER + 99, AE_WM_USER + 302}));
  EXPECT_EQ(view.GetAllText(), u"abcx");
}

// The code is five decimal digits: a leading 1 that keeps the zeros in place, then bold, italic,
// underline and strike-out. Bold with underline gives 1 1 0 1 0, that is 11010.
TEST_F(TMessagesTest, FontStyleCodes) {
  struct Case {
    bool Bold, Italic, Underline, StrikeOut;
    std::intptr_t Code;
  };
  const Case cases[] = {{false, false, false, false, 10000}, {false, true, false, true, 10101},
                        {true, false, true, false, 11010}, {true, true, true, true, 11111}};
  for (const Case& c : cases) {
    TAEFont font = view.Font();
    font.Bold = c.Bold;
    font.Italic = c.Italic;
    font.Underline = c.Underline;
    font.StrikeOut = c.StrikeOut;
    view.SetFont(font);
    EXPECT_EQ(Result(AEM_GETFONTSTYLE), c.Code);
  }
}

TEST_F(TMessagesTest, ColourAndFlagIndexes) {
  // The colours are set in index order, each to its index plus one, so a swapped pair gives a
  // wrong number. Ruler, link and SJIS error colours have no index; their values of 0xFD to 0xFF
  // would show if an index reached them.
  view.SetColorBk(0x000001);
  view.SetColorBkSel(0x000002);
  view.SetColorTextSel(0x000003);
  view.SetColorCR(0x000004);
  view.SetColorCRSel(0x000005);
  view.SetColorSpcSgl(0x000006);
  view.SetColorSpcDbl(0x000007);
  view.SetColorSpcErr(0x000008);
  view.SetColorSpcSel(0x000009);
  view.SetColorGrid(0x00000A);
  view.SetColorExHtml(0x00000B);
  view.KindColors[10] = 0x00000C;
  view.SetColorRuler(0x0000FF);
  view.SetColorLink(0x0000FE);
  view.SetColorSjisErr(0x0000FD);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(Result(AEM_GETCOLOR, W(i)), i + 1) << "colour " << i;
  EXPECT_EQ(Result(AEM_GETCOLOR, W(12)), 0);
  EXPECT_EQ(Result(AEM_GETCOLOR, W(-1)), 0);
  // This is the largest positive signed value, far past the last index.
  EXPECT_EQ(Result(AEM_GETCOLOR, ~std::uintptr_t{0} >> 1), 0);

  // Odd indexes on, even ones off; the flags without an index all on.
  const bool on[12] = {false, true, false, true, false, true, false, true, false, true, false, true};
  // Neighbouring flags differ, so an index that is off by one reads the opposite value.
  view.SetShowSpcSgl(on[0]);
  view.SetShowSpcDbl(on[1]);
  view.SetShowSpcErr(on[2]);
  view.SetShowCR(on[3]);
  view.SetShowEOF(on[4]);
  view.SetShowLineNo(on[5]);
  view.SetShowRuler(on[6]);
  view.SetShowGrid(on[7]);
  view.SetShowTab(on[8]);
  view.SetShowExHtmlInt(on[9]);
  view.SetShowExHtmlStr(on[10]);
  view.SetShowLink(on[11]);
  // These two flags are on but have no index, so 12 and 13 must still answer 0.
  view.SetShowSjisErr(true);
  view.SetShowKeyword(true);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(Result(AEM_GETSHOW, W(i)), on[i] ? 1 : 0) << "flag " << i;
  EXPECT_EQ(Result(AEM_GETSHOW, W(12)), 0);
  EXPECT_EQ(Result(AEM_GETSHOW, W(13)), 0);
  EXPECT_EQ(Result(AEM_GETSHOW, W(-1)), 0);
}

TEST_F(TMessagesTest, TextRepliesStayAliveForTheSender) {
  Load(u"");
  // Empty text is answered with a null pointer, not with a pointer to an empty string.
  EXPECT_EQ(Result(AEM_GETTEXT), 0);
  EXPECT_EQ(Result(AEM_GETSELTEXT), 0);
  Load(u"abc\r\ndef");
  view.SetNormalSel({1, 0}, {2, 1});
  view.NormalizeSelection();
  // Both pointers are taken before either is read. If the two messages shared one buffer, the
  // second answer would overwrite the first.
  const std::intptr_t all = Result(AEM_GETTEXT);
  const std::intptr_t sel = Result(AEM_GETSELTEXT);
  // Each reply is still readable after the other message was answered.
  EXPECT_EQ(TextAt(all), u"abc\r\ndef");
  EXPECT_EQ(TextAt(sel), u"bc\r\nde");
}

TEST_F(TMessagesTest, GetLineGivesTheLinesOwnStorageAndRejectsOtherRows) {
  Load(u"abc\r\n0123\r\nxyz");
  // The answer comes back in LParam, with Result 0 as the sign of success. The 77 sent in is a
  // marker that has to survive when the row is refused.
  TAEMessage m = Call(AEM_GETLINE, 1, 77);
  EXPECT_EQ(m.Result, 0);
  EXPECT_EQ(m.LParam, reinterpret_cast<std::intptr_t>(view.Lines().Get(1).Text.c_str()));
  EXPECT_EQ(TextAt(m.LParam), u"0123");
  // The last row has 1 in its low 32 bits and a bit above them. Cut down to 32 bits it would pass
  // for row 1, so the range has to be checked at full width.
  for (std::intptr_t row : {std::intptr_t{3}, std::intptr_t{-1}, std::intptr_t{1} << 32 | 1}) {
    m = Call(AEM_GETLINE, W(row), 77);
    EXPECT_EQ(m.Result, kUntouched) << row;
    EXPECT_EQ(m.LParam, 77) << row;
  }
}

// A caller may hand the view text that lives in the view itself: a row's own
// storage from AEM_GETLINE, or the copy AEM_GETTEXT answers with. The text
// is read whole before the rows it came from change.
TEST_F(TMessagesTest, TextFromTheViewsOwnStorageIsReadBeforeTheRowsChange) {
  struct Case {
    const char* Name;
    std::uint32_t Msg;
    bool WholeText;  // the pointer is AEM_GETTEXT's copy, else row 0's storage
    std::u16string_view Want;
  };
  // The row pair is (1, 1), so the first case replaces just "second" with row 0's text. In the
  // second case the whole document, including the row that owns the pointer, is replaced by that
  // row's text.
  const Case cases[] = {
      {"rows replaced by the first row", AEM_REPLACELINES, false, u"first row of art\r\nfirst row of art\r\nthird"},
      {"text loaded from the first row", AEM_SETTEXTZ, false, u"first row of art"},
      {"text loaded from the whole text", AEM_SETTEXTZ, true, u"first row of art\r\nsecond\r\nthird"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    view.SetReadOnly(false);
    Load(u"first row of art\r\nsecond\r\nthird");
    // The pointer is fetched after Load, since loading replaces the rows it refers to.
    const std::intptr_t text = c.WholeText ? Result(AEM_GETTEXT) : Call(AEM_GETLINE, 0, 0).LParam;
    ASSERT_NE(text, 0);
    const std::int32_t rows[2] = {1, 1};
    if (c.Msg == AEM_REPLACELINES) {
      Call(AEM_REPLACELINES, PtrOf(rows), text);
    } else {
      Call(c.Msg, 0, text);
    }
    EXPECT_EQ(view.GetAllText(), c.Want);
  }
}

TEST_F(TMessagesTest, CountedStringsCopyTheirByteCountInWholeCharacters) {
  struct Case {
    std::u16string_view Chars;
    std::uint32_t Bytes;
    std::u16string_view Expected;
  };
  // Half a character at the end is dropped: 5 bytes give two characters and 1 byte gives none.
  const Case cases[] = {
      {u"ab\r\ncd", 12, u"ab\r\ncd"}, {u"abcdef", 5, u"ab"}, {u"abc", 1, u""}, {u"abc", 0, u""},
      {u"abcdef", 4, u"ab"},  // no terminator needed: the count decides
  };
  for (const Case& c : cases) {
    Load(u"old");
    const TCounted s(c.Chars, c.Bytes);
    EXPECT_EQ(Result(AEM_SETTEXT, s.Ptr()), 0);
    EXPECT_EQ(view.GetAllText(), c.Expected) << c.Bytes;
  }
  Load(u"old");
  EXPECT_EQ(Result(AEM_SETTEXT, 0), 0);
  // A null pointer means empty text, and an empty document still has one line.
  EXPECT_EQ(view.Lines().Count(), 1);
  EXPECT_EQ(view.GetAllText(), u"");
}

// These three messages set content on behalf of the sender, so unlike the editing messages they
// work in a read-only view. They neither raise OnChangeText nor mark the text as modified.
TEST_F(TMessagesTest, SetTextSetLineAndClearWorkInAReadOnlyView) {
  view.SetReadOnly(true);
  const TCounted text(u"one\r\ntwo\r\nthree");
  EXPECT_EQ(Result(AEM_SETTEXT, text.Ptr()), 0);
  EXPECT_EQ(view.Lines().Count(), 3);
  const TCounted line(u"TWO");
  EXPECT_EQ(Result(AEM_SETLINE, 1, static_cast<std::intptr_t>(line.Ptr())), 0);
  EXPECT_EQ(view.GetAllText(), u"one\r\nTWO\r\nthree");
  EXPECT_FALSE(view.Modified());
  EXPECT_EQ(changes, 0);
  // A row outside the document changes nothing and gives no result.
  for (std::intptr_t row : {std::intptr_t{3}, std::intptr_t{-1}}) {
    EXPECT_EQ(Result(AEM_SETLINE, W(row), static_cast<std::intptr_t>(line.Ptr())), kUntouched);
  }
  EXPECT_EQ(view.GetAllText(), u"one\r\nTWO\r\nthree");
  // A null text empties row 0 but keeps the row, so its line break stays.
  EXPECT_EQ(Result(AEM_SETLINE, 0, 0), 0);
  EXPECT_EQ(view.GetAllText(), u"\r\nTWO\r\nthree");

  // Flag and caret are moved away from their defaults first, so that the checks below show Clear
  // putting them back.
  view.SetModified(true);
  view.CaretRow = 2;
  view.CaretCol = 3;
  EXPECT_EQ(Result(AEM_CLEAR), kUntouched);
  EXPECT_EQ(view.Lines().Count(), 1);
  EXPECT_EQ(view.GetAllText(), u"");
  EXPECT_EQ(view.CaretCol, 0);
  EXPECT_EQ(view.CaretRow, 0);
  EXPECT_FALSE(view.Modified());
}

TEST_F(TMessagesTest, EditingMessagesChangeNothingInAReadOnlyView) {
  Load(u"abc\r\ndef");
  view.SetReadOnly(true);
  view.CaretCol = 1;
  const TCounted text(u"XY");
  // The messages still answer 0 when read-only turns them away, so a sender cannot tell from the
  // result whether anything changed.
  EXPECT_EQ(Result(AEM_INSERTTEXT, text.Ptr()), 0);
  EXPECT_EQ(Result(AEM_PASTEOVERLAY, text.Ptr()), 0);
  EXPECT_EQ(Result(AEM_DELETE), 0);
  EXPECT_EQ(Result(AEM_NEWLINE), 0);
  EXPECT_EQ(view.GetAllText(), u"abc\r\ndef");
  EXPECT_EQ(changes, 0);
  view.SetReadOnly(false);
  // Step by step: "XY" goes in at column 1 giving "aXYbc", the new line splits it after "Y", and
  // the delete takes the "b" that now follows the caret.
  EXPECT_EQ(Result(AEM_INSERTTEXT, text.Ptr()), 0);
  EXPECT_EQ(Result(AEM_NEWLINE), 0);
  EXPECT_EQ(Result(AEM_DELETE), 0);
  EXPECT_EQ(view.GetAllText(), u"aXY\r\nc\r\ndef");
  EXPECT_EQ(Result(AEM_INSERTTEXT, 0), 0);  // null: the empty text
  EXPECT_EQ(view.GetAllText(), u"aXY\r\nc\r\ndef");
}

// Column 3 lies 18 dots in. Row 1 holds one digit, 8 dots wide, so it is padded with a wide space
// before "CD" is placed. The break that ends the text adds no further row, and both rows count as
// one change.
TEST_F(TMessagesTest, PasteOverlayMessageLaysTheTextAtTheCaretsDot) {
  Load(u"abcdef\r\n0");
  view.CaretCol = 3;
  view.CollapseSelection();
  const TCounted text(u"AB\r\nCD\r\n");
  EXPECT_EQ(Result(AEM_PASTEOVERLAY, text.Ptr()), 0);
  EXPECT_EQ(view.GetAllText(), u"abcABdef\r\n0\u3000CD");
  EXPECT_EQ(changes, 1);
}

TEST_F(TMessagesTest, SelectionCommandsSetTheRawFields) {
  Load(u"abc def\r\n0123\r\nxyz");
  // Each point is a pair of 32-bit values, column then row, and the message carries their
  // addresses.
  const std::int32_t anchor[2] = {1, 0}, active[2] = {2, 1};
  EXPECT_EQ(Result(AEM_SETSEL, PtrOf(anchor), static_cast<std::intptr_t>(PtrOf(active))), kUntouched);
  EXPECT_EQ(view.SelKind, askNormal);
  EXPECT_EQ(view.SelAnchor, (TAEPoint{1, 0}));
  EXPECT_EQ(view.SelActive, (TAEPoint{2, 1}));
  view.NormalizeSelection();
  EXPECT_EQ(TextAt(Result(AEM_GETSELTEXT)), u"bc def\r\n01");
  // Columns past a row's ends name its nearest end.
  const std::int32_t before[2] = {-5, 2}, past[2] = {99, 1};
  Call(AEM_SETSEL, PtrOf(before), static_cast<std::intptr_t>(PtrOf(past)));
  EXPECT_EQ(view.SelAnchor, (TAEPoint{0, 2}));
  EXPECT_EQ(view.SelActive, (TAEPoint{4, 1}));

  // A box is four values, x and row of the anchor and then of the active corner. Its x is in dots,
  // so 30 is kept even though row 2 is shorter. An lParam of 1 selects the Alt kind of box, 2 the
  // plain one.
  const std::int32_t box[4] = {30, 2, 6, 0};
  EXPECT_EQ(Result(AEM_SETBOXSEL, PtrOf(box), 1), kUntouched);
  EXPECT_EQ(view.SelKind, askAltBox);
  EXPECT_EQ(view.BoxAnchor, (TAEPoint{30, 2}));
  EXPECT_EQ(view.BoxActive, (TAEPoint{6, 0}));
  Call(AEM_SETBOXSEL, PtrOf(box), 2);
  EXPECT_EQ(view.SelKind, askBox);

  // The line rows are passed by value in the two parameters, in the order given, and stay unsorted
  // in the raw fields.
  EXPECT_EQ(Result(AEM_SETLINESEL, 2, 1), kUntouched);
  EXPECT_EQ(view.SelKind, askLine);
  EXPECT_EQ(view.LineAnchor, 2);
  EXPECT_EQ(view.LineActive, 1);
}

TEST_F(TMessagesTest, SelectionCommandsRejectNullPointersAndRowsOutsideTheText) {
  Load(u"abc\r\ndef");
  view.SetNormalSel({0, 0}, {1, 0});
  view.NormalizeSelection();
  // The text has rows 0 and 1, so row 2 is the first one outside it.
  const std::int32_t good[2] = {0, 1}, beyond[2] = {0, 2}, negative[2] = {0, -1};
  Call(AEM_SETSEL, 0, static_cast<std::intptr_t>(PtrOf(good)));
  Call(AEM_SETSEL, PtrOf(good), 0);
  Call(AEM_SETSEL, PtrOf(good), static_cast<std::intptr_t>(PtrOf(beyond)));
  Call(AEM_SETSEL, PtrOf(negative), static_cast<std::intptr_t>(PtrOf(good)));
  const std::int32_t box[4] = {0, 0, 10, 5};
  Call(AEM_SETBOXSEL, PtrOf(box), 0);
  Call(AEM_SETBOXSEL, 0, 0);
  // Not one of the six messages may leave a trace, so the selection of "a" made above still
  // stands.
  EXPECT_EQ(view.SelKind, askNormal);
  EXPECT_EQ(view.SelActive, (TAEPoint{1, 0}));
  EXPECT_EQ(TextAt(Result(AEM_GETSELTEXT)), u"a");

  // Line rows far outside select nothing and overflow nothing.
  Call(AEM_SETLINESEL, W(INT32_MIN), INT32_MAX);
  view.NormalizeSelection();
  EXPECT_FALSE(view.SelExists);
  EXPECT_EQ(Result(AEM_GETSELLENGTH), 0);

  // A row just past the end selects nothing until rows are added; then it
  // is selected.
  Call(AEM_SETLINESEL, 1, 2);
  view.NormalizeSelection();
  EXPECT_FALSE(view.SelExists);
  const TCounted rows(u"x\r\ny\r\nz");
  EXPECT_EQ(Result(AEM_PASTEOVERLAY, rows.Ptr()), 0);
  ASSERT_EQ(view.Lines().Count(), 3);
  view.NormalizeSelection();
  EXPECT_TRUE(view.SelExists);
  EXPECT_EQ(view.GetSelText(), u"ydef\r\nz");
}

TEST_F(TMessagesTest, ReplaceLinesReplacesWholeRowsOverAnySelection) {
  struct Case {
    const char* Name;
    std::function<void()> Select;
  };
  const Case cases[] = {
      {"line", [this] { view.SetLineSel(3, 4); view.NormalizeSelection(); }},
      {"box", [this] { view.SetBoxSel(0, 0, 20, 4, false); view.NormalizeSelection(); }},
      {"none", [] {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Load(u"AAA\r\nBBB\r\nCCC\r\nDDD\r\nEEE");
    c.Select();
    // First and last row, both included: "BBB" and "CCC" go and three rows take their place,
    // whatever the selection covers. The selection is a normal one afterwards.
    const std::int32_t rows[2] = {1, 2};
    EXPECT_EQ(Result(AEM_REPLACELINES, PtrOf(rows), reinterpret_cast<std::intptr_t>(u"x\r\ny\r\nz")), kUntouched);
    EXPECT_EQ(view.GetAllText(), u"AAA\r\nx\r\ny\r\nz\r\nDDD\r\nEEE");
    EXPECT_TRUE(view.Modified());
    EXPECT_EQ(view.SelKind, askNormal);
  }
}

TEST_F(TMessagesTest, ReplaceLinesRejectsBadRowsAndStillMarksReadOnlyViewsModified) {
  Load(u"AAA\r\nBBB\r\nCCC");
  // A negative first row, a last row equal to the row count, and a first row after the last.
  const std::int32_t bad[][2] = {{-1, 1}, {1, 3}, {2, 1}};
  for (const auto& rows : bad) Call(AEM_REPLACELINES, PtrOf(rows), reinterpret_cast<std::intptr_t>(u"x"));
  Call(AEM_REPLACELINES, 0, reinterpret_cast<std::intptr_t>(u"x"));
  EXPECT_EQ(view.GetAllText(), u"AAA\r\nBBB\r\nCCC");
  EXPECT_FALSE(view.Modified());

  view.SetReadOnly(true);
  const std::int32_t rows[2] = {0, 1};
  Call(AEM_REPLACELINES, PtrOf(rows), reinterpret_cast<std::intptr_t>(u"x"));
  EXPECT_EQ(view.GetAllText(), u"AAA\r\nBBB\r\nCCC");
  EXPECT_TRUE(view.Modified());
}

// A wParam of 0 moves towards the start and 1 towards the end. The anchor stays at (3, 0)
// throughout, so it is the end of the selection after a move back and its start after a move on.
TEST_F(TMessagesTest, MoveMessagesExtendTheSelection) {
  Load(u"abcdef\r\nghi");
  view.CaretCol = 3;
  view.CaretRow = 0;
  view.CollapseSelection();
  EXPECT_EQ(Result(AEM_MOVEHORZ, 0), kUntouched);
  EXPECT_EQ(view.SelStart, (TAEPoint{2, 0}));
  EXPECT_EQ(view.SelEnd, (TAEPoint{3, 0}));
  Call(AEM_MOVEVERT, 1);
  // Just the row is checked, because the column depends on the character widths in "ghi".
  EXPECT_EQ(view.SelEnd.Y, 1);
  Call(AEM_MOVEDOCUMENT, 0);
  EXPECT_EQ(view.SelStart, (TAEPoint{0, 0}));
  EXPECT_EQ(view.SelEnd, (TAEPoint{3, 0}));
  Call(AEM_MOVELINE, 1);
  EXPECT_EQ(view.SelStart, (TAEPoint{3, 0}));
  EXPECT_EQ(view.SelEnd, (TAEPoint{6, 0}));
  EXPECT_EQ(Result(AEM_SELECTWORD), kUntouched);
}

TEST_F(TMessagesTest, SetCaretPosPlacesTheCaretAgainWhereItIs) {
  Load(u"abc\r\ndef");
  view.CaretCol = 2;
  view.CaretRow = 1;
  view.UpdateCaret(true);
  const int x = view.CaretX, y = view.CaretY;
  // The 5, 5 sent along has no effect: the caret is shown again at its present column and row.
  EXPECT_EQ(Result(AEM_SETCARETPOS, 5, 5), kUntouched);
  EXPECT_EQ(view.CaretX, x);
  EXPECT_EQ(view.CaretY, y);
  EXPECT_EQ(host.CaretPos, (TAEPoint{x, y}));
}

TEST_F(TMessagesTest, ReconversionOffersTheWordAtTheCaret) {
  Load(u"abc defgh ij");
  view.CaretCol = 5;
  view.CollapseSelection();
  // With a null lParam the sender asks for the size alone: a 32-byte header and 2 bytes for each
  // character of "defgh". The word is already selected at this point, but nothing is handed to the
  // IME yet.
  TAEMessage m = Call(AE_WM_IME_REQUEST, AE_IMR_RECONVERTSTRING, 0);
  EXPECT_EQ(m.Result, 32 + 2 * 5);
  EXPECT_EQ(view.SelStart, (TAEPoint{4, 0}));
  EXPECT_EQ(view.SelEnd, (TAEPoint{9, 0}));
  EXPECT_EQ(host.ImeSetCalls, 0);

  view.CaretCol = 10;
  // Drops the selection left by the first request, so that the word at column 10 is offered and
  // not the earlier one.
  view.CollapseSelection();
  std::uint8_t request[64] = {};
  m = Call(AE_WM_IME_REQUEST, AE_IMR_RECONVERTSTRING, reinterpret_cast<std::intptr_t>(request));
  EXPECT_EQ(m.Result, 32 + 2 * 2);
  // With a buffer given, the word reaches the IME through the host as its composition string; the
  // buffer itself is left alone.
  EXPECT_EQ(host.ImeComposition, u"ij");
  EXPECT_EQ(view.CaretCol, 10);
  for (std::uint8_t b : request) EXPECT_EQ(b, 0);  // never filled in
  EXPECT_EQ(Result(AE_WM_IME_REQUEST, AE_IMR_CONFIRMRECONVERTSTRING), 0);
  EXPECT_EQ(view.GetAllText(), u"abc defgh ij");
}

// Reconversion works within one row, so the part on row 1 is let go. What is left is "def",
// columns 4 to 7, and the caret moves to its start.
TEST_F(TMessagesTest, ReconversionNarrowsATwoRowSelectionToItsFirstRow) {
  Load(u"abc def\r\nghi");
  view.SetNormalSel({4, 0}, {2, 1});
  view.NormalizeSelection();
  std::uint8_t request[64] = {};
  const TAEMessage m = Call(AE_WM_IME_REQUEST, AE_IMR_RECONVERTSTRING, reinterpret_cast<std::intptr_t>(request));
  EXPECT_EQ(m.Result, 32 + 2 * 3);
  EXPECT_EQ(host.ImeComposition, u"def");
  EXPECT_EQ(view.SelStart, (TAEPoint{4, 0}));
  EXPECT_EQ(view.SelEnd, (TAEPoint{7, 0}));
  EXPECT_EQ(view.CaretCol, 4);
  EXPECT_EQ(view.CaretRow, 0);
}

TEST_F(TMessagesTest, ReconversionCutsATwoRowSelectionAtItsFirstCr) {
  // A row may hold a lone CR (set through AEM_SETLINE): the offer ends there.
  Load(u"abc def\r\nghi");
  // The CR is the second character of the row, so one character, "a", is offered and the size is
  // 32 + 2 = 34.
  const TCounted line(u"a\rbcd");
  ASSERT_EQ(Result(AEM_SETLINE, 0, static_cast<std::intptr_t>(line.Ptr())), 0);
  const std::int32_t anchor[2] = {0, 0}, active[2] = {2, 1};
  Call(AEM_SETSEL, PtrOf(anchor), static_cast<std::intptr_t>(PtrOf(active)));
  const TAEMessage m = Call(AE_WM_IME_REQUEST, AE_IMR_RECONVERTSTRING, 0);
  EXPECT_EQ(m.Result, 32 + 2 * 1);
  EXPECT_EQ(view.SelStart, (TAEPoint{0, 0}));
  EXPECT_EQ(view.SelEnd, (TAEPoint{1, 0}));
  EXPECT_EQ(TextAt(Result(AEM_GETSELTEXT)), u"a");
}

// A selection set through a message is what the selection queries, a
// delete and a drag see at once; the caret stays and the view repaints.
TEST_F(TMessagesTest, SelectionCommandsNormaliseRepaintAndLeaveTheCaret) {
  // The ends are given backwards, so the cases also show that a message puts them in order. For
  // the box, x 6 to 18 on row 1 takes digit "1" with its middle at 12, but neither "0" (middle 4)
  // nor "2" (middle 20).
  const std::int32_t anchor[2] = {5, 1}, active[2] = {1, 0};
  const std::int32_t box[4] = {18, 1, 6, 0};
  struct Case {
    const char* Name;
    std::function<void()> Send;
    TAESelKind Kind;
    std::u16string SelText;
    std::u16string AfterDelete;
  };
  const Case cases[] = {
      {"normal", [&] { Call(AEM_SETSEL, PtrOf(anchor), static_cast<std::intptr_t>(PtrOf(active))); }, askNormal,
       u"bc def\r\n01234", u"a5\r\nxyz"},
      {"box", [&] { Call(AEM_SETBOXSEL, PtrOf(box), 0); }, askBox, u"bc\r\n1\r\n", u"a def\r\n02345\r\nxyz"},
      {"lines", [&] { Call(AEM_SETLINESEL, 2, 0); }, askLine, u"abc def\r\n012345\r\nxyz", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Load(u"abc def\r\n012345\r\nxyz");
    // The caret is placed away from the ends of the selections, so that a message which moved it
    // would be noticed.
    view.CaretCol = 2;
    view.CaretRow = 2;
    view.CollapseSelection();
    // Loading and collapsing may already have asked for a repaint, so the list is emptied right
    // before the message under test.
    host.Invalidated.clear();
    c.Send();
    EXPECT_EQ(view.SelKind, c.Kind);
    EXPECT_EQ(Result(AEM_GETSELEXISTS), 1);
    EXPECT_EQ(TextAt(Result(AEM_GETSELTEXT)), c.SelText);
    // A line break counts as two characters, as it does in the text itself.
    EXPECT_EQ(Result(AEM_GETSELLENGTH), static_cast<std::intptr_t>(c.SelText.size()));
    EXPECT_EQ(view.CaretCol, 2);
    EXPECT_EQ(view.CaretRow, 2);
    ASSERT_FALSE(host.Invalidated.empty());
    EXPECT_EQ(host.Invalidated.back(), (TAERect{0, 0, host.ClientWidth, host.ClientHeight}));
    EXPECT_EQ(Result(AEM_DELETE), 0);
    EXPECT_EQ(view.GetAllText(), c.AfterDelete);
  }
}

TEST_F(TMessagesTest, LineSelectionKeepsTheRowsItIsGiven) {
  Load(u"abc\r\ndef");
  struct Case {
    std::intptr_t Anchor, Active;
    int First, Last;
  };
  // Rows are sorted but kept even when the text does not have them. A value beyond 32 bits is held
  // at the limit and does not wrap: INT32_MAX + 10 is stored as INT32_MAX.
  const Case cases[] = {
      {1, 2, 1, 2},
      {5, -3, -3, 5},
      {INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX},
      {static_cast<std::intptr_t>(INT32_MAX) + 10, 0, 0, INT32_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Anchor << ".." << c.Active);
    Call(AEM_SETLINESEL, W(c.Anchor), c.Active);
    EXPECT_EQ(view.SelKind, askLine);
    const TAEMessage m = Call(AEM_GETLINESEL);
    EXPECT_EQ(static_cast<std::intptr_t>(m.WParam), c.First);
    EXPECT_EQ(m.LParam, c.Last);
    // Rows the text does not have select nothing: no text, no marks, and
    // a delete or a drag finds nothing to take.
    EXPECT_EQ(Result(AEM_GETSELEXISTS), 0);
    EXPECT_EQ(Result(AEM_GETSELLENGTH), 0);
    EXPECT_FALSE(view.PointInSelection(1, 0));
    EXPECT_FALSE(view.PointInSelection(1, 1));
    // Painting has to cope with these extreme rows too; there is nothing to compare, it just has
    // to finish.
    host.Send(AE_WM_PAINT);
  }
  // A delete finds no selection and takes the character at the caret.
  EXPECT_EQ(Result(AEM_DELETE), 0);
  EXPECT_EQ(view.GetAllText(), u"bc\r\ndef");
}

TEST_F(TMessagesTest, ReconversionInAReadOnlyViewGetsOnlyTheDefault) {
  Load(u"abc def");
  view.SetReadOnly(true);
  view.CaretCol = 5;
  view.CollapseSelection();
  host.DefaultMessages.clear();
  const TAEMessage m = Call(AE_WM_IME_REQUEST, AE_IMR_RECONVERTSTRING, 0);
  // The view gives no size and selects no word, unlike in an editable view; the request is passed
  // on once.
  EXPECT_EQ(m.Result, kUntouched);
  EXPECT_FALSE(view.SelExists);
  ASSERT_EQ(host.DefaultMessages.size(), 1u);
  EXPECT_EQ(host.DefaultMessages[0], AE_WM_IME_REQUEST);
}

}  // namespace
}  // namespace aaedit_test

namespace aaedit_test {
namespace {

// A row rewritten under the caret or a selection end keeps them inside its
// text and outside its references; other rows' positions stay.
TEST_F(TMessagesTest, SetLineKeepsTheCaretAndSelectionInsideTheNewText) {
  struct Case {
    const char* Name;
    int Row;
    std::u16string Line;
    int CaretCol;
    TAEPoint SelStart, SelEnd;
  };
  // In "abc&amp;fg" the reference takes columns 3 to 8, so a caret at 6 would stand inside it and
  // is moved to 8. In the last case row 0 shrinks to one character: the selection start there
  // moves to 1, while the caret on row 1 stays at 6.
  const Case cases[] = {
      {"shorter", 1, u"ab", 2, {2, 0}, {2, 1}},
      {"reference under the caret", 1, u"abc&amp;fg", 8, {2, 0}, {6, 1}},
      {"another row", 0, u"x", 6, {1, 0}, {6, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Load(u"0123\r\nabcdefgh");
    view.SetNormalSel({2, 0}, {6, 1});
    view.NormalizeSelection();
    view.CaretCol = 6;
    view.CaretRow = 1;
    view.UpdateCaret(true);
    const TCounted line(c.Line);
    EXPECT_EQ(Result(AEM_SETLINE, W(c.Row), static_cast<std::intptr_t>(line.Ptr())), 0);
    EXPECT_EQ(view.CaretCol, c.CaretCol);
    EXPECT_EQ(view.SelStart, c.SelStart);
    EXPECT_EQ(view.SelEnd, c.SelEnd);
    // Rewriting a row by message is not reported as a change.
    EXPECT_EQ(changes, 0);
  }
}

}  // namespace
}  // namespace aaedit_test

namespace aaedit_test {
namespace {

// A sender in another process can name any address: a message whose text
// or values lie (even in part) in memory the host cannot read does nothing.
TEST_F(TMessagesTest, PointersIntoUnreadableMemoryChangeNothing) {
  // One buffer: a counted "XYZ", the values (0, 0, 1, 0), and a
  // zero-terminated "Q". The host's readable memory ends at a cut.
  struct TBuffer {
    // The members share one struct so that their addresses rise in this order and the count lies
    // right before the characters, where the view looks for it. A single cut then leaves what is
    // before it readable and hides the rest.
    std::uint32_t Bytes = 6;
    char16_t Chars[4] = {u'X', u'Y', u'Z', u'\0'};
    std::int32_t Values[4] = {0, 0, 1, 0};
    char16_t Zero[2] = {u'Q', u'\0'};
  } buffer;
  const auto at = [](const void* p) { return reinterpret_cast<std::uintptr_t>(p); };
  const std::uintptr_t chars = at(buffer.Chars), values = at(buffer.Values), zero = at(buffer.Zero);
  const auto signedAt = [](std::uintptr_t p) { return static_cast<std::intptr_t>(p); };
  struct Case {
    const char* Name;
    std::uint32_t Msg;
    std::uintptr_t WParam;
    std::intptr_t LParam;
    // Several cuts fall inside a value: two bytes into the count, or at chars + 5, halfway through
    // "Z". With values + 12 the box has three readable values and lacks the fourth.
    std::uintptr_t Cut;  // the first unreadable address
  };
  const Case cases[] = {
      {"text, count unreadable", AEM_SETTEXT, chars, 0, at(&buffer.Bytes) + 2},
      {"text, last character unreadable", AEM_SETTEXT, chars, 0, chars + 4},
      {"insert", AEM_INSERTTEXT, chars, 0, chars},
      {"overlay", AEM_PASTEOVERLAY, chars, 0, chars + 5},
      {"line", AEM_SETLINE, 0, signedAt(chars), chars + 2},
      {"selection anchor", AEM_SETSEL, values, signedAt(values + 8), values + 4},
      {"box", AEM_SETBOXSEL, values, 0, values + 12},
      {"replaced rows", AEM_REPLACELINES, values, signedAt(zero), values},
      {"replacing text without its terminator", AEM_REPLACELINES, values, signedAt(zero), zero + 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    view.SetReadOnly(false);
    Load(u"abc\r\ndef");
    // The limit is lifted while the starting text and selection are set up, and lowered again just
    // before the message is sent.
    host.UnreadableFrom = UINTPTR_MAX;
    view.SetNormalSel({1, 0}, {2, 0});
    view.NormalizeSelection();
    host.UnreadableFrom = c.Cut;
    // A refused message gives no result at all, not even 0.
    EXPECT_EQ(Result(c.Msg, c.WParam, c.LParam), kUntouched);
    EXPECT_EQ(view.GetAllText(), u"abc\r\ndef");
    EXPECT_EQ(view.SelKind, askNormal);
    EXPECT_EQ(view.SelAnchor, (TAEPoint{1, 0}));
    EXPECT_EQ(view.SelActive, (TAEPoint{2, 0}));
    EXPECT_EQ(changes, 0);
    // With all of it readable the same message acts.
    host.UnreadableFrom = UINTPTR_MAX;
    // This second pass shows that the arguments were good and that the cut alone made the view
    // refuse them.
    const std::u16string before = view.GetAllText();
    const TAEPoint anchor = view.SelAnchor;
    const TAESelKind kind = view.SelKind;
    Call(c.Msg, c.WParam, c.LParam);
    // The messages act on different things, so one difference is enough: the text for the text
    // messages, the anchor or the kind for the selection messages.
    EXPECT_TRUE(view.GetAllText() != before || view.SelAnchor != anchor || view.SelKind != kind);
  }
  host.UnreadableFrom = UINTPTR_MAX;
}

}  // namespace
}  // namespace aaedit_test

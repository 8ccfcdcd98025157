// The edit paths of the view, as a table that the tests of the one change of
// the text (ReplaceRange) and of undo share: each path from the keys, the
// clipboard, the IME, drag-and-drop, the overlay paste, the box fill and the
// numbered messages, with the text it starts from, the text it leaves and
// the changes it reports, in order; and the fixture that runs them.
#pragma once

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

// A report as the test writes it: first and last row, lines added, removed.
struct Report {
  // First and Last are rows of the text after the change. Enter inside row 1 gives {1, 2, 1, 0}:
  // the two halves now stand in rows 1 and 2, and one line was added.
  int First, Last, Added, Removed;
  // Lets whole lists of reports be compared, so their number and order count as well as their
  // values.
  bool operator==(const Report& o) const {
    return First == o.First && Last == o.Last && Added == o.Added && Removed == o.Removed;
  }
};

// GoogleTest finds this by argument-dependent lookup and prints a failed comparison in the same
// form as the table, not as raw bytes.
std::ostream& operator<<(std::ostream& os, const Report& r) {
  return os << "{" << r.First << ", " << r.Last << ", +" << r.Added << ", -" << r.Removed << "}";
}

// A counted string (OLE layout) for the messages that take one.
class TCounted {
public:
  // The buffer holds a 4-byte length in its first two units, then the text, then a null left over
  // from the zero fill. "xy" takes 5 units and has the length 4, since bytes are counted and not
  // characters.
  explicit TCounted(std::u16string_view text) : FBuffer(2 + text.size() + 1, u'\0') {
    const std::uint32_t bytes = static_cast<std::uint32_t>(2 * text.size());
    std::memcpy(FBuffer.data(), &bytes, sizeof bytes);
    std::copy(text.begin(), text.end(), FBuffer.begin() + 2);
  }
  // Points at the first character, so the receiver finds the length in the four bytes before it.
  // The address is good only while this object lives.
  std::uintptr_t Ptr() const { return reinterpret_cast<std::uintptr_t>(FBuffer.data() + 2); }

private:
  std::vector<char16_t> FBuffer;
};

// Runs an edit on a view in a test window and checks each report at the moment it arrives, inside
// the view's callback. An edit made of several steps is therefore verified after each step, not
// just at its end. The members are public because the table's functions work on the fixture from
// outside.
class TReplaceTest : public ::testing::Test {
public:
  TReplaceTest() {
    host.Open();
    host.Focus(true);
    view.OnTextReplaced = [this](TCustomAAEdit& sender, const TAETextChange& c) {
      EXPECT_EQ(&sender, &view);
      Reports.push_back({c.First, c.Last, c.LinesAdded, c.LinesRemoved});
      CheckAgainstBefore(c);
    };
  }
  // The host is declared after the view and so destroyed before it; detaching first keeps the view
  // from holding a host that is gone.
  ~TReplaceTest() override { view.SetHost(nullptr); }

  // Copies the texts, so later edits leave a snapshot as it was.
  std::vector<std::u16string> Rows() const {
    std::vector<std::u16string> rows;
    for (int i = 0; i < view.Lines().Count(); ++i) rows.push_back(view.Lines().Get(i).Text);
    return rows;
  }

  // The rows outside a report are the rows as they were before it (those
  // after it moved by the lines it added or removed), and the rows it names
  // are dirty, to be tokenised again.
  void CheckAgainstBefore(const TAETextChange& c) {
    const std::vector<std::u16string> now = Rows();
    // The row counts must agree before rows are indexed below. A failed ASSERT leaves only this
    // function: the edit goes on, and Before keeps its old rows, so later reports of the same edit
    // may fail too.
    ASSERT_EQ(static_cast<int>(now.size()), static_cast<int>(Before.size()) + c.LinesAdded - c.LinesRemoved);
    // One report adds lines or removes them, not both. Replacing two lines by three therefore
    // takes two reports, as in the AEM_REPLACELINES path.
    ASSERT_TRUE(c.LinesAdded == 0 || c.LinesRemoved == 0);
    ASSERT_LE(0, c.First);
    ASSERT_LE(c.First, c.Last);
    ASSERT_LT(c.Last, static_cast<int>(now.size()));
    for (int row = 0; row < c.First; ++row) EXPECT_EQ(now[row], Before[row]) << "row " << row << " unreported";
    // Maps a row after the report to its old place. After Enter in row 1 of three rows the shift
    // is 1, so new row 3 is compared with old row 2.
    const int shift = c.LinesAdded - c.LinesRemoved;
    for (int row = c.Last + 1; row < static_cast<int>(now.size()); ++row)
      EXPECT_EQ(now[row], Before[row - shift]) << "row " << row << " unreported";
    for (int row = c.First; row <= c.Last; ++row) EXPECT_TRUE(view.Lines().Get(row).Dirty) << "row " << row;
    // The next report of the same edit is measured from here, not from the loaded text.
    Before = now;
  }

  // The snapshot is taken after the text is set, and the reports are cleared last, so nothing
  // reported while loading counts towards the edit under test.
  void Load(std::u16string_view text) {
    view.SetText(text);
    Before = Rows();
    Reports.clear();
  }
  // Writes the caret fields directly, so the selection has to be collapsed afterwards to follow
  // the new position.
  void SetCaret(int col, int row) {
    view.CaretCol = col;
    view.CaretRow = row;
    view.CollapseSelection();
  }
  // The moment an edit path's operation starts: before every message, and
  // where a path calls an operation directly.
  void Mark() {
    if (OnMark) OnMark();
  }
  // Dispatches one message with exactly the given keys held and returns its result. The mark comes
  // first, while the text is still as the message will find it.
  std::intptr_t Send(std::uint32_t msg, std::uintptr_t wParam = 0, std::intptr_t lParam = 0,
                     std::initializer_list<int> held = {}) {
    Mark();
    host.KeysDown.assign(held.begin(), held.end());
    TAEMessage m;
    m.Msg = msg;
    m.WParam = wParam;
    m.LParam = lParam;
    view.Dispatch(m);
    // Keys are held for one message only; left down, a Shift meant for a press would also apply to
    // the move and the release after it.
    host.KeysDown.clear();
    return m.Result;
  }
  // Packs y into the high and x into the low 16 bits. The casts to 16 bits stop a negative x from
  // spreading its sign into y: (-1, 2) becomes 0x0002FFFF.
  static std::intptr_t Point(int x, int y) {
    return static_cast<std::intptr_t>((static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) |
                                      static_cast<std::uint16_t>(x));
  }
  // Client x of a column's left edge: its dots within the row, moved right by the margin and left
  // by the horizontal scroll.
  int X(int col, int row) { return view.ColToX(col, row) + view.LeftMargin - view.HorzPos; }
  // The middle of the row, so that a point does not fall on the border between two rows.
  int Y(int row) const { return view.RowTop(row) + view.LineHeight / 2; }
  // A press at one place and a release at another, the pointer known to
  // the host at the release.
  void DragTo(int x1, int y1, int x2, int y2, std::initializer_list<int> atPress = {}) {
    // The modifiers are held for the press alone, so a Shift that makes the drag a copy has to be
    // noticed here.
    Send(AE_WM_LBUTTONDOWN, 1, Point(x1, y1), atPress);
    Send(AE_WM_MOUSEMOVE, 1, Point(x2, y2));
    host.HasPointer = true;
    host.Pointer = {x2, y2};
    Send(AE_WM_LBUTTONUP, 0, Point(x2, y2));
  }

  // The order of these three matters: the view is built on the services and the host on the view.
  TTestSystemServices services;
  TExAAEdit view{services};
  TTestWindowHost host{view, 300, 200};
  // The rows as of the last load or the last report that passed its size and range checks.
  std::vector<std::u16string> Before;
  std::vector<Report> Reports;
  // Empty unless a test sets it; called by Mark at the start of an operation. A drag calls it
  // three times, once for each message.
  std::function<void()> OnMark;
};

// One edit path of the table.
struct TEditPath {
  const char* name;
  std::u16string text;
  std::function<void(TReplaceTest&)> edit;
  std::u16string after;
  // The expected reports in the order they are made, including those for steps in between: typing
  // over a selection reports the deletion and then the character.
  std::vector<Report> reports;
};

// Every edit path of the view.
inline const std::vector<TEditPath>& EditPaths() {
  using T = TReplaceTest;
  // Built once and shared. The functions capture nothing and get the fixture as an argument, so
  // one table serves many tests, each with its own view.
  static const std::vector<TEditPath> paths = {
      {"typed character", u"ab\r\ncd\r\nef", [](T& t) { t.SetCaret(1, 1); t.Send(AE_WM_CHAR, u'x'); },
       u"ab\r\ncxd\r\nef", {{1, 1, 0, 0}}},
      {"Tab", u"ab\r\ncd", [](T& t) { t.SetCaret(0, 1); t.Send(AE_WM_KEYDOWN, AE_VK_TAB); },
       u"ab\r\n\tcd", {{1, 1, 0, 0}}},
      {"Enter", u"ab\r\ncd\r\nef", [](T& t) { t.SetCaret(1, 1); t.Send(AE_WM_KEYDOWN, AE_VK_RETURN); },
       u"ab\r\nc\r\nd\r\nef", {{1, 2, 1, 0}}},
      {"Backspace in a line", u"ab\r\ncd", [](T& t) { t.SetCaret(2, 1); t.Send(AE_WM_KEYDOWN, AE_VK_BACK); },
       u"ab\r\nc", {{1, 1, 0, 0}}},
      {"Backspace at a line's start", u"ab\r\ncd\r\nef",
       [](T& t) { t.SetCaret(0, 2); t.Send(AE_WM_KEYDOWN, AE_VK_BACK); }, u"ab\r\ncdef", {{1, 1, 0, 1}}},
      {"Backspace over a reference", u"a&amp;b", [](T& t) { t.SetCaret(6, 0); t.Send(AE_WM_KEYDOWN, AE_VK_BACK); },
       u"ab", {{0, 0, 0, 0}}},
      {"Delete in a line", u"ab\r\ncd", [](T& t) { t.SetCaret(0, 0); t.Send(AE_WM_KEYDOWN, AE_VK_DELETE); },
       u"b\r\ncd", {{0, 0, 0, 0}}},
      {"Delete at a line's end", u"ab\r\ncd\r\nef",
       [](T& t) { t.SetCaret(2, 0); t.Send(AE_WM_KEYDOWN, AE_VK_DELETE); }, u"abcd\r\nef", {{0, 0, 0, 1}}},
      {"normal selection deleted in a row", u"abcdef",
       [](T& t) { t.view.SetNormalSel({1, 0}, {4, 0}); t.view.NormalizeSelection(); t.Send(AE_WM_KEYDOWN, AE_VK_DELETE); },
       u"aef", {{0, 0, 0, 0}}},
      {"normal selection deleted over rows", u"ab\r\ncd\r\nef\r\ngh",
       [](T& t) { t.view.SetNormalSel({1, 2}, {1, 0}); t.view.NormalizeSelection(); t.Send(AE_WM_KEYDOWN, AE_VK_BACK); },
       u"af\r\ngh", {{0, 0, 0, 2}}},
      {"normal selection typed over", u"ab\r\ncd",
       [](T& t) { t.view.SetNormalSel({1, 0}, {1, 1}); t.view.NormalizeSelection(); t.Send(AE_WM_CHAR, u'x'); },
       u"axd", {{0, 0, 0, 1}, {0, 0, 0, 0}}},
      {"line selection deleted", u"a\r\nb\r\nc\r\nd",
       [](T& t) { t.view.SetLineSel(1, 2); t.view.NormalizeSelection(); t.Send(AE_WM_KEYDOWN, AE_VK_DELETE); },
       u"a\r\nd", {{1, 1, 0, 2}}},
      {"line selection deleted to the end", u"a\r\nb\r\nc",
       [](T& t) { t.view.SetLineSel(1, 2); t.view.NormalizeSelection(); t.Send(AE_WM_KEYDOWN, AE_VK_DELETE); },
       u"a", {{0, 0, 0, 2}}},
      {"line selection typed before", u"a\r\nb\r\nc",
       [](T& t) { t.view.SetLineSel(0, 1); t.view.NormalizeSelection(); t.Send(AE_WM_CHAR, u'>'); },
       u">a\r\n>b\r\nc", {{0, 0, 0, 0}, {1, 1, 0, 0}}},
      {"line selection given Enter", u"a\r\nb\r\nc",
       [](T& t) { t.view.SetLineSel(0, 1); t.view.NormalizeSelection(); t.Send(AE_WM_KEYDOWN, AE_VK_RETURN); },
       u"\r\nc", {{0, 0, 0, 1}}},
      {"box deleted", u"abcd\r\nefgh\r\nijkl",
       [](T& t) {
         // Box corners are in dots, so each column is converted with the row its corner lies in.
         // The deletion works from the bottom row up, which the order of the reports shows.
         t.view.SetBoxSel(t.view.ColToX(1, 0), 0, t.view.ColToX(3, 1), 1, false);
         t.view.NormalizeSelection();
         t.Send(AE_WM_KEYDOWN, AE_VK_DELETE);
       },
       u"ad\r\neh\r\nijkl", {{1, 1, 0, 0}, {0, 0, 0, 0}}},
      {"box typed into", u"abcd\r\nefgh",
       [](T& t) {
         // Both corners are at column 2, which makes a box without width: nothing is removed, and
         // the character goes into both rows.
         t.view.SetBoxSel(t.view.ColToX(2, 0), 0, t.view.ColToX(2, 1), 1, false);
         t.view.NormalizeSelection();
         t.Send(AE_WM_CHAR, u'|');
       },
       u"ab|cd\r\nef|gh", {{1, 1, 0, 0}, {0, 0, 0, 0}}},
      {"paste", u"ab\r\ncd",
       [](T& t) {
         t.host.TheClipboard.Unicode = u"1\r\n2\r\n3";
         t.host.TheClipboard.HasUnicode = true;
         t.SetCaret(1, 0);
         // Three pasted lines turn row 0 into rows 0 to 2; the "b" that stood after the caret ends
         // up behind the "3".
         t.Send(AE_WM_KEYDOWN, AE_VK_INSERT, 0, {AE_VK_SHIFT});
       },
       u"a1\r\n2\r\n3b\r\ncd", {{0, 2, 2, 0}}},
      {"cut", u"ab\r\ncd",
       [](T& t) { t.view.SetNormalSel({1, 0}, {2, 0}); t.view.NormalizeSelection(); t.Send(AE_WM_CUT); },
       u"a\r\ncd", {{0, 0, 0, 0}}},
      {"IME result", u"ab", [](T& t) {
         // The message carries only the flag that a result is ready; the text itself is taken from
         // the host.
         t.host.ImeResult = u"\u6F22\u5B57";
         t.SetCaret(1, 0);
         t.Send(AE_WM_IME_COMPOSITION, 0, AE_GCS_RESULTSTR);
       },
       u"a\u6F22\u5B57b", {{0, 0, 0, 0}}},
      {"drag moves text after it", u"abc def",
       [](T& t) {
         t.view.SetNormalSel({0, 0}, {3, 0});
         t.view.NormalizeSelection();
         // The press lands one dot inside the selected text, which starts a drag and not a new
         // selection. The move then reports twice, for the removal and for the insertion.
         t.DragTo(t.X(1, 0) + 1, t.Y(0), t.X(7, 0), t.Y(0));
       },
       u" defabc", {{0, 0, 0, 0}, {0, 0, 0, 0}}},
      {"drag copies text before it", u"ab\r\ncd",
       [](T& t) {
         t.view.SetNormalSel({0, 1}, {2, 1});
         t.view.NormalizeSelection();
         t.DragTo(t.X(1, 1) + 1, t.Y(1), t.X(0, 0), t.Y(0), {AE_VK_SHIFT});
       },
       u"cdab\r\ncd", {{0, 0, 0, 0}}},
      {"line drop moves lines up", u"A\r\nB\r\nC\r\nD\r\nE",
       [](T& t) {
         t.view.SetLineSel(3, 4);
         t.view.NormalizeSelection();
         // The lines are removed first. As they were the last ones, the report names row 2, the
         // new last row; the insertion at row 1 then covers rows 1 to 3, up to the "B" pushed
         // down.
         t.DragTo(t.X(0, 3) + 1, t.Y(3), t.X(0, 1), t.Y(1));
       },
       u"A\r\nD\r\nE\r\nB\r\nC", {{2, 2, 0, 2}, {1, 3, 2, 0}}},
      {"line drop copies lines down", u"A\r\nB\r\nC",
       [](T& t) {
         t.view.SetLineSel(0, 0);
         t.view.NormalizeSelection();
         // The copy goes in before the row it is dropped on, so it lands at row 2 and "C" moves to
         // row 3. With nothing removed there is one report.
         t.DragTo(t.X(0, 0) + 1, t.Y(0), t.X(0, 2), t.Y(2), {AE_VK_SHIFT});
       },
       u"A\r\nB\r\nA\r\nC", {{2, 3, 1, 0}}},
      {"line drop moves the last lines to the top", u"A\r\nB\r\nC",
       [](T& t) {
         t.view.SetLineSel(1, 2);
         t.view.NormalizeSelection();
         t.DragTo(t.X(0, 2) + 1, t.Y(2), t.X(0, 0), t.Y(0));
       },
       u"B\r\nC\r\nA", {{0, 0, 0, 2}, {0, 2, 2, 0}}},
      {"box drop", u"abcd\r\nefgh\r\nxy",
       [](T& t) {
         t.view.SetBoxSel(t.view.ColToX(1, 0), 0, t.view.ColToX(2, 1), 1, false);
         t.view.NormalizeSelection();
         // The box has two rows but is dropped on the last row, so a row is added for the second
         // piece. That row is empty and gets a full-width space to bring "f" to the drop position,
         // hence two reports for row 3.
         t.DragTo(t.X(1, 0) + 2, t.Y(0), t.X(2, 2), t.Y(2));
       },
       u"acd\r\negh\r\nxyb\r\n\u3000f", {{1, 1, 0, 0}, {0, 0, 0, 0}, {2, 3, 1, 0}, {2, 2, 0, 0}, {3, 3, 0, 0}, {3, 3, 0, 0}}},
      {"box fill", u"abcd\r\nefgh",
       [](T& t) {
         t.view.SetBoxSel(t.view.ColToX(1, 0), 0, t.view.ColToX(3, 1), 1, false);
         t.view.NormalizeSelection();
         // The fill is called directly and not through Send, so the path has to mark its own
         // start.
         t.Mark();
         t.view.FillBoxSelection(u"_");
       },
       u"a__d\r\ne__h", {{0, 0, 0, 0}, {1, 1, 0, 0}}},
      {"overlay paste past the end", u"ab",
       [](T& t) {
         // The message carries a bare address, so the string is static and its buffer outlasts the
         // call. Its second line falls below the text: a row is added and padded with a space to
         // stand under column 1.
         static const TCounted text(u"1\r\n2");
         t.SetCaret(1, 0);
         t.Send(AEM_PASTEOVERLAY, text.Ptr());
       },
       u"a1b\r\n 2", {{0, 1, 1, 0}, {0, 0, 0, 0}, {1, 1, 0, 0}, {1, 1, 0, 0}}},
      {"AEM_INSERTTEXT", u"ab",
       [](T& t) {
         static const TCounted text(u"xy");
         t.SetCaret(1, 0);
         t.Send(AEM_INSERTTEXT, text.Ptr());
       },
       u"axyb", {{0, 0, 0, 0}}},
      {"AEM_SETLINE", u"ab\r\ncd",
       [](T& t) {
         static const TCounted text(u"new");
         // The row takes the first parameter here, so the string's address moves to the second,
         // unlike in the two messages above.
         t.Send(AEM_SETLINE, 1, static_cast<std::intptr_t>(text.Ptr()));
       },
       u"ab\r\nnew", {{1, 1, 0, 0}}},
      {"AEM_REPLACELINES", u"a\r\nb\r\nc\r\nd",
       [](T& t) {
         // The first and last row to replace, both included: rows 1 and 2, "b" and "c", give way
         // to three new lines.
         static const std::int32_t rows[2] = {1, 2};
         static const std::u16string text = u"X\r\nY\r\nZ";
         // This text is passed as a plain null-terminated string, not as a counted one. The two
         // old rows first shrink to one, {1, 1, 0, 1}, which then grows to three, {1, 3, 2, 0}.
         t.Send(AEM_REPLACELINES, reinterpret_cast<std::uintptr_t>(rows),
                reinterpret_cast<std::intptr_t>(text.c_str()));
       },
       u"a\r\nX\r\nY\r\nZ\r\nd", {{1, 1, 0, 1}, {1, 3, 2, 0}}},
      {"AEM_DELETE", u"ab\r\ncd", [](T& t) { t.SetCaret(2, 0); t.Send(AEM_DELETE); }, u"abcd", {{0, 0, 0, 1}}},
      {"AEM_NEWLINE", u"ab", [](T& t) { t.SetCaret(2, 0); t.Send(AEM_NEWLINE); }, u"ab\r\n", {{0, 1, 1, 0}}},
  };
  return paths;
}

}  // namespace
}  // namespace aaedit_test

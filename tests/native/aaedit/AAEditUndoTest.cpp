// Undo and redo of the view: every edit path taken back to the text, caret
// and selection it started from and done again to those it left; typing,
// Backspace and Delete running on in one step until the caret moves or the
// kind of edit changes; groups; the save point and the modified state; the
// memory bound; loading, read-only views and the messages.
#include <string>
#include <vector>

#include "AAEditEditPaths.h"
#include "AEUndo.h"

namespace aaedit_test {
namespace {

// The caret and the selection as a user sees them: the ends of every kind,
// and the normal form and existence of the current one.
struct TSelState {
  TAESelEnds Ends;
  bool Exists = false;
  TAEPoint Start, End;
  int LineFirst = 0, LineLast = 0;
  TAERect Box;
};

bool operator==(const TSelState& a, const TSelState& b) {
  if (!(a.Ends == b.Ends) || a.Exists != b.Exists) return false;
  switch (a.Ends.Kind) {
    case askNormal:
      return a.Start == b.Start && a.End == b.End;
    case askLine:
      return a.LineFirst == b.LineFirst && a.LineLast == b.LineLast;
    case askBox:
    case askAltBox:
      return a.Box.Left == b.Box.Left && a.Box.Top == b.Box.Top && a.Box.Right == b.Box.Right &&
             a.Box.Bottom == b.Box.Bottom;
  }
  return false;
}

std::ostream& operator<<(std::ostream& os, const TAEPoint& p) { return os << "(" << p.X << ", " << p.Y << ")"; }

std::ostream& operator<<(std::ostream& os, const TSelState& s) {
  const TAESelEnds& e = s.Ends;
  return os << "{kind " << int(e.Kind) << ", caret " << e.Caret << ", normal " << e.Anchor << "-" << e.Active
            << ", lines " << e.LineAnchor << "-" << e.LineActive << ", box " << e.BoxAnchor << "-" << e.BoxActive
            << ", exists " << s.Exists << "}";
}

class TUndoTest : public TReplaceTest {
public:
  TUndoTest() {
    OnMark = [this] { Marked = State(); };
    // The state at the moment the operation that made the first change
    // started is the one undo must bring back.
    const TTextChangeEvent reports = view.OnTextReplaced;
    view.OnTextReplaced = [this, reports](TCustomAAEdit& sender, const TAETextChange& c) {
      if (Reports.empty() && !StartFrozen) {
        StartState = Marked;
        StartFrozen = true;
      }
      reports(sender, c);
    };
  }

  TSelState State() const {
    TSelState s;
    s.Ends = view.SelEnds();
    s.Exists = view.SelExists;
    s.Start = view.SelStart;
    s.End = view.SelEnd;
    s.LineFirst = view.LineFirst;
    s.LineLast = view.LineLast;
    s.Box = view.BoxRect;
    return s;
  }
  void Load(std::u16string_view text) {
    TReplaceTest::Load(text);
    Marked = State();
    StartFrozen = false;
  }
  void Type(std::u16string_view text) {
    for (char16_t c : text) Send(AE_WM_CHAR, c);
  }
  void Key(int key) { Send(AE_WM_KEYDOWN, static_cast<std::uintptr_t>(key)); }
  // Undo (or redo) through the message, answering what the message did.
  bool Undo() { return Send(AEM_UNDO) == 1; }
  bool Redo() { return Send(AEM_REDO) == 1; }
  int UndoCount() {
    int n = 0;
    while (view.CanUndo() && view.Undo()) ++n;
    return n;
  }

  TSelState Marked;
  TSelState StartState;
  bool StartFrozen = false;
};

// Every edit path of the table is one step: undo brings back the text, the
// caret and the selection it started from, redo those it left, and both
// again; the document is unmodified where it was loaded.
TEST_F(TUndoTest, EveryEditPathIsUndoneAndRedoneExactly) {
  for (const TEditPath& c : EditPaths()) {
    SCOPED_TRACE(c.name);
    Load(c.text);
    c.edit(*this);
    ASSERT_EQ(view.GetAllText(), c.after);
    ASSERT_TRUE(StartFrozen);
    const TSelState start = StartState;
    const TSelState after = State();
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);
      ASSERT_TRUE(view.CanUndo());
      EXPECT_TRUE(Undo());
      EXPECT_EQ(view.GetAllText(), c.text);
      EXPECT_EQ(State(), start);
      EXPECT_FALSE(view.Modified());
      // One step: nothing more to undo.
      EXPECT_FALSE(view.CanUndo());
      EXPECT_FALSE(Undo());
      ASSERT_TRUE(view.CanRedo());
      EXPECT_TRUE(Redo());
      EXPECT_EQ(view.GetAllText(), c.after);
      EXPECT_EQ(State(), after);
      EXPECT_TRUE(view.Modified());
      EXPECT_FALSE(view.CanRedo());
      EXPECT_FALSE(Redo());
    }
    EXPECT_EQ(Rows(), Before);
  }
}

// Undo and redo repaint, report their changes, fire OnChangeText once and
// place the caret (OnMoveCaret).
TEST_F(TUndoTest, UndoIsAnEditOfTheText) {
  Load(u"one\r\ntwo");
  SetCaret(3, 0);
  Key(AE_VK_RETURN);
  int changes = 0, moves = 0;
  view.OnChangeText = [&](TCustomAAEdit&) { ++changes; };
  view.OnMoveCaret = [&](TCustomAAEdit&, int, int) { ++moves; };
  Reports.clear();
  host.Invalidated.clear();
  ASSERT_TRUE(Undo());
  EXPECT_EQ(changes, 1);
  EXPECT_GE(moves, 1);
  EXPECT_EQ(Reports, (std::vector<Report>{{0, 0, 0, 1}}));
  EXPECT_FALSE(host.Invalidated.empty());
  EXPECT_EQ(view.CaretCol, 3);
  EXPECT_EQ(view.CaretRow, 0);
}

// Characters typed one after another are one step; so are presses of
// Backspace, and of Delete. Enter, a paste, a caret move (even one that
// comes back to the same place) or another kind of edit starts a new step.
TEST_F(TUndoTest, TypingRunsOnUntilTheCaretMovesOrTheKindChanges) {
  struct Case {
    const char* name;
    std::function<void(TUndoTest&)> edits;
    std::u16string after;
    // The text after each undo, the last one the loaded text.
    std::vector<std::u16string> undone;
  };
  const std::vector<Case> cases = {
      {"typing", [](TUndoTest& t) { t.Type(u"abc"); }, u"abcxy", {u"xy"}},
      {"Backspace", [](TUndoTest& t) { t.SetCaret(2, 0); t.Key(AE_VK_BACK); t.Key(AE_VK_BACK); }, u"", {u"xy"}},
      {"Delete", [](TUndoTest& t) { t.Key(AE_VK_DELETE); t.Key(AE_VK_DELETE); }, u"", {u"xy"}},
      {"AEM_DELETE as Delete", [](TUndoTest& t) { t.Key(AE_VK_DELETE); t.Send(AEM_DELETE); }, u"", {u"xy"}},
      {"typing then Backspace", [](TUndoTest& t) { t.Type(u"ab"); t.Key(AE_VK_BACK); t.Type(u"c"); },
       u"acxy", {u"axy", u"abxy", u"xy"}},
      {"Enter between typing", [](TUndoTest& t) { t.Type(u"a"); t.Key(AE_VK_RETURN); t.Type(u"b"); },
       u"a\r\nbxy", {u"a\r\nxy", u"axy", u"xy"}},
      {"two Enters", [](TUndoTest& t) { t.Key(AE_VK_RETURN); t.Key(AE_VK_RETURN); },
       u"\r\n\r\nxy", {u"\r\nxy", u"xy"}},
      {"Tab is typing", [](TUndoTest& t) { t.Type(u"a"); t.Key(AE_VK_TAB); t.Type(u"b"); }, u"a\tbxy", {u"xy"}},
      {"caret moved away and back",
       [](TUndoTest& t) { t.Type(u"ab"); t.Key(AE_VK_LEFT); t.Key(AE_VK_RIGHT); t.Type(u"c"); },
       u"abcxy", {u"abxy", u"xy"}},
      {"caret moved", [](TUndoTest& t) { t.Type(u"a"); t.Key(AE_VK_END); t.Type(u"b"); },
       u"axyb", {u"axy", u"xy"}},
      {"typing over a selection, then on",
       [](TUndoTest& t) {
         t.view.SetNormalSel({0, 0}, {2, 0});
         t.view.NormalizeSelection();
         t.Type(u"pq");
       },
       u"pq", {u"xy"}},
      {"messages are steps of their own",
       [](TUndoTest& t) {
         static const TCounted text(u"m");
         t.Send(AEM_INSERTTEXT, text.Ptr());
         t.Send(AEM_INSERTTEXT, text.Ptr());
       },
       u"mmxy", {u"mxy", u"xy"}},
      {"IME results are steps of their own",
       [](TUndoTest& t) {
         t.host.ImeResult = u"\u6F22";
         t.Send(AE_WM_IME_COMPOSITION, 0, AE_GCS_RESULTSTR);
         t.Send(AE_WM_IME_COMPOSITION, 0, AE_GCS_RESULTSTR);
       },
       u"\u6F22\u6F22xy", {u"\u6F22xy", u"xy"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(u"xy");
    c.edits(*this);
    ASSERT_EQ(view.GetAllText(), c.after);
    for (const std::u16string& text : c.undone) {
      EXPECT_TRUE(Undo());
      EXPECT_EQ(view.GetAllText(), text);
    }
    EXPECT_FALSE(view.CanUndo());
    // And forward again, to where the edits left it.
    while (view.CanRedo()) view.Redo();
    EXPECT_EQ(view.GetAllText(), c.after);
  }
}

// A run of typing keeps one change, whose memory grows by the characters.
TEST_F(TUndoTest, ARunOfTypingKeepsItsCharactersOnce) {
  Load(u"");
  Type(u"a");
  const std::size_t one = view.UndoMemory();
  Type(std::u16string(999, u'b'));
  EXPECT_EQ(view.UndoHistory()->StepCount(), 1u);
  EXPECT_EQ(view.UndoMemory(), one + 999 * sizeof(char16_t));
  // Each character its own step costs a step and a change each.
  Load(u"");
  for (int i = 0; i < 10; ++i) {
    Type(u"c");
    Key(AE_VK_LEFT);
    Key(AE_VK_RIGHT);
  }
  EXPECT_EQ(view.UndoHistory()->StepCount(), 10u);
  EXPECT_EQ(view.UndoMemory(), 10 * one);
}

// A group is one step, whatever it holds: nested opens count, an empty group
// leaves no step, a close without an open does nothing, and undo or redo
// ends an open group first.
TEST_F(TUndoTest, AGroupIsUndoneWhole) {
  static const TCounted pasted(u"P\r\nQ");
  Load(u"xy");
  Type(u"s");
  EXPECT_EQ(Send(AEM_BEGINUNDOGROUP), 1);
  Type(u"ab");
  EXPECT_EQ(Send(AEM_BEGINUNDOGROUP), 2);
  Key(AE_VK_RETURN);
  EXPECT_EQ(Send(AEM_ENDUNDOGROUP), 1);
  Send(AEM_INSERTTEXT, pasted.Ptr());
  Key(AE_VK_BACK);
  EXPECT_EQ(Send(AEM_ENDUNDOGROUP), 0);
  EXPECT_EQ(Send(AEM_ENDUNDOGROUP), 0);
  Type(u"t");
  ASSERT_EQ(view.GetAllText(), u"sab\r\nP\r\ntxy");
  EXPECT_TRUE(Undo());
  EXPECT_EQ(view.GetAllText(), u"sab\r\nP\r\nxy");
  EXPECT_TRUE(Undo());
  EXPECT_EQ(view.GetAllText(), u"sxy");
  EXPECT_EQ(view.CaretCol, 1);
  EXPECT_TRUE(Redo());
  EXPECT_EQ(view.GetAllText(), u"sab\r\nP\r\nxy");
  EXPECT_EQ(view.CaretCol, 0);
  EXPECT_EQ(view.CaretRow, 2);

  // An empty group leaves nothing to undo.
  Load(u"xy");
  Send(AEM_BEGINUNDOGROUP);
  Key(AE_VK_LEFT);
  Send(AEM_ENDUNDOGROUP);
  EXPECT_FALSE(view.CanUndo());

  // Undo while a group is open ends it and takes it back whole; the close
  // that comes later finds nothing open.
  Load(u"xy");
  Send(AEM_BEGINUNDOGROUP);
  Type(u"ab");
  Key(AE_VK_RETURN);
  EXPECT_TRUE(Undo());
  EXPECT_EQ(view.GetAllText(), u"xy");
  EXPECT_EQ(Send(AEM_ENDUNDOGROUP), 0);
  Type(u"c");
  EXPECT_TRUE(Undo());
  EXPECT_EQ(view.GetAllText(), u"xy");
}

// Undoing to the save point makes the document unmodified, leaving it makes
// it modified; OnChangeModified fires on each change of the state. A save
// point that can no longer be reached leaves the document modified.
TEST_F(TUndoTest, TheSavePointDrivesTheModifiedState) {
  Load(u"xy");
  std::vector<bool> changes;
  view.OnChangeModified = [&](TCustomAAEdit& sender) { changes.push_back(sender.Modified()); };
  Type(u"a");
  EXPECT_EQ(changes, (std::vector<bool>{true}));
  Send(AEM_SETSAVEPOINT);
  EXPECT_FALSE(view.Modified());
  // The save point ends the run of typing: "b" is a step of its own.
  Type(u"b");
  EXPECT_TRUE(view.Modified());
  EXPECT_TRUE(Undo());
  EXPECT_EQ(view.GetAllText(), u"axy");
  EXPECT_FALSE(view.Modified());
  EXPECT_TRUE(Undo());
  EXPECT_TRUE(view.Modified());
  EXPECT_TRUE(Redo());
  EXPECT_FALSE(view.Modified());
  EXPECT_TRUE(Redo());
  EXPECT_TRUE(view.Modified());
  EXPECT_EQ(changes, (std::vector<bool>{true, false, true, false, true, false, true}));

  // SetModified(false) is a save point too.
  view.SetModified(false);
  Type(u"c");
  EXPECT_TRUE(Undo());
  EXPECT_FALSE(view.Modified());

  // Undo behind the save point, then a new edit: the saved text is gone
  // from the history, and no undo or redo comes back to it.
  Load(u"xy");
  Type(u"a");
  Send(AEM_SETSAVEPOINT);
  EXPECT_TRUE(Undo());
  Type(u"z");
  EXPECT_TRUE(view.Modified());
  EXPECT_TRUE(Undo());
  EXPECT_EQ(view.GetAllText(), u"xy");
  EXPECT_TRUE(view.Modified());
  EXPECT_TRUE(Redo());
  EXPECT_TRUE(view.Modified());

  // The loaded text is the first save point: undoing every edit gets back
  // to an unmodified document.
  Load(u"xy");
  Type(u"a");
  Key(AE_VK_RETURN);
  UndoCount();
  EXPECT_FALSE(view.Modified());
}

// A new edit drops the steps that were undone.
TEST_F(TUndoTest, ANewEditClearsRedo) {
  Load(u"xy");
  Type(u"a");
  Key(AE_VK_RETURN);
  EXPECT_TRUE(Undo());
  EXPECT_TRUE(Send(AEM_CANREDO) == 1);
  Type(u"b");
  EXPECT_EQ(Send(AEM_CANREDO), 0);
  EXPECT_FALSE(Redo());
  EXPECT_EQ(view.GetAllText(), u"abxy");
  EXPECT_EQ(Send(AEM_CANUNDO), 1);
  EXPECT_TRUE(Undo());
  EXPECT_EQ(view.GetAllText(), u"axy");
  EXPECT_TRUE(Undo());
  EXPECT_EQ(view.GetAllText(), u"xy");
  EXPECT_FALSE(view.CanUndo());
}

// The memory bound drops the oldest steps (the save point with them), keeps
// the newest even when it alone is larger, and 0 turns recording off.
TEST_F(TUndoTest, TheMemoryBoundDropsTheOldestSteps) {
  Load(u"");
  static const TCounted big(std::u16string(1000, u'w'));
  Send(AEM_INSERTTEXT, big.Ptr());
  const std::size_t step = view.UndoMemory();
  ASSERT_GT(step, 2000u);
  // Room for three such steps.
  EXPECT_EQ(Send(AEM_SETUNDOLIMIT, 3 * step + step / 2), static_cast<std::intptr_t>(TCustomAAEdit::DefaultUndoLimit));
  for (int i = 0; i < 4; ++i) Send(AEM_INSERTTEXT, big.Ptr());
  EXPECT_EQ(static_cast<std::size_t>(Send(AEM_GETUNDOMEMORY)), 3 * step);
  EXPECT_EQ(UndoCount(), 3);
  EXPECT_EQ(view.GetAllText(), std::u16string(2000, u'w'));
  // The loaded text, the save point, was dropped with the oldest steps.
  EXPECT_TRUE(view.Modified());

  // Lowering the bound drops the oldest at once; the steps undone go when
  // nothing else is left to drop.
  while (view.CanRedo()) view.Redo();
  EXPECT_TRUE(Undo());
  Send(AEM_SETUNDOLIMIT, step + step / 2);
  EXPECT_EQ(view.UndoMemory(), step);
  EXPECT_TRUE(view.CanRedo());
  EXPECT_FALSE(view.CanUndo());

  // A step larger than the bound is kept alone.
  static const TCounted huge(std::u16string(5000, u'h'));
  Send(AEM_INSERTTEXT, huge.Ptr());
  EXPECT_GT(view.UndoMemory(), step + step / 2);
  EXPECT_EQ(UndoCount(), 1);

  // 0: nothing is kept, nothing recorded.
  Send(AEM_SETUNDOLIMIT, 0);
  EXPECT_EQ(Send(AEM_GETUNDOMEMORY), 0);
  EXPECT_EQ(view.UndoHistory(), nullptr);
  Type(u"abc");
  EXPECT_EQ(view.UndoHistory(), nullptr);
  EXPECT_EQ(Send(AEM_CANUNDO), 0);
  EXPECT_FALSE(Undo());
  EXPECT_EQ(Send(AEM_SETUNDOLIMIT, 1 << 20), 0);
  const std::u16string before = view.GetAllText();
  Type(u"d");
  EXPECT_TRUE(Undo());
  EXPECT_EQ(view.GetAllText(), before);
}

// Loading a text, AEM_SETTEXT, AEM_CLEAR and AEM_EMPTYUNDO forget the
// history and free its memory.
TEST_F(TUndoTest, LoadingForgetsTheHistory) {
  static const TCounted text(u"new");
  const std::vector<std::function<void(TUndoTest&)>> forgets = {
      [](TUndoTest& t) { t.view.SetText(u"loaded"); },
      [](TUndoTest& t) { t.Send(AEM_SETTEXT, text.Ptr()); },
      [](TUndoTest& t) { t.Send(AEM_CLEAR); },
      [](TUndoTest& t) { EXPECT_EQ(t.Send(AEM_EMPTYUNDO), 0); },
  };
  for (const auto& forget : forgets) {
    Load(u"xy");
    Type(u"ab");
    Key(AE_VK_RETURN);
    EXPECT_TRUE(Undo());
    ASSERT_GT(view.UndoMemory(), 0u);
    const std::u16string kept = view.GetAllText();
    forget(*this);
    EXPECT_EQ(view.UndoMemory(), 0u);
    EXPECT_FALSE(view.CanUndo());
    EXPECT_FALSE(view.CanRedo());
    EXPECT_FALSE(Undo());
    EXPECT_FALSE(Redo());
    // The next edit starts a new history.
    const std::u16string before = view.GetAllText();
    Type(u"q");
    EXPECT_TRUE(Undo());
    EXPECT_EQ(view.GetAllText(), before);
  }
  // Emptying the history of an unmodified document keeps it unmodified where
  // it is.
  Load(u"xy");
  Type(u"a");
  Send(AEM_SETSAVEPOINT);
  Send(AEM_EMPTYUNDO);
  Type(u"b");
  EXPECT_TRUE(Undo());
  EXPECT_FALSE(view.Modified());
}

// A read-only view keeps no history: the changes the messages may still make
// there are not recorded, and undo does nothing.
TEST_F(TUndoTest, AReadOnlyViewRecordsNothing) {
  static const TCounted text(u"shown");
  Load(u"ab\r\ncd");
  Type(u"z");
  view.SetReadOnly(true);
  EXPECT_EQ(Send(AEM_CANUNDO), 0);
  EXPECT_FALSE(Undo());
  EXPECT_EQ(view.GetAllText(), u"zab\r\ncd");
  Load(u"ab\r\ncd");
  Send(AEM_SETLINE, 1, static_cast<std::intptr_t>(text.Ptr()));
  ASSERT_EQ(view.GetAllText(), u"ab\r\nshown");
  EXPECT_EQ(view.UndoHistory(), nullptr);
  EXPECT_EQ(Send(AEM_GETUNDOMEMORY), 0);
  view.SetReadOnly(false);
  EXPECT_FALSE(Undo());
}

// ReplaceRange called outside any operation is a step of its own.
TEST_F(TUndoTest, ADirectChangeIsAStep) {
  Load(u"abcd\r\nefgh");
  SetCaret(1, 1);
  view.ReplaceRange({1, 0}, {2, 1}, std::vector<std::u16string_view>{u"X", u"Y"});
  view.ReplaceRange({0, 0}, {0, 0}, u"<");
  ASSERT_EQ(view.GetAllText(), u"<aX\r\nYgh");
  EXPECT_TRUE(Undo());
  EXPECT_EQ(view.GetAllText(), u"aX\r\nYgh");
  EXPECT_TRUE(Undo());
  EXPECT_EQ(view.GetAllText(), u"abcd\r\nefgh");
  EXPECT_EQ(view.CaretCol, 1);
  EXPECT_EQ(view.CaretRow, 1);
}

// Text with lone CR and LF characters inside a row comes back as it was.
TEST_F(TUndoTest, LoneLineBreakCharactersComeBack) {
  static const TCounted text(u"a\rb\nc");
  Load(u"xy\r\nzw");
  Send(AEM_INSERTTEXT, text.Ptr());
  view.SetLineSel(0, 1);
  view.NormalizeSelection();
  Key(AE_VK_DELETE);
  ASSERT_EQ(view.GetAllText(), u"");
  EXPECT_TRUE(Undo());
  EXPECT_EQ(view.GetAllText(), u"a\rb\ncxy\r\nzw");
  EXPECT_EQ(view.Lines().Count(), 2);
  EXPECT_TRUE(Undo());
  EXPECT_EQ(view.GetAllText(), u"xy\r\nzw");
}

}  // namespace
}  // namespace aaedit_test

// Undo and redo of the character-art view. ReplaceRange hands every change
// to RecordChange before it makes it; the operation around the change (an
// edit action, opened by the public editing operations and the input
// handlers) decides which step it belongs to and the selection that step
// starts from and ends with. Typing, Backspace and Delete run on in one step
// while nothing else moves the caret; a group an embedder opens makes one
// step of everything inside it. Loading a text forgets the history, and a
// read-only view records nothing (it keeps no history at all).
#include <algorithm>
#include <utility>

#include "AAEdit.h"
#include "AEUndo.h"

namespace aaedit {

namespace {

// The kinds whose next edit joins the last step while the caret stays.
bool RunsOn(TAEEditKind kind) {
  return kind == aekTyping || kind == aekDeleteBack || kind == aekDeleteForward;
}

// Sets a flag for its lifetime.
class TFlagScope {
public:
  explicit TFlagScope(bool& flag) noexcept : FFlag(flag) { FFlag = true; }
  ~TFlagScope() { FFlag = false; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

private:
  bool& FFlag;
};

}  // namespace

bool operator==(const TAESelEnds& a, const TAESelEnds& b) {
  return a.Kind == b.Kind && a.Anchor == b.Anchor && a.Active == b.Active && a.LineAnchor == b.LineAnchor &&
         a.LineActive == b.LineActive && a.BoxAnchor == b.BoxAnchor && a.BoxActive == b.BoxActive &&
         a.Caret == b.Caret;
}

void TCustomAAEdit::BeginEditAction(TAEEditKind kind) noexcept {
  if (FActionDepth++ > 0) return;
  FActionKind = kind;
  FActionBefore = FSelEnds;
  FActionStep = false;
}

void TCustomAAEdit::EndEditAction() noexcept {
  if (FActionDepth == 0 || --FActionDepth > 0) return;
  if (FActionStep && FGroupDepth == 0 && FUndo) FUndo->CloseStep(FSelEnds, RunsOn(FActionKind));
  FActionStep = false;
}

void TCustomAAEdit::RecordChange(TAEPoint from, TAEPoint to, const std::vector<std::u16string_view>& lines) {
  if (FUndoing || FReadOnly || FUndoLimit == 0) return;
  TAEUndoChange change;
  change.At = from;
  const std::u16string_view first = FLines.Get(from.Y).Text;
  const auto col = [](int c) { return static_cast<std::size_t>(c); };
  if (from.Y == to.Y) {
    change.Removed = TAEUndoText({first.substr(col(from.X), col(to.X - from.X))});
  } else {
    std::vector<std::u16string_view> removed;
    removed.reserve(static_cast<std::size_t>(to.Y - from.Y + 1));
    removed.push_back(first.substr(col(from.X)));
    for (int row = from.Y + 1; row < to.Y; ++row) removed.push_back(FLines.Get(row).Text);
    removed.push_back(std::u16string_view(FLines.Get(to.Y).Text).substr(0, col(to.X)));
    change.Removed = TAEUndoText(removed);
  }
  change.Inserted = TAEUndoText(lines);
  if (!FUndo) FUndo = std::make_unique<TAEUndoHistory>(FUndoLimit, !FModified);
  if (FGroupDepth > 0) {
    FUndo->Record(aekGroup, FGroupBefore, std::move(change), FGroupStep);
    FGroupStep = true;
    return;
  }
  const bool join = FActionStep || (RunsOn(FActionKind) && FUndo->CanJoin(FActionKind, FActionBefore));
  FUndo->Record(FActionKind, FActionBefore, std::move(change), join);
  FActionStep = true;
}

void TCustomAAEdit::SelectionMoved(const TAESelEnds& ends) noexcept {
  // The caret or the selection moved by something other than an edit: the
  // typing before it is one step, the typing after it another.
  if (FUndo && FActionDepth == 0 && !FUndoing && !(ends == FSelEnds)) FUndo->Seal();
}

bool TCustomAAEdit::CanUndo() const { return !FReadOnly && FUndo && FUndo->CanUndo(); }

bool TCustomAAEdit::CanRedo() const { return !FReadOnly && FUndo && FUndo->CanRedo(); }

bool TCustomAAEdit::Undo() { return StepHistory(true); }

bool TCustomAAEdit::Redo() { return StepHistory(false); }

bool TCustomAAEdit::StepHistory(bool back) {
  // Not inside an edit (an event handler of one), nor in a read-only view.
  if (FReadOnly || FActionDepth > 0 || FUndoing || !FUndo) return false;
  // An open group ends here: what it holds is undone as one step.
  if (FGroupDepth > 0) {
    FGroupDepth = 0;
    CloseGroup();
  }
  if (back ? !FUndo->CanUndo() : !FUndo->CanRedo()) return false;
  // A copy: the handlers of the change events may change the history.
  const TAEUndoStep step = back ? FUndo->StepToUndo() : FUndo->StepToRedo();
  bool linesChanged = false;
  {
    const TFlagScope undoing(FUndoing);
    ++FBarBatch;
    try {
      if (back) {
        for (auto c = step.Changes.rbegin(); c != step.Changes.rend(); ++c) {
          ReplaceRange(c->At, c->Inserted.EndFrom(c->At), c->Removed.Lines(), TAERowRepaint::Held);
          linesChanged |= c->Removed.LineCount() != c->Inserted.LineCount();
        }
      } else {
        for (const TAEUndoChange& c : step.Changes) {
          ReplaceRange(c.At, c.Removed.EndFrom(c.At), c.Inserted.Lines(), TAERowRepaint::Held);
          linesChanged |= c.Removed.LineCount() != c.Inserted.LineCount();
        }
      }
    } catch (...) {
      --FBarBatch;
      throw;
    }
    --FBarBatch;
    if (back)
      FUndo->Undone();
    else
      FUndo->Redone();
    FinishUndo(back ? step.Before : step.After, linesChanged);
  }
  SetModified(!FUndo->AtSavePoint());
  if (OnChangeText) OnChangeText(*this);
  return true;
}

void TCustomAAEdit::FinishUndo(const TAESelEnds& ends, bool linesChanged) {
  ++FBarBatch;
  try {
    EnsureLine();
    TAESelEnds restored = ends;
    // The text is as it was when the selection was taken, so the caret
    // stands in it; it is kept inside the text all the same.
    const int lastRow = FLines.Count() - 1;
    restored.Caret.Y = std::min(std::max(0, restored.Caret.Y), lastRow);
    const int length = static_cast<int>(FLines.Get(restored.Caret.Y).Text.size());
    restored.Caret.X = std::min(std::max(0, restored.Caret.X), length);
    SetSelection(restored);
    if (linesChanged) {
      UpdateScrollBars(true, false);
      if (ClampedVertPos(VertPos) != VertPos) SetVertPos(VertPos);
      SetHorzPos(HorzPos);
    }
    UpdateCaret(true);
    InvalidateRuler();
    ScrollToCaret();
    // The changed rows and the selection, old and new, anywhere on screen.
    if (HandleAllocated()) FHost->InvalidateRect(nullptr, false);
  } catch (...) {
    --FBarBatch;
    throw;
  }
  if (--FBarBatch == 0) SetHeldBars();
}

int TCustomAAEdit::BeginUndoGroup() {
  if (FGroupDepth++ == 0) {
    FGroupBefore = FSelEnds;
    FGroupStep = false;
  }
  return FGroupDepth;
}

int TCustomAAEdit::EndUndoGroup() {
  if (FGroupDepth == 0) return 0;
  if (--FGroupDepth == 0) CloseGroup();
  return FGroupDepth;
}

void TCustomAAEdit::CloseGroup() noexcept {
  if (FGroupStep && FUndo) FUndo->CloseStep(FSelEnds, false);
  FGroupStep = false;
}

void TCustomAAEdit::SetSavePoint() {
  // SetModified(false) puts the save point here.
  if (FUndo) FUndo->SetSavePoint();
  SetModified(false);
}

void TCustomAAEdit::EmptyUndo() {
  // The history goes, and its memory with it; the next change starts a new
  // one (unmodified there when the document is unmodified now).
  FUndo.reset();
  FActionStep = false;
  FGroupStep = false;
  FActionBefore = FSelEnds;
  FGroupBefore = FSelEnds;
}

void TCustomAAEdit::SetUndoLimit(std::size_t bytes) {
  FUndoLimit = bytes;
  if (bytes == 0)
    EmptyUndo();
  else if (FUndo)
    FUndo->SetLimit(bytes);
}

std::size_t TCustomAAEdit::UndoMemory() const { return FUndo ? FUndo->Memory() : 0; }

const TAEUndoHistory* TCustomAAEdit::UndoHistory() const noexcept { return FUndo.get(); }

}  // namespace aaedit

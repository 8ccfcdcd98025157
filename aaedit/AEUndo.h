// The undo history of the character-art view: the changes of the text as
// ReplaceRange made them, grouped into steps that are undone and redone
// whole, each with the selection (caret included) before and after it.
//
// The history is a list of steps and a position in it: the steps before the
// position are done (undo takes the last of them back), the steps after it
// were undone (redo does the first of them again); a new step drops those.
// The save point is the position whose text was last saved (the document
// is unmodified there); a step dropped from either end can take it out of
// reach. The memory the steps keep is counted in bytes and bounded: the
// oldest steps go first, and the newest is always kept, so the last edit
// can be undone however large it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "AAEdit.h"

namespace aaedit {

// Text of one or more lines, kept in one piece: the lines' characters one
// after another, and the length of each line when there is more than one
// (a line may hold a lone CR or LF as a character, so no separator will do).
class TAEUndoText {
public:
  TAEUndoText() = default;
  explicit TAEUndoText(const std::vector<std::u16string_view>& lines);

  int LineCount() const noexcept { return FLengths.empty() ? 1 : static_cast<int>(FLengths.size()); }
  bool SingleLine() const noexcept { return FLengths.empty(); }
  bool Empty() const noexcept { return FLengths.empty() && FChars.empty(); }
  // The characters of a single line (all of them).
  const std::u16string& Chars() const noexcept { return FChars; }
  std::u16string& Chars() noexcept { return FChars; }
  // The lines, as views into this text.
  std::vector<std::u16string_view> Lines() const;
  // The position after the text when it is put in at `at`.
  TAEPoint EndFrom(TAEPoint at) const;
  // Bytes the text keeps.
  std::size_t Bytes() const noexcept {
    return FChars.size() * sizeof(char16_t) + FLengths.size() * sizeof(std::int32_t);
  }

private:
  std::u16string FChars;
  std::vector<std::int32_t> FLengths;
};

// One change: at (column, row) the text Removed gave way to Inserted.
struct TAEUndoChange {
  TAEPoint At;
  TAEUndoText Removed;
  TAEUndoText Inserted;
  std::size_t Bytes() const noexcept { return sizeof(TAEUndoChange) + Removed.Bytes() + Inserted.Bytes(); }
};

// What undo and redo take back and do again at once.
struct TAEUndoStep {
  TAEEditKind Kind = aekDirect;
  std::vector<TAEUndoChange> Changes;
  TAESelEnds Before;
  TAESelEnds After;
  std::size_t Bytes = sizeof(TAEUndoStep);
};

class TAEUndoHistory {
public:
  // An empty history; `saved` tells whether the document is at its save
  // point now.
  TAEUndoHistory(std::size_t limit, bool saved);

  bool CanUndo() const noexcept { return FPos > 0; }
  bool CanRedo() const noexcept { return FPos < FSteps.size(); }
  std::size_t Memory() const noexcept { return FBytes; }
  std::size_t Limit() const noexcept { return FLimit; }
  std::size_t StepCount() const noexcept { return FSteps.size(); }
  std::size_t Position() const noexcept { return FPos; }
  bool AtSavePoint() const noexcept { return FSave == static_cast<std::ptrdiff_t>(FPos); }

  // Whether a change of `kind`, made with the selection `ends`, may join
  // the last step: that step was left open for more of its kind (typing,
  // Backspace, Delete), is the last done, is not the save point, and the
  // selection is where the step left it (nothing moved the caret since).
  bool CanJoin(TAEEditKind kind, const TAESelEnds& ends) const;
  // Adds `change` to the last step (`join`) or to a new step of `kind`
  // that starts from the selection `before` (the steps undone before it are
  // dropped). Then drops the oldest steps beyond the limit.
  void Record(TAEEditKind kind, const TAESelEnds& before, TAEUndoChange change, bool join);
  // The operation that made the last step ended with the selection `after`;
  // `open` leaves the step open for more of its kind.
  void CloseStep(const TAESelEnds& after, bool open);
  // No later change joins the last step.
  void Seal() noexcept { FOpen = false; }

  // The step undo takes back / redo does again; the position moves past it
  // by Undone / Redone.
  const TAEUndoStep& StepToUndo() const { return FSteps[FPos - 1]; }
  const TAEUndoStep& StepToRedo() const { return FSteps[FPos]; }
  void Undone() noexcept;
  void Redone() noexcept;

  void SetSavePoint() noexcept { FSave = static_cast<std::ptrdiff_t>(FPos); }
  void SetLimit(std::size_t limit);
  // Forgets every step; `saved` as for the constructor.
  void Clear(bool saved);

private:
  // Drops steps until the memory fits the limit, keeping one.
  void Trim();
  void DropFirst();
  void DropLast();

  std::deque<TAEUndoStep> FSteps;
  std::size_t FPos = 0;
  // The save point's position, or -1 when no position holds the saved text.
  std::ptrdiff_t FSave = 0;
  std::size_t FBytes = 0;
  std::size_t FLimit;
  bool FOpen = false;
};

}  // namespace aaedit

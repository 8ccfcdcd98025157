// The undo history of the character-art view: steps of changes, the
// position among them, the save point and the memory bound.
#include "AEUndo.h"

#include <utility>

namespace aaedit {

namespace {

// Whether the change only put text into one row / only took text out of
// one row.
bool PureInsert(const TAEUndoChange& c) { return c.Removed.Empty() && c.Inserted.SingleLine(); }
bool PureDelete(const TAEUndoChange& c) { return c.Inserted.Empty() && c.Removed.SingleLine(); }

int Length(const std::u16string& s) { return static_cast<int>(s.size()); }

// Joins `next` into `last` when together they are one change of the same
// row: characters typed one after another, Backspace pressed again and
// again, Delete pressed again and again. Answers whether it did.
bool Coalesce(TAEUndoChange& last, const TAEUndoChange& next) {
  if (next.At.Y != last.At.Y) return false;
  if (PureInsert(last) && PureInsert(next) && next.At.X == last.At.X + Length(last.Inserted.Chars())) {
    last.Inserted.Chars() += next.Inserted.Chars();
    return true;
  }
  if (PureDelete(last) && PureDelete(next)) {
    if (next.At.X == last.At.X) {
      last.Removed.Chars() += next.Removed.Chars();
      return true;
    }
    if (next.At.X + Length(next.Removed.Chars()) == last.At.X) {
      last.Removed.Chars().insert(0, next.Removed.Chars());
      last.At.X = next.At.X;
      return true;
    }
  }
  return false;
}

}  // namespace

TAEUndoText::TAEUndoText(const std::vector<std::u16string_view>& lines) {
  if (lines.size() <= 1) {
    if (!lines.empty()) FChars.assign(lines.front());
    return;
  }
  std::size_t size = 0;
  for (std::u16string_view line : lines) size += line.size();
  FChars.reserve(size);
  FLengths.reserve(lines.size());
  for (std::u16string_view line : lines) {
    FChars.append(line);
    FLengths.push_back(static_cast<std::int32_t>(line.size()));
  }
}

std::vector<std::u16string_view> TAEUndoText::Lines() const {
  const std::u16string_view all(FChars);
  if (FLengths.empty()) return {all};
  std::vector<std::u16string_view> lines;
  lines.reserve(FLengths.size());
  std::size_t at = 0;
  for (std::int32_t n : FLengths) {
    lines.push_back(all.substr(at, static_cast<std::size_t>(n)));
    at += static_cast<std::size_t>(n);
  }
  return lines;
}

TAEPoint TAEUndoText::EndFrom(TAEPoint at) const {
  if (FLengths.empty()) return {at.X + Length(FChars), at.Y};
  return {FLengths.back(), at.Y + static_cast<int>(FLengths.size()) - 1};
}

TAEUndoHistory::TAEUndoHistory(std::size_t limit, bool saved) : FSave(saved ? 0 : -1), FLimit(limit) {}

bool TAEUndoHistory::CanJoin(TAEEditKind kind, const TAESelEnds& ends) const {
  if (!FOpen || FPos == 0 || FPos != FSteps.size() || AtSavePoint()) return false;
  const TAEUndoStep& last = FSteps.back();
  return last.Kind == kind && last.After == ends;
}

void TAEUndoHistory::Record(TAEEditKind kind, const TAESelEnds& before, TAEUndoChange change, bool join) {
  if (!join || FSteps.empty() || FPos != FSteps.size()) {
    while (FSteps.size() > FPos) DropLast();
    TAEUndoStep step;
    step.Kind = kind;
    step.Before = before;
    step.After = before;
    FSteps.push_back(std::move(step));
    FBytes += FSteps.back().Bytes;
    FPos = FSteps.size();
  }
  FOpen = false;
  TAEUndoStep& step = FSteps.back();
  // The step's count changes by what its last change grew, or by the new
  // change (a box edit adds one per row: no walk over the others).
  FBytes -= step.Bytes;
  if (!step.Changes.empty()) {
    TAEUndoChange& last = step.Changes.back();
    const std::size_t lastBytes = last.Bytes();
    if (Coalesce(last, change)) {
      step.Bytes = step.Bytes - lastBytes + last.Bytes();
      FBytes += step.Bytes;
      Trim();
      return;
    }
  }
  step.Bytes += change.Bytes();
  step.Changes.push_back(std::move(change));
  FBytes += step.Bytes;
  Trim();
}

void TAEUndoHistory::CloseStep(const TAESelEnds& after, bool open) {
  if (FSteps.empty() || FPos != FSteps.size()) return;
  FSteps.back().After = after;
  FOpen = open;
}

void TAEUndoHistory::Undone() noexcept {
  if (FPos > 0) --FPos;
  FOpen = false;
}

void TAEUndoHistory::Redone() noexcept {
  if (FPos < FSteps.size()) ++FPos;
  FOpen = false;
}

void TAEUndoHistory::SetLimit(std::size_t limit) {
  FLimit = limit;
  Trim();
}

void TAEUndoHistory::Clear(bool saved) {
  FSteps.clear();
  FPos = 0;
  FSave = saved ? 0 : -1;
  FBytes = 0;
  FOpen = false;
}

void TAEUndoHistory::Trim() {
  while (FBytes > FLimit && FSteps.size() > 1) {
    // The oldest done step goes first; when every step is undone, the
    // furthest one to redo.
    if (FPos > 0)
      DropFirst();
    else
      DropLast();
  }
}

void TAEUndoHistory::DropFirst() {
  FBytes -= FSteps.front().Bytes;
  FSteps.pop_front();
  --FPos;
  // The position before the dropped step cannot be reached again.
  FSave = FSave > 0 ? FSave - 1 : -1;
}

void TAEUndoHistory::DropLast() {
  FBytes -= FSteps.back().Bytes;
  FSteps.pop_back();
  if (FSave > static_cast<std::ptrdiff_t>(FSteps.size())) FSave = -1;
  if (FPos > FSteps.size()) FPos = FSteps.size();
}

}  // namespace aaedit

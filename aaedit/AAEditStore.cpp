// The line store and the plain string lists of the character-art view.
#include <algorithm>
#include <cstddef>
#include <exception>
#include <iterator>
#include <string>

#include "AAEdit.h"

namespace aaedit {

namespace {

std::string IndexMessage(int index) {
  return "List index out of bounds (" + std::to_string(index) + ")";
}

// Throws EAEListError unless index is in 0..size - 1, so an empty list rejects every index. The
// Get methods depend on it, since operator[] itself checks nothing.
template <class List>
void CheckIndex(const List& items, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= items.size()) throw EAEListError(index);
}

// Calls emit(first, length) for each line of `text`: CR, LF and CR LF end a
// line, a leading U+00FE U+00FF is skipped, and the part after the last
// terminator is always a line (empty when the text ends with one). An empty
// text has no lines.
template <class Emit>
void ForEachLine(std::u16string_view text, Emit emit) {
  const std::size_t n = text.size();
  if (n == 0) return;
  std::size_t p = 0;
  // A text of just these two units still yields one empty line: n is not 0, the loop is skipped
  // and the final emit runs.
  if (n >= 2 && text[0] == u'\u00FE' && text[1] == u'\u00FF') p = 2;
  std::size_t s = p;
  while (p < n) {
    const char16_t c = text[p];
    if (c == u'\n' || c == u'\r') {
      emit(text.substr(s, p - s));
      // The p + 1 < n test keeps a CR at the very end from reading past the text. "a\r\n\nb" gives
      // "a", "" and "b".
      p += (c == u'\r' && p + 1 < n && text[p + 1] == u'\n') ? 2 : 1;
      s = p;
    } else {
      ++p;
    }
  }
  emit(text.substr(s));
}

}  // namespace

EAEListError::EAEListError(int index) : std::out_of_range(IndexMessage(index)), FIndex(index) {}

// The reference stays valid while other lines are added or removed, because the list moves only
// the owning pointers, not the items.
TAEItem& TAEStrings::Get(int index) {
  CheckIndex(FItems, index);
  return *FItems[static_cast<std::size_t>(index)];
}

const TAEItem& TAEStrings::Get(int index) const {
  CheckIndex(FItems, index);
  return *FItems[static_cast<std::size_t>(index)];
}

void TAEStrings::SetLine(int index, std::u16string_view text) {
  TAEItem& item = Get(index);
  item.Text.assign(text);
  // The attributes still describe the old text; the flag makes SelectWord, for one, parse the line
  // again before it reads them.
  item.Dirty = true;
}

// The old lines go first, so `text` must not point into one of them. An empty text leaves no lines
// at all.
void TAEStrings::SetTextStr(std::u16string_view text) {
  Clear();
  ForEachLine(text, [this](std::u16string_view line) { Add(line); });
}

TAEItem& TAEStrings::Add(std::u16string_view text) {
  auto item = std::make_unique<TAEItem>();
  item->Text.assign(text);
  FItems.push_back(std::move(item));
  return *FItems.back();
}

// An index past the end appends: with 3 lines, index 7 puts the text at row 3. Only a negative
// index throws.
void TAEStrings::Insert(int index, std::u16string_view text) {
  if (index < 0) throw EAEListError(index);
  if (index >= Count()) {
    Add(text);
    return;
  }
  auto item = std::make_unique<TAEItem>();
  item->Text.assign(text);
  FItems.insert(FItems.begin() + index, std::move(item));
}

// Every item is built before the list is touched, so a failed copy leaves the list as it was, and
// the views may point into lines it holds.
void TAEStrings::InsertLines(int index, const std::vector<std::u16string_view>& texts) {
  if (index < 0) throw EAEListError(index);
  std::vector<std::unique_ptr<TAEItem>> made;
  made.reserve(texts.size());
  for (std::u16string_view text : texts) {
    made.push_back(std::make_unique<TAEItem>());
    made.back()->Text.assign(text);
  }
  const std::size_t at = std::min(static_cast<std::size_t>(index), FItems.size());
  FItems.insert(FItems.begin() + static_cast<std::ptrdiff_t>(at), std::make_move_iterator(made.begin()),
                std::make_move_iterator(made.end()));
}

// Unlike ForEachLine, this keeps a leading U+00FE U+00FF and makes one line even of an empty text.
// "a\r\nb" with suffix "c" inserts "a" and "bc" and returns 2.
int TAEStrings::InsertSplit(int index, std::u16string_view text, std::u16string_view suffix) {
  if (index < 0) throw EAEListError(index);
  std::vector<std::unique_ptr<TAEItem>> made;
  const auto emit = [&made](std::u16string_view line) {
    made.push_back(std::make_unique<TAEItem>());
    made.back()->Text.assign(line);
  };
  const std::size_t n = text.size();
  std::size_t s = 0;
  std::size_t p = 0;
  while (p < n) {
    const char16_t c = text[p];
    if (c == u'\n' || c == u'\r') {
      emit(text.substr(s, p - s));
      p += (c == u'\r' && p + 1 < n && text[p + 1] == u'\n') ? 2 : 1;
      s = p;
    } else {
      ++p;
    }
  }
  made.push_back(std::make_unique<TAEItem>());
  std::u16string& last = made.back()->Text;
  last.reserve(n - s + suffix.size());
  last.append(text.substr(s)).append(suffix);
  const std::size_t at = std::min(static_cast<std::size_t>(index), FItems.size());
  FItems.insert(FItems.begin() + static_cast<std::ptrdiff_t>(at), std::make_move_iterator(made.begin()),
                std::make_move_iterator(made.end()));
  // Moving the pointers out leaves `made` at its old size, so this still counts the inserted
  // lines.
  return static_cast<int>(made.size());
}

// A negative index cuts the range but keeps its end: index -2 with count 5 deletes rows 0 to 2.
// The sum is taken in long long so that a huge count cannot overflow.
void TAEStrings::DeleteRange(int index, int count) {
  const int first = std::max(0, index);
  const int last = static_cast<int>(std::min<long long>(Count(), static_cast<long long>(index) + std::max(0, count)));
  // Also catches an index past the end: index 9, count 2 in 5 lines gives first 9 and last 5.
  if (last <= first) return;
  FItems.erase(FItems.begin() + first, FItems.begin() + last);
}

// An index outside the list is ignored here, where Get would throw.
void TAEStrings::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  FItems.erase(FItems.begin() + index);
}

void TAEStrings::Clear() {
  FItems.clear();
}

TAEStrItem& TAEStrList::Get(int index) {
  CheckIndex(FItems, index);
  return *FItems[static_cast<std::size_t>(index)];
}

const TAEStrItem& TAEStrList::Get(int index) const {
  CheckIndex(FItems, index);
  return *FItems[static_cast<std::size_t>(index)];
}

void TAEStrList::Add(std::u16string_view text) {
  FItems.push_back(std::make_unique<TAEStrItem>(text));
}

void TAEStrList::Clear() {
  while (!FItems.empty()) FItems.pop_back();
}

// On false the list has already lost its old content and may hold the lines added before the
// exception.
bool SplitText(TAEStrList& list, std::u16string_view text) {
  try {
    list.Clear();
    ForEachLine(text, [&list](std::u16string_view line) { list.Add(line); });
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// The views point into the caller's text and are valid only while that storage lives unchanged.
std::vector<std::u16string_view> SplitTextViews(std::u16string_view text) {
  std::vector<std::u16string_view> lines;
  ForEachLine(text, [&lines](std::u16string_view line) { lines.push_back(line); });
  return lines;
}

}  // namespace aaedit

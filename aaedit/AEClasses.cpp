// Shared records and the link character set of the character-art view.
#include "AEClasses.h"

#include <algorithm>

namespace aaedit {

static_assert(LinkChars.size() == 74, "a link may continue with 74 characters");

namespace {

// The rows tile the kinds: each starts right after the one before it.
constexpr bool KindRowsTile() {
  if (KindRows.front().First != 0 || KindRows.back().Last != 0xFFFF) return false;
  for (std::size_t i = 1; i < KindRows.size(); ++i)
    if (KindRows[i].First != KindRows[i - 1].Last + 1) return false;
  return true;
}
static_assert(KindRowsTile(), "every token kind falls into exactly one row");

// The row index of every kind up to the first of the last row.
constexpr TAEAttKind LastRowFirst = KindRows.back().First;
constexpr std::array<std::uint8_t, LastRowFirst> KindRowIndex = [] {
  std::array<std::uint8_t, LastRowFirst> index{};
  std::size_t row = 0;
  for (std::size_t kind = 0; kind < index.size(); ++kind) {
    while (KindRows[row].Last < kind) ++row;
    index[kind] = static_cast<std::uint8_t>(row);
  }
  return index;
}();

}  // namespace

const TAEKindRow& KindRow(TAEAttKind kind) noexcept {
  return kind < LastRowFirst ? KindRows[KindRowIndex[kind]] : KindRows.back();
}

bool IsLinkChar(char16_t c) noexcept {
  return LinkChars.find(c) != std::u16string_view::npos;
}

void SetAttRun(TAEAttRecs& atts, int start, int count, std::uint16_t value, TAEAttKind kind) noexcept {
  // Element 0 belongs to no character and is never written.
  const long long from = std::max<long long>(start, 1);
  const long long to = std::min<long long>(static_cast<long long>(start) + count,
                                           static_cast<long long>(atts.size()));
  for (long long i = from; i < to; ++i) atts[static_cast<std::size_t>(i)].Kind = kind;
  if (value != 0 && start >= 1 && start < to) atts[static_cast<std::size_t>(start)].Value = value;
}

}  // namespace aaedit

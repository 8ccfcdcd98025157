// Character classes: the Unicode block classifier and the classes of the
// token kinds.
#include "AEUnicode.h"

#include "AEClasses.h"

namespace aaedit {

namespace {

constexpr bool BlockRangesAscendFromZero() {
  if (UnicodeBlockRanges.front().First != 0) return false;
  for (std::size_t i = 1; i < UnicodeBlockRanges.size(); ++i)
    if (UnicodeBlockRanges[i].First <= UnicodeBlockRanges[i - 1].First) return false;
  return true;
}
static_assert(BlockRangesAscendFromZero(), "the block ranges start at U+0000 and ascend");

// The class of `c`, which lies in one of the ranges Lo..Hi - 1: a binary
// search over the table unfolded at compile time, so that each step compares
// with a constant (a balanced tree of at most seven comparisons for the 68
// ranges, with no table read at run time).
template <std::size_t Lo, std::size_t Hi>
constexpr std::uint16_t BlockIn(char16_t c) noexcept {
  if constexpr (Hi - Lo == 1) {
    return UnicodeBlockRanges[Lo].Class;
  } else {
    constexpr std::size_t Mid = (Lo + Hi) / 2;
    if (c < UnicodeBlockRanges[Mid].First) return BlockIn<Lo, Mid>(c);
    return BlockIn<Mid, Hi>(c);
  }
}

}  // namespace

std::uint16_t GetUnicodeBlock(char16_t c) noexcept {
  return BlockIn<0, UnicodeBlockRanges.size()>(c);
}

std::uint16_t GetKindCharClass(std::uint16_t kind, char16_t c) noexcept {
  const std::uint16_t own = KindRow(kind).WordClass;
  return own != 0 ? own : GetUnicodeBlock(c);
}

}  // namespace aaedit

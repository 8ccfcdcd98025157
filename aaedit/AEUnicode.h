// Character classes for word selection: the Unicode block classifier and the
// class of a character in a tokenised line.
//
// Classes:
//    1  spaces (akSpcSgl, akSpcDbl, akSpcErr)
//    2  links and response anchors (akLink)
//    3  HTML character references (akExHtml)
//    4  tabs (akTab)
//    8  keywords of any group (kinds 1..10)
//    9  characters outside every block range below, U+0000..U+001F included
//   10..74  Unicode block ranges, in ascending code order (GetUnicodeBlock)
// Classes 0 and 5..7 are never produced by a character.
#pragma once

#include <cstddef>
#include <cstdint>

namespace aaedit {

// The block range class (9..74) of one UTF-16 code unit. Surrogates are
// classed as the code units they are (class 64, with the Hangul syllables).
std::uint16_t GetUnicodeBlock(char16_t c) noexcept;

// The class of character `c` carrying token kind `kind`: the kinds of spaces,
// links, references, tabs and keywords decide; any other kind (akNormal,
// akSjisErr, kinds set by a user parser) leaves it to GetUnicodeBlock.
std::uint16_t GetKindCharClass(std::uint16_t kind, char16_t c) noexcept;

// The class of the character at position `pos` (1-based) of a tokenised line
// (`Text`: the characters, `Atts[pos].Kind`: the token kind of position pos).
// A position outside 1..length of the text has no character and gives 0, which
// no character's class equals. A position the attributes do not cover (the
// line was not tokenised) is read as akNormal.
template <class Item>
std::uint16_t GetCharClass(const Item& line, int pos) {
  if (pos < 1 || static_cast<std::size_t>(pos) > line.Text.size()) return 0;
  const std::size_t i = static_cast<std::size_t>(pos);
  const std::uint16_t kind = i < line.Atts.size() ? static_cast<std::uint16_t>(line.Atts[i].Kind) : 0;
  return GetKindCharClass(kind, line.Text[i - 1]);
}

}  // namespace aaedit

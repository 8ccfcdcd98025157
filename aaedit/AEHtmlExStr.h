// Named HTML character entities (the 252 of HTML 4.01) and the recognition of
// character references ("&#65;", "&#x41;", "&hearts;") inside a line of text.
//
// Positions are 1-based, as everywhere in a line's text and attributes: the
// first character of `text` is position 1.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace aaedit {

// One named entity: its name without "&" and ";", and the UTF-16 code of the
// character it stands for.
struct TAEHtmlExRec {
  std::u16string_view Name;
  std::uint16_t Code;
};

constexpr int HtmlExCount = 252;

// The entity table, ordered by name ignoring case (the capitalised name of a
// pair first). Lookups rely on one property of that order: every name stands
// after each shorter name that is a prefix of it ("not" before "notin").
extern const std::array<TAEHtmlExRec, HtmlExCount> HtmlExTable;

// Finds the longest entity name that stands in `text` at position `start` and
// ends at or before position `last`. The comparison is exact (case-sensitive).
// A `last` beyond the end of `text` is taken as the end of `text`. On success
// sets `length` to the name's length and `code` to its character code and
// returns true; otherwise returns false and leaves both untouched.
bool FindHtmlExName(std::u16string_view text, int start, int last, int& length,
                    std::uint16_t& code);

// Recognises a character reference whose "&" is at position `pos` of `text`
// (the whole line). `showInt` enables the decimal and hexadecimal forms,
// `showStr` the named form. A reference needs at least two characters after
// its "&"; a ";" right after it belongs to it but is not required.
// On success sets `length` to the number of characters from the "&" through
// the end of the reference (";" included) and `value` to the referenced
// character's code (1..65534), and returns true. Otherwise returns false and
// leaves both untouched: the "&" is then an ordinary character.
bool FindHtmlExRef(std::u16string_view text, int pos, bool showInt, bool showStr,
                   int& length, std::uint16_t& value);

}  // namespace aaedit

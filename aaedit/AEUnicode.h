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

#include <array>
#include <cstddef>
#include <cstdint>

namespace aaedit {

// A block range: the code units from First up to the next range's First (the
// last range up to U+FFFF) are of class Class.
struct TAEBlockRange {
  char16_t First;
  std::uint16_t Class;
};

// The block ranges in ascending code order, from U+0000 on. A new range is a
// row here; GetUnicodeBlock follows the table.
inline constexpr std::array<TAEBlockRange, 68> UnicodeBlockRanges = {{
    {0x0000, 9},   // 0000..001F C0 controls
    {0x0020, 10},  // 0020..007F Basic Latin
    {0x0080, 11},  // 0080..00FF Latin-1 Supplement
    {0x0100, 12},  // 0100..017F Latin Extended-A
    {0x0180, 13},  // 0180..024F Latin Extended-B
    {0x0250, 14},  // 0250..02AF IPA Extensions
    {0x02B0, 15},  // 02B0..02FF Spacing Modifier Letters
    {0x0300, 16},  // 0300..036F Combining Diacritical Marks
    {0x0370, 17},  // 0370..03FF Greek and Coptic
    {0x0400, 18},  // 0400..052F Cyrillic, Cyrillic Supplement
    {0x0530, 19},  // 0530..058F Armenian
    {0x0590, 20},  // 0590..059F Hebrew (first 16 code points)
    {0x05A0, 9},   // 05A0..05FF rest of Hebrew
    {0x0600, 21},  // 0600..08FF Arabic .. 08FF
    {0x0900, 22},  // 0900..097F Devanagari
    {0x0980, 23},  // 0980..09FF Bengali
    {0x0A00, 24},  // 0A00..0A7F Gurmukhi
    {0x0A80, 25},  // 0A80..0AFF Gujarati
    {0x0B00, 26},  // 0B00..0B7F Oriya
    {0x0B80, 27},  // 0B80..0BFF Tamil
    {0x0C00, 28},  // 0C00..0C7F Telugu
    {0x0C80, 29},  // 0C80..0CFF Kannada
    {0x0D00, 30},  // 0D00..0DFF Malayalam, Sinhala
    {0x0E00, 31},  // 0E00..0E7F Thai
    {0x0E80, 32},  // 0E80..0EFF Lao
    {0x0F00, 33},  // 0F00..109F Tibetan, Myanmar
    {0x10A0, 34},  // 10A0..10FF Georgian
    {0x1100, 35},  // 1100..1DFF Hangul Jamo .. 1DFF
    {0x1E00, 36},  // 1E00..1EFF Latin Extended Additional
    {0x1F00, 37},  // 1F00..1FFF Greek Extended
    {0x2000, 38},  // 2000..206F General Punctuation
    {0x2070, 39},  // 2070..209F Superscripts and Subscripts
    {0x20A0, 40},  // 20A0..20CF Currency Symbols
    {0x20D0, 41},  // 20D0..20FF Combining Marks for Symbols
    {0x2100, 42},  // 2100..214F Letterlike Symbols
    {0x2150, 43},  // 2150..218F Number Forms
    {0x2190, 44},  // 2190..219F Arrows (first 16 code points)
    {0x21A0, 9},   // 21A0..21FF rest of Arrows
    {0x2200, 45},  // 2200..22FF Mathematical Operators
    {0x2300, 46},  // 2300..23FF Miscellaneous Technical
    {0x2400, 47},  // 2400..243F Control Pictures
    {0x2440, 48},  // 2440..245F Optical Character Recognition
    {0x2460, 49},  // 2460..24FF Enclosed Alphanumerics
    {0x2500, 50},  // 2500..257F Box Drawing
    {0x2580, 51},  // 2580..259F Block Elements
    {0x25A0, 52},  // 25A0..25FF Geometric Shapes
    {0x2600, 53},  // 2600..26FF Miscellaneous Symbols
    {0x2700, 54},  // 2700..2FFF Dingbats .. 2FFF
    {0x3000, 55},  // 3000..303F CJK Symbols and Punctuation
    {0x3040, 56},  // 3040..309F Hiragana
    {0x30A0, 57},  // 30A0..30FF Katakana
    {0x3100, 58},  // 3100..312F Bopomofo
    {0x3130, 59},  // 3130..318F Hangul Compatibility Jamo
    {0x3190, 60},  // 3190..31FF Kanbun .. 31FF
    {0x3200, 61},  // 3200..32FF Enclosed CJK Letters and Months
    {0x3300, 62},  // 3300..4DFF CJK Compatibility .. 4DFF
    {0x4E00, 63},  // 4E00..ABFF CJK Unified Ideographs .. ABFF
    {0xAC00, 64},  // AC00..DFFF Hangul Syllables .. DFFF, surrogates
    {0xE000, 65},  // E000..F8FF Private Use Area
    {0xF900, 66},  // F900..FAFF CJK Compatibility Ideographs
    {0xFB00, 67},  // FB00..FB4F Alphabetic Presentation Forms
    {0xFB50, 68},  // FB50..FE1F Arabic Presentation Forms-A .. FE1F
    {0xFE20, 69},  // FE20..FE2F Combining Half Marks
    {0xFE30, 70},  // FE30..FE4F CJK Compatibility Forms
    {0xFE50, 71},  // FE50..FE6F Small Form Variants
    {0xFE70, 72},  // FE70..FEFF Arabic Presentation Forms-B
    {0xFF00, 73},  // FF00..FFEF Halfwidth and Fullwidth Forms
    {0xFFF0, 74},  // FFF0..FFFF Specials
}};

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

// Records and constants shared by the character-art view's parts: token
// kinds, per-character token attributes, selection states of a painted line
// and the characters that may continue a link.
//
// Positions in a line's text and attributes are 1-based: element i of a
// line's attributes belongs to character i of its text, element 0 to none.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace aaedit {

// Token kinds are plain 16-bit numbers. Kinds 12..266 are free for a user
// tokenizer (TCustomAAEdit::OnParseUser).
using TAEAttKind = std::uint16_t;

constexpr TAEAttKind akNormal = 0;
constexpr TAEAttKind akKeyword1 = 1;
constexpr TAEAttKind akKeyword2 = 2;
constexpr TAEAttKind akKeyword3 = 3;
constexpr TAEAttKind akKeyword4 = 4;
constexpr TAEAttKind akKeyword5 = 5;
constexpr TAEAttKind akKeyword6 = 6;
constexpr TAEAttKind akKeyword7 = 7;
constexpr TAEAttKind akKeyword8 = 8;
constexpr TAEAttKind akKeyword9 = 9;
constexpr TAEAttKind akKeyword10 = 10;
constexpr TAEAttKind akSjisErr = 11;
constexpr TAEAttKind akLink = 267;
constexpr TAEAttKind akSpcSgl = 268;
constexpr TAEAttKind akSpcDbl = 269;
constexpr TAEAttKind akSpcErr = 270;
constexpr TAEAttKind akExHtml = 271;
constexpr TAEAttKind akTab = 272;

// Number of keyword groups; group g (1-based) marks its matches with kind g.
constexpr int KeywordGroupCount = 10;

// Token attributes of one character.
struct TAEAttRec {
  // On the "&" of a character reference, the code of the character it stands
  // for (1..65534); 0 everywhere else.
  std::uint16_t Value = 0;
  TAEAttKind Kind = akNormal;

  bool operator==(const TAEAttRec& o) const { return Value == o.Value && Kind == o.Kind; }
  bool operator!=(const TAEAttRec& o) const { return !(*this == o); }
};

// A line's attributes: element 0 plus one element per character. Sizing it
// fills new elements with zeros.
using TAEAttRecs = std::vector<TAEAttRec>;

// Selection state of one position of a painted line.
enum TAESelection : std::uint8_t {
  aSelNone = 0,
  aSelTrue = 1,
  aSelCRNone = 2,
  aSelCRTrue = 3,
};

// Selection states of a line of n characters: n + 2 elements; 1..n belong to
// the characters, n + 1 to the line end, 0 to no position.
using TAESelectArray = std::vector<TAESelection>;

// The characters that may continue a link after "http://".
constexpr std::u16string_view LinkChars =
    u"#%&+-./0123456789:=?ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz~";

// Whether `c` is one of LinkChars.
bool IsLinkChar(char16_t c) noexcept;

// Gives the `count` elements of `atts` from position `start` on the kind
// `kind`; a non-zero `value` goes to the element at `start` only. Elements
// outside 1..atts.size() - 1 (element 0 included) are left alone.
void SetAttRun(TAEAttRecs& atts, int start, int count, std::uint16_t value, TAEAttKind kind) noexcept;

}  // namespace aaedit

// Records and constants shared by the character-art view's parts: token
// kinds, per-character token attributes, selection states of a painted line
// and the characters that may continue a link.
//
// Positions in a line's text and attributes are 1-based: element i of a
// line's attributes belongs to character i of its text, element 0 to none.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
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

// What a token kind means to the view, one row per kind or range of kinds
// (TAEKindRow). A new kind is a row in KindRows plus its tokenizer rule.

// How painting measures a run of like kind: the cached widths of its
// characters, a space or tab width per character, the extent of the
// characters its references stand for, or nothing (a run not painted).
enum class TAERunWidth : std::uint8_t { Glyphs, SpcSgl, SpcDbl, Tab, Referenced, None };

// The colour a kind's characters are drawn in; None draws no characters.
enum class TAEColorSlot : std::uint8_t {
  None,
  Text,          // the font colour
  KeywordGroup,  // KindColors[kind - 1]
  SjisErr,       // ColorSjisErr
  UserKind,      // KindColors[kind]
  Link,          // ColorLink
  ExHtml,        // ColorExHtml, for the characters references stand for
};

// The mark painting draws in a kind's cells instead of characters.
enum class TAEKindMark : std::uint8_t { None, SpcSgl, SpcDbl, SpcErr, Tab };

struct TAEKindRow {
  TAEAttKind First;
  TAEAttKind Last;
  TAERunWidth Width;
  TAEColorSlot Color;
  TAEKindMark Mark;
  // The word-selection class of the kind's characters; 0 leaves it to the
  // Unicode block of the character.
  std::uint16_t WordClass;
};

// Every kind from 0 to 65535 falls into exactly one row, in ascending order.
inline constexpr std::array<TAEKindRow, 11> KindRows = {{
    {akNormal, akNormal, TAERunWidth::Glyphs, TAEColorSlot::Text, TAEKindMark::None, 0},
    {akKeyword1, akKeyword10, TAERunWidth::Glyphs, TAEColorSlot::KeywordGroup, TAEKindMark::None, 8},
    {akSjisErr, akSjisErr, TAERunWidth::Glyphs, TAEColorSlot::SjisErr, TAEKindMark::None, 0},
    {akSjisErr + 1, akLink - 1, TAERunWidth::Glyphs, TAEColorSlot::UserKind, TAEKindMark::None, 0},
    {akLink, akLink, TAERunWidth::Glyphs, TAEColorSlot::Link, TAEKindMark::None, 2},
    {akSpcSgl, akSpcSgl, TAERunWidth::SpcSgl, TAEColorSlot::None, TAEKindMark::SpcSgl, 1},
    {akSpcDbl, akSpcDbl, TAERunWidth::SpcDbl, TAEColorSlot::None, TAEKindMark::SpcDbl, 1},
    {akSpcErr, akSpcErr, TAERunWidth::SpcSgl, TAEColorSlot::None, TAEKindMark::SpcErr, 1},
    {akExHtml, akExHtml, TAERunWidth::Referenced, TAEColorSlot::ExHtml, TAEKindMark::None, 3},
    {akTab, akTab, TAERunWidth::Tab, TAEColorSlot::None, TAEKindMark::Tab, 4},
    // Kinds past the last known one (only a user tokenizer sets them): not
    // painted; they measure as their characters.
    {akTab + 1, 0xFFFF, TAERunWidth::None, TAEColorSlot::None, TAEKindMark::None, 0},
}};

// The row of `kind`.
const TAEKindRow& KindRow(TAEAttKind kind) noexcept;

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
//
// An array of its own rather than a std::vector: most lines of a long text
// are never tokenised and hold element 0 only, and those elements live in the
// array itself, in the room a pointer takes, instead of in a heap block of
// their own. A tokenised line's elements are on the heap as before.
class TAEAttRecs {
public:
  using value_type = TAEAttRec;
  using size_type = std::size_t;
  using reference = TAEAttRec&;
  using const_reference = const TAEAttRec&;
  using iterator = TAEAttRec*;
  using const_iterator = const TAEAttRec*;

  TAEAttRecs() noexcept {}
  explicit TAEAttRecs(std::size_t count) { resize(count); }
  TAEAttRecs(std::initializer_list<TAEAttRec> values) {
    Reserve(values.size());
    for (const TAEAttRec& value : values) data()[FSize++] = value;
  }
  TAEAttRecs(const TAEAttRecs& other) { CopyFrom(other); }
  TAEAttRecs(TAEAttRecs&& other) noexcept { Take(other); }
  TAEAttRecs& operator=(const TAEAttRecs& other) {
    if (this != &other) CopyFrom(other);
    return *this;
  }
  TAEAttRecs& operator=(TAEAttRecs&& other) noexcept {
    if (this != &other) {
      Free();
      Take(other);
    }
    return *this;
  }
  ~TAEAttRecs() { Free(); }

  std::size_t size() const noexcept { return FSize; }
  bool empty() const noexcept { return FSize == 0; }
  std::size_t capacity() const noexcept { return FCapacity; }
  TAEAttRec* data() noexcept { return OnHeap() ? FHeap : FInline; }
  const TAEAttRec* data() const noexcept { return OnHeap() ? FHeap : FInline; }
  TAEAttRec& operator[](std::size_t i) noexcept { return data()[i]; }
  const TAEAttRec& operator[](std::size_t i) const noexcept { return data()[i]; }
  iterator begin() noexcept { return data(); }
  iterator end() noexcept { return data() + FSize; }
  const_iterator begin() const noexcept { return data(); }
  const_iterator end() const noexcept { return data() + FSize; }

  // `value` may be an element of this array, which growth moves or
  // overwrites: each call below copies it before growing. A growth that
  // cannot allocate throws std::bad_alloc and leaves the array as it was.

  // Sizes the array to `count`; new elements are `value` (zero by default).
  void resize(std::size_t count, const TAEAttRec& value = TAEAttRec{}) {
    const TAEAttRec fill = value;
    Reserve(count);
    TAEAttRec* d = data();
    for (std::size_t i = FSize; i < count; ++i) d[i] = fill;
    FSize = static_cast<std::uint32_t>(count);
  }
  // `count` copies of `value`.
  void assign(std::size_t count, const TAEAttRec& value) {
    const TAEAttRec fill = value;
    Reserve(count);
    TAEAttRec* d = data();
    for (std::size_t i = 0; i < count; ++i) d[i] = fill;
    FSize = static_cast<std::uint32_t>(count);
  }
  void push_back(const TAEAttRec& value) {
    const TAEAttRec copy = value;
    if (FSize == FCapacity) Reserve(static_cast<std::size_t>(FCapacity) * 2);
    data()[FSize++] = copy;
  }
  void clear() noexcept { FSize = 0; }

  friend bool operator==(const TAEAttRecs& a, const TAEAttRecs& b) noexcept {
    if (a.FSize != b.FSize) return false;
    for (std::size_t i = 0; i < a.FSize; ++i)
      if (a[i] != b[i]) return false;
    return true;
  }
  friend bool operator!=(const TAEAttRecs& a, const TAEAttRecs& b) noexcept { return !(a == b); }

private:
  static constexpr std::size_t kPointerSize = sizeof(TAEAttRec*);
  static constexpr std::uint32_t kInline = kPointerSize / sizeof(TAEAttRec);
  static_assert(kInline >= 1, "element 0 fits beside the size");

  bool OnHeap() const noexcept { return FCapacity > kInline; }
  // Room for at least `count` elements, the ones held kept. The new block
  // is filled before the old one is given up, so a failed allocation
  // changes nothing.
  void Reserve(std::size_t count) {
    if (count <= FCapacity) return;
    if (count > 0xFFFFFFFFu) throw std::length_error("TAEAttRecs");
    TAEAttRec* heap = new TAEAttRec[count];
    const TAEAttRec* old = data();
    for (std::uint32_t i = 0; i < FSize; ++i) heap[i] = old[i];
    Free();
    FHeap = heap;
    FCapacity = static_cast<std::uint32_t>(count);
  }
  void Free() noexcept {
    if (OnHeap()) delete[] FHeap;
    FHeap = nullptr;
    FCapacity = kInline;
  }
  // Takes a copy of `other`'s elements. When they need a larger block, it
  // is allocated and filled before this array's own is given up: a failed
  // allocation leaves this array as it was.
  void CopyFrom(const TAEAttRecs& other) {
    if (other.FSize > FCapacity) {
      TAEAttRec* heap = new TAEAttRec[other.FSize];
      for (std::uint32_t i = 0; i < other.FSize; ++i) heap[i] = other[i];
      Free();
      FHeap = heap;
      FCapacity = other.FSize;
    } else {
      TAEAttRec* d = data();
      for (std::uint32_t i = 0; i < other.FSize; ++i) d[i] = other[i];
    }
    FSize = other.FSize;
  }
  // Takes `other`'s elements and leaves it empty.
  void Take(TAEAttRecs& other) noexcept {
    FSize = other.FSize;
    FCapacity = other.FCapacity;
    if (other.OnHeap())
      FHeap = other.FHeap;
    else
      for (std::uint32_t i = 0; i < FSize; ++i) FInline[i] = other.FInline[i];
    other.FHeap = nullptr;
    other.FSize = 0;
    other.FCapacity = kInline;
  }

  std::uint32_t FSize = 0;
  std::uint32_t FCapacity = kInline;
  union {
    TAEAttRec* FHeap = nullptr;
    TAEAttRec FInline[kInline];
  };
};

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

// Tests of the Unicode block classifier and of the character classes.
#include "AEUnicode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using aaedit::GetCharClass;
using aaedit::GetKindCharClass;
using aaedit::GetUnicodeBlock;

// Token kinds of a tokenised line.
constexpr std::uint16_t akNormal = 0;
constexpr std::uint16_t akKeyword1 = 1;
constexpr std::uint16_t akKeyword2 = 2;
constexpr std::uint16_t akKeyword10 = 10;
constexpr std::uint16_t akSjisErr = 11;
constexpr std::uint16_t akLink = 267;
constexpr std::uint16_t akSpcSgl = 268;
constexpr std::uint16_t akSpcDbl = 269;
constexpr std::uint16_t akSpcErr = 270;
constexpr std::uint16_t akExHtml = 271;
constexpr std::uint16_t akTab = 272;

struct Range {
  std::uint32_t first;
  std::uint32_t last;
  std::uint16_t cls;
};

// The block ranges of the view's word selection, with the gaps that fall in
// class 9.
const std::vector<Range> kRanges = {
    {0x0000, 0x001F, 9},  {0x0020, 0x007F, 10}, {0x0080, 0x00FF, 11}, {0x0100, 0x017F, 12},
    {0x0180, 0x024F, 13}, {0x0250, 0x02AF, 14}, {0x02B0, 0x02FF, 15}, {0x0300, 0x036F, 16},
    {0x0370, 0x03FF, 17}, {0x0400, 0x052F, 18}, {0x0530, 0x058F, 19}, {0x0590, 0x059F, 20},
    {0x05A0, 0x05FF, 9},  {0x0600, 0x08FF, 21}, {0x0900, 0x097F, 22}, {0x0980, 0x09FF, 23},
    {0x0A00, 0x0A7F, 24}, {0x0A80, 0x0AFF, 25}, {0x0B00, 0x0B7F, 26}, {0x0B80, 0x0BFF, 27},
    {0x0C00, 0x0C7F, 28}, {0x0C80, 0x0CFF, 29}, {0x0D00, 0x0DFF, 30}, {0x0E00, 0x0E7F, 31},
    {0x0E80, 0x0EFF, 32}, {0x0F00, 0x109F, 33}, {0x10A0, 0x10FF, 34}, {0x1100, 0x1DFF, 35},
    {0x1E00, 0x1EFF, 36}, {0x1F00, 0x1FFF, 37}, {0x2000, 0x206F, 38}, {0x2070, 0x209F, 39},
    {0x20A0, 0x20CF, 40}, {0x20D0, 0x20FF, 41}, {0x2100, 0x214F, 42}, {0x2150, 0x218F, 43},
    {0x2190, 0x219F, 44}, {0x21A0, 0x21FF, 9},  {0x2200, 0x22FF, 45}, {0x2300, 0x23FF, 46},
    {0x2400, 0x243F, 47}, {0x2440, 0x245F, 48}, {0x2460, 0x24FF, 49}, {0x2500, 0x257F, 50},
    {0x2580, 0x259F, 51}, {0x25A0, 0x25FF, 52}, {0x2600, 0x26FF, 53}, {0x2700, 0x2FFF, 54},
    {0x3000, 0x303F, 55}, {0x3040, 0x309F, 56}, {0x30A0, 0x30FF, 57}, {0x3100, 0x312F, 58},
    {0x3130, 0x318F, 59}, {0x3190, 0x31FF, 60}, {0x3200, 0x32FF, 61}, {0x3300, 0x4DFF, 62},
    {0x4E00, 0xABFF, 63}, {0xAC00, 0xDFFF, 64}, {0xE000, 0xF8FF, 65}, {0xF900, 0xFAFF, 66},
    {0xFB00, 0xFB4F, 67}, {0xFB50, 0xFE1F, 68}, {0xFE20, 0xFE2F, 69}, {0xFE30, 0xFE4F, 70},
    {0xFE50, 0xFE6F, 71}, {0xFE70, 0xFEFF, 72}, {0xFF00, 0xFFEF, 73}, {0xFFF0, 0xFFFF, 74},
};

std::string Hex(std::uint32_t c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
  return buf;
}

// ---------------------------------------------------------------------------
// GetUnicodeBlock

TEST(GetUnicodeBlock, RangesTileTheWholeCodeUnitSpace) {
  ASSERT_EQ(kRanges.front().first, 0x0000u);
  ASSERT_EQ(kRanges.back().last, 0xFFFFu);
  for (std::size_t i = 1; i < kRanges.size(); ++i) {
    ASSERT_EQ(kRanges[i].first, kRanges[i - 1].last + 1) << Hex(kRanges[i].first);
  }
  // Every class 10..74 names exactly one range.
  for (std::uint16_t cls = 10; cls <= 74; ++cls) {
    int rows = 0;
    for (const Range& r : kRanges) rows += r.cls == cls;
    EXPECT_EQ(rows, 1) << "class " << cls;
  }
}

TEST(GetUnicodeBlock, ClassifiesEachRangeFromItsFirstToItsLastCodeUnit) {
  for (const Range& r : kRanges) {
    EXPECT_EQ(GetUnicodeBlock(static_cast<char16_t>(r.first)), r.cls) << Hex(r.first);
    EXPECT_EQ(GetUnicodeBlock(static_cast<char16_t>(r.last)), r.cls) << Hex(r.last);
    if (r.first > 0) {
      EXPECT_NE(GetUnicodeBlock(static_cast<char16_t>(r.first - 1)), r.cls)
          << Hex(r.first - 1) << " belongs to the range before";
    }
    if (r.last < 0xFFFF) {
      EXPECT_NE(GetUnicodeBlock(static_cast<char16_t>(r.last + 1)), r.cls)
          << Hex(r.last + 1) << " belongs to the range after";
    }
  }
}

TEST(GetUnicodeBlock, ClassifiesEveryCodeUnitInsideItsRange) {
  for (const Range& r : kRanges) {
    for (std::uint32_t c = r.first; c <= r.last; ++c) {
      const std::uint16_t got = GetUnicodeBlock(static_cast<char16_t>(c));
      if (got != r.cls) {
        ADD_FAILURE() << Hex(c) << " is class " << got << ", expected " << r.cls;
        break;  // one report per range
      }
    }
  }
}

// The range table the classifier is built from: sorted, one row per range of
// the list above, so that every block boundary answers as that list says; and
// a search of it with upper_bound answers as the classifier for every code unit.
TEST(UnicodeBlockRanges, IsSortedAndHoldsTheRangesWithTheirClasses) {
  const auto& table = aaedit::UnicodeBlockRanges;
  EXPECT_TRUE(std::is_sorted(table.begin(), table.end(),
                             [](const aaedit::TAEBlockRange& a, const aaedit::TAEBlockRange& b) {
                               return a.First < b.First;
                             }));
  ASSERT_EQ(table.size(), kRanges.size());
  for (std::size_t i = 0; i < kRanges.size(); ++i) {
    EXPECT_EQ(table[i].First, kRanges[i].first) << "row " << i;
    EXPECT_EQ(table[i].Class, kRanges[i].cls) << Hex(kRanges[i].first);
  }
}

TEST(UnicodeBlockRanges, SearchedWithUpperBoundAnswersAsGetUnicodeBlock) {
  const auto& table = aaedit::UnicodeBlockRanges;
  for (std::uint32_t c = 0; c <= 0xFFFF; ++c) {
    const auto after = std::upper_bound(table.begin(), table.end(), c,
                                        [](std::uint32_t unit, const aaedit::TAEBlockRange& r) {
                                          return unit < r.First;
                                        });
    ASSERT_NE(after, table.begin());
    const std::uint16_t got = GetUnicodeBlock(static_cast<char16_t>(c));
    if (got != std::prev(after)->Class) {
      ADD_FAILURE() << Hex(c) << " is class " << got << ", the table says " << std::prev(after)->Class;
      break;
    }
  }
}

struct BlockSample {
  char16_t c;
  std::uint16_t cls;
};

void PrintTo(const BlockSample& s, std::ostream* os) { *os << Hex(s.c); }

class GetUnicodeBlockSamples : public ::testing::TestWithParam<BlockSample> {};

TEST_P(GetUnicodeBlockSamples, Classifies) {
  EXPECT_EQ(GetUnicodeBlock(GetParam().c), GetParam().cls) << Hex(GetParam().c);
}

INSTANTIATE_TEST_SUITE_P(
    Characters, GetUnicodeBlockSamples,
    ::testing::Values(
        // Hebrew and Arrows are classed by their first 16 code points only.
        BlockSample{u'\u0591', 20}, BlockSample{u'\u05A5', 9}, BlockSample{u'\u2192', 44},
        BlockSample{u'\u21D2', 9},
        // Controls, the space, DEL.
        BlockSample{u'\0', 9}, BlockSample{u'\t', 9}, BlockSample{u' ', 10},
        BlockSample{u'\u007F', 10},
        // Japanese text.
        BlockSample{u'\u3000', 55}, BlockSample{u'\u3042', 56} /* あ */,
        BlockSample{u'\u30A2', 57} /* ア */, BlockSample{u'\u6F22', 63} /* 漢 */,
        BlockSample{u'\u5B57', 63} /* 字 */, BlockSample{u'\uFF21', 73} /* Ａ */,
        BlockSample{u'\uFF71', 73} /* ｱ */, BlockSample{u'\u2500', 50} /* ─ */,
        BlockSample{u'\u25A0', 52} /* ■ */,
        // Surrogates fall in with the Hangul syllables.
        BlockSample{u'\uD55C', 64} /* 한 */, BlockSample{char16_t{0xD800}, 64},
        BlockSample{char16_t{0xDC00}, 64}, BlockSample{char16_t{0xDFFF}, 64},
        BlockSample{u'\uFEFF', 72}, BlockSample{u'\uFFFD', 74}));

// ---------------------------------------------------------------------------
// GetKindCharClass

struct KindSample {
  std::uint16_t kind;
  char16_t c;
  std::uint16_t cls;
};

void PrintTo(const KindSample& s, std::ostream* os) {
  *os << "kind " << s.kind << " " << Hex(s.c);
}

class GetKindCharClassSamples : public ::testing::TestWithParam<KindSample> {};

TEST_P(GetKindCharClassSamples, Classifies) {
  const KindSample& s = GetParam();
  EXPECT_EQ(GetKindCharClass(s.kind, s.c), s.cls) << "kind " << s.kind << ", " << Hex(s.c);
}

INSTANTIATE_TEST_SUITE_P(
    TokenKinds, GetKindCharClassSamples,
    ::testing::Values(
        // Half-width and full-width spaces are one class.
        KindSample{akSpcSgl, u' ', 1}, KindSample{akSpcErr, u' ', 1},
        KindSample{akSpcDbl, u'\u3000', 1},
        KindSample{akLink, u'>', 2}, KindSample{akLink, u'1', 2}, KindSample{akLink, u'h', 2},
        KindSample{akExHtml, u'&', 3}, KindSample{akExHtml, u';', 3},
        KindSample{akTab, u'\t', 4},
        // Every keyword group is the same class.
        KindSample{akKeyword1, u'a', 8}, KindSample{akKeyword2, u'\u6F22', 8},
        KindSample{akKeyword10, u'a', 8}));

INSTANTIATE_TEST_SUITE_P(
    KindsLeftToTheBlock, GetKindCharClassSamples,
    ::testing::Values(
        KindSample{akNormal, u'a', 10}, KindSample{akNormal, u'\u3042', 56},
        KindSample{akNormal, u'\t', 9}, KindSample{akSjisErr, u'\uD55C', 64},
        KindSample{akSjisErr, u'\u00A9', 11},
        // Kinds a user parser may set: neither keywords nor built-in kinds.
        KindSample{12, u'a', 10}, KindSample{266, u'\u6F22', 63},
        KindSample{273, u'a', 10}, KindSample{0xFFFF, u'\uFF71', 73},
        // A space left unmarked by a user parser is classed by its block.
        KindSample{akNormal, u' ', 10}, KindSample{akNormal, u'\u3000', 55}));

// ---------------------------------------------------------------------------
// GetCharClass on a line

struct Att {
  std::uint16_t Value;
  std::uint16_t Kind;
};

struct Line {
  std::u16string Text;
  std::vector<Att> Atts;  // element i belongs to character i (1-based)
};

// A tokenised line: `kinds` gives the kind of each character.
Line Tokenised(std::u16string text, const std::vector<std::uint16_t>& kinds) {
  Line line{std::move(text), {}};
  line.Atts.push_back({0, 0});
  for (std::uint16_t k : kinds) line.Atts.push_back({0, k});
  return line;
}

Line Plain(std::u16string text) {
  return Tokenised(text, std::vector<std::uint16_t>(text.size(), akNormal));
}

std::vector<std::uint16_t> Classes(const Line& line) {
  std::vector<std::uint16_t> out;
  for (int pos = 1; pos <= static_cast<int>(line.Text.size()); ++pos) {
    out.push_back(GetCharClass(line, pos));
  }
  return out;
}

using V = std::vector<std::uint16_t>;

TEST(GetCharClass, ReadsTheCharacterAndKindAtAOneBasedPosition) {
  // Element 0 of the attributes belongs to no character: its kind is ignored.
  Line line = Tokenised(u"a\t\u3042", {akNormal, akTab, akNormal});
  line.Atts[0].Kind = akLink;
  EXPECT_EQ(Classes(line), (V{10, 4, 56}));
}

TEST(GetCharClass, PositionsOutsideTheLineHaveNoClass) {
  const Line line = Plain(u"ab");
  EXPECT_EQ(GetCharClass(line, 0), 0);
  EXPECT_EQ(GetCharClass(line, -1), 0);
  EXPECT_EQ(GetCharClass(line, 3), 0);
  EXPECT_EQ(GetCharClass(Plain(u""), 1), 0);
}

TEST(GetCharClass, AttributesThatDoNotCoverThePositionReadAsNormal) {
  const Line line{u"\u3042 ", {{0, 0}}};  // never tokenised
  EXPECT_EQ(Classes(line), (V{56, 10}));
}

TEST(GetCharClass, WordsOfJapaneseText) {
  // Hiragana and kanji are separate words.
  EXPECT_EQ(Classes(Plain(u"\u3042\u3044\u3046\u6F22\u5B57")), (V{56, 56, 56, 63, 63}));
  // Full-width Latin and half-width katakana are one word.
  EXPECT_EQ(Classes(Plain(u"\uFF21\uFF22\uFF71\uFF72")), (V{73, 73, 73, 73}));
}

TEST(GetCharClass, SpacesLinksReferencesAndKeywordsJoinAcrossTheirVariants) {
  // A half-width space between full-width spaces.
  EXPECT_EQ(Classes(Tokenised(u"a\u3000 \u3000b", {akNormal, akSpcDbl, akSpcSgl, akSpcDbl, akNormal})),
            (V{10, 1, 1, 1, 10}));
  // Two adjacent references.
  EXPECT_EQ(Classes(Tokenised(u"&lt;&gt;", V(8, akExHtml))), V(8, 3));
  // Keywords of different groups.
  EXPECT_EQ(Classes(Tokenised(u"ab\u6F22", {akKeyword1, akKeyword1, akKeyword2})), (V{8, 8, 8}));
}

TEST(GetCharClass, AnAnchorIsAWordOnlyWhenTokenisedAsALink) {
  const std::u16string text = u"ab>>12cd";
  EXPECT_EQ(Classes(Tokenised(text, {akNormal, akNormal, akLink, akLink, akLink, akLink,
                                     akNormal, akNormal})),
            (V{10, 10, 2, 2, 2, 2, 10, 10}));
  EXPECT_EQ(Classes(Plain(text)), V(8, 10));
}

}  // namespace

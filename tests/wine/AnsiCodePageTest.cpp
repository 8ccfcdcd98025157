// Text through the ANSI code page, which the test script makes 932.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "Win32Platform.h"

namespace oriskel_test {
namespace {

using oriskel::TAnsiCodePage;

// The byte tables in this file hold for code page 932 alone, so a wrong environment is named here
// first. GetUserDefaultLocaleName returns 0 on failure, and the assertion then ends the test
// before the unset name is read.
TEST(Environment, AnsiCodePageIsShiftJisAndTheUserLocaleJapanese) {
  ASSERT_EQ(GetACP(), 932u) << "run with LANG=ja_JP.UTF-8 (scripts/wine-env.sh)";
  wchar_t name[LOCALE_NAME_MAX_LENGTH];
  ASSERT_GT(GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH), 0);
  EXPECT_EQ(std::wstring(name), L"ja-JP");
}

// Bytes ends at its first NUL, so a row cannot hold text with a NUL in it.
struct TPair {
  const char16_t* Text;
  const char* Bytes;
};

// Written out by hand from the code page 932 table.
const TPair kPairs[] = {
    {u"", ""},
    {u"abc 123\r\n", "abc 123\r\n"},
    {u"名無しさん", "\x96\xBC\x96\xB3\x82\xB5\x82\xB3\x82\xF1"},
    {u"ソ表能", "\x83\x5C\x95\x5C\x94\x5C"},  // second bytes that read as "\" alone
    {u"①～∥￢", "\x87\x40\x81\x60\x81\x61\x81\xCA"},  // the Windows flavour of Shift_JIS
    {u"ｱｲｳ｡", "\xB1\xB2\xB3\xA1"},
    {u"　∧＿∧（　´∀｀）", "\x81\x40\x81\xC8\x81\x51\x81\xC8\x81\x69\x81\x40\x81\x4C\x81\xCD\x81\x4D\x81\x6A"},
};

TEST(AnsiCodePage, EncodesAndDecodesJapaneseText) {
  const TAnsiCodePage cp;
  for (const TPair& p : kPairs) {
    SCOPED_TRACE(U8(p.Text));
    // The old content shows that Encode replaces the output instead of appending to it, even for
    // the empty text.
    std::string bytes = "stale";
    EXPECT_TRUE(cp.Encode(p.Text, bytes));
    EXPECT_EQ(bytes, std::string(p.Bytes));
    EXPECT_EQ(cp.Decode(p.Bytes, std::string(p.Bytes).size()), String(p.Text));
  }
}

// A false result from Encode reports a loss, not a stop: the bytes are still written, with a
// substitute for what has no counterpart.
TEST(AnsiCodePage, ReportsCharactersWithoutCounterpart) {
  struct TCase {
    const char16_t* Text;
    bool Exact;
  };
  const TCase cases[] = {
      {u"\uD55C", false},          // Hangul: not in the code page
      {u"abc\uD55Cdef", false},
      {u"\U0001F600", false},      // outside the BMP
      {u"\u00A9", true},           // mapped by best fit, silently
      {u"日本語", true},
  };
  const TAnsiCodePage cp;
  for (const TCase& c : cases) {
    SCOPED_TRACE(U8(c.Text));
    std::string bytes;
    EXPECT_EQ(cp.Encode(c.Text, bytes), c.Exact);
    EXPECT_FALSE(bytes.empty());
  }
  std::string bytes;
  // One Hangul character becomes one "?", and the text on both sides of it survives.
  cp.Encode(u"abc\uD55Cdef", bytes);
  EXPECT_EQ(bytes, "abc?def");
}

TEST(AnsiCodePage, InvalidBytesBecomeTheDefaultCharacter) {
  CPINFOEXW info{};
  ASSERT_TRUE(GetCPInfoExW(CP_ACP, 0, &info));
  // The rows below expect this character for bad bytes, so a system with another default stops
  // here instead of failing row by row.
  ASSERT_EQ(info.UnicodeDefaultChar, 0x30FB) << "code page 932 stands in with a katakana middle dot";
  struct TCase {
    std::string Bytes;
    String Text;
    const char* Label;
  };
  // "B" stands in a literal of its own because a hex escape takes every hex digit after it:
  // "\x40B" would be one escape.
  const TCase cases[] = {
      {std::string("A\x85\x40" "B"), u"A\u30FB" "B", "an unassigned double-byte code"},
      {std::string("A\x81\x7F" "B"), u"A\u30FB" "B", "a lead byte before a byte that cannot follow it"},
      {std::string("AB\x82"), u"AB\u30FB", "a lead byte at the very end"},
      {std::string("\x82\xA0\x82"), u"\u3042\u30FB", "half a character after a whole one"},
      {std::string("A\xFD" "B"), u"A\uF8F1" "B", "0xFD is the code page's own (private use), not an error"},
      {std::string("a\0b", 3), String(u"a\0b", 3), "NUL bytes are text like any other"},
  };
  const TAnsiCodePage cp;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Label);
    String text;
    ASSERT_NO_THROW(text = cp.Decode(c.Bytes.data(), c.Bytes.size()));
    EXPECT_EQ(text, c.Text);
  }
}

TEST(AnsiCodePage, LongTextConvertsPieceByPieceWithoutSplittingCharacters) {
  // Every piece size lands somewhere else in the characters; the results must
  // match the conversion in one go.
  const String mixed = u"名無しさん<>sage<>2026/12/15<> ソ表 ｱ ①\uD55C\U0001F600 <br> 本文 <>\n";
  const String kanjiOnly = u"漢字だけの長い行漢字だけの長い行漢字だけの長い行ソソソソ表表";
  const TAnsiCodePage whole;
  for (const String& line : {mixed, kanjiOnly}) {
    String text;
    // Twenty repeats turn the 30 two-byte characters of kanjiOnly into 1200 bytes, more than the
    // largest piece size of 1000.
    for (int i = 0; i < 20; ++i) text += line;
    std::string expectedBytes;
    // False for mixed, which holds a Hangul character and an emoji, and true for kanjiOnly. A loss
    // in one piece must therefore still show in the result for the whole text.
    const bool expectedExact = whole.Encode(text, expectedBytes);
    const String expectedText = whole.Decode(expectedBytes.data(), expectedBytes.size());
    for (std::size_t piece : {2u, 3u, 5u, 7u, 64u, 1000u}) {
      SCOPED_TRACE("piece " + std::to_string(piece));
      const TAnsiCodePage cp(piece);
      std::string bytes;
      EXPECT_EQ(cp.Encode(text, bytes), expectedExact);
      // Compared as a whole, not printed: the texts are long.
      EXPECT_TRUE(bytes == expectedBytes) << "encoded differently";
      EXPECT_TRUE(cp.Decode(expectedBytes.data(), expectedBytes.size()) == expectedText) << "decoded differently";
    }
  }
}

}  // namespace
}  // namespace oriskel_test

/*
 * Checks the date, text and code page helpers that the log and the parser rest on. A date is a
 * count of days with the time as its fraction, and text conversion replaces what it cannot read
 * instead of failing.
 */
#include <gtest/gtest.h>

#include "DateTime.h"
#include "FakePlatform.h"
#include "Types.h"

using namespace oriskel;

namespace {

TEST(DateTimeTest, EncodeMatchesTheDayCountSince1899) {
  EXPECT_DOUBLE_EQ(EncodeDateTime({1899, 12, 30}), 0.0);
  EXPECT_DOUBLE_EQ(EncodeDateTime({1900, 1, 1}), 2.0);
  EXPECT_DOUBLE_EQ(EncodeDateTime({2000, 1, 1}), 36526.0);
  // Noon is half a day, hence the .5.
  EXPECT_DOUBLE_EQ(EncodeDateTime({2026, 12, 15, 12, 0, 0}), 46371.5);
  EXPECT_THROW(EncodeDateTime({2026, 2, 29}), Exception);
  EXPECT_NO_THROW(EncodeDateTime({2024, 2, 29}));
  EXPECT_THROW(EncodeDateTime({2026, 1, 1, 24}), Exception);
}

TEST(DateTimeTest, DecodeRoundTripsToTheMillisecond) {
  const TDateTimeParts cases[] = {
      {2026, 12, 15, 13, 5, 9, 0}, {1999, 12, 31, 23, 59, 59, 999}, {2024, 2, 29, 0, 0, 0, 0}, {1900, 3, 1, 6, 0, 1, 500}};
  for (const auto& p : cases) {
    const TDateTimeParts q = DecodeDateTime(EncodeDateTime(p));
    EXPECT_EQ(std::tie(q.Year, q.Month, q.Day, q.Hour, q.Minute, q.Second, q.Millisecond),
              std::tie(p.Year, p.Month, p.Day, p.Hour, p.Minute, p.Second, p.Millisecond));
  }
}

TEST(DateTimeTest, LogFormatLeavesOutMidnight) {
  fakes::TFakeClock clock;
  EXPECT_EQ(FormatDateTimeLog(clock, EncodeDateTime({2026, 12, 15, 9, 5, 7})), u"2026/12/15 9:05:07");
  EXPECT_EQ(FormatDateTimeLog(clock, EncodeDateTime({2026, 12, 15})), u"2026/12/15");
  // Only hour, minute and second decide: 400 ms past midnight still prints the bare date.
  EXPECT_EQ(FormatDateTimeLog(clock, EncodeDateTime({2026, 12, 15, 0, 0, 0, 400})), u"2026/12/15");
  EXPECT_EQ(FormatDateTimeLog(clock, 0), u"1899/12/30");
}

TEST(TextTest, Utf8RoundTripAndInvalidBytes) {
  const std::string text = "名無し ◆Oriskel 𠮷 é";
  EXPECT_EQ(StringToUtf8(Utf8ToString(text)), text);
  // The literal is split because the hex escape would otherwise swallow the a. The cut-off
  // sequence gives one replacement character per byte.
  EXPECT_EQ(Utf8ToString("\xFF" "a\xE3\x81"), u"\uFFFDa\uFFFD\uFFFD");
  EXPECT_EQ(Utf8ToString("\xC0\xAF"), u"\uFFFD\uFFFD");  // overlong form
  EXPECT_EQ(IntToStr(-2147483648LL), u"-2147483648");
  EXPECT_EQ(IntToStr(0), u"0");
}

TEST(TextTest, Cp932StandInDecodesAndReportsLoss) {
  fakes::TIconvCodePage cp;
  const std::string sjis = fakes::Sjis("名無しさん　ｱ");
  EXPECT_EQ(cp.Decode(sjis.data(), sjis.size()), Utf8ToString("名無しさん　ｱ"));
  const std::string bad = "a\x81";  // cut-off lead byte
  EXPECT_EQ(cp.Decode(bad.data(), bad.size()), u"a\u30FB");
  std::string out;
  // Encode returns false when a character has no place in the code page, yet still writes a
  // question mark for it.
  EXPECT_FALSE(cp.Encode(u"\uD55C", out));
  EXPECT_EQ(out, "?");
}

}  // namespace

// The clock, the user's date and time formats (Japanese in the test script's
// locale), and the platform object's own services.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "TestSupport.h"
#include "Win32Platform.h"

namespace oriskel_test {
namespace {

using oriskel::TWin32Clock;
using oriskel::TWin32Platform;

// Tests that compare formatted text assert this first. Their expected strings hold for ja-JP, so
// under another locale they stop here instead of failing on each row.
bool JapaneseUserLocale() {
  wchar_t name[LOCALE_NAME_MAX_LENGTH];
  // The call returns 0 on failure and leaves the buffer unset, so the result is tested before the
  // name is read.
  return GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) > 0 && std::wstring(name) == L"ja-JP";
}

TEST(Win32Clock, FormatsDatesInTheJapaneseShortFormat) {
  ASSERT_TRUE(JapaneseUserLocale());
  struct TCase {
    int Year, Month, Day;
    const char16_t* Text;
  };
  const TCase cases[] = {
      {2026, 12, 15, u"2026/12/15"},
      {2024, 2, 29, u"2024/02/29"},
      {2000, 1, 1, u"2000/01/01"},
      {1601, 1, 1, u"1601/01/01"},
      {1899, 12, 30, u"1899/12/30"},  // the zero date, before the system's calendar starts
      {1600, 2, 29, u"1600/02/29"},
      {9999, 12, 31, u"9999/12/31"},
  };
  const TWin32Clock clock;
  for (const TCase& c : cases) EXPECT_EQ(clock.FormatShortDate(c.Year, c.Month, c.Day), c.Text);
}

TEST(Win32Clock, FormatsTimesInTheJapaneseLongFormat) {
  ASSERT_TRUE(JapaneseUserLocale());
  struct TCase {
    int Hour, Minute, Second;
    const char16_t* Text;
  };
  // The hour has no leading zero while minutes and seconds have two digits: 9, 5, 9 gives 9:05:09.
  const TCase cases[] = {
      {13, 5, 9, u"13:05:09"},
      {9, 5, 9, u"9:05:09"},
      {0, 0, 0, u"0:00:00"},
      {23, 59, 59, u"23:59:59"},
  };
  const TWin32Clock clock;
  for (const TCase& c : cases) EXPECT_EQ(clock.FormatLongTime(c.Hour, c.Minute, c.Second), c.Text);
}

TEST(Win32Clock, LogLineLeavesTheTimeOutAtMidnight) {
  ASSERT_TRUE(JapaneseUserLocale());
  const TWin32Clock clock;
  // The time fields keep their defaults for the first check, which therefore covers midnight. The
  // value 0 in the last check is a whole day too, so it also prints without a time.
  oriskel::TDateTimeParts p;
  p.Year = 2026;
  p.Month = 12;
  p.Day = 15;
  EXPECT_EQ(oriskel::FormatDateTimeLog(clock, oriskel::EncodeDateTime(p)), u"2026/12/15");
  p.Hour = 13;
  p.Minute = 5;
  p.Second = 9;
  EXPECT_EQ(oriskel::FormatDateTimeLog(clock, oriskel::EncodeDateTime(p)), u"2026/12/15 13:05:09");
  EXPECT_EQ(oriskel::FormatDateTimeLog(clock, 0), u"1899/12/30");
}

TEST(Win32Clock, NowIsTheLocalTime) {
  // Both system readings go through the same encoding as Now, so the three values compare
  // directly. Equality is allowed because the readings may fall on the same tick.
  auto value = [](const SYSTEMTIME& st) { return oriskel::EncodeDateTime(PartsOf(st)); };
  SYSTEMTIME before, after;
  GetLocalTime(&before);
  const oriskel::TDateTime now = TWin32Clock().Now();
  GetLocalTime(&after);
  EXPECT_LE(value(before), now);
  EXPECT_GE(value(after), now);
}

TEST(Win32Clock, UnixTimeIsTheSystemsUtcTime) {
  // std::time counts whole seconds, so the three readings are often equal and both bounds must
  // include equality.
  const std::int64_t before = static_cast<std::int64_t>(std::time(nullptr));
  const std::int64_t now = TWin32Clock().UnixTime();
  const std::int64_t after = static_cast<std::int64_t>(std::time(nullptr));
  EXPECT_LE(before, now);
  EXPECT_GE(after, now);
  EXPECT_GT(now, 1700000000) << "2023 or later";
}

TEST(Win32Platform, ExeFolderIsTheProgramsFolderWithItsSeparator) {
  wchar_t module[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, module, MAX_PATH);
  ASSERT_GT(n, 0u);
  // The returned length leaves out the terminator, so n is exactly the path's length.
  const String full = oriskel::FromWide(module, n);
  const String folder = TWin32Platform().ExeFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), u'\\');
  EXPECT_EQ(full.substr(0, folder.size()), folder);
  EXPECT_EQ(full.substr(folder.size()), u"oriskel_wine_tests.exe");
}

TEST(Win32Platform, HandsOutItsServices) {
  TWin32Platform platform(3);
  EXPECT_TRUE(platform.IsOnline()) << "InternetAttemptConnect succeeds (always, under Wine)";
  const std::unique_ptr<oriskel::THttpClient> http = platform.NewHttpClient();
  // The cast pointer is borrowed from http and is valid as long as http holds the client.
  const auto* client = dynamic_cast<const oriskel::TWinInetClient*>(http.get());
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(client->TimeoutSeconds(), 3u);
  // The temporary platform and client live until the end of this statement, long enough to read
  // the default of 30 seconds.
  EXPECT_EQ(dynamic_cast<const oriskel::TWinInetClient&>(*TWin32Platform().NewHttpClient()).TimeoutSeconds(), 30u);
  EXPECT_NE(dynamic_cast<const oriskel::TAnsiCodePage*>(&platform.CodePage()), nullptr);
  EXPECT_NE(dynamic_cast<oriskel::TWin32Files*>(&platform.Files()), nullptr);
  EXPECT_NE(dynamic_cast<const TWin32Clock*>(&platform.Clock()), nullptr);
  EXPECT_EQ(platform.OwnerWindow(), nullptr);
}

TEST(WideText, ConvertsBothWaysUnchanged) {
  const char16_t raw[] = u"ａ日本\U0001F600\0end";
  // The size is given because the text contains a zero. It counts 3 letters, 2 units for the
  // surrogate pair, the zero and 3 letters: 9, without the literal's terminator.
  const String text(raw, sizeof(raw) / sizeof(raw[0]) - 1);
  ASSERT_EQ(text.size(), 9u);
  const std::wstring wide = oriskel::ToWide(text);
  ASSERT_EQ(wide.size(), text.size());
  for (std::size_t i = 0; i < text.size(); ++i) EXPECT_EQ(static_cast<char16_t>(wide[i]), text[i]);
  EXPECT_EQ(oriskel::FromWide(wide), text);
  EXPECT_EQ(oriskel::FromWide(L"abc", 2), u"ab");
}

TEST(SystemErrorText, GivesTheSystemsTextWithoutLineBreak) {
  const String text = oriskel::SystemErrorText(ERROR_FILE_NOT_FOUND);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.find(u'\n'), String::npos);
  EXPECT_EQ(text.find(u'\r'), String::npos);
  EXPECT_NE(text, u"error 2");
  // A code without a system message falls back to its decimal number: 0x2FFFFFFF is 805306367.
  EXPECT_EQ(oriskel::SystemErrorText(0x2FFFFFFF), u"error 805306367");
}

}  // namespace
}  // namespace oriskel_test

// The main window's check cycle on the real platform services, against the
// local board server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "UnitMain.h"
#include "Win32Platform.h"

namespace oriskel_test {
namespace {

using oriskel::TDateTime;
using oriskel::TFormMain;
using oriskel::TWin32Platform;

std::string PageAddress(const std::string& board, const std::string& key) {
  return "http://127.0.0.1:" + std::to_string(BoardPort()) + "/test/read.cgi/" + board + "/" + key + "/";
}

TDateTime LocalValueOf(std::int64_t unixSeconds) { return oriskel::EncodeDateTime(LocalPartsOfUnix(unixSeconds)); }

// Whether `line` is the log's date line for some second from `from` to `to`.
bool IsDateLineBetween(const oriskel::TClock& clock, const String& line, TDateTime from, TDateTime to) {
  const double second = 1.0 / 86400;
  for (TDateTime t = from - second; t <= to + second; t += second / 2)
    if (oriskel::FormatDateTimeLog(clock, t) == line) return true;
  return false;
}

// The log lines from `start` on.
std::vector<String> LinesFrom(const TFormMain& form, std::size_t start) {
  const auto& lines = form.MemoResponse.Lines();
  return std::vector<String>(lines.begin() + static_cast<std::ptrdiff_t>(std::min(start, lines.size())), lines.end());
}

// Runs one check and returns its log lines, the date line checked and
// replaced by "<now>".
std::vector<String> Check(TFormMain& form, TWin32Platform& platform, bool& hit) {
  const std::size_t start = form.MemoResponse.Lines().size();
  const TDateTime before = platform.Clock().Now();
  hit = form.CheckDat();
  const TDateTime after = platform.Clock().Now();
  std::vector<String> lines = LinesFrom(form, start);
  if (!lines.empty()) {
    EXPECT_TRUE(IsDateLineBetween(platform.Clock(), lines[0], before, after)) << U8(lines[0]);
    lines[0] = u"<now>";
  }
  return lines;
}

const std::int64_t kFirst = 1765760400;  // 2025-12-15 01:00:00 UTC
const std::int64_t kSecond = kFirst + 3723;

TEST(CheckCycle, DownloadsParsesAndLogsTheThread) {
  PutThread("test", "3000000001",
            {u8"名無しさん<>sage<>2026/12/15(火) 10:00:00.00 ID:AbCdEf12<> 一つ目 <br> 二行目 <>観測スレ",
             u8"観測者<><>2026/12/15(火) 10:01:00.00 ID:Gh3JkL9m<> &gt;&gt;1 二つ目 <>",
             u8"名無しさん<>sage<>2026/12/15(火) 10:02:00.00 ID:Xy7Zq+2w<> 三つ目 <>"},
            kFirst);
  TWin32Platform platform(3);
  TFormMain form(platform);
  form.Edit1.SetText(U16(PageAddress("test", "3000000001")));
  form.pop_name1.SetHint(u"観測者");
  form.pop_name2.SetHint(u"通りすがり");
  const oriskel::TClock& clock = platform.Clock();

  bool hit = false;
  std::vector<String> expected = {
      u"<now>",
      u"  Check Start...",
      u"  HTTP/1.1 200 OK",
      u"  LastModified: " + oriskel::FormatDateTimeLog(clock, LocalValueOf(kFirst)),
      u"  新着有! レス1 - 3",
      u"  検索: [観測者] 1件",
      u"  検索: [通りすがり] 0件",
      u"  ...End",
      u"",
  };
  EXPECT_EQ(Check(form, platform, hit), expected);
  EXPECT_TRUE(hit);
  EXPECT_EQ(form.FDatUrl, DatUrl("test", "3000000001"));
  ASSERT_EQ(form.FItems.Count(), 3);
  EXPECT_EQ(form.FItems.Title(), u"観測スレ");
  EXPECT_EQ(form.FItems.Items(0).Body, u"一つ目\r\n二行目 ");
  EXPECT_EQ(form.FItems.Items(1).Name, u"観測者");
  EXPECT_EQ(form.FItems.Items(1).Body, u">>1 二つ目 ");
  EXPECT_EQ(form.ListBoxDatItems.Count(), 3);
  EXPECT_EQ(form.ListBoxDatItems.ItemIndex(), 2);

  // Nothing changed on the board.
  expected = {u"<now>", u"  Check Start...", u"  HTTP/1.1 200 OK", u"  新着無", u"  ...End", u""};
  EXPECT_EQ(Check(form, platform, hit), expected);
  EXPECT_FALSE(hit);

  // A new response: only it is searched.
  AppendLines("test", "3000000001", {u8"通りすがり<><>2026/12/15(火) 11:00:00.00 ID:Lm0Nn1Oo<> 四つ目 <>"}, kSecond);
  expected = {
      u"<now>",
      u"  Check Start...",
      u"  HTTP/1.1 200 OK",
      u"  LastModified: " + oriskel::FormatDateTimeLog(clock, LocalValueOf(kSecond)),
      u"  新着有! レス4 - 4",
      u"  検索: [観測者] 0件",
      u"  検索: [通りすがり] 1件",
      u"  ...End",
      u"",
  };
  EXPECT_EQ(Check(form, platform, hit), expected);
  EXPECT_TRUE(hit);
  EXPECT_EQ(form.ListBoxDatItems.Count(), 4);
  EXPECT_EQ(form.ListBoxDatItems.ItemIndex(), 3);
}

TEST(CheckCycle, LogsTheFixtureThreadFromTheAddressInEdit1) {
  TWin32Platform platform(3);
  TFormMain form(platform);
  form.Edit1.SetText(U16(PageAddress("test", "1000000001")));
  bool hit = true;
  const std::vector<String> lines = Check(form, platform, hit);
  EXPECT_FALSE(hit);
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[1], u"  Check Start...");
  EXPECT_EQ(lines[2], u"  HTTP/1.1 200 OK");
  EXPECT_EQ(lines[3], u"  LastModified: " + oriskel::FormatDateTimeLog(platform.Clock(), form.FLastModified));
  EXPECT_NE(form.FLastModified, 0.0);
  EXPECT_EQ(lines[4], u"  新着有! レス1 - " + oriskel::IntToStr(form.FItems.Count()));
  EXPECT_GE(form.FItems.Count(), 10);
  EXPECT_EQ(lines[5], u"  ...End");
  EXPECT_EQ(lines[6], u"");
  EXPECT_EQ(form.FItems.Items(0).Name, u"名無しさん");
}

TEST(CheckCycle, FailuresAreLoggedWithTheClientsMessage) {
  struct TCase {
    std::string Address;
    String Logged;
  };
  const std::vector<TCase> cases = {
      {PageAddress("test", "notfound"), u"  HTTP/1.1 404 Not Found"},
      {PageAddress("test", "redirect"), u"  HTTP/1.1 302 Found"},
      {"http://127.0.0.1:1/test/read.cgi/test/1000000001/",
       u"  Connection failed: cannot connect to 127.0.0.1:1 (12029)"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Address);
    TWin32Platform platform(3);
    TFormMain form(platform);
    form.Edit1.SetText(U16(c.Address));
    bool hit = true;
    const std::vector<String> expected = {u"<now>", u"  Check Start...", c.Logged, u"  ...End", u""};
    EXPECT_EQ(Check(form, platform, hit), expected);
    EXPECT_FALSE(hit);
    EXPECT_EQ(form.FDatUrl, u"");
    EXPECT_EQ(form.FItems.Count(), 0);
  }
}

}  // namespace
}  // namespace oriskel_test

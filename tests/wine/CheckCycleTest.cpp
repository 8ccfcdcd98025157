// The main window's check cycle on the real platform services, against the
// local board server.
#include <gtest/gtest.h>

#include <functional>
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

// The address of the thread's page, as a user would enter it in Edit1. The form works out the
// dat's own address from it, which the first test compares with DatUrl.
std::string PageAddress(const std::string& board, const std::string& key) {
  return "http://127.0.0.1:" + std::to_string(BoardPort()) + "/test/read.cgi/" + board + "/" + key + "/";
}

// The log shows local time, so the Unix seconds go through the local date parts. The expected
// lines then fit whatever time zone the test runs in.
TDateTime LocalValueOf(std::int64_t unixSeconds) { return oriskel::EncodeDateTime(LocalPartsOfUnix(unixSeconds)); }

// Whether `line` is the log's date line for some second from `from` to `to`.
bool IsDateLineBetween(const oriskel::TClock& clock, const String& line, TDateTime from, TDateTime to) {
  // A TDateTime counts in days, so one second is 1/86400.
  const double second = 1.0 / 86400;
  // Half-second steps with a second to spare at both ends keep floating-point rounding from
  // skipping a second. With `from` equal to `to`, the tries run from one second before to one
  // second after.
  for (TDateTime t = from - second; t <= to + second; t += second / 2)
    if (oriskel::FormatDateTimeLog(clock, t) == line) return true;
  return false;
}

// The log lines from `start` on.
std::vector<String> LinesFrom(const TFormMain& form, std::size_t start) {
  const auto& lines = form.MemoResponse.Lines();
  // A start past the end is cut to the log's size, which gives an empty result instead of an
  // iterator out of range.
  return std::vector<String>(lines.begin() + static_cast<std::ptrdiff_t>(std::min(start, lines.size())), lines.end());
}

// Runs one check and returns its log lines, the date line checked and
// replaced by "<now>".
std::vector<String> Check(TFormMain& form, TWin32Platform& platform, bool& hit) {
  // The log's length before the check marks where the new lines begin, so one form can be checked
  // several times in a row.
  const std::size_t start = form.MemoResponse.Lines().size();
  // The clock is read on both sides of the check, which bounds the date line without a fixed
  // clock.
  const TDateTime before = platform.Clock().Now();
  hit = form.CheckDat();
  const TDateTime after = platform.Clock().Now();
  std::vector<String> lines = LinesFrom(form, start);
  if (!lines.empty()) {
    EXPECT_TRUE(IsDateLineBetween(platform.Clock(), lines[0], before, after)) << U8(lines[0]);
    // Replaced even if the date was wrong, so that such a failure is reported once and the other
    // lines can still be compared.
    lines[0] = u"<now>";
  }
  return lines;
}

const std::int64_t kFirst = 1765760400;  // 2025-12-15 01:00:00 UTC
// 3723 seconds are 1 h 2 min 3 s, so hour, minute and second all differ from those of kFirst and
// an old date in the log cannot pass for the new one.
const std::int64_t kSecond = kFirst + 3723;

// Three checks on one form, whose state carries over: the whole thread is new, then nothing is,
// then one response is. The order matters, since the later expectations rest on what the form kept
// from the earlier checks.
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
  // The space before the text and those around <br> are gone, while the one before the closing <>
  // stays.
  EXPECT_EQ(form.FItems.Items(0).Body, u"一つ目\r\n二行目 ");
  EXPECT_EQ(form.FItems.Items(1).Name, u"観測者");
  EXPECT_EQ(form.FItems.Items(1).Body, u">>1 二つ目 ");
  EXPECT_EQ(form.ListBoxDatItems.Count(), 3);
  // Rows count from 0, so 2 is the last response. The selection goes there and not to the hit in
  // row 1.
  EXPECT_EQ(form.ListBoxDatItems.ItemIndex(), 2);

  // Nothing changed on the board.
  expected = {u"<now>", u"  Check Start...", u"  HTTP/1.1 200 OK", u"  新着無", u"  ...End", u""};
  // Without news there is neither a date nor a search line, and the hit of the check before does
  // not count again.
  EXPECT_EQ(Check(form, platform, hit), expected);
  EXPECT_FALSE(hit);

  // A new response: only it is searched.
  AppendLines("test", "3000000001", {u8"通りすがり<><>2026/12/15(火) 11:00:00.00 ID:Lm0Nn1Oo<> 四つ目 <>"}, kSecond);
  // The range starts at 4, and 観測者 has 0 hits although response 2 still bears that name.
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
  // Starts as true, so that the expectation below shows the check really set it to false.
  bool hit = true;
  const std::vector<String> lines = Check(form, platform, hit);
  EXPECT_FALSE(hit);
  // No name is set, so the search lines are missing: nine lines with two names become seven.
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[1], u"  Check Start...");
  EXPECT_EQ(lines[2], u"  HTTP/1.1 200 OK");
  // The fixture's date is not written down here, so the line is compared with the form's own
  // value. The next expectation rules out a date that was never set.
  EXPECT_EQ(lines[3], u"  LastModified: " + oriskel::FormatDateTimeLog(platform.Clock(), form.FLastModified));
  EXPECT_NE(form.FLastModified, 0.0);
  EXPECT_EQ(lines[4], u"  新着有! レス1 - " + oriskel::IntToStr(form.FItems.Count()));
  EXPECT_GE(form.FItems.Count(), 10);
  EXPECT_EQ(lines[5], u"  ...End");
  EXPECT_EQ(lines[6], u"");
  EXPECT_EQ(form.FItems.Items(0).Name, u"名無しさん");
}

// A failed first check logs a single line for its cause and leaves the form without a dat address
// or records. Each case gets a new form, so nothing of an earlier case can show. In the last one,
// 12029 is WinINet's code for a connection that could not be made.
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

// What a user sees of a form: the log without status lines, the records,
// the list and the hit counts.
std::vector<String> Seen(TFormMain& form) {
  std::vector<String> seen;
  for (const String& line : form.MemoResponse.Lines()) {
    // Status lines are left out because the two ways of downloading differ there by design: a
    // delta check may log 206, or need a second request. The seven characters compared are two
    // spaces and "HTTP/".
    if (line.compare(0, 7, u"  HTTP/") == 0) continue;
    // Log lines are indented, so a line that is neither empty nor indented is the date line. It is
    // masked because the compared forms run their checks at different moments.
    seen.push_back(!line.empty() && line[0] != u' ' ? String(u"<date>") : line);
  }
  for (int i = 0; i < form.FItems.Count(); ++i) {
    const oriskel::TIRDatItem& r = form.FItems.Items(i);
    seen.push_back(oriskel::IntToStr(std::int64_t{r.Index}) + u"|" + r.Line + u"|" + r.Body);
  }
  seen.push_back(u"title " + form.FItems.Title() + u", rows " + oriskel::IntToStr(form.ListBoxDatItems.Count()) +
                 u", selected " + oriskel::IntToStr(form.ListBoxDatItems.ItemIndex()));
  // The Tag of each name's menu item holds its hit count.
  for (oriskel::TMenuItem* slot : form.NameSlots()) seen.push_back(u"hits " + oriskel::IntToStr(slot->Tag()));
  return seen;
}

// The board changes the same way for a form that downloads whole dats and
// one with delta downloads; each checks after each change. Both end with the
// same log (but the status lines and the date lines), records, list and hits.
// "redirect=1": a dat that moved to another port and then to https is
// followed through both hops by the real client, and the box gets the page
// address there; without the setting the first answer is the failure.
TEST(CheckCycle, AMovedDatIsFollowedThroughTwoHops) {
  const int extra = BoardExtraPort(), secure = BoardTlsPort(TTlsServer::Trusted);
  // A port of 0 means that this server is not running, so the test is skipped rather than failed.
  if (extra == 0 || secure == 0) GTEST_SKIP() << "no second port or no HTTPS server in this run";
  const std::string key = "3000000101";
  PutThread("wi", key, {u8"観測者<><>2026/12/15(火) 10:00:00.00 ID:AbCdEf12<> 引っ越し <>移るスレ"}, kFirst);
  const std::string path = "/wi/dat/" + key + ".dat";
  const std::string atExtra = "http://127.0.0.1:" + std::to_string(extra) + path;
  const std::string atSecure = "https://127.0.0.1:" + std::to_string(secure) + path;
  // The target address travels inside a query string, so its colons and slashes are escaped.
  // Nothing else is, which is enough for addresses made of a host, a port, a board and a key.
  const auto encoded = [](std::string s) {
    std::string out;
    for (char c : s) out += c == ':' ? std::string("%3A") : c == '/' ? std::string("%2F") : std::string(1, c);
    return out;
  };
  // Both hops use the same path, so the port tells the answers apart: the first server sends the
  // client to the extra port, and the extra port sends it on to https.
  ASSERT_EQ(BoardRequest(L"PUT", "/control/answer/wi/" + key + "?status=301&port=" + std::to_string(BoardPort()) +
                                     "&location=" + encoded(atExtra))
                .Status,
            204u);
  ASSERT_EQ(BoardRequest(L"PUT", "/control/answer/wi/" + key + "?status=308&port=" + std::to_string(extra) +
                                     "&location=" + encoded(atSecure))
                .Status,
            204u);
  // Both rounds meet the same answers on the board, and each has a new form, so only the setting
  // makes the difference.
  for (bool follow : {false, true}) {
    SCOPED_TRACE(follow ? "redirect=1" : "redirect=0");
    TWin32Platform platform(3);
    TFormMain form(platform);
    form.Edit1.SetText(U16(PageAddress("wi", key)));
    form.FFollowRedirects = follow;
    form.pop_name1.SetHint(u"観測者");
    bool hit = false;
    std::vector<String> expected = {u"<now>", u"  Check Start...", u"  HTTP/1.1 301 Moved Permanently", u"  ...End",
                                    u""};
    // Each hop logs its old and new address in place of its 301 or 308. Only the final answer's
    // status appears, and from there on the log is that of an ordinary first check.
    if (follow)
      expected = {u"<now>",
                  u"  Check Start...",
                  u"  移転: " + DatUrl("wi", key) + u" → " + U16(atExtra),
                  u"  移転: " + U16(atExtra) + u" → " + U16(atSecure),
                  u"  HTTP/1.1 200 OK",
                  u"  LastModified: " + oriskel::FormatDateTimeLog(platform.Clock(), LocalValueOf(kFirst)),
                  u"  新着有! レス1 - 1",
                  u"  検索: [観測者] 1件",
                  u"  ...End",
                  u""};
    EXPECT_EQ(Check(form, platform, hit), expected);
    EXPECT_EQ(hit, follow);
    if (!follow) {
      EXPECT_EQ(form.Edit1.Text(), U16(PageAddress("wi", key)));
      continue;
    }
    // Scheme, host and port come from the last hop, while board and key stay, so the box again
    // holds a page address and not that of a dat.
    EXPECT_EQ(form.Edit1.Text(), U16("https://127.0.0.1:" + std::to_string(secure) + "/test/read.cgi/wi/" + key + "/"));
    // The next check goes straight to the new address.
    ClearRequests();
    expected = {u"<now>", u"  Check Start...", u"  HTTP/1.1 200 OK", u"  新着無", u"  ...End", u""};
    EXPECT_EQ(Check(form, platform, hit), expected);
    // A check that started from the old address would need three requests: two redirects and the
    // dat.
    EXPECT_EQ(RecordedRequests().size(), 1u);
  }
  // The answers are kept by the board and not by the form, so they would outlive this test.
  ASSERT_EQ(BoardRequest(L"DELETE", "/control/answer/wi/" + key).Status, 204u);
}

// "end=1": a thread that falls off the board answers 404 twice; the real
// client then brings its final copy from oyster.
TEST(CheckCycle, AFallenThreadsFinalCopyIsRead) {
  const std::string key = "3000000102";
  PutThread("wi", key, {u8"名無しさん<><>2026/12/15(火) 10:00:00.00 ID:AbCdEf12<> 一つ目 <>落ちるスレ"}, kFirst);
  TWin32Platform platform(3);
  TFormMain form(platform);
  form.Edit1.SetText(U16(PageAddress("wi", key)));
  form.FDetectEnd = true;
  form.pop_name1.SetHint(u"観測者");
  bool hit = false;
  // This check makes response 1 known. Without it, the final copy would be logged as new from
  // response 1 on instead of from 2.
  Check(form, platform, hit);
  // Added after the form's last good check and before the fall, so the form can get response 2
  // from the final copy alone.
  AppendLines("wi", key, {u8"観測者<><>2026/12/15(火) 10:01:00.00 ID:Gh3JkL9m<> 最後 <>"}, kSecond);
  ASSERT_EQ(BoardRequest(L"POST", "/control/fall/wi/" + key).Status, 204u);
  std::vector<String> expected = {u"<now>", u"  Check Start...", u"  HTTP/1.1 404 Not Found", u"  ...End", u""};
  // The first 404 is logged like any other failure; the thread does not count as ended yet.
  EXPECT_EQ(Check(form, platform, hit), expected);
  // Cleared here so that the requests counted below are those of the second 404 and the final
  // copy.
  ClearRequests();
  expected = {u"<now>",
              u"  Check Start...",
              u"  HTTP/1.1 404 Not Found",
              u"  HTTP/1.1 200 OK",
              u"  LastModified: " + oriskel::FormatDateTimeLog(platform.Clock(), LocalValueOf(kSecond)),
              u"  新着有! レス2 - 2",
              u"  検索: [観測者] 1件",
              u"  スレッド終了: dat落ち",
              u"  ...End",
              u""};
  EXPECT_EQ(Check(form, platform, hit), expected);
  EXPECT_TRUE(hit);
  const std::vector<TRecordedRequest> requests = RecordedRequests();
  ASSERT_EQ(requests.size(), 2u);
  // The folder is the first four digits of the key: 3000 for 3000000102.
  EXPECT_EQ(requests[1].Path, "/wi/oyster/3000/" + key + ".dat");
  EXPECT_TRUE(form.ThreadHasEnded());
}

TEST(CheckCycle, DeltaDownloadsEndAsWholeDownloadsDo) {
  // Every third response is by 観測者, the name both forms search for, so responses 3 and 6 are hits.
  // Only response 1 carries the thread's title, in its last field.
  const auto line = [](int i) {
    return std::string(i % 3 == 0 ? u8"観測者" : u8"名無しさん") + u8"<>sage<>2026/12/15(火) 10:00:00.00 ID:a" +
           std::to_string(i) + u8"<> 本文" + std::to_string(i) + u8" <br> ２行目 <>" + (i == 1 ? u8"スレ" : "");
  };
  // Both ends count: lines(5, 6) gives two responses.
  const auto lines = [&](int from, int to) {
    std::vector<std::string> v;
    for (int i = from; i <= to; ++i) v.push_back(line(i));
    return v;
  };
  // A line of `size` bytes in CP932 (its LF not counted).
  const oriskel::TAnsiCodePage codePage;
  // Encodes the line without filling to learn its length, then fills up with "x", one byte each.
  // For 観測者 the bare line has 6 + 11 = 17 bytes, so a size of 39 takes 22 of them. The size must
  // not be below the bare length, or the unsigned subtraction wraps around.
  const auto sized = [&](const std::string& name, std::size_t size) {
    std::string bytes;
    codePage.Encode(U16(name + u8"<><>d<>  <>"), bytes);
    std::string text = name + u8"<><>d<> " + std::string(size - bytes.size(), 'x') + u8" <>";
    return text;
  };
  // Ranges count the dat's bytes in CP932 and not those of the UTF-8 literals: a kanji has two
  // bytes there and three here.
  const auto sizeOf = [&](const std::string& utf8) {
    std::string bytes;
    codePage.Encode(U16(utf8), bytes);
    return bytes.size();
  };
  struct TCase {
    const char* Name;
    std::string Key;
    std::function<void(const std::string&)> Change;
    // A lone 206 means the range was enough. After 206 or 416, a 200 is the whole dat fetched
    // again: the kept copy no longer fitted, or the dat had become shorter than the range's start.
    // A lone 200 is a whole answer at once.
    std::vector<int> Statuses;  // of the delta form's requests after the change
    // Includes responses 7 and 8, which the loop adds after every change: "grown" goes from 4 to 6
    // to 8, and "shrunk" from 4 to 2 to 4.
    int Listed;                 // records at the end
  };
  const std::int64_t t = kFirst;
  const std::vector<TCase> cases = {
      {"grown", "5000000001", [&](const std::string& k) { AppendLines("delta", k, lines(5, 6), t + 60); }, {206}, 8},
      {"unchanged", "5000000002", [](const std::string&) {}, {206}, 6},
      // Each of the next two keeps an LF at the kept copy's last byte.
      {"response 2 shorter by k, a response of k bytes appended", "5000000007",
       [&](const std::string& k) {
         std::vector<std::string> v = lines(1, 4);
         // Response 2 loses 40 bytes and the new response brings 39 and its LF, so the dat is
         // exactly as long as before. Neither its length nor its last byte gives the change away.
         v[1] = sized(u8"名無しさん", sizeOf(v[1]) - 40);
         v.push_back(sized(u8"観測者", 40 - 1));
         PutThread("delta", k, v, t + 60);
       },
       {206, 200},
       7},
      {"response 2 longer by the last line's length", "5000000008",
       [&](const std::string& k) {
         std::vector<std::string> v = lines(1, 4);
         // Response 2 grows by response 4 and its LF, so responses 1 to 3 now end where all four
         // ended before. What follows the kept length is the old response 4, which would look like
         // a new one.
         v[1] = sized(u8"名無しさん", sizeOf(v[1]) + sizeOf(v[3]) + 1);
         PutThread("delta", k, v, t + 60);
       },
       {206, 200},
       6},
      // A dat restored with an older date: HTTP's If-Modified-Since would
      // hide it; the range does not.
      {"Last-Modified goes back", "5000000009",
       [&](const std::string& k) {
         std::vector<std::string> v = lines(1, 4);
         v.push_back(line(5));
         PutThread("delta", k, v, t - 60);
       },
       {206},
       7},
      {"rewritten", "5000000003",
       [&](const std::string& k) {
         std::vector<std::string> v = lines(1, 4);
         v[3] = u8"書き直された名前<><>2026/12/15<> 書き直し <>";
         v.push_back(line(5));
         PutThread("delta", k, v, t + 60);
       },
       {206, 200},
       7},
      {"shrunk", "5000000004", [&](const std::string& k) { PutThread("delta", k, lines(1, 2), t + 60); }, {416, 200}, 4},
      {"no Last-Modified", "nolm5000000005",
       [&](const std::string& k) { AppendLines("delta", k, lines(5, 6), t + 60); }, {200}, 0},
      {"a server that ignores Range", "norange5000000006",
       [&](const std::string& k) { AppendLines("delta", k, lines(5, 6), t + 60); }, {200}, 8},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TWin32Platform platform(5);
    // Both forms share the platform and the board and differ in FDeltaDownloads alone, so any
    // difference at the end comes from the delta downloads.
    TFormMain whole(platform), delta(platform);
    delta.FDeltaDownloads = true;
    for (TFormMain* form : {&whole, &delta}) {
      form->Edit1.SetText(U16(PageAddress("delta", c.Key)));
      form->pop_name1.SetHint(u"観測者");
    }
    // Both forms start from the same four responses, so that the delta form has a copy to continue
    // from when the change comes.
    PutThread("delta", c.Key, lines(1, 4), t);
    whole.CheckDat();
    delta.CheckDat();
    c.Change(c.Key);
    whole.CheckDat();
    // Comes after the whole form's check, so that only the delta form's requests are compared with
    // the expected statuses.
    ClearRequests();
    delta.CheckDat();
    std::vector<int> statuses;
    for (const TRecordedRequest& r : RecordedRequests()) statuses.push_back(r.Status);
    EXPECT_EQ(statuses, c.Statuses);
    // And once more after the board grew again.
    AppendLines("delta", c.Key, lines(7, 8), t + 120);
    // This second round shows that the copy kept after the change, or after a fallback to the
    // whole dat, is a sound base for the next range.
    whole.CheckDat();
    delta.CheckDat();
    EXPECT_EQ(Seen(delta), Seen(whole));
    // Without Last-Modified nothing is ever listed.
    EXPECT_EQ(delta.FItems.Count(), c.Listed);
  }
}

}  // namespace
}  // namespace oriskel_test

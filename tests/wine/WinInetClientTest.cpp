// The WinINet download against the local board server.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "WinInetTestSupport.h"
#include "UnitDatItem.h"
#include "Win32Platform.h"

namespace oriskel_test {
namespace {

using oriskel::Exception;
using oriskel::TAnsiCodePage;
using oriskel::TDateTimeParts;
using oriskel::TIRDatItems;
using oriskel::TWinInetClient;

// The size check comes first because the start position is an unsigned subtraction: with s shorter
// than end it would wrap round to a huge number. An equal length is allowed and compares the whole
// string.
bool EndsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}


// Dates are compared as one line of text rather than field by field, so a failed check prints both
// full dates, for example "2024-03-01 08:59:58.000". That form is 23 characters long, well inside
// the 64 of the buffer.
std::string PartsText(const TDateTimeParts& p) {
  char s[64];
  snprintf(s, sizeof s, "%04d-%02d-%02d %02d:%02d:%02d.%03d", p.Year, p.Month, p.Day, p.Hour, p.Minute, p.Second,
           p.Millisecond);
  return s;
}

// ---------------------------------------------------------------------------

TEST(WinInetClient, DownloadsTheFixtureThreadAndItDecodesFromShiftJis) {
  TWinInetClient client(3);
  SetCycleHeaders(client);
  std::string body;
  client.Get(DatUrl("test", "1000000001"), body);
  EXPECT_EQ(client.ResponseStatusLine(), u"HTTP/1.1 200 OK");

  // The thread as the fixture file holds it (UTF-8), parsed the same way.
  wchar_t fixtures[MAX_PATH];
  // The call returns the length without the terminator on success, 0 when the variable is not set,
  // and the size it would need when the buffer is too small. Only a value between 0 and MAX_PATH,
  // both excluded, therefore means that fixtures holds a whole path of n characters.
  const DWORD n = GetEnvironmentVariableW(L"ORISKEL_FIXTURES", fixtures, MAX_PATH);
  ASSERT_TRUE(n > 0 && n < MAX_PATH) << "ORISKEL_FIXTURES names the board server's fixture folder";
  std::string utf8;
  oriskel::TWin32Files files;
  ASSERT_TRUE(files.ReadAll(oriskel::FromWide(fixtures, n) + u"\\test\\1000000001.dat.txt", utf8));
  // A byte order mark left in place would become the first character of the first response's name,
  // and the comparison with the downloaded name would fail on it.
  if (utf8.compare(0, 3, "\xEF\xBB\xBF") == 0) utf8.erase(0, 3);
  String expectedText;
  // Carriage returns are dropped and each line feed becomes one, so "a\r\nb" and "a\nb" both end
  // up as "a\rb". The downloaded text goes through the same loop further down, so the file's line
  // ends cannot make the two sides differ.
  for (char16_t c : U16(utf8))
    if (c != u'\r') expectedText.push_back(c == u'\n' ? u'\r' : c);
  TIRDatItems expected;
  expected.ParseText(expectedText, false);
  // Guards against two empty lists agreeing with each other, and makes sure that Items(2) and
  // Items(5), read at the end of the test, exist.
  ASSERT_GE(expected.Count(), 10);

  // The body is Shift_JIS, not UTF-8: the first name's bytes show it.
  EXPECT_EQ(body.compare(0, 10, "\x96\xBC\x96\xB3\x82\xB5\x82\xB3\x82\xF1"), 0) << "名無しさん in Shift_JIS";
  // Decoding takes pointer and length from the raw body. From here on the two sides differ only in
  // where the text came from: the server's Shift_JIS or the UTF-8 fixture.
  const String text = TAnsiCodePage().Decode(body.data(), body.size());
  String crText;
  for (char16_t c : text)
    if (c != u'\r') crText.push_back(c == u'\n' ? u'\r' : c);
  TIRDatItems items;
  items.ParseText(crText, false);

  // An ASSERT and not an EXPECT, since the loop below uses one index for both lists and must not
  // run when one of them is shorter.
  ASSERT_EQ(items.Count(), expected.Count());
  EXPECT_EQ(items.Title(), expected.Title());
  for (int i = 0; i < items.Count(); ++i) {
    // Counted from 1 in the trace, while Items counts from 0: a failure at index 4 is reported as
    // response 5.
    SCOPED_TRACE("response " + std::to_string(i + 1));
    EXPECT_EQ(items.Items(i).Name, expected.Items(i).Name);
    EXPECT_EQ(items.Items(i).Mail, expected.Items(i).Mail);
    EXPECT_EQ(items.Items(i).Date, expected.Items(i).Date);
    EXPECT_EQ(items.Items(i).ID, expected.Items(i).ID);
    EXPECT_EQ(items.Items(i).Body, expected.Items(i).Body);
  }
  // And a few values written out, so that both sides cannot be wrong alike.
  EXPECT_EQ(items.Items(0).Name, u"名無しさん");
  EXPECT_EQ(items.Title().rfind(u"【観測】Oriskel動作確認スレ", 0), 0u) << U8(items.Title());
  EXPECT_EQ(items.Items(2).Name, u"◆Oriskel");
  EXPECT_NE(items.Items(5).Body.find(u"（　´∀｀）＜　観測中"), String::npos) << U8(items.Items(5).Body);
}

// The thread is stored as exact bytes and checked in two stages, first the body as received and
// then the decoded and parsed items, so a failure tells whether the transfer or the decoding went
// wrong.
TEST(WinInetClient, RawShiftJisBytesDecodeToTheExpectedText) {
  // Written byte by byte: "ソ" and "表" end in 0x5C, "①" and "～" exist only
  // in the Windows flavour of Shift_JIS, "ｱ" is a half-width kana.
  const std::string dat =
      "\x83\x5C\x95\x5C<>sage<>2026/12/15 ID:abc<> \x87\x40\x81\x60 <br> \xB1 <>\x83\x65\x83\x58\x83\x67\n"
      "\x96\xBC\x96\xB3\x82\xB5<><>2026/12/15<> &gt;&gt;1 \x82\xA0 <>\n";
  PutRaw("test", "2000000001", dat, 1700000000);
  TWinInetClient client(3);
  SetCycleHeaders(client);
  std::string body;
  client.Get(DatUrl("test", "2000000001"), body);
  // Stops the test if the transfer changed a byte, as the decoded values below would then say
  // nothing about the decoder.
  ASSERT_EQ(body, dat);
  const String text = TAnsiCodePage().Decode(body.data(), body.size());
  String crText;
  // No carriage return has to be dropped here, because the bytes above hold only line feeds.
  for (char16_t c : text) crText.push_back(c == u'\n' ? u'\r' : c);
  TIRDatItems items;
  items.ParseText(crText, false);
  // Two lines give two responses. The title stands in the fifth field of the first line; the
  // second line leaves that field empty.
  ASSERT_EQ(items.Count(), 2);
  EXPECT_EQ(items.Title(), u"テスト");
  EXPECT_EQ(items.Items(0).Name, u"ソ表");
  EXPECT_EQ(items.Items(0).Mail, u"sage");
  // The field is " ①～ <br> ｱ ". The leading space and the two spaces around the <br> go, the <br>
  // becomes a CR LF pair, and the space at the very end stays.
  EXPECT_EQ(items.Items(0).Body, u"①～\r\nｱ ");
  EXPECT_EQ(items.Items(0).ID, u"ID:abc");
  EXPECT_EQ(items.Items(1).Name, u"名無し");
  // Both &gt; entities are decoded, the leading space is dropped and the trailing one kept, as in
  // the first response.
  EXPECT_EQ(items.Items(1).Body, u">>1 あ ");
}

// Each case gets a new client, sets its headers in order, sends one GET and then compares what the
// board server recorded. The checks therefore see the request as it arrived, including headers
// that WinINet might add by itself.
TEST(WinInetClient, SendsEachRequestHeaderExactlyOnce) {
  struct TCase {
    const char* Label;
    std::vector<std::pair<String, String>> Set;                     // SetRequestHeader calls in order
    std::vector<std::pair<std::string, std::string>> Expected;     // name, value: present exactly once
  };
  const std::vector<TCase> cases = {
      {"the check cycle's headers",
       {{u"User-Agent", u"Monazilla/1.00 (Oriskel/test)"},
        {u"Accept-Language", u"ja"},
        {u"Accept", u"*/*"},
        {u"Connection", u"close"}},
       {{"User-Agent", "Monazilla/1.00 (Oriskel/test)"},
        {"Accept-Language", "ja"},
        {"Accept", "*/*"},
        {"Connection", "close"}}},
      {"a second value replaces the first, whatever the letter case",
       {{u"User-Agent", u"First/1.0"},
        {u"Accept", u"text/html"},
        {u"X-Oriskel", u"1"},
        {u"user-agent", u"Monazilla/1.00 (Oriskel/test)"},
        {u"ACCEPT", u"*/*"},
        {u"x-oriskel", u"2"}},
       {{"User-Agent", "Monazilla/1.00 (Oriskel/test)"}, {"Accept", "*/*"}, {"X-Oriskel", "2"}}},
      {"without a User-Agent the program names itself", {}, {{"User-Agent", "Oriskel"}}},
  };
  const int port = BoardPort();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Label);
    // Empties the server's record, so that the one request expected below can only be this case's.
    ClearRequests();
    // Headers set on a client stay for its later requests, so a client shared between the cases
    // would carry the first case's User-Agent into the last one, which sets none.
    TWinInetClient client(3);
    for (const auto& h : c.Set) client.SetRequestHeader(h.first, h.second);
    std::string body;
    client.Get(DatUrl("test", "1000000001"), body);

    const std::vector<TRecordedRequest> requests = RecordedRequests();
    // Must hold before requests[0] is read; a second entry would mean that the client had asked
    // again.
    ASSERT_EQ(requests.size(), 1u) << "one GET, no retry";
    const TRecordedRequest& r = requests[0];
    EXPECT_EQ(r.Method, "GET");
    EXPECT_EQ(r.Path, "/test/dat/1000000001.dat");
    EXPECT_EQ(r.Version, "HTTP/1.1");
    // Values gives the values recorded under a name. Comparing with a list of one element checks
    // the value and the count together: a header sent twice would give two elements and fail.
    for (const auto& e : c.Expected) EXPECT_EQ(r.Values(e.first), std::vector<std::string>{e.second}) << e.first;
    // The port belongs in Host because the server does not listen on the default port of http.
    EXPECT_EQ(r.Values("Host"), std::vector<std::string>{"127.0.0.1:" + std::to_string(port)});
    // Every check downloads the whole dat, anonymously.
    for (const char* absent : {"Range", "If-Modified-Since", "If-None-Match", "Cookie", "Authorization"})
      EXPECT_TRUE(r.Values(absent).empty()) << absent;
  }
}

// Each case stores the thread with a known time stamp, downloads it and compares the date the
// client reports with the same instant broken down in the machine's own time zone. The test
// therefore holds in whatever zone it runs.
TEST(WinInetClient, LastModifiedIsReadAsLocalTime) {
  struct TCase {
    // Seconds since 1970 in UTC; this goes into PutThread as the thread's time and into
    // LocalPartsOfUnix for the expected date.
    std::int64_t Unix;
    const char* Utc;  // for the reader of a failure
  };
  const TCase cases[] = {
      {1709251198, "2024-02-29 23:59:58 UTC"},  // a leap day that turns into 1 March east of Greenwich
      {1781481600, "2026-06-15 00:00:00 UTC"},
      {946684799, "1999-12-31 23:59:59 UTC"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Utc);
    PutThread("test", "2000000002", {u8"名無しさん<><>2026/12/15<> 本文 <>題名"}, c.Unix);
    TWinInetClient client(3);
    SetCycleHeaders(client);
    std::string body;
    client.Get(DatUrl("test", "2000000002"), body);
    const TDateTimeParts expected = LocalPartsOfUnix(c.Unix);
    const TDateTimeParts actual = oriskel::DecodeDateTime(client.ResponseLastModified());
    // The text includes the milliseconds, so a rounding error in the floating-point date shows up
    // here as well.
    EXPECT_EQ(PartsText(actual), PartsText(expected));
  }
  // In Japan (the zone the test script sets) the offset is written out too.
  TIME_ZONE_INFORMATION zone;
  GetTimeZoneInformation(&zone);
  // Bias is UTC minus local time in minutes, so -540 is nine hours ahead of UTC. 2024-02-29
  // 23:59:58 plus nine hours is 08:59:58 on 1 March, which checks the result without help from
  // LocalPartsOfUnix. In other zones this part does not run.
  if (zone.Bias == -540) {
    PutThread("test", "2000000002", {u8"名無しさん<><>2026/12/15<> 本文 <>題名"}, 1709251198);
    TWinInetClient client(3);
    std::string body;
    client.Get(DatUrl("test", "2000000002"), body);
    EXPECT_EQ(PartsText(oriskel::DecodeDateTime(client.ResponseLastModified())), "2024-03-01 08:59:58.000");
  }
}

// Zero stands for "no date given". The checks of the status and the body come first, so that the
// zero cannot be the result of a download that failed.
TEST(WinInetClient, ReplyWithoutLastModifiedGivesZero) {
  TWinInetClient client(3);
  SetCycleHeaders(client);
  std::string body;
  client.Get(DatUrl("test", "nolm"), body);
  EXPECT_EQ(client.ResponseStatusLine(), u"HTTP/1.1 200 OK");
  EXPECT_FALSE(body.empty());
  EXPECT_EQ(client.ResponseLastModified(), 0.0);
}

TEST(WinInetClient, StatusOutside2xxThrowsTheStatusLine) {
  struct TCase {
    const char* Key;
    const char16_t* Message;
  };
  const TCase cases[] = {
      {"notfound", u"HTTP/1.1 404 Not Found"},
      {"redirect", u"HTTP/1.1 302 Found"},
      {"9999999999", u"HTTP/1.1 404 Not Found"},  // a thread the board does not have
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Key);
    ClearRequests();
    TWinInetClient client(3);
    SetCycleHeaders(client);
    EXPECT_EQ(GetError(client, DatUrl("test", c.Key)), c.Message);
    // After the exception the client offers neither a status line nor a date: the status line
    // travels in the message alone.
    EXPECT_EQ(client.ResponseStatusLine(), u"");
    EXPECT_EQ(client.ResponseLastModified(), 0.0);
    // The redirect is not followed.
    const std::vector<TRecordedRequest> requests = RecordedRequests();
    // One entry means neither a retry nor a redirect followed back to this server, and it makes
    // the access to requests[0] below valid.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Path, "/test/dat/" + std::string(c.Key) + ".dat");
  }
}

// With every status accepted, a redirect and a 404 come back as answers:
// the status, the Location as sent, and nothing followed.
TEST(WinInetClient, WithAnyStatusAcceptedARedirectComesBackWithItsLocation) {
  PutThread("wi", "2000000001", {u8"名無しさん<><>d<> x <>t"}, 1765760400);
  // Nothing answers on port 1. A client that followed this address would end in a connection error
  // instead of returning the redirect.
  const std::string moved = "http://127.0.0.1:1/wi/dat/2000000001.dat";
  // The same address with ":" written as %3A and "/" as %2F, since it travels as a parameter
  // inside another address. The 302 case uses a plain path, which needs no such coding.
  const std::string movedQuery = "http%3A%2F%2F127.0.0.1%3A1%2Fwi%2Fdat%2F2000000001.dat";
  struct TCase {
    int Status;
    std::string Location, Query;
    const char16_t* StatusLine;
  };
  const TCase cases[] = {
      {301, moved, movedQuery, u"HTTP/1.1 301 Moved Permanently"},
      {302, "/wi/oyster/2000/2000000001.dat", "/wi/oyster/2000/2000000001.dat", u"HTTP/1.1 302 Found"},
      {303, moved, movedQuery, u"HTTP/1.1 303 See Other"},
      {307, moved, movedQuery, u"HTTP/1.1 307 Temporary Redirect"},
      {308, moved, movedQuery, u"HTTP/1.1 308 Permanent Redirect"},
      {404, "", "", u"HTTP/1.1 404 Not Found"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Status);
    std::string control = "/control/answer/wi/2000000001?status=" + std::to_string(c.Status);
    // The 404 case has no Location. The parameter is left out, and the client is then expected to
    // return an empty string for the header.
    if (!c.Query.empty()) control += "&location=" + c.Query;
    // Checked with ASSERT because without this prepared answer the server would reply with the
    // stored thread and the case would test nothing.
    ASSERT_EQ(BoardRequest(L"PUT", control).Status, 204u);
    // Cleared after the control request, so that only the download can be counted below.
    ClearRequests();
    TWinInetClient client(3);
    SetCycleHeaders(client);
    client.SetAcceptAnyStatus(true);
    std::string body;
    client.Get(DatUrl("wi", "2000000001"), body);
    EXPECT_EQ(client.ResponseStatusCode(), c.Status);
    EXPECT_EQ(client.ResponseStatusLine(), c.StatusLine);
    EXPECT_EQ(U8(client.ResponseHeader(u"Location")), c.Location);
    // Counted before the second client makes its request, which would add an entry of its own.
    EXPECT_EQ(RecordedRequests().size(), 1u);
    // By default the same answer is the status line's error.
    TWinInetClient plain(3);
    SetCycleHeaders(plain);
    EXPECT_EQ(GetError(plain, DatUrl("wi", "2000000001")), c.StatusLine);
  }
  // Removes the prepared answer; otherwise the last case's 404 would stay in force for this thread
  // after the test.
  ASSERT_EQ(BoardRequest(L"DELETE", "/control/answer/wi/2000000001").Status, 204u);
}

// Three ways to fail before any answer is complete: a port where nobody listens, a connection cut
// by the server, and an address the client does not accept. Each has its own client, and GetError
// fails the test if no exception comes.
TEST(WinInetClient, ConnectionFailuresThrowWithTheWinInetCode) {
  TWinInetClient refused(3);
  SetCycleHeaders(refused);
  EXPECT_EQ(GetError(refused, u"http://127.0.0.1:1/test/dat/1000000001.dat"),
            u"Connection failed: cannot connect to 127.0.0.1:1 (12029)");

  TWinInetClient reset(3);
  SetCycleHeaders(reset);
  const auto start = std::chrono::steady_clock::now();
  const std::string message = U8(GetError(reset, DatUrl("test", "reset")));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // rfind with position 0 looks only at the start of the string, so this means "begins with". The
  // same form is used in the other message checks.
  EXPECT_EQ(message.rfind("Connection failed: ", 0), 0u) << message;
  // WinINet can report a cut connection as aborted (12030), as reset (12031) or as an invalid
  // reply (12152), so all three are accepted.
  EXPECT_TRUE(EndsWith(message, " (12030)") || EndsWith(message, " (12031)") || EndsWith(message, " (12152)"))
      << message;
  // The bound lies below the client's 3 seconds, so a message that came only after waiting out the
  // limit would fail here.
  EXPECT_LT(seconds, 2.5) << "a reset is not a time-out";

  TWinInetClient badAddress(3);
  // Only the beginning is compared, so the message may go on after the address.
  EXPECT_EQ(U8(GetError(badAddress, u"ftp://127.0.0.1/x.dat")).rfind("Invalid address: ftp://127.0.0.1/x.dat", 0), 0u);
}

TEST(WinInetClient, ServerThatNeverAnswersEndsWithinTheTimeout) {
  TWinInetClient client(3);
  SetCycleHeaders(client);
  const auto start = std::chrono::steady_clock::now();
  const std::string message = U8(GetError(client, DatUrl("test", "silent")));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Wide above the 3 seconds on purpose: the check is that the call ends at all, not that it ends
  // on the dot.
  EXPECT_LT(seconds, 20.0) << message;
  // An immediate failure would also meet the upper bound; this lower one shows that the client
  // really waited.
  EXPECT_GE(seconds, 2.0) << "ended before the time-out: " << message;
  // The number after the bracket is left open, because a late 12030 is worded as a time-out just
  // like 12002, as the table in ErrorMessagesOfTheCommonCodes shows.
  EXPECT_EQ(message.rfind("Connection timed out after 3 s (", 0), 0u) << message;
}

TEST(WinInetClient, SlowBodyArrivesWholeWhileEachByteComesInTime) {
  // One byte every half second: slow, but each well within the 3 s bound.
  const std::string dat = "ab\x82\xA0\n";
  PutRaw("test", "slow", dat, 1700000000);
  TWinInetClient client(3);
  SetCycleHeaders(client);
  std::string body;
  client.Get(DatUrl("test", "slow"), body);
  // The two bytes 82 A0 form one character but are sent half a second apart. The comparison is on
  // raw bytes, so a lost or doubled half would show.
  EXPECT_EQ(body, dat);
  EXPECT_NE(client.ResponseLastModified(), 0.0);
}

// Calls the message function directly, without a network, so that codes which are hard to provoke
// can be checked too.
TEST(WinInetClient, ErrorMessagesOfTheCommonCodes) {
  struct TCase {
    DWORD Code;
    // Says whether the time limit had passed when the error came. It decides between the two
    // wordings for 12030, while 12002 is a time-out even with false and 12152 stays a failed
    // connection even with true.
    bool TimedOut;
    // Rows that stop after "Connection failed: " leave the wording open; the length check in the
    // loop then demands that some text follows.
    const char* Prefix;
  };
  const TCase cases[] = {
      {12029, false, "Connection failed: cannot connect to h:80 (12029)"},
      {12002, false, "Connection timed out after 30 s (12002)"},
      {12030, true, "Connection timed out after 30 s (12030)"},
      {12007, false, "Connection failed: cannot resolve the server name of h:80 (12007)"},
      {12030, false, "Connection failed: "},
      {12031, false, "Connection failed: "},
      {12152, false, "Connection failed: "},
      {12152, true, "Connection failed: "},  // a bad reply stays a bad reply, however late
  };
  for (const TCase& c : cases) {
    const std::string message = U8(oriskel::WinInetErrorMessage(c.Code, u"h:80", 30, c.TimedOut));
    SCOPED_TRACE(message);
    EXPECT_EQ(message.rfind(c.Prefix, 0), 0u);
    const std::string code = " (" + std::to_string(c.Code) + ")";
    EXPECT_TRUE(EndsWith(message, code));
    // For 12030 the prefix has 19 characters and the code " (12030)" has 8, so a message of 27
    // would hold no reason at all. It has to be longer.
    EXPECT_GT(message.size(), std::string("Connection failed: ").size() + code.size()) << "a text names the fault";
  }
}

}  // namespace
}  // namespace oriskel_test

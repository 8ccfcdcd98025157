// WinINet against the local board server: ranged requests (Range, 206 and
// 416) and HTTPS with the test authority's
// certificates.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "WinInetTestSupport.h"
#include "Win32Platform.h"

namespace oriskel_test {
namespace {

using oriskel::Exception;
using oriskel::TDownloadLimits;
using oriskel::TWinInetClient;

const std::int64_t kStamp = 1765760400;  // 2025-12-15 01:00:00 UTC

// One client and one fixed start position go through all the steps while the thread on the server
// changes between them, the way a reader comes back for new lines. The range must bring whatever
// stands after that position now, whether or not the thread's date has moved.
TEST(WinInetResume, AsksForTheBytesFromAPlaceAndPassesTheAnswersOfARangedRequest) {
  const std::vector<std::string> lines = {u8"一<><>d<> 一つ目 <>スレ", u8"二<><>d<> 二つ目 <>"};
  PutThread("delta", "100", lines, kStamp);
  TWinInetClient client(5);
  SetCycleHeaders(client);
  std::string whole;
  ClearRequests();
  client.Get(DatUrl("delta", "100"), whole);
  ASSERT_EQ(client.ResponseStatusCode(), 200);
  // Asked for in small letters, so this also shows that the header is found whatever its case. The
  // value is kStamp written as an HTTP date.
  EXPECT_EQ(client.ResponseHeader(u"last-modified"), u"Mon, 15 Dec 2025 01:00:00 GMT");
  ASSERT_FALSE(whole.empty());
  ASSERT_EQ(whole.back(), '\n');
  // The start of the last line.
  const std::size_t first = whole.rfind('\n', whole.size() - 2) + 1;
  const std::string last = whole.substr(first);

  struct TStep {
    const char* What;
    // Run just before the request to bring the server's thread into the step's state. The changes
    // add up, so the steps depend on their order.
    std::function<void()> Change;
    int Status;
    String StatusLine;
    std::string Body;
  };
  // "Grown" adds a third line, "older date" puts the two lines back, and "shrunk" cuts the thread
  // to exactly `first` bytes. The bytes left are then 0 to first - 1, so a range that starts at
  // `first` lies outside the thread and the server answers 416.
  const std::vector<TStep> steps = {
      {"unchanged", [] {}, 206, u"HTTP/1.1 206 Partial Content", last},
      {"grown",
       [] { AppendLines("delta", "100", {u8"三<><>d<> 三つ目 <>"}, kStamp + 60); },
       206, u"HTTP/1.1 206 Partial Content", last + "\x8E\x4F<><>d<> \x8E\x4F\x82\xC2\x96\xDA <>\n"},
      // Restored with an older date: a range has no condition, so the
      // bytes come all the same.
      {"older date", [&] { PutThread("delta", "100", lines, kStamp - 60); }, 206, u"HTTP/1.1 206 Partial Content",
       last},
      {"shrunk", [&] { PutRaw("delta", "100", whole.substr(0, first), kStamp + 120); }, 416,
       u"HTTP/1.1 416 Requested Range Not Satisfiable", ""},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.What);
    step.Change();
    ClearRequests();
    client.SetRangeStart(first);
    std::string body;
    client.Get(DatUrl("delta", "100"), body);
    // A 416 comes back as an answer here and not as an exception, although SetAcceptAnyStatus was
    // not called: with a range set, the client hands that status to its caller.
    EXPECT_EQ(client.ResponseStatusCode(), step.Status);
    EXPECT_EQ(client.ResponseStatusLine(), step.StatusLine);
    EXPECT_EQ(body, step.Body);
    if (step.Status == 206) {
      // The header has the form first-last/total, with the last position counted in. With first 40
      // and a body of 20 bytes it reads "bytes 40-59/60".
      EXPECT_EQ(client.ResponseHeader(u"Content-Range"),
                u"bytes " + oriskel::IntToStr(static_cast<std::int64_t>(first)) + u"-" +
                    oriskel::IntToStr(static_cast<std::int64_t>(first + body.size() - 1)) + u"/" +
                    oriskel::IntToStr(static_cast<std::int64_t>(first + body.size())));
    }
    // On the wire: the four headers and the Range, each once; nothing
    // conditional, from us or from WinINet.
    const std::vector<TRecordedRequest> seen = RecordedRequests();
    ASSERT_EQ(seen.size(), 1u);
    // The range is open at the end, so the reply runs to the end of the thread however much it has
    // grown.
    EXPECT_EQ(seen[0].Values("Range"), std::vector<std::string>{"bytes=" + std::to_string(first) + "-"});
    EXPECT_EQ(seen[0].Values("Accept"), std::vector<std::string>{"*/*"});
    EXPECT_EQ(seen[0].Values("Connection"), std::vector<std::string>{"close"});
    for (const char* conditional : {"If-Modified-Since", "If-None-Match", "If-Range", "If-Unmodified-Since"})
      EXPECT_TRUE(seen[0].Values(conditional).empty()) << conditional;
    EXPECT_EQ(seen[0].Status, step.Status);
  }

  // Plain again: no Range goes out, and a status outside 2xx is an error as
  // before.
  client.SetRangeStart(std::nullopt);
  ClearRequests();
  std::string body;
  client.Get(DatUrl("delta", "100"), body);
  EXPECT_EQ(client.ResponseStatusCode(), 200);
  const std::vector<TRecordedRequest> seen = RecordedRequests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(seen[0].Values("Range").empty());
  // The same client throws for a 404 again, so the earlier ranged requests have not changed how it
  // treats errors.
  EXPECT_EQ(GetError(client, DatUrl("delta", "notfound")), u"HTTP/1.1 404 Not Found");
}

TEST(WinInetResume, TheSizeLimitOfA206CountsTheBytesBeforeIt) {
  // 100 + 1 + 50 + 1 makes 152 bytes. Position 100 is the line feed after the letters a, so the
  // range brings 52 bytes.
  PutRaw("delta", "200", std::string(100, 'a') + "\n" + std::string(50, 'b') + "\n", kStamp);
  TWinInetClient client(5);
  SetCycleHeaders(client);
  client.SetLimits(TDownloadLimits{150, 0});
  client.SetRangeStart(100);  // 52 bytes after 100: 152 in all
  // The 52 bytes received would fit into 150 by themselves; the download is refused only because
  // the 100 bytes before them count too.
  EXPECT_EQ(GetError(client, DatUrl("delta", "200")), oriskel::DownloadTooLargeMessage(150));
  // A total equal to the limit still passes: 100 + 52 is exactly 152. The range start set above is
  // still in force for this request.
  client.SetLimits(TDownloadLimits{152, 0});
  std::string body;
  client.Get(DatUrl("delta", "200"), body);
  EXPECT_EQ(client.ResponseStatusCode(), 206);
  EXPECT_EQ(body, "\n" + std::string(50, 'b') + "\n");
}

String HttpsDatUrl(int port, const std::string& board, const std::string& key) {
  return u"https://127.0.0.1:" + oriskel::IntToStr(port) + U16("/" + board + "/dat/" + key + ".dat");
}

TEST(WinInetHttps, ATrustedCertificateForTheHostDownloads) {
  const int port = BoardTlsPort(TTlsServer::Trusted);
  // Port 0 means that this server was not started, so the test is skipped and not failed.
  if (port == 0) GTEST_SKIP() << "no HTTPS board server (no test authority)";
  PutThread("tls", "1", {u8"名無し<><>d<> 暗号 <>"}, kStamp);
  TWinInetClient client(5);
  SetCycleHeaders(client);
  ClearRequests();
  std::string body;
  client.Get(HttpsDatUrl(port, "tls", "1"), body);
  EXPECT_EQ(client.ResponseStatusLine(), u"HTTP/1.1 200 OK");
  // The thread was stored from UTF-8 text and comes over HTTPS in Shift_JIS, as it does over plain
  // HTTP.
  EXPECT_EQ(body, "\x96\xBC\x96\xB3\x82\xB5<><>d<> \x88\xC3\x8D\x86 <>\n");
  const std::vector<TRecordedRequest> seen = RecordedRequests();
  ASSERT_EQ(seen.size(), 1u);
  // The server's own record confirms that the request arrived over TLS.
  EXPECT_TRUE(seen[0].Tls);
}

// The reason is WinINet's own text for the error where the system has one
// (Wine's is in the user's language), else ours; either way the log line
// names the certificate problem and its number.
TEST(WinInetHttps, CertificateErrorsFailWithTheirReason) {
  struct TCase {
    TTlsServer Server;
    // Holds the space and the brackets as well, so that it can be cut off the message as a plain
    // suffix.
    String Number;
    std::vector<String> Reasons;  // the system's text, or ours
  };
  const std::vector<TCase> cases = {
      {TTlsServer::OtherHost, u" (12038)",
       {u"SSL 証明書の一般名 (ホスト名フィールド) が不適切です", u"SSL certificate common name (host name field) is incorrect",
        u"the server's certificate is for another host name"}},
      {TTlsServer::UntrustedAuthority, u" (12057)",
       {u"SSL 証明書の失効確認に失敗しました", u"SSL certificate revocation check failed",
        u"the server's certificate could not be verified (untrusted authority or revocation unknown)"}},
  };
  for (const TCase& c : cases) {
    const int port = BoardTlsPort(c.Server);
    if (port == 0) GTEST_SKIP() << "no HTTPS board server (no test authority)";
    TWinInetClient client(5);
    SetCycleHeaders(client);
    // Cleared in each round, because the check that nothing was recorded is worth something only
    // if the list starts empty.
    ClearRequests();
    const String message = GetError(client, HttpsDatUrl(port, "tls", "1"));
    SCOPED_TRACE(U8(message));
    const String prefix = u"Connection failed: ";
    // Makes sure that at least one character lies between prefix and number. Without it the length
    // worked out for the reason below could wrap below zero.
    ASSERT_GT(message.size(), prefix.size() + c.Number.size());
    EXPECT_EQ(message.substr(0, prefix.size()), prefix);
    EXPECT_EQ(message.substr(message.size() - c.Number.size()), c.Number);
    // What is left between the two fixed parts: "Connection failed: X (12038)" gives "X", which
    // must match one of the accepted texts exactly.
    const String reason = message.substr(prefix.size(), message.size() - prefix.size() - c.Number.size());
    EXPECT_NE(std::find(c.Reasons.begin(), c.Reasons.end(), reason), c.Reasons.end());
    // The certificate is judged during the handshake, before the request is written, so the
    // address and the headers must not have reached the server.
    EXPECT_TRUE(RecordedRequests().empty()) << "no request may go out over a refused connection";
  }
}

}  // namespace
}  // namespace oriskel_test

// Downloads with their limits and abort on real WinINet, background work on
// the real platform, and a check of the main window run in the background,
// against the local board server.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "UnitMain.h"
#include "ViewTestSupport.h"
#include "Win32Platform.h"

namespace oriskel_test {
namespace {

using oriskel::Exception;
using oriskel::TDownloadLimits;
using oriskel::TFormMain;
using oriskel::TWin32Platform;
using oriskel::TWinInetClient;

constexpr std::size_t kMiB = std::size_t{1} << 20;

// What `client.Get(url)` ends with: the body's size, or the error message.
struct TOutcome {
  bool Ok = false;
  std::size_t Size = 0;
  std::string Message;
};

TOutcome Download(TWinInetClient& client, const String& url) {
  TOutcome out;
  std::string body;
  try {
    client.Get(url, body);
    out.Ok = true;
    out.Size = body.size();
  } catch (const Exception& e) {
    out.Message = U8(e.Message());
  }
  return out;
}

TEST(DownloadLimits, AnswersPastTheSizeLimitStopWithTheirMessage) {
  struct TCase {
    const char* Key;
    bool Ok;
    std::size_t Size;
  };
  // An announced length past the limit, a body that only turns out too long
  // while it is read, and one of exactly the limit.
  const TCase cases[] = {{"big2", false, 0}, {"bignolen2", false, 0}, {"big1", true, kMiB}, {"bignolen1", true, kMiB}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Key);
    TWinInetClient client(10);
    client.SetLimits(TDownloadLimits{kMiB, 0});
    const TOutcome out = Download(client, DatUrl("test", c.Key));
    EXPECT_EQ(out.Ok, c.Ok) << out.Message;
    if (c.Ok) EXPECT_EQ(out.Size, c.Size);
    else EXPECT_EQ(out.Message, "Download stopped: the answer is larger than 1 MiB");
  }
}

TEST(DownloadLimits, ATricklingAnswerEndsAtTheDeadline) {
  // A byte every half second: every wait is short, but the whole never ends in time.
  std::string dat;
  for (int i = 0; i < 20; ++i) dat += "name<>sage<>2026/12/15 ID:x<> body <>\n";
  PutRaw("test", "slow", dat, 1700000000);
  // The second row is a check's second download: 4 s of its 6 were spent
  // before it, and its stop still names the check's bound.
  struct TCase {
    TDownloadLimits Limits;
    const char* Message;
  };
  const TCase cases[] = {{TDownloadLimits{0, 2000, 0}, "Download stopped: no complete answer within 2 s"},
                         {TDownloadLimits{0, 6000, 4000}, "Download stopped: no complete answer within 6 s"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Message);
    TWinInetClient client(10);
    client.SetLimits(c.Limits);
    const auto start = std::chrono::steady_clock::now();
    const TOutcome out = Download(client, DatUrl("test", "slow"));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_FALSE(out.Ok);
    EXPECT_EQ(out.Message, c.Message);
    EXPECT_GE(seconds, (c.Limits.DeadlineMs - c.Limits.SpentMs) / 1000.0);
    EXPECT_LT(seconds, c.Limits.DeadlineMs / 1000.0 + (c.Limits.SpentMs == 0 ? dat.size() * 0.5 : 0))
        << "the time spent before did not count";
  }
}

TEST(DownloadLimits, AnAbortedDownloadEndsAsAbortedWhateverWinInetSaysAfter) {
  // Windows ends the wait when Abort closes the request; Wine's WinINet goes
  // on waiting until its time-out. Either way the download ends as aborted.
  ClearRequests();
  TWinInetClient client(3);
  TOutcome out;
  std::thread downloader([&] { out = Download(client, DatUrl("test", "silent")); });
  const auto asked = [] {
    for (const TRecordedRequest& r : RecordedRequests())
      if (r.Path == "/test/dat/silent.dat") return true;
    return false;
  };
  bool arrived = false;
  for (int i = 0; i < 300 && !(arrived = asked()); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(arrived);
  client.Abort();
  downloader.join();
  EXPECT_FALSE(out.Ok);
  EXPECT_EQ(out.Message, "Download stopped: aborted");

  // An abort before the download makes it fail at once.
  TWinInetClient early(60);
  early.Abort();
  EXPECT_EQ(Download(early, DatUrl("test", "1000000001")).Message, "Download stopped: aborted");
}

TEST(BackgroundWork, WorkRunsOnAnotherThreadAndDoneOnTheCallersThread) {
  TWin32Platform platform;
  const DWORD self = GetCurrentThreadId();
  DWORD workThread = 0, doneThread = 0;
  int order = 0, workAt = 0, doneAt = 0;
  platform.RunInBackground([&] { workThread = GetCurrentThreadId(), workAt = ++order; },
                           [&] { doneThread = GetCurrentThreadId(), doneAt = ++order; });
  ASSERT_TRUE(PumpUntil([&] { return doneAt != 0; }, 30));
  EXPECT_NE(workThread, self);
  EXPECT_NE(workThread, 0u);
  EXPECT_EQ(doneThread, self);
  EXPECT_EQ(workAt, 1);
  EXPECT_EQ(doneAt, 2);
  EXPECT_TRUE(platform.WaitForBackgroundWork(30000));
}

TEST(BackgroundWork, DoneNeverRunsWhenThePlatformWentFirst) {
  std::atomic<bool> release{false};
  bool doneRan = false;
  {
    TWin32Platform platform;
    platform.RunInBackground(
        [&] {
          while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        },
        [&] { doneRan = true; });
    EXPECT_FALSE(platform.WaitForBackgroundWork(0));
    release = true;
    EXPECT_TRUE(platform.WaitForBackgroundWork(30000));
  }
  PumpUntil([] { return false; }, 0.3);  // whatever was posted is delivered by now
  EXPECT_FALSE(doneRan);
}

TEST(BackgroundCheck, AStartedCheckLeavesTheThreadFreeAndLogsTheBlockWhenItEnds) {
  TWin32Platform platform;
  TFormMain form(platform);
  form.Edit1.SetText(U16("http://127.0.0.1:" + std::to_string(BoardPort()) + "/test/read.cgi/test/bigslow4/"));
  form.pop_name1.SetHint(U16(u8"名無し"));
  ASSERT_TRUE(form.StartCheck(false));
  // Four MiB come over about six seconds; meanwhile this thread goes on.
  EXPECT_TRUE(form.Checking());
  EXPECT_EQ(form.MemoResponse.Lines().size(), 2u);
  int pumped = 0;
  ASSERT_TRUE(PumpUntil([&] { return ++pumped, !form.Checking(); }, 90));
  EXPECT_GT(pumped, 3);
  const auto& log = form.MemoResponse.Lines();
  ASSERT_EQ(log.size(), 8u) << U8(log.back());
  EXPECT_EQ(log[1], u"  Check Start...");
  EXPECT_EQ(log[2], u"  HTTP/1.1 200 OK");
  const int lines = form.FItems.Count();
  EXPECT_GT(lines, 50000);
  EXPECT_EQ(U8(log[4]), u8"  新着有! レス1 - " + std::to_string(lines));
  EXPECT_EQ(U8(log[5]), u8"  検索: [名無し] " + std::to_string(lines) + u8"件");
  EXPECT_EQ(log[6], u"  ...End");
  EXPECT_EQ(form.ListBoxDatItems.Count(), lines);
  EXPECT_TRUE(platform.WaitForBackgroundWork(30000));
}

}  // namespace
}  // namespace oriskel_test

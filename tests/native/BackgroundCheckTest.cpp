// Checks started from the window (Enter, the timer) run their download and
// parse in the background: the log block, records and list come out as a
// check done in one go would give them, a second check never overlaps the
// first, and a download past its deadline ends the check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakePlatform.h"
#include "UnitMain.h"

using namespace oriskel;
using oriskel::fakes::TFakePlatform;
using oriskel::fakes::TFakeReply;

namespace {

String U(const std::string& utf8) { return Utf8ToString(utf8); }

// Two responses, of which only the second carries the name the fixture watches for, so a first
// check finds exactly one hit. Only the first line ends with a thread title.
const char* const kTwo =
    "名無しさん<>sage<>2026/12/15(火) 10:00:00.00 ID:AbC<> 一 <>スレ\n"
    "観測者<><>2026/12/15(火) 10:01:00.00 ID:DeF<> 二 <>\n";
// The text of kTwo plus one more response by the watched name. A check that follows one on kTwo
// should therefore find a single new response, number 3.
const char* const kThree =
    "名無しさん<>sage<>2026/12/15(火) 10:00:00.00 ID:AbC<> 一 <>スレ\n"
    "観測者<><>2026/12/15(火) 10:01:00.00 ID:DeF<> 二 <>\n"
    "観測者<><>2026/12/15(火) 10:02:00.00 ID:GhI<> 三 <>\n";

class BackgroundCheckTest : public ::testing::Test {
protected:
  // The clock stands still, so the time line of a log block is known in advance.
  // HoldBackgroundWork keeps started work in platform.Pending until RunPending is called, which
  // lets a test look at the form between the start of a check and its end.
  BackgroundCheckTest() {
    platform.FakeClock.NowValue = EncodeDateTime({2026, 12, 15, 13, 5, 9});
    platform.HoldBackgroundWork = true;
    form.Edit1.SetText(u"http://h/test/read.cgi/b/1/");
    form.pop_name1.SetHint(U("観測者"));
  }
  const std::vector<String>& Log() const { return form.MemoResponse.Lines(); }
  // The index must not exceed the number of lines logged, since the iterator would otherwise run
  // past the end.
  std::vector<String> LogSince(std::size_t from) const {
    return std::vector<String>(Log().begin() + static_cast<std::ptrdiff_t>(from), Log().end());
  }
  // 13 is the virtual key code of Enter.
  void PressEnter() {
    std::uint16_t vk = 13;
    form.Edit1KeyUp(vk);
  }
  // Minimised to the tray, as a timed hit finds the window.
  void MinimiseToTray() {
    // The window is shown first so that the later Visible() test proves that minimising hid it. A
    // failing ASSERT leaves only this helper; the calling test goes on.
    form.Show();
    form.Application.DoMinimize();
    ASSERT_FALSE(form.Visible());
  }

  // Must stay declared before the form: members are built in this order and destroyed in reverse,
  // and the form is constructed on the platform.
  TFakePlatform platform;
  TFormMain form{platform};
  const TDateTime lm1 = EncodeDateTime({2026, 12, 15, 12, 0, 30});
  const TDateTime lm2 = EncodeDateTime({2026, 12, 15, 12, 10, 0});
};

TEST_F(BackgroundCheckTest, TheBlockIsLoggedInTwoStepsAsOneCheckLogsIt) {
  platform.Replies.push_back(TFakeReply::Dat(kTwo, lm1));
  PressEnter();
  EXPECT_TRUE(form.Checking());
  // TimerCheck runs only while a check does. It watches the deadline, separate from TimerMain,
  // which counts down to the next check.
  EXPECT_TRUE(form.TimerCheck.Enabled());
  const std::vector<String> started = {u"2026/12/15 13:05:09", u"  Check Start..."};
  EXPECT_EQ(Log(), started);
  EXPECT_EQ(form.ListBoxDatItems.Count(), 0);
  EXPECT_TRUE(platform.Requests.empty()) << "the download belongs to the background work";

  platform.RunPending();
  ASSERT_EQ(platform.Requests.size(), 1u);
  EXPECT_EQ(platform.Requests[0].Limits.MaxBytes, kCheckLimits.MaxBytes);
  EXPECT_EQ(platform.Requests[0].Limits.DeadlineMs, kCheckLimits.DeadlineMs);
  const std::vector<String> expected = {
      u"2026/12/15 13:05:09", u"  Check Start...", u"  HTTP/1.1 200 OK", u"  LastModified: 2026/12/15 12:00:30",
      U("  新着有! レス1 - 2"), U("  検索: [観測者] 1件"), u"  ...End", u""};
  EXPECT_EQ(Log(), expected);
  EXPECT_FALSE(form.Checking());
  EXPECT_FALSE(form.TimerCheck.Enabled());
  EXPECT_EQ(form.FItems.Count(), 2);
  EXPECT_EQ(form.FItems.Title(), U("スレ"));
  // Both records are listed and the last one, row 1, is selected.
  EXPECT_EQ(form.ListBoxDatItems.Count(), 2);
  EXPECT_EQ(form.ListBoxDatItems.ItemIndex(), 1);
  EXPECT_EQ(platform.ClientsAlive, 0);
  EXPECT_TRUE(platform.Sounds.empty()) << "a check started by hand plays nothing";
}

// The first timer hit starts a check. Enter, a second hit and a direct StartCheck must then all be
// turned away, leaving one piece of pending work and the two opening log lines.
TEST_F(BackgroundCheckTest, NoSecondCheckStartsWhileOneRuns) {
  platform.Replies.push_back(TFakeReply::Dat(kTwo, lm1));
  form.TimerMainTimer();
  PressEnter();
  form.TimerMainTimer();
  EXPECT_FALSE(form.StartCheck(false));
  EXPECT_EQ(platform.Pending.size(), 1u);
  EXPECT_EQ(Log().size(), 2u);
  EXPECT_TRUE(form.TimerMain.Enabled()) << "Enter still restarts the countdown";

  platform.RunPending();
  platform.Replies.push_back(TFakeReply::Dat(kTwo, lm1));
  PressEnter();  // the first one ended: this one starts
  EXPECT_EQ(platform.Pending.size(), 1u);
  platform.RunPending();
  EXPECT_EQ(platform.Requests.size(), 2u);
  EXPECT_EQ(LogSince(8)[3], U("  新着無"));
}

// The sound and the window's return depend on the search result, which exists only after
// RunPending has let the check finish.
TEST_F(BackgroundCheckTest, ATimedHitPlaysAndRestoresOnlyWhenItsCheckEnds) {
  MinimiseToTray();
  platform.Replies.push_back(TFakeReply::Dat(kTwo, lm1));
  form.TimerMainTimer();
  EXPECT_TRUE(platform.Sounds.empty());
  EXPECT_FALSE(form.Visible());
  platform.RunPending();
  ASSERT_EQ(platform.Sounds.size(), 1u);
  EXPECT_EQ(platform.Sounds[0].first, u"wave\\se_c05.wav");
  EXPECT_TRUE(form.Visible());
  EXPECT_FALSE(form.Application.Minimized());

  // Back in the tray, a timed check without a new response by the name stays silent.
  MinimiseToTray();
  // The same body and time stamp as before: the response by the watched name is still there, but
  // it no longer counts as new.
  platform.Replies.push_back(TFakeReply::Dat(kTwo, lm1));
  form.TimerMainTimer();
  platform.RunPending();
  EXPECT_EQ(platform.Sounds.size(), 1u);
  EXPECT_FALSE(form.Visible());
}

TEST_F(BackgroundCheckTest, ADownloadPastItsDeadlineEndsTheCheckAndKeepsTheRecords) {
  platform.Replies.push_back(TFakeReply::Dat(kTwo, lm1));
  PressEnter();
  platform.RunPending();
  ASSERT_EQ(form.FItems.Count(), 2);

  platform.Replies.push_back(TFakeReply::Dat(kThree, lm2));  // would arrive after the deadline
  MinimiseToTray();
  form.TimerMainTimer();
  // The check just started has logged its time and start lines, so two back from the end is the
  // first line of its block.
  const std::size_t mark = Log().size() - 2;
  EXPECT_EQ(form.TimerCheck.Interval(), kCheckLimits.DeadlineMs);
  // Fires the deadline by hand, so the test needs no real wait of 120 seconds.
  form.TimerCheck.DoTimer();
  const std::vector<String> expected = {u"2026/12/15 13:05:09", u"  Check Start...",
                                        u"  Download stopped: no complete answer within 120 s", u"  ...End", u""};
  EXPECT_EQ(LogSince(mark), expected);
  EXPECT_EQ(platform.Aborts, 1);
  EXPECT_FALSE(form.Checking());
  EXPECT_FALSE(form.TimerCheck.Enabled());
  EXPECT_EQ(form.FItems.Count(), 2);
  // The old time stamp has to survive the stopped check. If lm2 were stored here, the later check
  // would take the grown thread for unchanged and miss response 3.
  EXPECT_EQ(form.FLastModified, lm1);
  EXPECT_EQ(form.ListBoxDatItems.Count(), 2);

  // The aborted download's late answer changes nothing and plays nothing.
  platform.RunPending();
  EXPECT_EQ(LogSince(mark), expected);
  EXPECT_EQ(form.FItems.Count(), 2);
  EXPECT_TRUE(platform.Sounds.empty());
  EXPECT_FALSE(form.Visible());

  // The next check takes the thread as it is now.
  platform.Replies.push_back(TFakeReply::Dat(kThree, lm2));
  form.TimerMainTimer();
  platform.RunPending();
  // The stopped block is five lines long, so the next one begins at mark + 5. The range starts at
  // 3 because the two earlier records were kept.
  EXPECT_EQ(LogSince(mark + 5)[4], U("  新着有! レス3 - 3"));
  EXPECT_EQ(form.FItems.Count(), 3);
  EXPECT_EQ(platform.Sounds.size(), 1u);
  EXPECT_EQ(platform.ClientsAlive, 0);
}

// No oversized body is sent. The reply is a failure that carries the size message, and the test
// checks that its text lands in the log where the status line would be and that the earlier
// records stay.
TEST_F(BackgroundCheckTest, AnAnswerPastTheSizeLimitIsLoggedAsAFailedDownload) {
  platform.Replies.push_back(TFakeReply::Dat(kTwo, lm1));
  PressEnter();
  platform.RunPending();
  platform.Replies.push_back(TFakeReply::Failure(DownloadTooLargeMessage(kCheckLimits.MaxBytes)));
  PressEnter();
  platform.RunPending();
  const std::vector<String> tail = {u"  Check Start...", u"  Download stopped: the answer is larger than 32 MiB",
                                    u"  ...End", u""};
  // The last four lines leave out the time line of the block.
  EXPECT_EQ(LogSince(Log().size() - 4), tail);
  EXPECT_EQ(form.FItems.Count(), 2);
  EXPECT_EQ(form.FLastModified, lm1);
}

TEST_F(BackgroundCheckTest, ClosingDuringACheckAbortsItAndStillSavesTheSettings) {
  form.LoadSettings();  // as at the start: only settings that were read are saved
  platform.Replies.push_back(TFakeReply::Dat(kTwo, lm1));
  form.TimerMainTimer();
  form.FormDestroy();
  EXPECT_EQ(platform.Aborts, 1);
  EXPECT_FALSE(form.Checking());
  EXPECT_FALSE(form.TimerCheck.Enabled());
  EXPECT_EQ(platform.MemoryFiles.Writes, 1);
  EXPECT_NE(platform.MemoryFiles.Files[u"C:\\Oriskel\\setting.ini"].find("url=http://h/test/read.cgi/b/1/"),
            std::string::npos);
  const std::size_t lines = Log().size();
  platform.RunPending();  // the dropped check's completion does nothing
  EXPECT_EQ(Log().size(), lines);
  // The reply held two responses, but none of them may reach the records once the form has been
  // torn down.
  EXPECT_EQ(form.FItems.Count(), 0);
}

// The larger unit is used only when it divides evenly: 32 << 20 bytes reads as 32 MiB and 120000
// ms as 120 s, while 1000 bytes and 1500 ms keep the small unit.
TEST(DownloadMessagesTest, SizesAndTimesAreSaidInTheirUnits) {
  const std::pair<std::size_t, const char16_t*> sizes[] = {
      {std::size_t{32} << 20, u"Download stopped: the answer is larger than 32 MiB"},
      {1000, u"Download stopped: the answer is larger than 1000 bytes"},
      {std::size_t{1} << 20, u"Download stopped: the answer is larger than 1 MiB"}};
  for (const auto& [bytes, text] : sizes) EXPECT_EQ(DownloadTooLargeMessage(bytes), text);
  const std::pair<std::uint32_t, const char16_t*> times[] = {
      {120000, u"Download stopped: no complete answer within 120 s"},
      {1500, u"Download stopped: no complete answer within 1500 ms"}};
  for (const auto& [ms, text] : times) EXPECT_EQ(DownloadDeadlineMessage(ms), text);
}

}  // namespace

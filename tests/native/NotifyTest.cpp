// Notifications of a timed check's hit: the tray balloon and its click, and
// the quiet hours that keep a hit silent.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "FakePlatform.h"
#include "QuietHours.h"
#include "UnitMain.h"

using namespace oriskel;
using oriskel::fakes::TFakePlatform;
using oriskel::fakes::TFakeReply;

namespace {

String U(const std::string& utf8) { return Utf8ToString(utf8); }

// Each accepted text becomes two counts of minutes since midnight, so 22:15 - 6:05 gives 22 * 60 +
// 15 = 1335 and 6 * 60 + 5 = 365. The hour may have one digit but the minutes need two, and blanks
// are allowed at the ends and round the hyphen. Full-width digits, a tilde or trailing text make
// the whole range invalid.
TEST(QuietHoursTest, ParsesRangesAndRefusesEverythingElse) {
  const struct {
    const char* Text;
    std::optional<TQuietHours> Hours;
  } cases[] = {
      {"23:00-07:00", TQuietHours{23 * 60, 7 * 60}},
      {"08:30-17:45", TQuietHours{8 * 60 + 30, 17 * 60 + 45}},
      {"0:00-24:00", TQuietHours{0, 24 * 60}},
      {" 22:15 - 6:05 ", TQuietHours{22 * 60 + 15, 6 * 60 + 5}},
      {"12:00-12:00", TQuietHours{12 * 60, 12 * 60}},
      {"", std::nullopt},
      {"23:00", std::nullopt},
      {"23:00-", std::nullopt},
      {"24:00-07:00", std::nullopt},  // 24:00 only ends a range
      {"23:60-07:00", std::nullopt},
      {"23:0-07:00", std::nullopt},
      {"123:00-07:00", std::nullopt},
      {"23:00-07:00x", std::nullopt},
      {"23:00~07:00", std::nullopt},
      {"-1:00-07:00", std::nullopt},
      {"２３:００-07:00", std::nullopt},
      {"23:00-07:00-08:00", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(ParseQuietHours(U(c.Text)), c.Hours);
  }
}

// The start belongs to the range and the end does not: 23:00-07:00 is 1380 to 420, so minute 419
// (6:59) is quiet and 420 (7:00) is not. A start later than the end wraps past midnight, and equal
// ends make an empty range rather than a whole day.
TEST(QuietHoursTest, ARangeMayPassMidnight) {
  const struct {
    const char* Range;
    int Hour, Minute;
    bool Quiet;
  } cases[] = {
      {"23:00-07:00", 23, 0, true},   {"23:00-07:00", 2, 30, true},  {"23:00-07:00", 6, 59, true},
      {"23:00-07:00", 7, 0, false},   {"23:00-07:00", 22, 59, false}, {"23:00-07:00", 12, 0, false},
      {"08:30-17:45", 8, 30, true},   {"08:30-17:45", 17, 44, true}, {"08:30-17:45", 17, 45, false},
      {"08:30-17:45", 0, 0, false},   {"0:00-24:00", 23, 59, true},  {"0:00-24:00", 0, 0, true},
      {"12:00-12:00", 12, 0, false},  {"22:00-0:00", 23, 59, true},  {"22:00-0:00", 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Range) + " at " + std::to_string(c.Hour) + ":" + std::to_string(c.Minute));
    const std::optional<TQuietHours> hours = ParseQuietHours(U(c.Range));
    // The optional is dereferenced on the next line, so an unparsed range has to end the test
    // here.
    ASSERT_TRUE(hours);
    EXPECT_EQ(InQuietHours(*hours, c.Hour * 60 + c.Minute), c.Quiet);
  }
}

// Stands in for the tray icon's native side and counts balloon notifications. The comparison adds
// 1 for the Balloon property and 0 for any other change.
class TBalloonPeer : public TControlPeer {
public:
  int Balloons = 0;
  void PropertyChanged(TControl&, TProp prop) override { Balloons += prop == TProp::Balloon; }
};

// Two responses whose names match neither watched string. The tests put further responses after
// this text, so that the ones already read stay unchanged at the front.
const char* const kThread =
    "名無しさん<>sage<>2026/12/15(火) 10:00:00.00 ID:AbC<> 一 <>スレ\n"
    "名無しさん<><>2026/12/15(火) 10:01:00.00 ID:DeF<> 二 <>\n";

class NotifyTest : public ::testing::Test {
protected:
  // Sets the time to 13:05, watches two names and runs one timed check before each test. Without
  // that first check the two responses of kThread would still be new when a test begins.
  NotifyTest() {
    Now(13, 5);
    form.TrayIcon1.Peer = &tray;
    form.Edit1.SetText(u"http://h/test/read.cgi/b/1/");
    form.pop_name1.SetHint(U("観測者"));
    form.pop_name2.SetHint(U("◆Ori"));
    form.FSoundFile = u"ding.wav";
    // The reply has to be queued before the timer fires, because the check takes its answer from
    // this list.
    platform.Replies.push_back(TFakeReply::Dat(kThread, 1.5));
    form.TimerMain.DoTimer();  // the thread is known: its responses are no longer new
  }
  void Now(int hour, int minute) { platform.FakeClock.NowValue = EncodeDateTime({2026, 12, 15, hour, minute, 9}); }
  // A timed check that finds responses 3 to 5, two of them hits.
  void TimedHit() {
    // The body repeats the known thread and adds three responses, with a modification time one
    // later than the remembered one. Response 4 matches the first name. Response 5 holds both
    // watched strings in its name, so it counts for both slots.
    platform.Replies.push_back(TFakeReply::Dat(
        std::string(kThread) +
            "名無しさん<><>d<> 三 <>\n"
            "観測者<><>d<> 最初の<br> 当たり、 とても長い本文が続きます。"
            "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん"
            "アイウエオカキクケコサシスセソタチツテトナニヌネノ <>\n"
            "観測者◆Ori<><>d<> 次 <>\n",
        form.FLastModified + 1));
    form.TimerMain.DoTimer();
  }

  // The platform is declared before the form, which is built on it: members are constructed in
  // this order and destroyed in reverse, so the platform outlives the form.
  TFakePlatform platform;
  TFormMain form{platform};
  TBalloonPeer tray;
};

TEST_F(NotifyTest, ATimedHitShowsABalloonThatNamesTheFirstHit) {
  form.FBalloon = true;
  TimedHit();
  ASSERT_EQ(tray.Balloons, 1);
  // The title lists the hits by slot, not by response: two responses match the first name and one
  // of them also matches the second, which gives 2 and 1 although only two responses are hits.
  EXPECT_EQ(form.TrayIcon1.BalloonTitle(), U("観測者 2件、◆Ori 1件"));
  const String text = form.TrayIcon1.BalloonText();
  // The number is the response's position in the thread, counted from 1. The <br> and the blank
  // after it come out as a single blank.
  const String start = U("4 : 最初の 当たり、 とても長い本文が続きます。あいうえお");
  EXPECT_EQ(text.substr(0, start.size()), start) << StringToUtf8(text);
  // The prefix "4 : " is 4 characters and the body is cut to 80, ellipsis included, so the whole
  // is 84.
  EXPECT_EQ(text.size(), 4u + 80u) << "the start of the body: 80 characters, the last one an ellipsis";
  EXPECT_EQ(text.back(), u'\u2026');
  EXPECT_EQ(platform.Sounds.size(), 1u) << "the chime is the program's";
}

TEST_F(NotifyTest, NoBalloonWithoutTheSettingNorForACheckByHandNorWithoutAHit) {
  TimedHit();  // balloon=0: the Part's sound only
  EXPECT_EQ(platform.Sounds.size(), 1u);
  EXPECT_EQ(tray.Balloons, 0);

  form.FBalloon = true;
  // The third response carries a watched name, so this check does find a hit. Only the way it was
  // started, the Enter key instead of the timer, keeps the balloon away.
  platform.Replies.push_back(TFakeReply::Dat(std::string(kThread) + "観測者<><>d<> 手 <>\n", 9.5));
  form.Edit1.SetText(u"http://h/test/read.cgi/b/2/");
  std::uint16_t enter = 13;
  form.Edit1KeyUp(enter);
  EXPECT_EQ(form.FItems.Count(), 3);
  EXPECT_EQ(tray.Balloons, 0) << "a check by hand notifies nothing";

  // The matching third response is sent again but is already known. The only new one is the
  // fourth, by "x", so the timed check has no hit to report.
  platform.Replies.push_back(TFakeReply::Dat(std::string(kThread) + "観測者<><>d<> 手 <>\nx<><>d<> y <>\n", 10.5));
  form.TimerMain.DoTimer();
  EXPECT_EQ(form.FItems.Count(), 4);
  EXPECT_EQ(tray.Balloons, 0) << "no hit, no balloon";
}

TEST_F(NotifyTest, AClickOnTheBalloonRestoresTheWindowAndSelectsTheResponse) {
  form.FBalloon = true;
  form.TrayIcon1.DoClick();
  form.Application.DoMinimize();
  // The rest of the test depends on a hidden window, so it stops here if the tray click and the
  // minimise did not hide it.
  ASSERT_FALSE(form.Visible());
  TimedHit();
  // The hit restored the window; the user looks elsewhere and minimises it.
  form.ListBoxDatItems.SetItemIndex(0);
  // Moves the selection to response 1, so that the later jump to response 4 is a change the test
  // can see.
  form.ListBoxDatItemsClick();
  form.Application.DoMinimize();
  ASSERT_FALSE(form.Visible());

  form.TrayIcon1.DoBalloonClick();
  EXPECT_TRUE(form.Visible());
  EXPECT_EQ(form.WindowState(), TWindowState::Normal);
  // List positions count from 0, so position 3 is response 4, the first hit. The header is
  // compared only over its first six characters, the number and the name.
  EXPECT_EQ(form.ListBoxDatItems.ItemIndex(), 3);
  EXPECT_EQ(form.LabelHeader.Caption().substr(0, 6), U("4 ：観測者"));

  // A balloon of another thread selects nothing in this one.
  form.ShowBalloon(u"t", u"x", 1);
  // The balloon above was shown for thread 1 and names position 1. Loading thread 2 afterwards
  // gives a list that also has a position 1, so a click that ignored the thread would select it.
  platform.Replies.push_back(TFakeReply::Dat(kThread, 1.5));
  form.Edit1.SetText(u"http://h/test/read.cgi/b/2/");
  form.TimerMain.DoTimer();
  // Loading the thread selects its last response, position 1, which is also the one the balloon
  // names. The selection is moved to 0 next, since otherwise a wrong jump would go unnoticed.
  ASSERT_EQ(form.ListBoxDatItems.ItemIndex(), 1);
  form.ListBoxDatItems.SetItemIndex(0);
  form.TrayIcon1.DoBalloonClick();
  EXPECT_EQ(form.ListBoxDatItems.ItemIndex(), 0);

  // Without the setting no balloon is shown and a click has nothing new.
  form.FBalloon = false;
  form.ShowBalloon(u"t", u"y", 0);
  // The text is still the "x" of the earlier balloon, so the refused call changed nothing.
  EXPECT_EQ(form.TrayIcon1.BalloonText(), u"x");
  form.FBalloon = true;

  // One that named no response only brings the window back.
  form.ShowBalloon(u"t", u"x", -1);
  form.Application.DoMinimize();
  form.TrayIcon1.DoBalloonClick();
  EXPECT_TRUE(form.Visible());
  EXPECT_EQ(form.ListBoxDatItems.ItemIndex(), 0);
}

TEST_F(NotifyTest, WithinTheQuietHoursAHitIsLoggedAndShownSilently) {
  form.FBalloon = true;
  form.FQuietHours = u"23:00-07:00";
  form.TrayIcon1.DoClick();
  form.Application.DoMinimize();

  Now(2, 30);
  TimedHit();
  EXPECT_TRUE(platform.Sounds.empty());
  EXPECT_FALSE(form.Visible()) << "nothing restored";
  EXPECT_EQ(tray.Balloons, 1);
  const std::vector<String>& log = form.MemoResponse.Lines();
  // Only the last five log lines are searched, so the line has to come from the check just made.
  EXPECT_NE(std::find(log.end() - 5, log.end(), U("  検索: [観測者] 2件")), log.end()) << "the log stays";

  // Outside them the Part's sound and restore.
  Now(7, 0);
  // The end of the range is outside it, so 7:00 is loud again. Five responses are already known,
  // and of the six sent only the last is new and matches.
  platform.Replies.push_back(TFakeReply::Dat(std::string(kThread) + "x<><>d<> 三 <>\nx<><>d<> 4 <>\nx<><>d<> 5 <>\n"
                                                 "観測者<><>d<> 六 <>\n",
                                             form.FLastModified + 1));
  form.TimerMain.DoTimer();
  EXPECT_EQ(platform.Sounds.size(), 1u);
  EXPECT_TRUE(form.Visible());
  // The balloon was shown within the quiet hours too, so this is the second one; the range
  // silences the sound and the restore only.
  EXPECT_EQ(tray.Balloons, 2);

  // A malformed range means no quiet hours.
  form.FQuietHours = u"23:00~07:00";
  Now(2, 30);
  // At 2:30 the range would apply if the tilde were accepted. The seventh response is the new hit,
  // and the second sound shows that no range was in force.
  platform.Replies.push_back(TFakeReply::Dat(std::string(kThread) + "x<><>d<> 三 <>\nx<><>d<> 4 <>\nx<><>d<> 5 <>\n"
                                                 "観測者<><>d<> 六 <>\n観測者<><>d<> 七 <>\n",
                                             form.FLastModified + 1));
  form.TimerMain.DoTimer();
  EXPECT_EQ(platform.Sounds.size(), 2u);
}

}  // namespace

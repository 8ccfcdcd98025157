// The thread's end as the check cycle meets it ("end=1" in [thread]): the
// marker lines of a full, stopped or moved thread, and a dat that falls off
// the board (two 404s, or a redirect into the archive) with its final copy.
// Every case runs once with the setting and once without it, where the log
// is the plain check's.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "FakePlatform.h"
#include "UnitMain.h"

using namespace oriskel;
using oriskel::fakes::Sjis;
using oriskel::fakes::TFakePlatform;
using oriskel::fakes::TFakeReply;
using oriskel::fakes::TFakeRequest;

namespace {

String U(const std::string& utf8) { return Utf8ToString(utf8); }

const String kAddress = u"http://b.example/test/read.cgi/board/1000000001/";
const String kDat = u"http://b.example/board/dat/1000000001.dat";
const String kOyster = u"http://b.example/board/oyster/1000/1000000001.dat";
const String kKako = u"http://kako.b.example/board/kako/1000/10000/1000000001.dat";

std::string Line(int i, const std::string& name = "名無しさん") {
  return name + "<>sage<>2026/12/15(火) 10:00:00.00 ID:Ab" + std::to_string(i) + "<> 本文" + std::to_string(i) +
         " <>" + (i == 1 ? "テストスレ Part12" : "") + "\n";
}

std::string Lines(int from, int to) {
  std::string text;
  for (int i = from; i <= to; ++i) text += Line(i, i == 3 ? "観測者" : "名無しさん");
  return text;
}

TDateTime Stamp(int minute) { return EncodeDateTime({2026, 12, 15, 12, minute, 30}); }
String StampLog(int minute) { return u"  LastModified: 2026/12/15 12:" + U((minute < 10 ? "0" : "") + std::to_string(minute)) + u":30"; }

TFakeReply Answer(int code, const char* reason, const String& location = String()) {
  TFakeReply r;
  r.StatusCode = code;
  r.StatusLine = u"HTTP/1.1 " + IntToStr(code) + u" " + U(reason);
  if (!location.empty()) r.Headers.emplace_back(u"Location", location);
  r.Body = "<html>" + std::string(reason) + "</html>";
  return r;
}

// Addresses and what they answer now; any other address cannot be reached.
struct TSite {
  std::map<String, TFakeReply> Routes;
  std::vector<String> Asked;
  TFakeReply Serve(const TFakeRequest& request) {
    Asked.push_back(request.Url);
    const auto it = Routes.find(request.Url);
    if (it == Routes.end()) return TFakeReply::Failure(u"Connection failed: cannot connect to " + request.Url);
    return it->second;
  }
  void Dat(const String& url, const std::string& utf8, int minute) { Routes[url] = TFakeReply::Dat(utf8, Stamp(minute)); }
};

// A form that counts the ends it was told of.
class TEndForm : public TFormMain {
public:
  using TFormMain::TFormMain;
  std::vector<String> Ends;
  void ThreadEnded(const String& reason) override {
    Ends.push_back(reason);
    TFormMain::ThreadEnded(reason);
  }
};

struct TWatch {
  explicit TWatch(bool detect, const std::vector<std::string>& names = {"観測者"}) {
    platform.FakeClock.NowValue = EncodeDateTime({2026, 12, 15, 13, 5, 9});
    platform.Server = [this](const TFakeRequest& r) { return Site.Serve(r); };
    form.Edit1.SetText(kAddress);
    form.FDetectEnd = detect;
    for (std::size_t k = 0; k < names.size(); ++k) form.NameSlots()[k]->SetHint(U(names[k]));
  }
  // The lines of the latest check between "  Check Start..." and "  ...End".
  std::vector<String> Block() const {
    const auto& lines = form.MemoResponse.Lines();
    std::size_t start = lines.size();
    while (start > 0 && lines[start - 1] != u"  Check Start...") --start;
    std::vector<String> block;
    for (std::size_t i = start; i < lines.size() && lines[i] != u"  ...End"; ++i) block.push_back(lines[i]);
    return block;
  }
  // A timed check: true when it asked the board for anything.
  bool Tick() {
    const std::size_t before = Site.Asked.size();
    form.TimerMainTimer();
    return Site.Asked.size() != before;
  }
  // Enter in the address box.
  void Enter() {
    std::uint16_t key = 13;
    form.Edit1KeyUp(key);
  }
  TSite Site;
  TFakePlatform platform;
  TEndForm form{platform};
};

std::vector<String> Strings(const std::vector<std::string>& utf8) {
  std::vector<String> out;
  for (const std::string& s : utf8) out.push_back(U(s));
  return out;
}

// A full, a stopped and a moved thread: the last line ends it, and a watched
// name in it is no hit.
struct TMarkerCase {
  const char* Name;
  std::string Watched;
  std::string Marker;
  const char* Reason;
};

TEST(WatchEndTest, AMarkerLineEndsTheThreadAndIsNoHit) {
  const std::vector<TMarkerCase> cases = {
      {"full", "1001", "1001<><>Over 1000 Thread<> このスレッドは１０００を超えました。 <>\n", "1000超"},
      {"full, full-width name", "１００１", "１００１<><>Over 1000 Thread<> このスレッドは１０００を超えました。 <>\n",
       "1000超"},
      {"stopped", "停止", "停止しました。。。<>停止<>停止<> 真・スレッドストッパー。。。(￣ー￣)ﾆﾔﾘｯ <>\n", "停止"},
      {"stopped by its title", "停止", "停止<><>停止<> 停止しました <>停止したよ。\n", "停止"},
      {"moved", "移転", "移転しました。<><>移転<> このスレッドは移転しました。 <>移転\n", "移転"},
  };
  for (const TMarkerCase& c : cases) {
    for (bool detect : {true, false}) {
      SCOPED_TRACE(std::string(c.Name) + (detect ? ", end=1" : ", end=0"));
      TWatch w(detect, {c.Watched, "観測者"});
      w.Site.Dat(kDat, Lines(1, 2), 1);
      w.Tick();
      w.Site.Dat(kDat, Lines(1, 3) + c.Marker, 2);
      w.Tick();
      std::vector<String> expected = {u"  HTTP/1.1 200 OK", StampLog(2), U("  新着有! レス3 - 4"),
                                      U("  検索: [" + c.Watched + "] " + (detect ? "0" : "1") + "件"),
                                      U("  検索: [観測者] 1件")};
      if (detect) expected.push_back(U("  スレッド終了: " + std::string(c.Reason)));
      EXPECT_EQ(w.Block(), expected);
      // The marker stays a record in the list.
      EXPECT_EQ(w.form.FItems.Count(), 4);
      EXPECT_EQ(w.form.ListBoxDatItems.Count(), 4);
      // Response 3's name is a hit either way: the chime sounds.
      EXPECT_EQ(w.platform.Sounds.size(), 1u);
      EXPECT_EQ(w.form.ThreadHasEnded(), detect);
      EXPECT_EQ(w.form.Ends, detect ? Strings({std::string(c.Reason)}) : std::vector<String>());
      EXPECT_EQ(w.form.TrayIcon1.Hint(), detect ? U("Oriskel - スレッド終了: " + std::string(c.Reason)) : U("Oriskel"));
      // No timed request for an ended thread.
      EXPECT_EQ(w.Tick(), !detect);
    }
  }
}

TEST(WatchEndTest, AMarkerAloneIsNoHitAndPlaysNothing) {
  TWatch w(true, {"1001"});
  w.Site.Dat(kDat, Lines(1, 2), 1);
  w.Tick();
  w.Site.Dat(kDat, Lines(1, 2) + "1001<><>Over 1000 Thread<> full <>\n", 2);
  w.Tick();
  EXPECT_TRUE(w.platform.Sounds.empty());
  EXPECT_EQ(w.form.pop_name1.Tag(), 0);
}

TEST(WatchEndTest, AnEndedThreadIsCheckedByHandAndLogsItsEndAgain) {
  TWatch w(true);
  w.Site.Dat(kDat, Lines(1, 2) + "1001<><>Over 1000 Thread<> full <>\n", 1);
  w.Enter();
  ASSERT_EQ(w.form.Ends, Strings({"1000超"}));
  EXPECT_FALSE(w.Tick());
  EXPECT_FALSE(w.Tick());
  w.Enter();
  EXPECT_EQ(w.Site.Asked.size(), 2u);
  EXPECT_EQ(w.Block(), Strings({"  HTTP/1.1 200 OK", "  新着無", "  スレッド終了: 1000超"}));
  EXPECT_EQ(w.form.Ends.size(), 1u);  // told once
  // A new address starts afresh.
  const String other = u"http://b.example/board/dat/1000000002.dat";
  w.Site.Dat(other, Lines(1, 2), 3);
  w.form.Edit1.SetText(u"http://b.example/test/read.cgi/board/1000000002/");
  EXPECT_TRUE(w.Tick());
  EXPECT_FALSE(w.form.ThreadHasEnded());
  EXPECT_EQ(w.form.TrayIcon1.Hint(), u"Oriskel");
  EXPECT_EQ(w.Block().back(), U("  検索: [観測者] 0件"));
  EXPECT_TRUE(w.Tick());
  // Nothing of the end is kept: a new window on the same settings checks the
  // ended thread again.
  w.form.Edit1.SetText(kAddress);
  w.Enter();
  EXPECT_TRUE(w.form.ThreadHasEnded());
  w.form.SaveSettings();
  TEndForm again(w.platform);
  again.LoadSettings();
  again.FDetectEnd = true;
  EXPECT_FALSE(again.ThreadHasEnded());
  const std::size_t asked = w.Site.Asked.size();
  again.TimerMainTimer();
  EXPECT_EQ(w.Site.Asked.size(), asked + 1);
}

TEST(WatchEndTest, AThreadThatAnswersAsLiveAgainIsWatchedAgain) {
  TWatch w(true);
  w.Site.Dat(kDat, Lines(1, 2) + "停止しました。。。<>停止<>停止<> x <>\n", 1);
  w.Enter();
  ASSERT_TRUE(w.form.ThreadHasEnded());
  w.Site.Dat(kDat, Lines(1, 3), 2);  // the stopper removed
  w.Enter();
  EXPECT_FALSE(w.form.ThreadHasEnded());
  EXPECT_EQ(w.form.TrayIcon1.Hint(), u"Oriskel");
  EXPECT_TRUE(w.Tick());
}

TEST(WatchEndTest, NextThreadSettingsTurnEndDetectionOn) {
  for (int next : {0, 1, 2}) {
    SCOPED_TRACE(next);
    TWatch w(false);
    w.form.FNextThread = next;
    w.Site.Dat(kDat, Lines(1, 2) + "1001<><>Over 1000 Thread<> full <>\n", 1);
    w.Enter();
    EXPECT_EQ(w.form.ThreadHasEnded(), next != 0);
  }
}

// A dat that falls off the board: the answers of successive checks.
struct TFallCase {
  const char* Name;
  // Before the check: set the answers of the board.
  std::vector<std::function<void(TSite&)>> Steps;
  // The log block of the last check with end=1, and with end=0.
  std::vector<std::string> Detected, Plain;
  // Addresses the last check asked with end=1.
  std::vector<String> LastAsked;
  bool Ends;
  std::size_t Sounds;  // with end=1
};

void Live(TSite& s) { s.Dat(kDat, Lines(1, 2), 1); }
void Gone(TSite& s) { s.Routes[kDat] = Answer(404, "Not Found"); }
void OysterCopy(TSite& s) { s.Dat(kOyster, Lines(1, 3), 2); }

TEST(WatchEndTest, AFallenThreadIsFoundAndItsFinalCopyReadOnce) {
  const std::vector<TFallCase> cases = {
      {"one 404, then 200: no end",
       {Live, Gone, [](TSite& s) { s.Dat(kDat, Lines(1, 3), 2); }},
       {"  HTTP/1.1 200 OK", "  LastModified: 2026/12/15 12:02:30", "  新着有! レス3 - 3", "  検索: [観測者] 1件"},
       {"  HTTP/1.1 200 OK", "  LastModified: 2026/12/15 12:02:30", "  新着有! レス3 - 3", "  検索: [観測者] 1件"},
       {kDat},
       false,
       1},
      {"one 404: no oyster request", {Live, Gone}, {"  HTTP/1.1 404 Not Found"}, {"  HTTP/1.1 404 Not Found"}, {kDat},
       false, 0},
      {"two 404s: the oyster copy holds one more watched response",
       {Live, Gone, [](TSite& s) { OysterCopy(s); }},
       {"  HTTP/1.1 404 Not Found", "  HTTP/1.1 200 OK", "  LastModified: 2026/12/15 12:02:30", "  新着有! レス3 - 3",
        "  検索: [観測者] 1件", "  スレッド終了: dat落ち"},
       {"  HTTP/1.1 404 Not Found"},
       {kDat, kOyster},
       true,
       1},
      {"two 404s, the oyster copy unchanged",
       {Live, Gone, [](TSite& s) { s.Dat(kOyster, Lines(1, 2), 1); }},
       {"  HTTP/1.1 404 Not Found", "  HTTP/1.1 200 OK", "  新着無", "  スレッド終了: dat落ち"},
       {"  HTTP/1.1 404 Not Found"},
       {kDat, kOyster},
       true,
       0},
      {"two 404s, no oyster copy",
       {Live, Gone, [](TSite& s) { s.Routes[kOyster] = Answer(404, "Not Found"); }},
       {"  HTTP/1.1 404 Not Found", "  HTTP/1.1 404 Not Found", "  スレッド終了: dat落ち"},
       {"  HTTP/1.1 404 Not Found"},
       {kDat, kOyster},
       true,
       0},
      {"two 404s, the oyster host unreachable",
       {Live, Gone, [](TSite&) {}},
       {"  HTTP/1.1 404 Not Found", "  Connection failed: cannot connect to " + StringToUtf8(kOyster),
        "  スレッド終了: dat落ち"},
       {"  HTTP/1.1 404 Not Found"},
       {kDat, kOyster},
       true,
       0},
      {"two 404s without an answer before: no end",
       {Gone, [](TSite& s) { OysterCopy(s); }},
       {"  HTTP/1.1 404 Not Found"},
       {"  HTTP/1.1 404 Not Found"},
       {kDat},
       false,
       0},
      {"404, failed connection, 404: not in a row",
       {Live, Gone, [](TSite& s) { s.Routes.erase(kDat); }, [](TSite& s) { Gone(s), OysterCopy(s); }},
       {"  HTTP/1.1 404 Not Found"},
       {"  HTTP/1.1 404 Not Found"},
       {kDat},
       false,
       0},
      {"a redirect into oyster",
       {Live, [](TSite& s) { s.Routes[kDat] = Answer(301, "Moved Permanently", kOyster), OysterCopy(s); }},
       {"  HTTP/1.1 301 Moved Permanently", "  HTTP/1.1 200 OK", "  LastModified: 2026/12/15 12:02:30",
        "  新着有! レス3 - 3", "  検索: [観測者] 1件", "  スレッド終了: dat落ち"},
       {"  HTTP/1.1 301 Moved Permanently"},
       {kDat, kOyster},
       true,
       1},
      {"a relative redirect into oyster",
       {Live,
        [](TSite& s) {
          s.Routes[kDat] = Answer(302, "Found", u"/board/oyster/1000/1000000001.dat");
          OysterCopy(s);
        }},
       {"  HTTP/1.1 302 Found", "  HTTP/1.1 200 OK", "  LastModified: 2026/12/15 12:02:30", "  新着有! レス3 - 3",
        "  検索: [観測者] 1件", "  スレッド終了: dat落ち"},
       {"  HTTP/1.1 302 Found"},
       {kDat, kOyster},
       true,
       1},
      {"a redirect to an archive host",
       {Live,
        [](TSite& s) {
          s.Routes[kDat] = Answer(301, "Moved Permanently", kKako);
          s.Dat(kKako, Lines(1, 3), 2);
        }},
       {"  HTTP/1.1 301 Moved Permanently", "  HTTP/1.1 200 OK", "  LastModified: 2026/12/15 12:02:30",
        "  新着有! レス3 - 3", "  検索: [観測者] 1件", "  スレッド終了: dat落ち"},
       {"  HTTP/1.1 301 Moved Permanently"},
       {kDat, kKako},
       true,
       1},
      {"a redirect to an archive on the first check",
       {[](TSite& s) {
         s.Routes[kDat] = Answer(301, "Moved Permanently", kKako);
         s.Dat(kKako, Lines(1, 3), 2);
       }},
       {"  HTTP/1.1 301 Moved Permanently", "  HTTP/1.1 200 OK", "  LastModified: 2026/12/15 12:02:30",
        "  新着有! レス1 - 3", "  検索: [観測者] 1件", "  スレッド終了: dat落ち"},
       {"  HTTP/1.1 301 Moved Permanently"},
       {kDat, kKako},
       true,
       1},
  };
  for (const TFallCase& c : cases) {
    for (bool detect : {true, false}) {
      SCOPED_TRACE(std::string(c.Name) + (detect ? ", end=1" : ", end=0"));
      TWatch w(detect);
      for (const auto& step : c.Steps) {
        step(w.Site);
        w.platform.Sounds.clear();
        w.Site.Asked.clear();
        w.Tick();
      }
      EXPECT_EQ(w.Block(), Strings(detect ? c.Detected : c.Plain));
      if (!detect) {
        EXPECT_EQ(w.Site.Asked, std::vector<String>{kDat});
        EXPECT_FALSE(w.form.ThreadHasEnded());
        continue;
      }
      EXPECT_EQ(w.Site.Asked, c.LastAsked);
      EXPECT_EQ(w.platform.Sounds.size(), c.Sounds);
      EXPECT_EQ(w.form.ThreadHasEnded(), c.Ends);
      if (!c.Ends) continue;
      EXPECT_EQ(w.form.Ends, Strings({"dat落ち"}));
      // No timed request after the end; by hand the dat is asked again, the
      // final copy not.
      EXPECT_FALSE(w.Tick());
      w.Site.Asked.clear();
      w.Enter();
      EXPECT_EQ(w.Site.Asked, std::vector<String>{kDat});
      EXPECT_EQ(w.Block().back(), U("  スレッド終了: dat落ち"));
      EXPECT_EQ(w.form.Ends.size(), 1u);
    }
  }
}

// The final copy is a whole download with the check's headers and bounds.
TEST(WatchEndTest, TheFinalCopyIsAWholeDownloadWithTheChecksBounds) {
  TWatch w(true);
  w.form.FDeltaDownloads = true;
  Live(w.Site);
  w.Tick();
  w.Tick();  // with a kept copy: a delta request
  ASSERT_TRUE(w.platform.Requests.back().RangeStart);
  Gone(w.Site);
  w.Tick();
  OysterCopy(w.Site);
  w.Tick();
  ASSERT_TRUE(w.form.ThreadHasEnded());
  const TFakeRequest& copy = w.platform.Requests.back();
  EXPECT_EQ(copy.Url, kOyster);
  EXPECT_FALSE(copy.RangeStart);
  EXPECT_EQ(copy.Headers, w.platform.Requests.front().Headers);
  EXPECT_EQ(copy.Limits.MaxBytes, kCheckLimits.MaxBytes);
  EXPECT_EQ(copy.Limits.DeadlineMs, kCheckLimits.DeadlineMs);
  // The copy of the dat is not kept for the archive's address.
  EXPECT_FALSE(w.form.FDatCopy);
}

// With the setting off, every answer is taken as the plain check takes it:
// the client throws what is not a success.
TEST(WatchEndTest, WithTheSettingOffEveryAnswerIsThePlainChecks) {
  TWatch w(false);
  Live(w.Site);
  w.Tick();
  Gone(w.Site);
  w.Tick();
  w.Tick();
  for (const TFakeRequest& r : w.platform.Requests) EXPECT_FALSE(r.AcceptAnyStatus);
}

}  // namespace

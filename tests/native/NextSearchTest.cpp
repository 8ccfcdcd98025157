// The search of an ended thread's next thread as the window runs it
// ("[thread] next=1|2"): subject.txt downloaded off the window's thread
// once the end's check has ended, the candidates logged, with next=2 the
// best one's dat downloaded once and the watch moved there; searched again
// at each tick for up to 60 minutes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "FakePlatform.h"
#include "UnitMain.h"

using namespace oriskel;
using oriskel::fakes::TFakePlatform;
using oriskel::fakes::TFakeReply;
using oriskel::fakes::TFakeRequest;

namespace {

String U(const std::string& utf8) { return Utf8ToString(utf8); }

// The page, the dat and the list of one board. The form works out the other two from the page
// typed into Edit1, and TSite matches whole strings, so these must agree to the letter with what
// it builds.
const String kPage = u"http://b.example/test/read.cgi/board/1700000000/";
const String kDat = u"http://b.example/board/dat/1700000000.dat";
const String kSubject = u"http://b.example/board/subject.txt";
String PageOf(const char* key) { return u"http://b.example/test/read.cgi/board/" + U(key) + u"/"; }
String DatOf(const char* key) { return u"http://b.example/board/dat/" + U(key) + u".dat"; }

// One dat line: name, mail, date with ID, body and title, parted by "<>". Only response 1 carries
// the title, and an empty body becomes 本文 with the response's number, so bodies differ from line
// to line.
std::string Line(int i, const std::string& name = "名無しさん", const std::string& body = "") {
  return name + "<>sage<>2023/11/15(水) 10:00:00.00 ID:Ab" + std::to_string(i) + "<> " +
         (body.empty() ? "本文" + std::to_string(i) : body) + " <>" + (i == 1 ? "オリスケル観測スレ Part12" : "") + "\n";
}
// The tests' ended threads hold only a few responses, so it is this closing line, not their count,
// that gets them logged as 1000超.
const std::string kFull = "1001<><>Over 1000 Thread<> このスレッドは１０００を超えました。 <>\n";

// The ended thread: three responses, the last linking `linked` when given,
// then the full thread's last line.
std::string Ended(const std::string& linked = "") {
  return Line(1) + Line(2) + Line(3, "名無しさん", linked.empty() ? "三" : "次スレ " + linked) + kFull;
}

// A live thread of `n` responses titled `title`, response 2 by 観測者.
std::string Live(const std::string& title, int n = 2) {
  // The name on response 2 is the one SetUp puts into the first name slot, so a check of a live
  // thread counts one hit while the ended thread counts none.
  std::string text;
  for (int i = 1; i <= n; ++i)
    text += (i == 2 ? "観測者" : "名無しさん") + std::string("<>sage<>2023/11/15(水) 11:00:00.00 ID:Cd") +
            std::to_string(i) + "<> 新" + std::to_string(i) + " <>" + (i == 1 ? title : "") + "\n";
  return text;
}

// The board's list: the ended thread among decoys of every kind, and the
// real next thread when `next` is given.
std::string Board(const std::string& next = "") {
  // With nothing added, no line here may become a candidate: a search of the bare list logs its
  // status line and no more. Each line is a dat's file name, "<>", the title and the response
  // count in brackets.
  std::string s =
      "1600000000.dat<>オリスケル観測スレ Part13 (300)\n"  // older, with a higher number
      "1700000000.dat<>オリスケル観測スレ Part12 (1001)\n"  // the ended thread
      "1700040000.dat<>オリスケル観測スレ Part14 (1000)\n"  // full
      "1700070000.dat<>雑談総合スレ 8 (999)\n"              // unrelated, many responses
      "1700070500.dat<>壊れた行\n"                          // broken
      "1700080000.dat<>今日の天気 (40)\n"
      "1700090000.dat<>自作PC相談室 (5)\n";
  if (!next.empty()) s += next;
  return s;
}

// The log as text, for failure messages.
std::string Text(const std::vector<String>& lines) {
  std::string text;
  for (const String& l : lines) text += StringToUtf8(l) + "\n";
  return text;
}

// The Last-Modified text goes out exactly as given. Tests that don't look at it pass a plain "x";
// the repeated search must send the same text back.
TFakeReply Subject(const std::string& utf8, const char* lastModified) {
  TFakeReply r;
  r.Body = fakes::Sjis(utf8);
  r.Headers.emplace_back(u"Last-Modified", U(lastModified));
  return r;
}

TFakeReply NotModified() {
  TFakeReply r;
  r.StatusCode = 304;
  r.StatusLine = u"HTTP/1.1 304 Not Modified";
  return r;
}

TDateTime At(int hour, int minute) { return EncodeDateTime({2023, 11, 15, hour, minute, 0}); }

// Addresses and what they answer now; any other cannot be reached.
struct TSite {
  // Looked up at the moment of each request, so a test can change or erase an answer between two
  // ticks.
  std::map<String, TFakeReply> Routes;
  std::vector<TFakeRequest> Asked;
  TFakeReply Serve(const TFakeRequest& request) {
    // Recorded before the lookup, so requests that fail are counted as well.
    Asked.push_back(request);
    const auto it = Routes.find(request.Url);
    if (it == Routes.end()) return TFakeReply::Failure(u"Connection failed: cannot connect to " + request.Url);
    return it->second;
  }
  void Dat(const String& url, const std::string& utf8, int minute) {
    Routes[url] = TFakeReply::Dat(utf8, At(12, minute));
  }
  int Count(const String& url) const {
    int n = 0;
    for (const auto& r : Asked) n += r.Url == url;
    return n;
  }
};

struct NextSearchTest : ::testing::Test {
  void SetUp() override {
    // Log blocks are stamped with this clock, and the search's 60 minutes are measured on it. It
    // moves only when a test sets it.
    platform.FakeClock.NowValue = At(13, 0);  // the fake's zone is UTC: 1700053200
    platform.Server = [this](const TFakeRequest& r) { return Site.Serve(r); };
    form.Edit1.SetText(kPage);
    form.NameSlots()[0]->SetHint(U("観測者"));
  }
  // The lines logged from `from` on.
  std::vector<String> LogFrom(std::size_t from) const {
    const auto& lines = form.MemoResponse.Lines();
    // A start beyond the end is cut to the log's size, which gives an empty result instead of an
    // invalid range.
    return std::vector<String>(lines.begin() + static_cast<std::ptrdiff_t>(std::min(from, lines.size())), lines.end());
  }
  std::size_t LogSize() const { return form.MemoResponse.Lines().size(); }
  // The thread ends at a timed check; returns where the log was before it.
  std::size_t EndThread(const std::string& linked = "") {
    Site.Dat(kDat, Ended(linked), 1);
    // Taken before the tick because, unless background work is held, the check, the search and
    // even the move to the next thread all finish inside the timer call. With HoldBackgroundWork
    // set they wait for RunPending instead.
    const std::size_t before = LogSize();
    form.TimerMainTimer();
    return before;
  }
  void Enter() {
    std::uint16_t key = 13;
    form.Edit1KeyUp(key);
  }
  // The stamp is fixed at SetUp's 13:00, so this fits only searches made before a test moves the
  // clock. Later ones spell out their lines.
  std::vector<String> SearchBlock(const std::vector<std::string>& lines) const {
    std::vector<String> block{u"2023/11/15 13:00:00", u"  次スレ検索: " + kSubject};
    for (const std::string& l : lines) block.push_back(U(l));
    block.push_back(u"  ...End");
    block.push_back(u"");
    return block;
  }

  // The order matters: the platform's server calls into Site and the form is built on the
  // platform. Members are destroyed in reverse, so the form goes first and Site last.
  TSite Site;
  TFakePlatform platform;
  TFormMain form{platform};
};

// The log line of one candidate: title, score in brackets, then the address of its page, not of
// its dat.
std::string Candidate(const char* title, int score, const char* key) {
  return "  次スレ候補: " + std::string(title) + " (" + std::to_string(score) + ") " + StringToUtf8(PageOf(key));
}

TEST_F(NextSearchTest, NextOneLogsTheRealNextThreadAmongTheDecoysAndStops) {
  form.FNextThread = 1;
  // Two threads are titled Part13, one in full-width letters. They count as the same title, and
  // only the one with the lower key gets a candidate line.
  Site.Routes[kSubject] = Subject(Board("1700050000.dat<>オリスケル観測スレ Part13 (12)\n"
                                        "1700060000.dat<>オリスケル観測スレ　Ｐａｒｔ１３ (3)\n"),  // a later duplicate
                                  "Wed, 15 Nov 2023 12:59:00 GMT");
  const std::size_t before = EndThread();
  // The block of a check that finds the end is nine lines long. Other tests skip it with begin() +
  // 9 to reach the search's block.
  const std::vector<String> check = {u"2023/11/15 13:00:00", u"  Check Start...", u"  HTTP/1.1 200 OK",
                                     u"  LastModified: 2023/11/15 12:01:00", U("  新着有! レス1 - 4"),
                                     U("  検索: [観測者] 0件"), U("  スレッド終了: 1000超"), u"  ...End", u""};
  std::vector<String> expected = check;
  for (const String& l : SearchBlock({"  HTTP/1.1 200 OK", Candidate("オリスケル観測スレ Part13", 10, "1700050000")}))
    expected.push_back(l);
  EXPECT_EQ(LogFrom(before), expected);
  EXPECT_FALSE(form.NextSearching());

  // The subject request: the check's four headers, 4 MiB, the deadline.
  ASSERT_EQ(Site.Count(kSubject), 1);
  // Being the last request also shows that next=1 downloads no candidate's dat; it only logs.
  const TFakeRequest& r = Site.Asked.back();
  EXPECT_EQ(r.Url, kSubject);
  // The whole list is compared, so a first search must not send If-Modified-Since.
  EXPECT_EQ(r.Headers, (std::vector<std::pair<String, String>>{{u"User-Agent", u"Monazilla/1.00 (Oriskel/test)"},
                                                                {u"Accept-Language", u"ja"},
                                                                {u"Accept", u"*/*"},
                                                                {u"Connection", u"close"}}));
  EXPECT_EQ(r.Limits.MaxBytes, std::size_t{4} << 20);
  EXPECT_EQ(r.Limits.DeadlineMs, kCheckLimits.DeadlineMs);

  // Found: the ticks that follow ask for nothing.
  const std::size_t asked = Site.Asked.size();
  form.TimerMainTimer();
  EXPECT_EQ(Site.Asked.size(), asked);
  EXPECT_EQ(form.Edit1.Text(), kPage);
}

TEST_F(NextSearchTest, TheSearchRunsOffTheWindowsThreadAfterTheEndsCheck) {
  form.FNextThread = 1;
  platform.HoldBackgroundWork = true;
  Site.Routes[kSubject] = Subject(Board("1700050000.dat<>オリスケル観測スレ Part13 (12)\n"), "x");
  EndThread();
  // Each call runs one piece of held work, oldest first. The end of the check is what queues the
  // search, so subject.txt is still unasked after this one.
  platform.RunPending();  // the check
  EXPECT_EQ(Site.Count(kSubject), 0);
  EXPECT_TRUE(form.NextSearchRunning());
  EXPECT_EQ(form.MemoResponse.Lines().back(), u"") << "the check's block is complete";
  platform.RunPending();  // the search
  EXPECT_EQ(Site.Count(kSubject), 1);
  EXPECT_FALSE(form.NextSearchRunning());
  // A search block ends with its candidates, "...End" and an empty line, so the third line from
  // the end is the last candidate.
  EXPECT_EQ(LogFrom(LogSize() - 3)[0], U(Candidate("オリスケル観測スレ Part13", 10, "1700050000")));
}

TEST_F(NextSearchTest, NextTwoVerifiesTheBestAndMovesThereAsATimedCheck) {
  form.FNextThread = 2;
  Site.Routes[kSubject] = Subject(Board("1700050000.dat<>オリスケル観測スレ Part13 (2)\n"), "x");
  Site.Dat(DatOf("1700050000"), Live("オリスケル観測スレ Part13"), 5);
  // Shown and then minimized, so that being visible at the end can only come from the next
  // thread's hit.
  form.Show();
  form.Application.DoMinimize();
  const std::size_t before = EndThread();
  std::vector<String> log = LogFrom(before);
  const std::vector<String> search =
      SearchBlock({"  HTTP/1.1 200 OK", Candidate("オリスケル観測スレ Part13", 10, "1700050000"),
                   "  次スレへ移動: " + StringToUtf8(PageOf("1700050000"))});
  const std::vector<String> next = {u"2023/11/15 13:00:00",
                                    u"  Check Start...",
                                    u"  HTTP/1.1 200 OK",
                                    u"  LastModified: 2023/11/15 12:05:00",
                                    U("  新着有! レス1 - 2"),
                                    U("  検索: [観測者] 1件"),
                                    u"  ...End",
                                    u""};
  // Three blocks in a row: 9 lines for the ended thread's check, 7 for the search and 8 for the
  // next thread's first check, 24 in all. The sizes are asserted first because the slices below
  // rely on them.
  ASSERT_EQ(log.size(), 9 + search.size() + next.size());
  EXPECT_EQ(std::vector<String>(log.begin() + 9, log.begin() + 9 + static_cast<std::ptrdiff_t>(search.size())), search);
  EXPECT_EQ(std::vector<String>(log.end() - static_cast<std::ptrdiff_t>(next.size()), log.end()), next);
  EXPECT_EQ(form.Edit1.Text(), PageOf("1700050000"));
  EXPECT_EQ(form.FDatUrl, DatOf("1700050000"));
  // Two responses, the next thread's own; the four of the ended thread are gone from the list.
  EXPECT_EQ(form.FItems.Count(), 2);
  EXPECT_FALSE(form.ThreadHasEnded());
  EXPECT_FALSE(form.NextSearching());
  // The next thread's first check counts its watched name: the chime, once,
  // and the window back from the tray.
  EXPECT_EQ(platform.Sounds.size(), 1u);
  EXPECT_TRUE(form.Visible());
  // Its dat was asked for twice: once to verify it, once by the check.
  EXPECT_EQ(Site.Count(DatOf("1700050000")), 2);
  // And it is watched from now on.
  Site.Dat(DatOf("1700050000"), Live("オリスケル観測スレ Part13", 3), 6);
  const std::size_t again = LogSize();
  form.TimerMainTimer();
  EXPECT_EQ(LogFrom(again)[4], U("  新着有! レス3 - 3"));
}

// Every balloon the tray was asked for, its title and text, in order.
class TBalloonLog : public TControlPeer {
public:
  std::vector<std::pair<String, String>> Shown;
  // Title and text are copied at the notification, since the tray holds just the current balloon
  // and the next one replaces it. The cast relies on this peer being attached to a tray icon and
  // nothing else.
  void PropertyChanged(TControl& control, TProp prop) override {
    if (prop != TProp::Balloon) return;
    auto& tray = static_cast<TTrayIcon&>(control);
    Shown.emplace_back(tray.BalloonTitle(), tray.BalloonText());
  }
};

TEST_F(NextSearchTest, WithBalloonsTheEndTheMoveAndTheNextThreadsHitAreEachShownOnce) {
  form.FNextThread = 2;
  form.FBalloon = true;
  TBalloonLog tray;
  form.TrayIcon1.Peer = &tray;
  Site.Routes[kSubject] = Subject(Board("1700050000.dat<>オリスケル観測スレ Part13 (2)\n"), "x");
  Site.Dat(DatOf("1700050000"), Live("オリスケル観測スレ Part13"), 5);
  EndThread();
  // The end is shown under the old thread's title, the move under the new one's, and the hit with
  // its response number and body. The candidate found in between raises no balloon.
  const std::vector<std::pair<String, String>> expected = {
      {U("スレッド終了: 1000超"), U("オリスケル観測スレ Part12")},
      {U("次スレへ移動"), U("オリスケル観測スレ Part13")},
      {U("観測者 1件"), U("2 : 新2")},
  };
  EXPECT_EQ(tray.Shown, expected);
  // The end's balloon named no response: a click brings the window back only.
  form.Application.DoMinimize();
  form.TrayIcon1.DoBalloonClick();
  EXPECT_TRUE(form.Visible());
  // The peer is a local that dies before the fixture's form, so it is detached here to leave the
  // tray icon no dangling pointer.
  form.TrayIcon1.Peer = nullptr;
}

// "Part12 延長" scores 5 on this board; linked from the ended thread's last
// responses, 8.
TEST_F(NextSearchTest, AFullCandidateIsRefusedAndTheNextBestLinkedFromTheLastResponsesQualifies) {
  form.FNextThread = 2;
  Site.Routes[kSubject] = Subject(Board("1700050000.dat<>オリスケル観測スレ Part13 (12)\n"
                                        "1700055000.dat<>オリスケル観測スレ Part12 延長 (4)\n"),
                                  "x");
  // The list still gives this thread 12 responses, so only downloading its dat reveals the closing
  // line. That is why the best candidate is verified before the watch moves.
  Site.Dat(DatOf("1700050000"), Live("オリスケル観測スレ Part13", 3) + kFull, 5);  // full already
  Site.Dat(DatOf("1700055000"), Live("オリスケル観測スレ Part12 延長"), 6);
  // The link sits in response 3, just above the closing line, and names the second candidate's
  // page. It lifts that candidate's score from 5 to 8, enough to be tried once the first is
  // refused.
  const std::size_t before = EndThread("http://b.example/test/read.cgi/board/1700055000/");
  const std::vector<String> log = LogFrom(before);
  const std::vector<String> search =
      SearchBlock({"  HTTP/1.1 200 OK", Candidate("オリスケル観測スレ Part13", 10, "1700050000"),
                   Candidate("オリスケル観測スレ Part12 延長", 8, "1700055000"),
                   "  次スレ候補除外: " + StringToUtf8(PageOf("1700050000")) + " (1000超)",
                   "  次スレへ移動: " + StringToUtf8(PageOf("1700055000"))});
  // At least, not exactly: the first check of the thread moved to adds its own block behind these.
  ASSERT_GE(log.size(), 9 + search.size()) << Text(log);
  EXPECT_EQ(std::vector<String>(log.begin() + 9, log.begin() + 9 + static_cast<std::ptrdiff_t>(search.size())), search);
  EXPECT_EQ(form.Edit1.Text(), PageOf("1700055000"));
}

TEST_F(NextSearchTest, WithoutTheLinkTheSecondIsNoMoveAndTheSearchGoesOn) {
  form.FNextThread = 2;
  Site.Routes[kSubject] = Subject(Board("1700050000.dat<>オリスケル観測スレ Part13 (12)\n"
                                        "1700055000.dat<>オリスケル観測スレ Part12 延長 (4)\n"),
                                  "x");
  // The second candidate gets no dat on purpose. At 5 it must not be tried, and a request for it
  // would fail and add a line the exact comparison below rejects.
  Site.Dat(DatOf("1700050000"), Live("オリスケル観測スレ Part13", 3) + kFull, 5);
  const std::size_t before = EndThread();
  const std::vector<String> log = LogFrom(before);
  const std::vector<String> search =
      SearchBlock({"  HTTP/1.1 200 OK", Candidate("オリスケル観測スレ Part13", 10, "1700050000"),
                   Candidate("オリスケル観測スレ Part12 延長", 5, "1700055000"),
                   "  次スレ候補除外: " + StringToUtf8(PageOf("1700050000")) + " (1000超)"});
  EXPECT_EQ(std::vector<String>(log.begin() + 9, log.end()), search) << Text(log);
  EXPECT_EQ(form.Edit1.Text(), kPage);
  EXPECT_TRUE(form.NextSearching());
  // Refused once is never asked for again.
  form.TimerMainTimer();
  // The list is asked for again but the refused dat is not, so refusals must be remembered from
  // one search to the next.
  EXPECT_EQ(Site.Count(DatOf("1700050000")), 1);
  EXPECT_EQ(Site.Count(kSubject), 2);
}

TEST_F(NextSearchTest, ANextThreadThatAppearsOnlyAfterAFewSearches) {
  form.FNextThread = 2;
  Site.Routes[kSubject] = Subject(Board(), "Wed, 15 Nov 2023 12:59:00 GMT");
  const std::size_t before = EndThread();
  const std::vector<String> first = LogFrom(before);
  EXPECT_EQ(std::vector<String>(first.begin() + 9, first.end()), SearchBlock({"  HTTP/1.1 200 OK"}));
  // Unchanged: the repeat asks with If-Modified-Since and gets a 304.
  Site.Routes[kSubject] = NotModified();
  platform.FakeClock.NowValue = At(13, 5);
  std::size_t mark = LogSize();
  form.TimerMainTimer();
  EXPECT_EQ(Site.Asked.back().Url, kSubject);
  // The conditional header comes after the usual ones and repeats the server's own text, unparsed.
  EXPECT_EQ(Site.Asked.back().Headers.back(),
            (std::pair<String, String>{u"If-Modified-Since", u"Wed, 15 Nov 2023 12:59:00 GMT"}));
  EXPECT_EQ(LogFrom(mark), (std::vector<String>{u"2023/11/15 13:05:00", u"  次スレ検索: " + kSubject,
                                                 u"  HTTP/1.1 304 Not Modified", u"  ...End", u""}));
  EXPECT_EQ(Site.Count(kDat), 1) << "the ended dat is not asked for again";
  // A failure is logged and searched again at the next tick.
  Site.Routes.erase(kSubject);
  platform.FakeClock.NowValue = At(13, 10);
  mark = LogSize();
  form.TimerMainTimer();
  // The failure stands where the status line would, third after the stamp and the address.
  EXPECT_EQ(LogFrom(mark)[2], u"  Connection failed: cannot connect to " + kSubject);
  // Then it appears.
  Site.Routes[kSubject] = Subject(Board("1700050000.dat<>オリスケル観測スレ Part13 (2)\n"), "Wed, 15 Nov 2023 13:12:00 GMT");
  Site.Dat(DatOf("1700050000"), Live("オリスケル観測スレ Part13"), 12);
  platform.FakeClock.NowValue = At(13, 15);
  mark = LogSize();
  form.TimerMainTimer();
  const std::vector<String> found = LogFrom(mark);
  ASSERT_GE(found.size(), 5u);
  EXPECT_EQ(found[3], U(Candidate("オリスケル観測スレ Part13", 10, "1700050000")));
  EXPECT_EQ(found[4], U("  次スレへ移動: ") + PageOf("1700050000"));
  EXPECT_EQ(form.Edit1.Text(), PageOf("1700050000"));
  // One list, one 304, one failure and the list with the new thread: four requests, the failed one
  // included.
  EXPECT_EQ(Site.Count(kSubject), 4);
}

TEST_F(NextSearchTest, SixtyMinutesWithoutANextThreadEndTheSearchOnce) {
  form.FNextThread = 1;
  Site.Routes[kSubject] = Subject(Board(), "x");
  EndThread();
  for (int minute : {30, 59}) {
    // The clock counts in days, so a minute is 1/1440. The two rounds land on 13:30 and 13:59,
    // with the search begun at 13:00.
    platform.FakeClock.NowValue = At(14, 0) - (60 - minute) / 1440.0;
    form.TimerMainTimer();
  }
  EXPECT_EQ(Site.Count(kSubject), 3);
  EXPECT_TRUE(form.NextSearching());
  // The search at 60 minutes is the last.
  platform.FakeClock.NowValue = At(14, 0);
  std::size_t mark = LogSize();
  form.TimerMainTimer();
  EXPECT_EQ(Site.Count(kSubject), 4);
  // The limit is inclusive: at exactly 60 minutes the list is still asked for, and the giving up
  // is logged inside that same block.
  EXPECT_EQ(LogFrom(mark), (std::vector<String>{u"2023/11/15 14:00:00", u"  次スレ検索: " + kSubject,
                                                 u"  HTTP/1.1 200 OK", U("  次スレ未発見"), u"  ...End", u""}));
  EXPECT_FALSE(form.NextSearching());
  mark = LogSize();
  platform.FakeClock.NowValue = At(14, 5);
  form.TimerMainTimer();
  EXPECT_EQ(LogSize(), mark);
  EXPECT_EQ(Site.Count(kSubject), 4);
}

TEST_F(NextSearchTest, ATickPastSixtyMinutesGivesUpWithoutAsking) {
  form.FNextThread = 2;
  Site.Routes[kSubject] = Subject(Board(), "x");
  EndThread();
  // Ninety minutes after the start, past the limit, so unlike the search at exactly 60 minutes no
  // request is made and the block has no address or status line.
  platform.FakeClock.NowValue = At(14, 30);  // a long interval
  const std::size_t mark = LogSize();
  form.TimerMainTimer();
  EXPECT_EQ(LogFrom(mark), (std::vector<String>{u"2023/11/15 14:30:00", U("  次スレ未発見"), u"  ...End", u""}));
  EXPECT_EQ(Site.Count(kSubject), 1);
  EXPECT_FALSE(form.NextSearching());
}

TEST_F(NextSearchTest, CandidatesAlreadyShownAreNotLoggedAgain) {
  form.FNextThread = 2;
  // Part15 scores below 8: shown, not moved to.
  Site.Routes[kSubject] = Subject(Board("1700050000.dat<>オリスケル観測スレ Part15 (2)\n"), "x");
  const std::size_t before = EndThread();
  const std::vector<String> first = LogFrom(before);
  // Nine lines of the check and six of the search: stamp, address, status, one candidate, "...End"
  // and the empty line. The candidate is therefore at index 9 + 3 = 12.
  ASSERT_EQ(first.size(), 9u + 6u) << Text(first);
  EXPECT_EQ(first[12], U(Candidate("オリスケル観測スレ Part15", 5, "1700050000")));
  platform.FakeClock.NowValue = At(13, 5);
  std::size_t mark = LogSize();
  form.TimerMainTimer();
  // The server sends the full list again with a 200, not a 304, so it is the unchanged candidates
  // that keep the line out.
  EXPECT_EQ(LogFrom(mark).size(), 5u) << "no candidate line";
  // A changed list shows its candidates (Part15 falls to 4 beside the new
  // one).
  Site.Routes[kSubject] = Subject(Board("1700050000.dat<>オリスケル観測スレ Part15 (3)\n"
                                        "1700051000.dat<>オリスケル観測スレ Part12 延長 (1)\n"),
                                  "y");
  mark = LogSize();
  form.TimerMainTimer();
  const std::vector<String> changed = LogFrom(mark);
  // Six lines leave room for exactly one candidate, the newly added thread; Part15 is not repeated
  // although its response count changed.
  ASSERT_EQ(changed.size(), 6u) << Text(changed);
  EXPECT_EQ(changed[3], U(Candidate("オリスケル観測スレ Part12 延長", 5, "1700051000")));
}

TEST_F(NextSearchTest, ANewAddressStopsTheSearchAndItsAnswerIsDropped) {
  form.FNextThread = 2;
  // Holding the work makes it possible to change the address while the search is queued but not
  // yet done.
  platform.HoldBackgroundWork = true;
  Site.Routes[kSubject] = Subject(Board("1700050000.dat<>オリスケル観測スレ Part13 (2)\n"), "x");
  Site.Dat(DatOf("1700050000"), Live("オリスケル観測スレ Part13"), 5);
  Site.Dat(DatOf("1700099999"), Live("別のスレ"), 5);
  EndThread();
  platform.RunPending();  // the check; the search waits
  ASSERT_TRUE(form.NextSearchRunning());
  form.Edit1.SetText(PageOf("1700099999"));
  Enter();
  EXPECT_FALSE(form.NextSearching());
  EXPECT_EQ(platform.Aborts, 2) << "subject.txt's client and the dats' client";
  const std::size_t mark = LogSize();
  // Aborting does not take the work off the queue. It still runs here, ahead of the new check, and
  // its result must leave the log untouched.
  platform.RunPending();  // the dropped search's work ends
  EXPECT_EQ(LogSize(), mark);
  platform.RunPending();  // the new address's check
  // With next=2 the dropped answer would have moved the watch to Part13, so the address staying
  // put shows it was ignored.
  EXPECT_EQ(form.Edit1.Text(), PageOf("1700099999"));
  EXPECT_EQ(form.FDatUrl, DatOf("1700099999"));
}

TEST_F(NextSearchTest, ASearchEndingDuringACheckIsLoggedAfterTheChecksBlock) {
  form.FNextThread = 1;
  platform.HoldBackgroundWork = true;
  Site.Routes[kSubject] = Subject(Board("1700050000.dat<>オリスケル観測スレ Part13 (2)\n"), "x");
  EndThread();
  platform.RunPending();  // the end's check
  Enter();                // a check by hand of the ended thread
  const std::size_t mark = LogSize();
  // The search was queued by the first check and the manual check by Enter, in that order, so the
  // search finishes while the check is still open.
  ASSERT_EQ(platform.Pending.size(), 2u);
  platform.RunPending();  // the search ends first
  // The search's result is held back while a check is under way; logged at once, its lines would
  // land inside the check's block.
  EXPECT_EQ(LogSize(), mark);
  platform.RunPending();  // then the check
  const std::vector<String> log = LogFrom(mark);
  ASSERT_GE(log.size(), 9u);
  // Counted from the end: the search's block takes the last six lines, so the check's empty line,
  // "...End" and end notice are at 7, 8 and 9.
  EXPECT_EQ(log[log.size() - 9], U("  スレッド終了: 1000超"));
  EXPECT_EQ(log[log.size() - 8], u"  ...End");
  EXPECT_EQ(log[log.size() - 4], u"  HTTP/1.1 200 OK");
  EXPECT_EQ(log[log.size() - 3], U(Candidate("オリスケル観測スレ Part13", 10, "1700050000")));
}

TEST_F(NextSearchTest, ClosingTheWindowEndsARunningSearch) {
  form.FNextThread = 1;
  platform.HoldBackgroundWork = true;
  Site.Routes[kSubject] = Subject(Board(), "x");
  EndThread();
  platform.RunPending();
  ASSERT_TRUE(form.NextSearchRunning());
  form.FormDestroy();
  // One abort, against two in the next=2 test: with next=1 only subject.txt's client is stopped.
  EXPECT_EQ(platform.Aborts, 1);
  // The held work never ran, so it is FormDestroy itself that ends the running state.
  EXPECT_FALSE(form.NextSearchRunning());
}

TEST_F(NextSearchTest, AKeyThatIsNoNumberFindsNothingAtOnce) {
  form.FNextThread = 2;
  // The thread's key here is "abc". The end is still found by the check, but the search gives up
  // in the same tick.
  const String page = u"http://b.example/test/read.cgi/board/abc/";
  form.Edit1.SetText(page);
  Site.Dat(u"http://b.example/board/dat/abc.dat", Ended(), 1);
  Site.Routes[kSubject] = Subject(Board("1700050000.dat<>オリスケル観測スレ Part13 (2)\n"), "x");
  const std::size_t before = LogSize();
  form.TimerMainTimer();
  const std::vector<String> log = LogFrom(before);
  // No address or status line: the search is closed before any request, although the list is ready
  // to be served.
  EXPECT_EQ(std::vector<String>(log.begin() + 9, log.end()),
            (std::vector<String>{u"2023/11/15 13:00:00", U("  次スレ未発見"), u"  ...End", u""}));
  EXPECT_EQ(Site.Count(kSubject), 0);
  EXPECT_FALSE(form.NextSearching());
}

TEST_F(NextSearchTest, WithoutTheSettingNoSearch) {
  // FNextThread keeps its default here. The other tests set only that and still see the end, so
  // either setting turns on the detection, but this one alone starts no search.
  form.FDetectEnd = true;
  Site.Routes[kSubject] = Subject(Board("1700050000.dat<>オリスケル観測スレ Part13 (2)\n"), "x");
  const std::size_t before = EndThread();
  EXPECT_EQ(LogFrom(before).back(), u"");
  // Third from the end of the whole log, so the check's block is the last thing written and no
  // search block follows it.
  EXPECT_EQ(LogFrom(before)[LogFrom(before).size() - 3], U("  スレッド終了: 1000超"));
  form.TimerMainTimer();
  EXPECT_EQ(Site.Count(kSubject), 0);
  EXPECT_FALSE(form.NextSearching());
}

}  // namespace

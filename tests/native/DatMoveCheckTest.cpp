// Moved dat addresses ("redirect=1" in [dat]): a redirect to the same dat on
// another host, port or scheme is followed, at most two hops, and the watch
// moves there; every other redirect, and every redirect with the setting
// off, is the plain check's failure.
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

// The page address and the four dat addresses built from it. kOld is what the check asks for
// kPage, kOldSecure differs from it in the scheme alone, and the new addresses have the same path
// on another host, as a followed move requires.
const String kPage = u"http://old.example/test/read.cgi/board/1000000001/";
const String kOld = u"http://old.example/board/dat/1000000001.dat";
const String kOldSecure = u"https://old.example/board/dat/1000000001.dat";
const String kNew = u"http://new.example:8080/board/dat/1000000001.dat";
const String kNewSecure = u"https://new.example/board/dat/1000000001.dat";

// Response 2 carries the watched name and response 1 the thread title. So Lines(1, 3) gives one
// name hit, and a fourth response added later gives none.
std::string Lines(int from, int to) {
  std::string text;
  for (int i = from; i <= to; ++i)
    text += std::string(i == 2 ? "観測者" : "名無しさん") + "<>sage<>2026/12/15(火) 10:00:00.00 ID:Ab" +
            std::to_string(i) + "<> 本文" + std::to_string(i) + " <>" + (i == 1 ? "テストスレ" : "") + "\n";
  return text;
}

TDateTime Stamp(int minute) { return EncodeDateTime({2026, 12, 15, 12, minute, 30}); }

// The code must be one of the five in the table, because at() throws for another one. An empty
// location still adds the header, with an empty value.
TFakeReply Redirect(int code, const String& location) {
  static const std::map<int, const char*> reasons = {{301, "Moved Permanently"}, {302, "Found"},
                                                      {303, "See Other"},        {307, "Temporary Redirect"},
                                                      {308, "Permanent Redirect"}};
  TFakeReply r;
  r.StatusCode = code;
  r.StatusLine = u"HTTP/1.1 " + IntToStr(code) + u" " + U(reasons.at(code));
  r.Headers.emplace_back(u"Location", location);
  return r;
}

TFakeReply NotFound() {
  TFakeReply r;
  r.StatusCode = 404;
  r.StatusLine = u"HTTP/1.1 404 Not Found";
  return r;
}

// Answers by exact address, so scheme, host, port and path must all match a route. An address
// without a route fails like a host that cannot be reached, which one of the cases below relies
// on.
struct TSite {
  std::map<String, TFakeReply> Routes;
  std::vector<String> Asked;
  TFakeReply Serve(const TFakeRequest& request) {
    // Noted before the lookup, so a request that fails is counted too.
    Asked.push_back(request.Url);
    const auto it = Routes.find(request.Url);
    if (it == Routes.end()) return TFakeReply::Failure(u"Connection failed: cannot connect to " + request.Url);
    return it->second;
  }
};

// A form with its own site and platform. The form is built on a reference to platform, so platform
// must stay declared before it; the server callback holds this, so a TWatch must not be copied or
// moved.
struct TWatch {
  TWatch(bool follow, const String& page = kPage) {
    platform.FakeClock.NowValue = EncodeDateTime({2026, 12, 15, 13, 5, 9});
    // Routes are looked up when a request arrives, so a test can change them between two checks of
    // the same form.
    platform.Server = [this](const TFakeRequest& r) { return Site.Serve(r); };
    form.Edit1.SetText(page);
    form.FFollowRedirects = follow;
    form.pop_name1.SetHint(U("観測者"));
  }
  // Gives the log lines of the latest check, without its start and end markers. The search runs
  // backwards from the end of the log, so earlier checks stay out; with no start marker it would
  // begin at the first line.
  std::vector<String> Block() const {
    const auto& lines = form.MemoResponse.Lines();
    std::size_t start = lines.size();
    while (start > 0 && lines[start - 1] != u"  Check Start...") --start;
    std::vector<String> block;
    for (std::size_t i = start; i < lines.size() && lines[i] != u"  ...End"; ++i) block.push_back(lines[i]);
    return block;
  }
  TSite Site;
  TFakePlatform platform;
  TFormMain form{platform};
};

// The log line expected for one followed hop; a chain of two hops logs two of them, in order.
String Move(const String& from, const String& to) { return u"  移転: " + from + u" → " + to; }

// One redirect scenario for a fresh form. DatUrl is empty where the chain does not end in the dat,
// and Box is then the same as Page, even if some hops were followed before the failure.
struct TMoveCase {
  const char* Name;
  String Page;  // the box's address (https kept)
  std::map<String, TFakeReply> Routes;
  // The log block with redirect=1 (without it: the first answer's status line).
  std::vector<String> Followed;
  String Box;     // the box after the check with redirect=1
  String DatUrl;  // FDatUrl after it
};

TEST(DatMoveCheckTest, AMovedDatIsFollowedAndEveryOtherRedirectRefused) {
  const TFakeReply dat = TFakeReply::Dat(Lines(1, 3), Stamp(1));
  const std::vector<String> found = {u"  HTTP/1.1 200 OK", u"  LastModified: 2026/12/15 12:01:30",
                                     U("  新着有! レス1 - 3"), U("  検索: [観測者] 1件")};
  // Puts the move lines before the log of a successful check: the status line of the last answer,
  // its time, three new responses and one name hit.
  const auto then = [&](std::vector<String> head) {
    head.insert(head.end(), found.begin(), found.end());
    return head;
  };
  const String securePage = u"https://old.example/test/read.cgi/board/1000000001/";
  const std::vector<TMoveCase> cases = {
      {"http to https (301)", kPage, {{kOld, Redirect(301, kOldSecure)}, {kOldSecure, dat}},
       then({Move(kOld, kOldSecure)}), securePage, kOldSecure},
      {"http to https (308)", kPage, {{kOld, Redirect(308, kOldSecure)}, {kOldSecure, dat}},
       then({Move(kOld, kOldSecure)}), securePage, kOldSecure},
      {"old host to new host and port (302)", kPage, {{kOld, Redirect(302, kNew)}, {kNew, dat}},
       then({Move(kOld, kNew)}), u"http://new.example:8080/test/read.cgi/board/1000000001/", kNew},
      {"a host given without scheme (307)", kPage,
       {{kOld, Redirect(307, u"//new.example:8080/board/dat/1000000001.dat")}, {kNew, dat}}, then({Move(kOld, kNew)}),
       u"http://new.example:8080/test/read.cgi/board/1000000001/", kNew},
      {"two hops (303, 301)", kPage,
       {{kOld, Redirect(303, kOldSecure)}, {kOldSecure, Redirect(301, kNewSecure)}, {kNewSecure, dat}},
       then({Move(kOld, kOldSecure), Move(kOldSecure, kNewSecure)}),
       u"https://new.example/test/read.cgi/board/1000000001/", kNewSecure},
      {"a third hop is refused", kPage,
       {{kOld, Redirect(301, kOldSecure)},
        {kOldSecure, Redirect(301, kNewSecure)},
        {kNewSecure, Redirect(301, u"https://third.example/board/dat/1000000001.dat")}},
       {Move(kOld, kOldSecure), Move(kOldSecure, kNewSecure), u"  HTTP/1.1 301 Moved Permanently"}, kPage, String()},
      {"https to http is refused", securePage, {{kOldSecure, Redirect(301, kNew)}},
       {u"  HTTP/1.1 301 Moved Permanently"}, securePage, String()},
      {"another path is refused", kPage,
       {{kOld, Redirect(301, u"http://new.example/board/dat/1000000002.dat")}}, {u"  HTTP/1.1 301 Moved Permanently"},
       kPage, String()},
      {"another scheme is refused", kPage, {{kOld, Redirect(302, u"ftp://new.example/board/dat/1000000001.dat")}},
       {u"  HTTP/1.1 302 Found"}, kPage, String()},
      {"to itself is refused", kPage, {{kOld, Redirect(302, u"/board/dat/1000000001.dat")}}, {u"  HTTP/1.1 302 Found"},
       kPage, String()},
      {"without a Location", kPage, {{kOld, Redirect(301, String())}}, {u"  HTTP/1.1 301 Moved Permanently"}, kPage,
       String()},
      {"an archive host without end detection", kPage,
       {{kOld, Redirect(301, u"http://kako.old.example/board/dat/1000000001.dat")}},
       {u"  HTTP/1.1 301 Moved Permanently"}, kPage, String()},
      {"into oyster without end detection", kPage,
       {{kOld, Redirect(301, u"http://old.example/board/oyster/1000/1000000001.dat")}},
       {u"  HTTP/1.1 301 Moved Permanently"}, kPage, String()},
      {"the new host cannot be reached: the box keeps its address", kPage, {{kOld, Redirect(301, kNew)}},
       {Move(kOld, kNew), u"  Connection failed: cannot connect to " + kNew}, kPage, String()},
      {"the new host answers 404", kPage,
       {{kOld, Redirect(301, kNew)}, {kNew, NotFound()}}, {Move(kOld, kNew), u"  HTTP/1.1 404 Not Found"}, kPage,
       String()},
  };
  for (const TMoveCase& c : cases) {
    for (bool follow : {true, false}) {
      SCOPED_TRACE(std::string(c.Name) + (follow ? ", redirect=1" : ", redirect=0"));
      TWatch w(follow, c.Page);
      // Needed by the case that starts from the https page: its route is kOldSecure, and without
      // this setting the page address converts to the http one.
      w.form.FKeepHttps = true;
      w.Site.Routes = c.Routes;
      w.form.CheckDat();
      if (follow) {
        EXPECT_EQ(w.Block(), c.Followed);
        EXPECT_EQ(w.form.Edit1.Text(), c.Box);
        EXPECT_EQ(w.form.FDatUrl, c.DatUrl);
      } else {
        // The first request goes to the page's dat address, converted with https kept as the form
        // does here. With redirect=0 that answer's status line is the whole log, and the one
        // request shows that the Location was not tried.
        const TFakeReply& first = c.Routes.at(ToDatUrl(c.Page, true));
        EXPECT_EQ(w.Block(), std::vector<String>{u"  " + first.StatusLine});
        EXPECT_EQ(w.Site.Asked.size(), 1u);
        EXPECT_EQ(w.form.Edit1.Text(), c.Page);
        for (const TFakeRequest& r : w.platform.Requests) EXPECT_FALSE(r.AcceptAnyStatus);
      }
    }
  }
}

// A followed move is the same thread: nothing counts as new again, the
// next check goes straight to the new address, a kept delta copy is dropped.
TEST(DatMoveCheckTest, AMoveKeepsTheThreadAndLaterChecksGoStraightThere) {
  // The outcome must not depend on the https setting. With https=0 a typed https page would be
  // asked over http, but an address reached by a move keeps its https in the box and in later
  // requests.
  for (bool keepHttps : {false, true}) {
    SCOPED_TRACE(keepHttps ? "https=1" : "https=0");
    TWatch w(true);
    w.form.FKeepHttps = keepHttps;
    w.form.FDeltaDownloads = true;
    // A whole download first, so that the form has three known responses and a kept copy before
    // the board moves.
    w.Site.Routes[kOld] = TFakeReply::Dat(Lines(1, 3), Stamp(1));
    w.form.CheckDat();
    ASSERT_TRUE(w.form.FDatCopy);
    // The board moves to https on a new host; the thread there is the same.
    w.Site.Routes[kOld] = Redirect(301, kNewSecure);
    // The same bytes and time as at the old address, so anything reported as new would come from
    // the move itself.
    w.Site.Routes[kNewSecure] = TFakeReply::Dat(Lines(1, 3), Stamp(1));
    w.Site.Asked.clear();
    EXPECT_FALSE(w.form.CheckDat());
    // No time line and no search line follow here: with three responses known and three received,
    // the check ends at "新着無" and returns false.
    EXPECT_EQ(w.Block(), (std::vector<String>{Move(kOld, kNewSecure), u"  HTTP/1.1 200 OK", U("  新着無")}));
    EXPECT_EQ(w.form.FItems.Count(), 3);
    EXPECT_EQ(w.form.FPrevCount, 3);
    EXPECT_EQ(w.form.FLastModified, Stamp(1));
    EXPECT_EQ(w.form.Edit1.Text(), u"https://new.example/test/read.cgi/board/1000000001/");
    // The copy of the old address is gone; the delta request was not sent
    // to the new one.
    EXPECT_FALSE(w.form.FDatCopy);
    EXPECT_FALSE(w.platform.Requests.back().RangeStart);
    // It grows: only the new response is new, asked for at the new address.
    w.Site.Routes[kNewSecure] = TFakeReply::Dat(Lines(1, 4), Stamp(2));
    // Clears the two requests of the move, so that the next comparison shows that the old address
    // is no longer asked.
    w.Site.Asked.clear();
    w.form.CheckDat();
    EXPECT_EQ(w.Site.Asked, std::vector<String>{kNewSecure});
    // Four responses against three known gives "レス4 - 4". Response 4 does not carry the watched
    // name, hence 0 hits.
    EXPECT_EQ(w.Block(), (std::vector<String>{u"  HTTP/1.1 200 OK", u"  LastModified: 2026/12/15 12:02:30",
                                              U("  新着有! レス4 - 4"), U("  検索: [観測者] 0件")}));
    // The page address is what the settings keep.
    w.form.SaveSettings();
    // Takes the first file held in memory, so the settings must be the first one there.
    const std::string& ini = w.platform.MemoryFiles.Files.begin()->second;
    EXPECT_NE(ini.find("url=https://new.example/test/read.cgi/board/1000000001/"), std::string::npos);
  }
}

}  // namespace

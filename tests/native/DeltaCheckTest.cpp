// Delta downloads ("delta=1" in [dat]): after a whole download a check asks
// only for what follows the kept copy. Whatever the board did, the records,
// their numbers, the name hits and the log (but the status line) are those
// the whole download gives: each case runs the same board changes through a
// form with and one without delta downloads.
#include <gtest/gtest.h>

#include <functional>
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

std::string Line(int i, const std::string& name = "名無しさん") {
  return name + "<>sage<>2026/12/15(火) 10:00:00.00 ID:Ab" + std::to_string(i) + "<> 本文" + std::to_string(i) +
         " <br> ２行目 <>" + (i == 1 ? "テストスレ" : "") + "\n";
}

std::string Lines(int from, int to) {
  std::string text;
  for (int i = from; i <= to; ++i) text += Line(i, i % 3 == 0 ? "観測者" : "名無しさん");
  return Sjis(text);
}

// A board that answers as HTTP says: an If-Modified-Since at or after its
// Last-Modified gives 304 (the check sends none: the board would hide a
// Last-Modified that went back); a Range gives 206 with Content-Range, or
// 416 from the end on. It may send no Last-Modified, or ignore Range (200).
struct TBoard {
  std::string Dat;
  int Stamp = 0;  // 0: no Last-Modified header; 1 to 59: later is greater
  bool IgnoresRange = false;
  std::vector<int> Codes;  // of every reply

  static TDateTime ValueOf(int stamp) { return EncodeDateTime({2026, 12, 15, 12, stamp % 60, 30}); }
  static String TextOf(int stamp) {
    const std::string minute = (stamp % 60 < 10 ? "0" : "") + std::to_string(stamp % 60);
    return U("Tue, 15 Dec 2026 03:" + minute + ":30 GMT");
  }
  static int StampOf(const String& text) {
    for (int stamp = 1; stamp < 60; ++stamp)
      if (TextOf(stamp) == text) return stamp;
    return 0;
  }

  TFakeReply Answer(const TFakeRequest& request) {
    TFakeReply reply;
    if (Stamp != 0) {
      reply.LastModified = ValueOf(Stamp);
      reply.Headers.emplace_back(u"Last-Modified", TextOf(Stamp));
    }
    int since = 0;
    for (const auto& header : request.Headers)
      if (header.first == u"If-Modified-Since") since = StampOf(header.second);
    const bool ranged = request.RangeStart && !IgnoresRange;
    if (since != 0 && Stamp != 0 && Stamp <= since) {
      reply.StatusCode = 304;
      reply.StatusLine = u"HTTP/1.1 304 Not Modified";
    } else if (ranged && *request.RangeStart >= Dat.size()) {
      reply.StatusCode = 416;
      reply.StatusLine = u"HTTP/1.1 416 Range Not Satisfiable";
      reply.Headers.emplace_back(u"Content-Range", u"bytes */" + IntToStr(static_cast<std::int64_t>(Dat.size())));
    } else if (ranged) {
      const std::size_t first = *request.RangeStart;
      reply.StatusCode = 206;
      reply.StatusLine = u"HTTP/1.1 206 Partial Content";
      reply.Body = Dat.substr(first);
      reply.Headers.emplace_back(u"Content-Range", u"bytes " + IntToStr(static_cast<std::int64_t>(first)) + u"-" +
                                                       IntToStr(static_cast<std::int64_t>(Dat.size() - 1)) + u"/" +
                                                       IntToStr(static_cast<std::int64_t>(Dat.size())));
    } else {
      reply.Body = Dat;
    }
    Codes.push_back(reply.StatusCode);
    return reply;
  }
};

// A line of exactly `size` bytes in CP932.
std::string LineOfSize(std::size_t size, const std::string& name = "観測者") {
  std::string line = Sjis(name + "<><>d<> ");
  const std::string end = Sjis(" <>\n");
  line += std::string(size - line.size() - end.size(), 'x');
  return line + end;
}

// Lines 1 to 4 with response 2 rewritten `shorter` bytes shorter (longer
// when negative).
std::string WithSecondRewritten(int shorter) {
  const std::size_t size = Lines(2, 2).size() - static_cast<std::size_t>(shorter);
  return Lines(1, 1) + LineOfSize(size, "書き直し") + Lines(3, 4);
}

// One form watching one board.
struct TWatcher {
  explicit TWatcher(bool delta) {
    platform.FakeClock.NowValue = EncodeDateTime({2026, 12, 15, 13, 5, 9});
    platform.Server = [this](const TFakeRequest& request) { return Board.Answer(request); };
    form.Edit1.SetText(kAddress);
    form.FDeltaDownloads = delta;
    form.pop_name1.SetHint(U("観測者"));
    form.pop_name2.SetHint(U("名無し"));
  }
  TBoard Board;
  TFakePlatform platform;
  TFormMain form{platform};
};

// What a user can see of a form: the log without its status lines, the
// records, the list and the hit counts.
struct TSeen {
  std::vector<String> Log;
  std::vector<String> Records;
  String Title;
  int Rows = 0, Selected = 0;
  std::vector<std::int32_t> Hits;
  TDateTime LastModified = 0;
  bool operator==(const TSeen& o) const {
    return Log == o.Log && Records == o.Records && Title == o.Title && Rows == o.Rows && Selected == o.Selected &&
           Hits == o.Hits && LastModified == o.LastModified;
  }
};

TSeen Seen(TFormMain& form) {
  TSeen seen;
  for (const String& line : form.MemoResponse.Lines())
    if (line.compare(0, 7, u"  HTTP/") != 0) seen.Log.push_back(line);
  for (int i = 0; i < form.FItems.Count(); ++i) {
    const TIRDatItem& r = form.FItems.Items(i);
    seen.Records.push_back(IntToStr(std::int64_t{r.Index}) + u"|" + r.Line + u"|" + r.Name + u"|" + r.ID + u"|" + r.Body);
  }
  seen.Title = form.FItems.Title();
  seen.Rows = form.ListBoxDatItems.Count();
  seen.Selected = form.ListBoxDatItems.ItemIndex();
  for (TMenuItem* slot : form.NameSlots()) seen.Hits.push_back(slot->Tag());
  seen.LastModified = form.FLastModified;
  return seen;
}

void PrintTo(const TSeen& seen, std::ostream* os) {
  for (const String& line : seen.Log) *os << StringToUtf8(line) << "\n";
  *os << seen.Records.size() << " records, title " << StringToUtf8(seen.Title) << ", rows " << seen.Rows;
}

struct TDeltaCase {
  const char* Name;
  std::function<void(TBoard&)> Start;
  std::function<void(TBoard&)> Change;
  // Status codes of the delta form's replies to the check after the change.
  std::vector<int> Codes;
};

const std::vector<TDeltaCase>& Cases() {
  static const std::vector<TDeltaCase> cases = {
      {"grown", [](TBoard& b) { b.Dat = Lines(1, 4), b.Stamp = 1; },
       [](TBoard& b) { b.Dat += Lines(5, 7), b.Stamp = 2; }, {206}},
      {"unchanged", [](TBoard& b) { b.Dat = Lines(1, 4), b.Stamp = 1; }, [](TBoard&) {}, {206}},
      {"grown with the same Last-Modified", [](TBoard& b) { b.Dat = Lines(1, 4), b.Stamp = 1; },
       [](TBoard& b) { b.Dat += Lines(5, 5); }, {206}},
      {"rewritten: a response deleted, the dat longer",
       [](TBoard& b) { b.Dat = Lines(1, 4), b.Stamp = 1; },
       [](TBoard& b) {
         b.Dat = Lines(1, 1) + Sjis("あぼーん<>あぼーん<>あぼーん<> あぼーん <>\n") + Lines(3, 4) + Lines(5, 6);
         b.Stamp = 2;
       },
       {206, 200}},
      {"rewritten: the last response replaced by a longer one",
       [](TBoard& b) { b.Dat = Lines(1, 4), b.Stamp = 1; },
       [](TBoard& b) {
         b.Dat = Lines(1, 3) + Sjis(Line(4, "書き直された名前")) + Lines(5, 5);
         b.Stamp = 2;
       },
       {206, 200}},
      // Both keep an LF at the copy's last byte: only the repeated last line
      // tells the rewrite from growth.
      {"rewritten: response 2 shorter by k, a response of k bytes appended",
       [](TBoard& b) { b.Dat = Lines(1, 4), b.Stamp = 1; },
       [](TBoard& b) {
         b.Dat = WithSecondRewritten(40) + LineOfSize(40);
         b.Stamp = 2;
       },
       {206, 200}},
      {"rewritten: response 2 longer by the last line's length",
       [](TBoard& b) { b.Dat = Lines(1, 4), b.Stamp = 1; },
       [](TBoard& b) {
         b.Dat = WithSecondRewritten(-static_cast<int>(Lines(4, 4).size()));
         b.Stamp = 2;
       },
       {206, 200}},
      {"Last-Modified goes back, the dat restored shorter", [](TBoard& b) { b.Dat = Lines(1, 4), b.Stamp = 5; },
       [](TBoard& b) { b.Dat = Lines(1, 3), b.Stamp = 3; }, {416, 200}},
      {"Last-Modified goes back, the dat grown", [](TBoard& b) { b.Dat = Lines(1, 4), b.Stamp = 5; },
       [](TBoard& b) { b.Dat += Lines(5, 6), b.Stamp = 3; }, {206}},
      {"shrunk", [](TBoard& b) { b.Dat = Lines(1, 4), b.Stamp = 1; },
       [](TBoard& b) { b.Dat = Lines(1, 2), b.Stamp = 2; }, {416, 200}},
      {"emptied", [](TBoard& b) { b.Dat = Lines(1, 4), b.Stamp = 1; },
       [](TBoard& b) { b.Dat.clear(), b.Stamp = 2; }, {416, 200}},
      {"no Last-Modified", [](TBoard& b) { b.Dat = Lines(1, 4), b.Stamp = 0; },
       [](TBoard& b) { b.Dat += Lines(5, 6); }, {200}},
      {"ignores Range and answers 200", [](TBoard& b) { b.Dat = Lines(1, 4), b.Stamp = 1, b.IgnoresRange = true; },
       [](TBoard& b) { b.Dat += Lines(5, 6), b.Stamp = 2; }, {200}},
      {"a last line without LF, then grown", [](TBoard& b) { b.Dat = Lines(1, 4) + Sjis("途中"), b.Stamp = 1; },
       [](TBoard& b) { b.Dat += Sjis("<><>x<> y <>\n") + Lines(5, 5), b.Stamp = 2; }, {200}},
      {"a single line, then grown", [](TBoard& b) { b.Dat = Lines(1, 1), b.Stamp = 1; },
       [](TBoard& b) { b.Dat += Lines(2, 3), b.Stamp = 2; }, {206}},
  };
  return cases;
}

TEST(DeltaCheckTest, EveryCaseEndsAsTheWholeDownloadDoes) {
  for (const TDeltaCase& c : Cases()) {
    SCOPED_TRACE(c.Name);
    TWatcher whole(false), delta(true);
    for (TWatcher* w : {&whole, &delta}) {
      c.Start(w->Board);
      w->form.CheckDat();
      c.Change(w->Board);
      w->Board.Codes.clear();
      w->form.CheckDat();
    }
    EXPECT_EQ(Seen(delta.form), Seen(whole.form));
    EXPECT_EQ(delta.Board.Codes, c.Codes);
    // Then the board grows once more: still the same.
    for (TWatcher* w : {&whole, &delta}) {
      w->Board.Dat += Lines(20, 21);
      w->Board.Stamp = w->Board.Stamp == 0 ? 0 : w->Board.Stamp + 5;
      w->form.CheckDat();
    }
    EXPECT_EQ(Seen(delta.form), Seen(whole.form));
    // The form without delta downloads only ever sent the plain GET, and
    // neither sent anything conditional.
    for (const TFakeRequest& r : whole.platform.Requests) EXPECT_FALSE(r.RangeStart);
    for (TWatcher* w : {&whole, &delta})
      for (const TFakeRequest& r : w->platform.Requests)
        for (const auto& header : r.Headers) EXPECT_NE(header.first, u"If-Modified-Since");
  }
}

// What a delta check cannot see, as the README and the guide say: a response
// before the last line rewritten to exactly its own length, the last line
// untouched, passes for growth, and the old text stays until a whole download.
TEST(DeltaCheckTest, ARewriteOfTheSameLengthBeforeTheLastLineIsNotSeen) {
  TWatcher whole(false), delta(true);
  for (TWatcher* w : {&whole, &delta}) {
    w->Board.Dat = Lines(1, 4);
    w->Board.Stamp = 1;
    w->form.CheckDat();
    w->Board.Dat = WithSecondRewritten(0) + Lines(5, 5);
    w->Board.Stamp = 2;
    w->form.CheckDat();
  }
  EXPECT_EQ(delta.Board.Codes.back(), 206);
  ASSERT_EQ(delta.form.FItems.Count(), 5);
  ASSERT_EQ(whole.form.FItems.Count(), 5);
  EXPECT_EQ(whole.form.FItems.Items(1).Name, U("書き直し"));
  EXPECT_EQ(delta.form.FItems.Items(1).Name, U("名無しさん"));
  // A new address reads it whole again.
  delta.form.Edit1.SetText(u"http://b.example/test/read.cgi/board/1000000002/");
  delta.form.CheckDat();
  delta.form.Edit1.SetText(kAddress);
  delta.Board.Stamp = 3;
  delta.form.CheckDat();
  EXPECT_EQ(delta.Board.Codes.back(), 200);
  ASSERT_EQ(delta.form.FItems.Count(), 5);
  EXPECT_EQ(delta.form.FItems.Items(1).Name, U("書き直し"));
}

TEST(DeltaCheckTest, AfterAWholeDownloadACheckAsksForTheKeptLastLineAndWhatFollows) {
  TWatcher w(true);
  w.Board.Dat = Lines(1, 4);
  w.Board.Stamp = 1;
  w.form.CheckDat();
  w.Board.Dat += Lines(5, 6);
  w.Board.Stamp = 2;
  const std::size_t mark = w.form.MemoResponse.Lines().size();
  EXPECT_TRUE(w.form.CheckDat());

  ASSERT_EQ(w.platform.Requests.size(), 2u);
  EXPECT_FALSE(w.platform.Requests[0].RangeStart);
  EXPECT_EQ(w.platform.Requests[1].RangeStart, Lines(1, 3).size());
  // The four headers stay as they are; the client adds the Range.
  EXPECT_EQ(w.platform.Requests[1].Headers, w.platform.Requests[0].Headers);
  const std::vector<String> log(w.form.MemoResponse.Lines().begin() + static_cast<std::ptrdiff_t>(mark),
                                w.form.MemoResponse.Lines().end());
  const std::vector<String> expected = {u"2026/12/15 13:05:09",
                                        u"  Check Start...",
                                        u"  HTTP/1.1 206 Partial Content",
                                        u"  LastModified: 2026/12/15 12:02:30",
                                        U("  新着有! レス5 - 6"),
                                        U("  検索: [観測者] 1件"),
                                        U("  検索: [名無し] 1件"),
                                        u"  ...End",
                                        u""};
  EXPECT_EQ(log, expected);
  ASSERT_TRUE(w.form.FDatCopy);
  EXPECT_EQ(w.form.FDatCopy->Bytes, w.Board.Dat);
  EXPECT_EQ(w.form.FItems.Items(5).Index, 5);

  // Not modified: the last line again, "新着無", nothing parsed.
  w.Board.Codes.clear();
  EXPECT_FALSE(w.form.CheckDat());
  EXPECT_EQ(w.Board.Codes, std::vector<int>{206});
  EXPECT_EQ(w.platform.Requests.back().RangeStart, Lines(1, 5).size());
  EXPECT_EQ(w.form.MemoResponse.Lines()[w.form.MemoResponse.Lines().size() - 3], U("  新着無"));
  EXPECT_EQ(w.form.FItems.Count(), 6);
}

TEST(DeltaCheckTest, AnAddressChangeDropsTheCopyAndStartsWithAWholeDownload) {
  TWatcher w(true);
  w.Board.Dat = Lines(1, 4);
  w.Board.Stamp = 1;
  w.form.CheckDat();
  ASSERT_TRUE(w.form.FDatCopy);
  w.form.Edit1.SetText(u"http://b.example/test/read.cgi/board/1000000002/");
  w.Board.Stamp = 2;
  w.form.CheckDat();
  ASSERT_EQ(w.platform.Requests.size(), 2u);
  EXPECT_EQ(w.platform.Requests[1].Url, u"http://b.example/board/dat/1000000002.dat");
  EXPECT_FALSE(w.platform.Requests[1].RangeStart);
  ASSERT_TRUE(w.form.FDatCopy);
  EXPECT_EQ(w.form.FDatCopy->Url, u"http://b.example/board/dat/1000000002.dat");
}

TEST(DeltaCheckTest, AFailedDeltaDownloadKeepsTheCopyAndTheRecords) {
  TWatcher w(true);
  w.Board.Dat = Lines(1, 4);
  w.Board.Stamp = 1;
  w.form.CheckDat();
  w.platform.Server = nullptr;
  w.platform.Replies.push_back(TFakeReply::Failure(u"Connection failed: cannot connect to b.example:80 (12029)"));
  w.form.CheckDat();
  EXPECT_EQ(w.form.FItems.Count(), 4);
  ASSERT_TRUE(w.form.FDatCopy);
  EXPECT_EQ(w.form.FDatCopy->Bytes, Lines(1, 4));
}

TEST(DeltaCheckTest, TheSizeCapCountsTheKeptBytesAndTheDeadlineCoversBothDownloads) {
  // Four lines kept; the board then grows one byte past the cap.
  TWatcher w(true);
  w.Board.Dat = Lines(1, 4);
  w.Board.Stamp = 1;
  w.form.CheckDat();
  const std::size_t kept = w.Board.Dat.size();
  w.Board.Dat += std::string(kCheckLimits.MaxBytes - kept, 'a') + "\n";
  w.Board.Stamp = 2;
  w.form.CheckDat();
  const auto& log = w.form.MemoResponse.Lines();
  EXPECT_EQ(log[log.size() - 3], u"  " + DownloadTooLargeMessage(kCheckLimits.MaxBytes));
  EXPECT_EQ(w.form.FItems.Count(), 4);

  // A shrunk dat takes a second download, bounded by what is left.
  w.Board.Dat = Lines(1, 2);
  w.Board.Stamp = 3;
  w.Board.Codes.clear();
  w.form.CheckDat();
  EXPECT_EQ(w.Board.Codes, (std::vector<int>{416, 200}));
  ASSERT_GE(w.platform.Requests.size(), 4u);
  const TFakeRequest& again = w.platform.Requests.back();
  EXPECT_FALSE(again.RangeStart);
  EXPECT_EQ(again.Limits.DeadlineMs, kCheckLimits.DeadlineMs);
  EXPECT_LE(again.Limits.SpentMs, kCheckLimits.DeadlineMs);
  EXPECT_EQ(again.Limits.MaxBytes, kCheckLimits.MaxBytes);
  EXPECT_EQ(w.form.FItems.Count(), 2);
}

TEST(DeltaCheckTest, ASecondDownloadPastTheDeadlineNamesTheChecksWholeBound) {
  TWatcher w(true);
  w.Board.Dat = Lines(1, 4);
  w.Board.Stamp = 1;
  w.form.CheckDat();
  w.Board.Dat = Lines(1, 2);
  w.Board.Stamp = 2;
  // The whole download after the 416 takes all of the check's time.
  w.platform.Server = [&w](const TFakeRequest& request) {
    TFakeReply reply = w.Board.Answer(request);
    if (!request.RangeStart) reply.TakesMs = kCheckLimits.DeadlineMs;
    return reply;
  };
  w.form.CheckDat();
  const auto& log = w.form.MemoResponse.Lines();
  EXPECT_EQ(log[log.size() - 3], u"  " + DownloadDeadlineMessage(kCheckLimits.DeadlineMs));
  EXPECT_EQ(log[log.size() - 3], u"  Download stopped: no complete answer within 120 s");
  EXPECT_EQ(w.form.FItems.Count(), 4);
}

TEST(DeltaCheckTest, TheTailIsParsedAwayFromTheWindowThread) {
  TWatcher w(true);
  w.Board.Dat = Lines(1, 4);
  w.Board.Stamp = 1;
  w.form.CheckDat();
  w.Board.Dat += Lines(5, 6);
  w.Board.Stamp = 2;
  w.platform.HoldBackgroundWork = true;
  ASSERT_TRUE(w.form.StartCheck(false));
  EXPECT_FALSE(w.form.FDatCopy);  // the running check holds it
  EXPECT_EQ(w.form.FItems.Count(), 4);
  w.platform.RunPending();
  EXPECT_EQ(w.form.FItems.Count(), 6);
  ASSERT_TRUE(w.form.FDatCopy);
  EXPECT_EQ(w.form.FDatCopy->Bytes, w.Board.Dat);
}

TEST(DatItemsAppendTest, NumbersOnAndTakesTheTitleOnlyIntoAnEmptyList) {
  TIRDatItems all, head, tail;
  const String first = U("a<>b<>c<> one <>タイトル\r\n");
  const String rest = U("d<>e<>f<> two <>other\r\ng<>h<>i<> three <>\r\n");
  all.ParseText(first + rest, false);
  head.ParseText(first, false);
  tail.SetTitle(head.Title());
  tail.ParseText(rest, false);
  head.Append(std::move(tail));
  ASSERT_EQ(head.Count(), 3);
  EXPECT_EQ(tail.Count(), 0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(head.Items(i).Index, all.Items(i).Index);
    EXPECT_EQ(head.Items(i).Line, all.Items(i).Line);
  }
  EXPECT_EQ(head.Title(), all.Title());

  TIRDatItems empty, more;
  more.ParseText(rest, false);
  empty.Append(std::move(more));
  EXPECT_EQ(empty.Title(), u"other");
}

}  // namespace

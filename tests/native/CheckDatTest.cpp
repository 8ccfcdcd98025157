/*
 * Runs whole checks through CheckDat in a single call and compares what each leaves behind: log
 * block, records, list rows, selection and hit counts. A test queues one reply per expected
 * download in the fake platform before it calls CheckDat. Many tests run two checks in a row,
 * because the address, time stamp and response count kept from one check decide what the next one
 * treats as new. CheckDat returns true only when a watched name turns up among the new responses,
 * so news alone still gives false.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakePlatform.h"
#include "UnitMain.h"

using namespace oriskel;
using oriskel::fakes::Sjis;
using oriskel::fakes::TFakePlatform;
using oriskel::fakes::TFakeReply;

namespace {

String U(const std::string& utf8) { return Utf8ToString(utf8); }

const String kAddress = u"http://b.example/test/read.cgi/board/1000000001/";
// What the form must derive from kAddress: the board and thread number move from
// /test/read.cgi/board/1000000001/ to /board/dat/1000000001.dat on the same host.
const String kDatUrl = u"http://b.example/board/dat/1000000001.dat";

// A form that counts how often the detail pane was asked to show a row.
class TCountingForm : public TFormMain {
public:
  using TFormMain::TFormMain;
  int Clicks = 0;
  // No row has index -2, so this value shows that the click handler has not run yet.
  int ClickedIndex = -2;
  // Replaces the form's own handler and reads the selection at the moment of the call, so the
  // tests also prove that the row is selected before the pane is asked.
  void ListBoxDatItemsClick() override {
    ++Clicks;
    ClickedIndex = ListBoxDatItems.ItemIndex();
  }
};

// A thread of `count` responses in the board's format, LF line ends.
std::string Thread(int count, const std::string& name = "名無しさん") {
  std::string text;
  // The remainder keeps the seconds to one digit, so response 12 gets 10:00:02. Only response 1
  // carries the title, and the whole text is turned into Shift_JIS at the end.
  for (int i = 1; i <= count; ++i)
    text += name + "<>sage<>2026/12/15(火) 10:00:0" + std::to_string(i % 10) + ".00 ID:Ab" + std::to_string(i) +
            "<> 本文" + std::to_string(i) + " <br> ２行目 <>" + (i == 1 ? "テストスレ" : "") + "\n";
  return Sjis(text);
}

// A lastModified of 0 stands for a reply that has no such time.
TFakeReply Reply(std::string body, TDateTime lastModified) {
  TFakeReply r;
  r.Body = std::move(body);
  r.LastModified = lastModified;
  return r;
}

class CheckDatTest : public ::testing::Test {
protected:
  CheckDatTest() {
    platform.FakeClock.NowValue = EncodeDateTime({2026, 12, 15, 13, 5, 9});
    form.Edit1.SetText(kAddress);
  }

  // Tests take the line count before a check as the mark and pass it here to get that check's
  // block alone.
  std::vector<String> LogSince(std::size_t from) const {
    const auto& lines = form.MemoResponse.Lines();
    return std::vector<String>(lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end());
  }

  // Declared ahead of the form, which is built on it and must be destroyed first.
  TFakePlatform platform;
  TCountingForm form{platform};
  const TDateTime lm1 = EncodeDateTime({2026, 12, 15, 12, 0, 30});
  const TDateTime lm2 = EncodeDateTime({2026, 12, 15, 12, 10, 0});
};

// Only the second and fourth name fields are filled. The log has one search line for each of
// these, in field order, and none for the empty ones.
TEST_F(CheckDatTest, FirstCheckLogsTheWholeBlockAndListsEveryRecord) {
  form.pop_name2.SetHint(U("名無し"));
  form.pop_name4.SetHint(u"nobody");
  platform.Replies.push_back(Reply(Thread(3), lm1));

  EXPECT_TRUE(form.CheckDat());

  const std::vector<String> expected = {
      u"2026/12/15 13:05:09",
      u"  Check Start...",
      u"  HTTP/1.1 200 OK",
      u"  LastModified: 2026/12/15 12:00:30",
      U("  新着有! レス1 - 3"),
      U("  検索: [名無し] 3件"),
      U("  検索: [nobody] 0件"),
      u"  ...End",
      u"",
  };
  EXPECT_EQ(form.MemoResponse.Lines(), expected);
  ASSERT_EQ(platform.Requests.size(), 1u);
  EXPECT_EQ(platform.Requests[0].Url, kDatUrl);
  const std::vector<std::pair<String, String>> headers = {{u"User-Agent", u"Monazilla/1.00 (Oriskel/test)"},
                                                          {u"Accept-Language", u"ja"},
                                                          {u"Accept", u"*/*"},
                                                          {u"Connection", u"close"}};
  EXPECT_EQ(platform.Requests[0].Headers, headers);
  EXPECT_EQ(platform.ClientsAlive, 0);

  EXPECT_EQ(form.FItems.Count(), 3);
  // The blank at the start of the body and those around the br tag are dropped and the tag becomes
  // CR LF, while the blank at the very end stays.
  EXPECT_EQ(form.FItems.Items(2).Body, U("本文3\r\n２行目 "));
  EXPECT_EQ(form.FItems.Title(), U("テストスレ"));
  EXPECT_EQ(form.FPrevCount, 3);
  EXPECT_EQ(form.FDatUrl, kDatUrl);
  EXPECT_EQ(form.FLastModified, lm1);
  EXPECT_EQ(form.ListBoxDatItems.Count(), 3);
  EXPECT_EQ(form.ListBoxDatItems.ItemIndex(), 2);
  EXPECT_EQ(form.Clicks, 1);
  EXPECT_EQ(form.ClickedIndex, 2);
  // Tag holds the number of new responses that matched the name in the hint.
  EXPECT_EQ(form.pop_name2.Tag(), 3);
  EXPECT_EQ(form.pop_name4.Tag(), 0);
}

// The time stamp alone decides here: the fourth response in the second reply is not even read into
// the records.
TEST_F(CheckDatTest, UnchangedLastModifiedLogsNoNewsAndKeepsTheList) {
  platform.Replies.push_back(Reply(Thread(3), lm1));
  form.CheckDat();
  form.ListBoxDatItems.SetItemIndex(0);  // the user looks at the first row
  const std::size_t mark = form.MemoResponse.Lines().size();

  form.pop_name1.SetHint(U("名無し"));
  platform.Replies.push_back(Reply(Thread(4), lm1));  // more lines, same time stamp
  EXPECT_FALSE(form.CheckDat());

  const std::vector<String> expected = {u"2026/12/15 13:05:09", u"  Check Start...", u"  HTTP/1.1 200 OK",
                                        U("  新着無"), u"  ...End", u""};
  EXPECT_EQ(LogSince(mark), expected);
  EXPECT_EQ(form.FItems.Count(), 3);
  // An unchanged thread must not touch the list, or the user's selected row would jump to the last
  // one at each check.
  EXPECT_EQ(form.ListBoxDatItems.ItemIndex(), 0);
  EXPECT_EQ(form.Clicks, 1);
}

TEST_F(CheckDatTest, NewResponsesAreCountedFromThePreviousCount) {
  form.pop_name1.SetHint(U("観測者"));
  platform.Replies.push_back(Reply(Thread(2), lm1));
  // The first two responses are by another name, so there is news but no hit.
  EXPECT_FALSE(form.CheckDat());

  std::string grown = Thread(2);
  grown += Sjis("観測者<>sage<>2026/12/15 ID:x<> 来た <>\n");
  platform.Replies.push_back(Reply(grown, lm2));
  const std::size_t mark = form.MemoResponse.Lines().size();
  EXPECT_TRUE(form.CheckDat());
  const std::vector<String> log = LogSince(mark);
  ASSERT_EQ(log.size(), 8u);
  EXPECT_EQ(log[3], u"  LastModified: 2026/12/15 12:10:00");
  // The first check stored a count of 2, so the new range begins at 2 + 1 and ends at the total of
  // 3.
  EXPECT_EQ(log[4], U("  新着有! レス3 - 3"));
  EXPECT_EQ(log[5], U("  検索: [観測者] 1件"));
  EXPECT_EQ(form.ListBoxDatItems.Count(), 3);
  EXPECT_EQ(form.ListBoxDatItems.ItemIndex(), 2);
  EXPECT_EQ(form.Clicks, 2);
}

// A new time stamp with the same 100 responses gives an empty range, logged as 101 - 100. The
// search covers only that range, so the count of 100 hits from the first check must be replaced by
// 0.
TEST_F(CheckDatTest, ChangeWithoutNewLinesCountsNothing) {
  form.pop_name1.SetHint(U("名無し"));
  platform.Replies.push_back(Reply(Thread(100), lm1));
  EXPECT_TRUE(form.CheckDat());
  platform.Replies.push_back(Reply(Thread(100), lm2));
  const std::size_t mark = form.MemoResponse.Lines().size();
  EXPECT_FALSE(form.CheckDat());
  const std::vector<String> log = LogSince(mark);
  EXPECT_EQ(log[4], U("  新着有! レス101 - 100"));
  EXPECT_EQ(log[5], U("  検索: [名無し] 0件"));
  EXPECT_EQ(form.pop_name1.Tag(), 0);
}

TEST_F(CheckDatTest, ReplyWithoutLastModifiedNeverListsAnything) {
  platform.Replies.push_back(Reply(Thread(3), 0));
  platform.Replies.push_back(Reply(Thread(4), 0));
  EXPECT_FALSE(form.CheckDat());
  EXPECT_FALSE(form.CheckDat());
  EXPECT_EQ(form.FItems.Count(), 0);
  EXPECT_EQ(form.ListBoxDatItems.Count(), 0);
  EXPECT_EQ(form.MemoResponse.Lines()[3], U("  新着無"));
  EXPECT_EQ(form.MemoResponse.Lines()[9], U("  新着無"));
  EXPECT_EQ(form.FDatUrl, kDatUrl);
}

// The stored count of 5 belongs to the old thread. Were it kept, the two responses here would give
// the range 6 - 2 and no hits.
TEST_F(CheckDatTest, AddressChangeEmptiesTheRecordsAndStartsAgainAtOne) {
  form.pop_name1.SetHint(U("名無し"));
  platform.Replies.push_back(Reply(Thread(5), lm1));
  form.CheckDat();

  form.Edit1.SetText(u"http://b.example/test/read.cgi/board/2000000002/");
  platform.Replies.push_back(Reply(Thread(2), lm2));
  const std::size_t mark = form.MemoResponse.Lines().size();
  EXPECT_TRUE(form.CheckDat());
  const std::vector<String> log = LogSince(mark);
  EXPECT_EQ(log[4], U("  新着有! レス1 - 2"));
  EXPECT_EQ(log[5], U("  検索: [名無し] 2件"));
  EXPECT_EQ(form.FDatUrl, u"http://b.example/board/dat/2000000002.dat");
  EXPECT_EQ(form.ListBoxDatItems.Count(), 2);
}

// Equal time stamps mean no news only within one address. The second thread happens to carry lm1
// as well and must still be read in full.
TEST_F(CheckDatTest, AddressChangeToAThreadWithTheSameTimeStampListsItsResponses) {
  form.pop_name1.SetHint(U("名無し"));
  platform.Replies.push_back(Reply(Thread(5), lm1));
  form.CheckDat();
  form.Edit1.SetText(u"http://b.example/test/read.cgi/board/2000000002/");
  platform.Replies.push_back(Reply(Thread(2), lm1));
  const std::size_t mark = form.MemoResponse.Lines().size();
  EXPECT_TRUE(form.CheckDat());
  const std::vector<String> log = LogSince(mark);
  EXPECT_EQ(log[3], u"  LastModified: 2026/12/15 12:00:30");
  EXPECT_EQ(log[4], U("  新着有! レス1 - 2"));
  EXPECT_EQ(log[5], U("  検索: [名無し] 2件"));
  EXPECT_EQ(form.FItems.Count(), 2);
  EXPECT_EQ(form.ListBoxDatItems.Count(), 2);
  EXPECT_EQ(form.FPrevCount, 2);
  // Back at the same address, the same time stamp is no news again.
  platform.Replies.push_back(Reply(Thread(3), lm1));
  EXPECT_FALSE(form.CheckDat());
  // Third from the end is the result line, ahead of the closing line and the empty one.
  EXPECT_EQ(form.MemoResponse.Lines().end()[-3], U("  新着無"));
  EXPECT_EQ(form.FItems.Count(), 2);
}

TEST_F(CheckDatTest, FailedDownloadLogsTheMessageAndKeepsTheState) {
  platform.Replies.push_back(Reply(Thread(3), lm1));
  form.CheckDat();
  platform.Replies.push_back(TFakeReply::Failure(u"HTTP/1.1 404 Not Found"));
  const std::size_t mark = form.MemoResponse.Lines().size();
  EXPECT_FALSE(form.CheckDat());
  const std::vector<String> expected = {u"2026/12/15 13:05:09", u"  Check Start...", u"  HTTP/1.1 404 Not Found",
                                        u"  ...End", u""};
  EXPECT_EQ(LogSince(mark), expected);
  EXPECT_EQ(form.FItems.Count(), 3);
  EXPECT_EQ(form.FPrevCount, 3);
  // With the old time stamp and count kept, the next successful check is still measured against
  // the last good one.
  EXPECT_EQ(form.FLastModified, lm1);
  EXPECT_EQ(form.ListBoxDatItems.Count(), 3);
  EXPECT_EQ(platform.ClientsAlive, 0);
}

// The records are emptied as soon as the address differs, before the result of the download is
// known, so a failure cannot bring the old thread back.
TEST_F(CheckDatTest, FailedDownloadAfterAnAddressChangeEmptiesTheListToo) {
  platform.Replies.push_back(Reply(Thread(3), lm1));
  form.CheckDat();
  form.Edit1.SetText(u"http://dead.example/test/read.cgi/board/1/");
  platform.Replies.push_back(TFakeReply::Failure(u"Connection failed (12029)"));
  EXPECT_FALSE(form.CheckDat());
  EXPECT_EQ(form.FItems.Count(), 0);
  // The list never shows rows the records no longer have.
  EXPECT_EQ(form.ListBoxDatItems.Count(), 0);
  EXPECT_EQ(form.FDatUrl, kDatUrl);  // only a successful download moves it
  EXPECT_EQ(form.FLastModified, lm1);
  EXPECT_EQ(form.MemoResponse.Lines().end()[-3], u"  Connection failed (12029)");
}

// Both cases end before the first log line and before any request. An empty address is passed over
// in silence, while being offline shows one message.
TEST_F(CheckDatTest, EmptyAddressAndOfflineDoNothing) {
  form.Edit1.SetText(u"");
  EXPECT_FALSE(form.CheckDat());
  EXPECT_TRUE(form.MemoResponse.Lines().empty());
  EXPECT_TRUE(platform.Requests.empty());

  form.Edit1.SetText(kAddress);
  platform.Online = false;
  EXPECT_FALSE(form.CheckDat());
  EXPECT_TRUE(form.MemoResponse.Lines().empty());
  EXPECT_TRUE(platform.Requests.empty());
  ASSERT_EQ(platform.Messages.size(), 1u);
  EXPECT_EQ(platform.Messages[0].first, U("オフラインです。"));
  EXPECT_EQ(platform.Messages[0].second, u"Oriskel");
}

TEST_F(CheckDatTest, LineEndsOfTheDatAreNormalised) {
  // CR LF, lone CR and lone LF all end a response; the last one has no end.
  const std::string body = Sjis("a<>m<>d<>1<>T\r\nb<>m<>d<>2<>\rc<>m<>d<>3<>\nd<>m<>d<>4<>");
  platform.Replies.push_back(Reply(body, lm1));
  form.CheckDat();
  ASSERT_EQ(form.FItems.Count(), 4);
  EXPECT_EQ(form.FItems.Items(3).Name, u"d");
  EXPECT_EQ(form.FItems.Items(3).Body, u"4");
}

TEST_F(CheckDatTest, InvalidBytesAndGarbageDoNotStopTheCheck) {
  std::string body = Thread(2);
  body += std::string("\x81\xFF<>\x82<>d<>\xFF\xFE body<>\n", 20);
  body += std::string("garbage without separators\n\n\n<<<>>>\n", 36);
  // The NUL ends the text. If reading went on, the response appended after it would make a fifth
  // record.
  body.push_back('\0');
  body += Thread(1);  // after the NUL: not read
  platform.Replies.push_back(Reply(body, lm1));
  EXPECT_FALSE(form.CheckDat());
  // Two sound responses, the one with broken bytes and the "<<<>>>" line. Empty lines and a line
  // without any "<>" give no record.
  ASSERT_EQ(form.FItems.Count(), 4);
  EXPECT_EQ(form.FItems.Items(2).Name, u"\u30FB\u30FB");
  EXPECT_EQ(form.FItems.Items(3).Name, u"<<");  // "<<<>>>": a name with a "<" that has no ">" after it
  EXPECT_EQ(form.MemoResponse.Lines()[4], U("  新着有! レス1 - 4"));
}

TEST_F(CheckDatTest, TheDetailPaneIsNotAskedWhenTheRowCountStays) {
  platform.Replies.push_back(Reply(Thread(3), lm1));
  form.CheckDat();
  platform.Replies.push_back(Reply(Thread(3), lm2));
  form.CheckDat();
  // The new time stamp makes the second check read the thread again, but with three rows before
  // and after there is no new row to show.
  EXPECT_EQ(form.Clicks, 1);
}

}  // namespace

// The thread's end as the records show it, the archive address of a fallen
// dat, and what a redirect of a dat download means.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DatMove.h"
#include "ThreadEnd.h"
#include "UnitDatItem.h"

using namespace oriskel;

namespace {

String U(const std::string& utf8) { return Utf8ToString(utf8); }

// The fields between the <> signs are name, mail, date with ID, body and title; kSecond leaves the
// title empty. This body names no limit, so a thread that starts with it has the default of 1000.
const std::string kFirst = "名無しさん<>sage<>2026/12/15(火) 10:00:00.00 ID:Ab1<> 本文1 <>テストスレ Part12";
const std::string kSecond = "名無しさん<><>2026/12/15(火) 10:00:01.00 ID:Ab2<> 本文2 <>";
// The marker is the date field, Over 1000 Thread; the same words in a body do not end a thread.
const std::string kOver = "１００１<><>Over 1000 Thread<> このスレッドは１０００を超えました。 <br> 新しいスレッドを立ててください。 <>";

TIRDatItems Parse(const std::vector<std::string>& lines) {
  String text;
  for (const std::string& line : lines) text += U(line) + u"\r\n";
  TIRDatItems items;
  items.ParseText(text, false);
  return items;
}

struct TEndCase {
  const char* Name;
  std::vector<std::string> Lines;
  TThreadEndKind Kind;
  const char* Reason;
};

TEST(ThreadEndTest, TheLastRecordTellsTheEnd) {
  const std::string vipq2 =
      "名無しさん<>sage<>2026/12/15(火) 10:00:00.00 ID:Ab1<> !extend:checked:vvvvv:2000:512 <br> "
      "VIPQ2_EXTDAT: checked:vvvvv:2000:512:: EXT was configured <>テストスレ";
  // The third value, V, means no limit, which ThreadLimit reports as 0, so the 1000 in the
  // expected reason has to come from the marker itself.
  const std::string noLimit =
      "名無しさん<>sage<>2026/12/15(火) 10:00:00.00 ID:Ab1<> VIPQ2_EXTDAT: none:none:V:512:: EXT was configured <>t";
  // Only the last record is judged. Its date field must read Over, digits and Thread in exactly
  // these capitals, ending there or going on after a space, so Threads fails and Thread ID:Over
  // passes. A stop needs the stopper's name and mail together, or the stop title; a move needs a
  // title that is 移転 and nothing more.
  const std::vector<TEndCase> cases = {
      {"an ordinary thread", {kFirst, kSecond}, TThreadEndKind::None, ""},
      {"no records", {}, TThreadEndKind::None, ""},
      {"Over 1000 Thread, full-width name", {kFirst, kSecond, kOver}, TThreadEndKind::Full, "1000超"},
      {"Over 1000 Thread, name 1001", {kFirst, "1001<><>Over 1000 Thread<> full <>"}, TThreadEndKind::Full,
       "1000超"},
      {"with an ID part after it", {kFirst, "1001<><>Over 1000 Thread ID:Over<> full <>"}, TThreadEndKind::Full,
       "1000超"},
      {"the limit from VIPQ2_EXTDAT", {vipq2, "2001<><>Over 2000 Thread<> full <>"}, TThreadEndKind::Full, "2000超"},
      {"no limit (V): the count of the marker", {noLimit, "1001<><>Over 1000 Thread<> full <>"},
       TThreadEndKind::Full, "1000超"},
      {"the marker before the last record", {kFirst, kOver, kSecond}, TThreadEndKind::None, ""},
      {"Over without a number", {kFirst, "1001<><>Over Thread<> x <>"}, TThreadEndKind::None, ""},
      {"Over with letters", {kFirst, "1001<><>Over 10x0 Thread<> x <>"}, TThreadEndKind::None, ""},
      {"Threads", {kFirst, "1001<><>Over 1000 Threads<> x <>"}, TThreadEndKind::None, ""},
      {"lower case", {kFirst, "1001<><>over 1000 thread<> x <>"}, TThreadEndKind::None, ""},
      {"a response that quotes the marker", {kFirst, "名無し<><>2026/12/15<> Over 1000 Thread <>"},
       TThreadEndKind::None, ""},
      {"stopped: name and mail", {kFirst, "停止しました。。。<>停止<>停止<> 真・スレッドストッパー。。。 <>"},
       TThreadEndKind::Stopped, "停止"},
      {"the stopper's name without its mail", {kFirst, "停止しました。。。<><>停止<> x <>"}, TThreadEndKind::None,
       ""},
      {"stopped: the title field", {kFirst, "★<><>停止<> このスレッドは停止されています。 <>停止したよ。"},
       TThreadEndKind::Stopped, "停止"},
      {"moved: the title field", {kFirst, "移転しました。<><>移転<> このスレッドは移転しました。 <>移転"},
       TThreadEndKind::Moved, "移転"},
      {"a title field that only holds 移転", {kFirst, "x<><>d<> b <>移転のお知らせ"}, TThreadEndKind::None, ""},
  };
  for (const TEndCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TIRDatItems items = Parse(c.Lines);
    const TThreadEnd end = ThreadEndOf(items);
    EXPECT_EQ(end.Kind, c.Kind);
    EXPECT_EQ(end.Reason(), U(c.Reason));
    EXPECT_EQ(end.Ended(), c.Kind != TThreadEndKind::None);
    // The last record is a marker exactly when it ends the thread.
    if (items.Count() > 0) EXPECT_EQ(IsEndMarker(items.Items(items.Count() - 1)), end.Ended());
  }
  // No row above gives Fallen, as it is not read from the records. The value is built by hand, and
  // its reason is a text without a number.
  EXPECT_EQ((TThreadEnd{TThreadEndKind::Fallen, 0}).Reason(), U("dat落ち"));
}

// The limit is the third value after VIPQ2_EXTDAT, which may stand behind other text in the body.
// A missing, empty or non-numeric value falls back to 1000, and so do 0 and 99999999999, which is
// beyond the 2147483647 of a signed 32-bit integer. V gives 0, the sign for no limit.
TEST(ThreadEndTest, TheLimitComesFromResponseOne) {
  const struct {
    const char* Body;
    std::int32_t Limit;
  } cases[] = {
      {"本文", 1000},
      {"VIPQ2_EXTDAT: checked:vvvvv:1000:512:: EXT was configured", 1000},
      {"!extend:: <br> VIPQ2_EXTDAT: default:default:500:512:: EXT was configured", 500},
      {"VIPQ2_EXTDAT: none:none:V:512::", 0},
      {"VIPQ2_EXTDAT: a:b:abc:512::", 1000},
      {"VIPQ2_EXTDAT: a:b", 1000},
      {"VIPQ2_EXTDAT: a:b::512::", 1000},
      {"VIPQ2_EXTDAT: a:b:0:512::", 1000},
      {"VIPQ2_EXTDAT: a:b:99999999999:512::", 1000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Body);
    EXPECT_EQ(ThreadLimit(Parse({"n<><>d<> " + std::string(c.Body) + " <>t", kSecond})), c.Limit);
  }
  // Only response 1 sets it.
  EXPECT_EQ(ThreadLimit(Parse({kFirst, "n<><>d<> VIPQ2_EXTDAT: a:b:300:512:: <>"})), 1000);
  // Without records there is no response 1 to read, and the default must still come back.
  EXPECT_EQ(ThreadLimit(TIRDatItems()), 1000);
}

// The archive address swaps dat for oyster and adds the first four digits of the key as a
// directory: 1734567890 goes under 1734. Scheme, port and board are kept. An empty result means
// that no archive address can be formed, as with a key of three digits, a letter in the key,
// another extension or no board in the path.
TEST(ThreadEndTest, TheFinalCopyLivesUnderOyster) {
  const struct {
    const char16_t* Dat;
    const char16_t* Oyster;
  } cases[] = {
      {u"http://b.example/board/dat/1000000001.dat", u"http://b.example/board/oyster/1000/1000000001.dat"},
      {u"https://b.example:8443/news/dat/1734567890.dat", u"https://b.example:8443/news/oyster/1734/1734567890.dat"},
      {u"http://b.example/board/dat/1234.dat", u"http://b.example/board/oyster/1234/1234.dat"},
      {u"http://b.example/board/dat/123.dat", u""},
      {u"http://b.example/board/dat/12a4567.dat", u""},
      {u"http://b.example/board/dat/1234567.txt", u""},
      {u"http://b.example/dat/1234567.dat", u""},
      {u"http:///dat/.dat", u""},
      {u"abc", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.Dat));
    EXPECT_EQ(OysterDatUrl(c.Dat), String(c.Oyster));
  }
}

// A target is Moved when its path is unchanged and only scheme, host or port differ. Fallen needs
// the archive address of this very dat, or a host whose first label is kako, where the path does
// not matter. An address equal to the source is Refused, since following it would only ask the
// same address again.
TEST(DatMoveTest, ARedirectMovesOnlyTheSameDat) {
  // The two addresses differ in the scheme alone, so swapping them as source and target tests the
  // direction: http to https is Moved, the way back is Refused.
  const String dat = u"http://b.example/board/dat/1000000001.dat";
  const String secure = u"https://b.example/board/dat/1000000001.dat";
  // Capitals in scheme and host make no difference: B.EXAMPLE is still the source itself, and KAKO
  // is still an archive. The host kakob.example is an ordinary one, because its first label only
  // begins with kako.
  const struct {
    const char* Name;
    String From, To;
    TRedirectKind Kind;
  } cases[] = {
      {"http to https", dat, secure, TRedirectKind::Moved},
      {"to another host", dat, u"http://new.example/board/dat/1000000001.dat", TRedirectKind::Moved},
      {"to another port", dat, u"http://b.example:8080/board/dat/1000000001.dat", TRedirectKind::Moved},
      {"host and scheme, letter case of the scheme", dat, u"HTTPS://new.example/board/dat/1000000001.dat",
       TRedirectKind::Moved},
      {"https to another https host", secure, u"https://new.example/board/dat/1000000001.dat", TRedirectKind::Moved},
      {"https to http", secure, dat, TRedirectKind::Refused},
      {"https to http on another host", secure, u"http://new.example/board/dat/1000000001.dat",
       TRedirectKind::Refused},
      {"to itself", dat, dat, TRedirectKind::Refused},
      {"to itself, the host in capitals", dat, u"http://B.EXAMPLE/board/dat/1000000001.dat", TRedirectKind::Refused},
      {"another key", dat, u"http://new.example/board/dat/1000000002.dat", TRedirectKind::Refused},
      {"another board", dat, u"http://new.example/other/dat/1000000001.dat", TRedirectKind::Refused},
      {"a query added", dat, u"http://new.example/board/dat/1000000001.dat?x=1", TRedirectKind::Refused},
      {"the page", dat, u"http://new.example/test/read.cgi/board/1000000001/", TRedirectKind::Refused},
      {"another scheme", dat, u"ftp://new.example/board/dat/1000000001.dat", TRedirectKind::Refused},
      {"javascript", dat, u"javascript:alert(1)", TRedirectKind::Refused},
      {"no address", dat, u"", TRedirectKind::Refused},
      {"with user information", dat, u"http://user@new.example/board/dat/1000000001.dat", TRedirectKind::Refused},
      {"into oyster", dat, u"http://b.example/board/oyster/1000/1000000001.dat", TRedirectKind::Fallen},
      {"into oyster on https", dat, u"https://b.example/board/oyster/1000/1000000001.dat", TRedirectKind::Fallen},
      {"into another board's oyster", dat, u"http://b.example/other/oyster/1000/1000000001.dat",
       TRedirectKind::Refused},
      {"into oyster, another key", dat, u"http://b.example/board/oyster/1000/1000000002.dat",
       TRedirectKind::Refused},
      {"into oyster from https to http", secure, u"http://b.example/board/oyster/1000/1000000001.dat",
       TRedirectKind::Refused},
      {"to an archive host", dat, u"http://kako.b.example/board/kako/1000/10000/1000000001.html",
       TRedirectKind::Fallen},
      {"to an archive host in capitals", dat, u"https://KAKO.b.example/x", TRedirectKind::Fallen},
      {"a host that only holds kako", dat, u"http://kakob.example/board/dat/1000000001.dat", TRedirectKind::Moved},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(ClassifyRedirect(c.From, c.To), c.Kind);
  }
  // Of the codes tried here only these five count. A 304 says that the kept copy is still current
  // and must not be taken for a redirect.
  EXPECT_TRUE(IsRedirectStatus(301));
  EXPECT_TRUE(IsRedirectStatus(302));
  EXPECT_TRUE(IsRedirectStatus(303));
  EXPECT_TRUE(IsRedirectStatus(307));
  EXPECT_TRUE(IsRedirectStatus(308));
  for (int code : {200, 300, 304, 305, 306, 404}) EXPECT_FALSE(IsRedirectStatus(code)) << code;
}

// What the Location lacks is filled in from the address asked. Two leading slashes take over the
// scheme alone, so port 8443 does not pass to the new host; one slash takes scheme, host and port.
// A path without a leading slash, an empty text and a mailto address give an empty result.
TEST(DatMoveTest, ALocationIsReadFromTheAddressAsked) {
  const String base = u"https://b.example:8443/board/dat/1.dat";
  const struct {
    const char16_t* Location;
    const char16_t* Resolved;
  } cases[] = {
      {u"http://new.example/board/dat/1.dat", u"http://new.example/board/dat/1.dat"},
      {u"//new.example/board/dat/1.dat", u"https://new.example/board/dat/1.dat"},
      {u"/board/oyster/0001/1.dat", u"https://b.example:8443/board/oyster/0001/1.dat"},
      {u"board/dat/1.dat", u""},
      {u"", u""},
      {u"mailto:x@example", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.Location));
    EXPECT_EQ(ResolveLocation(base, c.Location), String(c.Resolved));
  }
}

// Scheme, host and port come from the dat address and the path from the page address, so a
// trailing slash stays present or absent as it was. In the second row port 8080 is replaced by
// 9090. The third page address has no scheme and still gains https.
TEST(DatMoveTest, ThePageAddressTakesTheNewSchemeAndHost) {
  const struct {
    const char16_t* Address;
    const char16_t* Dat;
    const char16_t* Moved;
  } cases[] = {
      {u"http://b.example/test/read.cgi/board/1000000001/", u"https://b.example/board/dat/1000000001.dat",
       u"https://b.example/test/read.cgi/board/1000000001/"},
      {u"http://old.example:8080/test/read.cgi/board/1000000001", u"http://new.example:9090/board/dat/1000000001.dat",
       u"http://new.example:9090/test/read.cgi/board/1000000001"},
      {u"b.example/test/read.cgi/board/1000000001/", u"https://new.example/board/dat/1000000001.dat",
       u"https://new.example/test/read.cgi/board/1000000001/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.Address));
    EXPECT_EQ(MovePageAddress(c.Address, c.Dat), String(c.Moved));
  }
}

}  // namespace

// The next-thread search's pure parts: subject.txt lines, title
// normalisation, the scores, the candidates a board's list leaves, and the
// addresses derived from the ended thread's.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "FakePlatform.h"
#include "NextThread.h"

using namespace oriskel;

namespace {

String U(const std::string& utf8) { return Utf8ToString(utf8); }
std::string A(const String& text) { return StringToUtf8(text); }

// subject.txt as a board sends it (CP932, LF line ends) and as the program
// reads it (decoded by the code page).
std::vector<TSubjectEntry> Subject(const std::string& utf8) {
  static const fakes::TIconvCodePage cp;
  const std::string bytes = fakes::Sjis(utf8);
  return ParseSubjectText(cp.Decode(bytes.data(), bytes.size()));
}

// ---------------------------------------------------------------- subject.txt

struct TSubjectLineCase {
  const char* Line;
  bool Kept;
  std::int64_t Key;
  const char* Title;
  std::int32_t Count;
};

TEST(SubjectTextTest, EachLineIsKeyTitleAndCountOrSkipped) {
  const TSubjectLineCase cases[] = {
      {"1700000000.dat<>テストスレ Part12 (1002)", true, 1700000000, "テストスレ Part12", 1002},
      {"1700000001.dat<>タイトル [無断転載禁止]&copy;5ch.net (5)\r", true, 1700000001,
       "タイトル [無断転載禁止]&copy;5ch.net", 5},
      {"1700000002.dat<>括弧 (付き) の題(7)", true, 1700000002, "括弧 (付き) の題", 7},
      {"1700000003.dat<> (1)", true, 1700000003, "", 1},
      {"1700000004.dat<>末尾に空白 (12)  ", true, 1700000004, "末尾に空白", 12},
      {"", false, 0, "", 0},
      {"壊れた行", false, 0, "", 0},
      {"1700000005.dat<>件数なし", false, 0, "", 0},
      {"1700000006.dat<>件数が数でない (abc)", false, 0, "", 0},
      {"1700000007.dat<>閉じ括弧なし (3", false, 0, "", 0},
      {"1700000008.dat<>空の件数 ()", false, 0, "", 0},
      {"17000x0009.dat<>キーが数でない (3)", false, 0, "", 0},
      {".dat<>キーがない (3)", false, 0, "", 0},
      {"1234567890123456789.dat<>キーが長すぎる (3)", false, 0, "", 0},
      {"1700000010<>拡張子なし (3)", false, 0, "", 0},
      {"1700000011.dat<>件数が長すぎる (1234567890)", false, 0, "", 0},
  };
  for (const TSubjectLineCase& c : cases) {
    SCOPED_TRACE(c.Line);
    const std::vector<TSubjectEntry> entries = Subject(std::string(c.Line) + "\n");
    ASSERT_EQ(entries.size(), c.Kept ? 1u : 0u);
    if (!c.Kept) continue;
    EXPECT_EQ(entries[0].Key, c.Key);
    EXPECT_EQ(A(entries[0].KeyText), std::to_string(c.Key));
    EXPECT_EQ(A(entries[0].Title), c.Title);
    EXPECT_EQ(entries[0].Count, c.Count);
  }
}

TEST(SubjectTextTest, BrokenLinesDoNotStopTheOthersAndTheLastLineNeedsNoEnd) {
  const auto entries = Subject(
      "1700000001.dat<>一 (1)\n"
      "<>壊れた\n"
      "\n"
      "1700000002.dat<>二 (2)\r\n"
      "1700000003.dat<>三 (3)");
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].Key, 1700000001);
  EXPECT_EQ(entries[1].Key, 1700000002);
  EXPECT_EQ(A(entries[2].Title), "三");
}

// ---------------------------------------------------------------- titles

TEST(NormaliseTitleTest, WidthsBlanksAndBoardTags) {
  const std::pair<const char*, const char*> cases[] = {
      {"テストスレ Part12", "テストスレPart12"},
      {"ＡＢＣ１２３！（）［］", "ABC123!()[]"},
      {"全角　空白\tタブ", "全角空白タブ"},
      {"ｶﾀｶﾅ ｽﾚ", "カタカナスレ"},
      {"ｶﾞｷﾞｸﾞｹﾞｺﾞ ｻﾞｼﾞｽﾞｾﾞｿﾞ ﾀﾞﾁﾞﾂﾞﾃﾞﾄﾞ", "ガギグゲゴザジズゼゾダヂヅデド"},
      {"ﾊﾞﾋﾞﾌﾞﾍﾞﾎﾞ ﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟ ｳﾞ", "バビブベボパピプペポヴ"},
      // A mark after a kana that takes none stays a mark of its own.
      {"ｱﾞｲﾟﾟ", "ア゛イ゜゜"},
      {"ｬｭｮｯｰ｡｢｣､･ｦﾝ", "ャュョッー。「」、・ヲン"},
      {"題 [無断転載禁止]&copy;2ch.net", "題"},
      {"題 [無断転載禁止]&copy;5ch.net", "題"},
      {"題&copy;bbspink.com", "題"},
      {"題 ［無断転載禁止］＆ｃｏｐｙ；５ｃｈ．ｎｅｔ", "題"},
      {"題&copy;2ch.net [無断転載禁止]", "題"},
      {"[無断転載禁止]題", "[無断転載禁止]題"},
      {"題&copy;2ch.net です", "題&copy;2ch.netです"},
      {"", ""},
  };
  for (const auto& [in, out] : cases) {
    SCOPED_TRACE(in);
    EXPECT_EQ(A(NormaliseTitle(U(in))), out);
  }
}

// ---------------------------------------------------------------- scores

// The ended thread and a board around it: the real next thread among the
// decoys a board shows.
constexpr std::int64_t kEnded = 1700000000;
constexpr std::int64_t kNow = 1700100000;

TNextThreadQuery Query(const char* title, std::vector<std::int64_t> linked = {}) {
  TNextThreadQuery q;
  q.EndedKey = kEnded;
  q.EndedTitle = U(title);
  q.Limit = 1000;
  q.NowUnix = kNow;
  q.Linked = std::move(linked);
  return q;
}

std::vector<std::int64_t> Keys(const std::vector<TNextCandidate>& ranked) {
  std::vector<std::int64_t> keys;
  for (const auto& c : ranked) keys.push_back(c.Entry.Key);
  return keys;
}

int ScoreOf(const std::vector<TNextCandidate>& ranked, std::int64_t key) {
  for (const auto& c : ranked)
    if (c.Entry.Key == key) return c.Score;
  return -1;
}

const char* const kBoard =
    "1700000000.dat<>オリスケル観測スレ Part12 [無断転載禁止]&copy;5ch.net (1001)\n"  // the ended thread
    "1600000000.dat<>オリスケル観測スレ Part13 (300)\n"   // older, with a higher number
    "1700040000.dat<>オリスケル観測スレ Part14 (1000)\n"  // full
    "1700050000.dat<>オリスケル観測スレ Part13 [無断転載禁止]&copy;5ch.net (12)\n"  // the next
    "1700060000.dat<>オリスケル観測スレ　Ｐａｒｔ１３ (3)\n"  // a later duplicate
    "1700070000.dat<>雑談総合スレ 8 (999)\n"            // unrelated, many responses
    "1700070500.dat<>壊れた行\n"                        // broken
    "1700200000.dat<>オリスケル観測スレ Part15 (1)\n"    // more than a day ahead
    "1700080000.dat<>今日の天気 (40)\n";

TEST(NextThreadRankTest, OnlyTheRealNextThreadSurvivesTheDecoys) {
  const auto ranked = RankNextThreads(Subject(kBoard), Query("オリスケル観測スレ Part12 [無断転載禁止]&copy;5ch.net"));
  EXPECT_EQ(Keys(ranked), (std::vector<std::int64_t>{1700050000, 1700070000, 1700080000}));
  EXPECT_EQ(ScoreOf(ranked, 1700050000), 10);
  EXPECT_LT(ScoreOf(ranked, 1700070000), kNextThreadShowScore);
  EXPECT_EQ(ScoreOf(ranked, 1700080000), 0);
  EXPECT_EQ(ShownNextThreads(ranked), 1u);
  EXPECT_EQ(ChooseNextThread(ranked), std::optional<std::size_t>(0));
}

TEST(NextThreadRankTest, FullWidthDigitsAndBoardTagsGiveTheNumberRule) {
  const auto subject = Subject(
      "1700050000.dat<>オリスケル観測スレ　Ｐａｒｔ１３ [無断転載禁止]&copy;2ch.net (4)\n"
      "1700050001.dat<>ｵﾘｽｹﾙ観測ｽﾚ Part9 (4)\n");
  const auto ranked = RankNextThreads(subject, Query("オリスケル観測スレ Ｐａｒｔ１２&copy;2ch.net"));
  ASSERT_EQ(ranked.size(), 2u);
  EXPECT_EQ(ranked[0].Entry.Key, 1700050000);
  EXPECT_EQ(ranked[0].Score, 10);
  EXPECT_LT(ranked[1].Score, 10);  // half-width kana match, but 9 is not 13
  // The number rule carries and ignores leading zeros.
  const auto carried = RankNextThreads(Subject("1700050000.dat<>スレ Part100 (1)\n1700050001.dat<>スレ Part010 (1)\n"),
                                       Query("スレ Part099"));
  EXPECT_EQ(ScoreOf(carried, 1700050000), 10);
  EXPECT_LT(ScoreOf(carried, 1700050001), 10);
}

TEST(NextThreadRankTest, TheNumberRuleNeedsTheRestEqualAndTheLastNumber) {
  const struct {
    const char* Ended;
    const char* Candidate;
    bool Ten;
  } cases[] = {
      {"スレ Part12", "スレ Part13", true},
      {"スレ Part12", "スレ Part14", false},
      {"スレ Part12", "スレ Part12", true},  // equal titles: a cosine of 1
      {"スレ Part12", "スレ part13", false},
      {"第12回 スレ", "第13回 スレ", true},
      {"2024年 スレ 12", "2024年 スレ 13", true},
      {"2024年 スレ 12", "2025年 スレ 12", false},
      {"スレ9", "スレ10", true},
      {"スレ", "スレ1", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Ended) + " -> " + c.Candidate);
    // Many unrelated titles keep the cosine of near titles below 1.
    std::string board = "1700050000.dat<>" + std::string(c.Candidate) + " (1)\n";
    for (int i = 0; i < 20; ++i) board += std::to_string(1690000000 + i) + ".dat<>スレ Part1" + std::to_string(i) + " (1)\n";
    const auto ranked = RankNextThreads(Subject(board), Query(c.Ended));
    EXPECT_EQ(ScoreOf(ranked, 1700050000) == 10, c.Ten) << ScoreOf(ranked, 1700050000);
  }
}

// The cosine of the TF-IDF vectors, worked by hand for small boards.
TEST(NextThreadRankTest, TfIdfCosineOfTwoCharacterPieces) {
  // Ended "abc" (ab, bc), candidate "abd" (ab, bd), and "xyz": D = 3,
  // idf(ab) = ln(3/2), idf(bc) = idf(bd) = ln 3, every tf 1/2.
  // cos = ln(3/2)^2 / (ln(3/2)^2 + ln(3)^2) = 0.1199: score 1.
  {
    const auto ranked = RankNextThreads(Subject("1700000001.dat<>abd (1)\n1690000000.dat<>xyz (1)\n"), Query("abc"));
    ASSERT_EQ(ranked.size(), 1u);
    EXPECT_EQ(ranked[0].Score, 1);
  }
  // Ended "abab" (ab twice, ba once), candidate "ab": D = 2, idf(ab) =
  // ln(2/2) = 0: the shared piece weighs nothing, score 0.
  {
    const auto ranked = RankNextThreads(Subject("1700000001.dat<>ab (1)\n"), Query("abab"));
    ASSERT_EQ(ranked.size(), 1u);
    EXPECT_EQ(ranked[0].Score, 0);
  }
  // Ended "abcd" (ab bc cd), candidate "abcx" (ab bc cx), and "pq", "rs":
  // D = 4, idf(ab) = idf(bc) = ln 2, idf(cd) = idf(cx) = ln 4 = 2 ln 2.
  // Weights (1, 1, 2) · ln2/3 each: cos = 2 / 6 = 0.333: score 3.
  {
    const auto ranked = RankNextThreads(
        Subject("1700000001.dat<>abcx (1)\n1690000000.dat<>pq (1)\n1690000001.dat<>rs (1)\n"), Query("abcd"));
    ASSERT_EQ(ranked.size(), 1u);
    EXPECT_EQ(ranked[0].Score, 3);
  }
  // Ended "abcd" (ab bc cd), candidate "abc" (ab bc), and "pq", "rs": D = 4,
  // weights (1, 1, 2) and (1, 1) times ln 2 over the pieces: cos = 2 /
  // (sqrt(6) · sqrt(2)) = 0.577, 5.77 rounded: score 6.
  {
    const auto ranked = RankNextThreads(
        Subject("1700000001.dat<>abc (1)\n1690000000.dat<>pq (1)\n1690000001.dat<>rs (1)\n"), Query("abcd"));
    ASSERT_EQ(ranked.size(), 1u);
    EXPECT_EQ(ranked[0].Score, 6);
  }
  // tf counts repeats: ended "aaab" (aa twice, ab once), candidate "aab"
  // (aa, ab), and "zz": D = 3, idf(aa) = idf(ab) = ln(3/2). Vectors (2/3,
  // 1/3) and (1/2, 1/2) times the idf: cos = (1/3 + 1/6) / (sqrt(5/9) ·
  // sqrt(1/2)) = 0.9487: score 9.
  {
    const auto ranked = RankNextThreads(Subject("1700000001.dat<>aab (1)\n1690000000.dat<>zz (1)\n"), Query("aaab"));
    ASSERT_EQ(ranked.size(), 1u);
    EXPECT_EQ(ranked[0].Score, 9);
  }
  // A title of one character has no piece: score 0 both ways.
  {
    const auto ranked = RankNextThreads(Subject("1700000001.dat<>a (1)\n"), Query("a"));
    ASSERT_EQ(ranked.size(), 1u);
    EXPECT_EQ(ranked[0].Score, 0);
  }
}

TEST(NextThreadRankTest, ALinkFromTheLastResponsesAddsThreeUpToTen) {
  const auto subject = Subject(
      "1700050000.dat<>オリスケル観測スレ 新館 (2)\n"
      "1700050001.dat<>オリスケル観測スレ 新館 別室 (2)\n"
      "1700060000.dat<>雑談総合スレ (2)\n"
      "1700070000.dat<>オリスケル観測スレ Part13 (2)\n");
  const char* const ended = "オリスケル観測スレ Part12";
  const auto plain = RankNextThreads(subject, Query(ended));
  const auto linked = RankNextThreads(subject, Query(ended, {1700050000, 1700070000}));
  EXPECT_EQ(ScoreOf(linked, 1700050000), std::min(10, ScoreOf(plain, 1700050000) + 3));
  EXPECT_EQ(ScoreOf(linked, 1700050001), ScoreOf(plain, 1700050001));
  EXPECT_EQ(ScoreOf(linked, 1700060000), ScoreOf(plain, 1700060000));
  EXPECT_EQ(ScoreOf(linked, 1700070000), 10);  // capped
}

TEST(NextThreadRankTest, RefusedCandidatesAreLeftOutAndTheNextMayQualify) {
  const auto subject = Subject(
      "1700050000.dat<>オリスケル観測スレ Part13 (12)\n"
      "1700060000.dat<>オリスケル観測スレ 避難所 (2)\n");
  TNextThreadQuery q = Query("オリスケル観測スレ Part12", {1700060000});
  const auto first = RankNextThreads(subject, q);
  ASSERT_EQ(Keys(first), (std::vector<std::int64_t>{1700050000, 1700060000}));
  q.Refused = {1700050000};
  const auto second = RankNextThreads(subject, q);
  ASSERT_EQ(Keys(second), (std::vector<std::int64_t>{1700060000}));
  EXPECT_EQ(second[0].Score, first[1].Score);
}

TEST(NextThreadRankTest, CandidateFilters) {
  const struct {
    const char* Why;
    std::int64_t Key;
    std::int32_t Count;
    std::int32_t Limit;
    bool Kept;
  } cases[] = {
      {"older key", kEnded - 1, 1, 1000, false},
      {"the ended key", kEnded, 1, 1000, false},
      {"newer key", kEnded + 1, 1, 1000, true},
      {"a day ahead", kNow + 86400, 1, 1000, true},
      {"more than a day ahead", kNow + 86401, 1, 1000, false},
      {"one below the limit", kEnded + 1, 999, 1000, true},
      {"at the limit", kEnded + 1, 1000, 1000, false},
      {"below a limit of 2000", kEnded + 1, 1999, 2000, true},
      {"no limit", kEnded + 1, 50000, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Why);
    TNextThreadQuery q = Query("スレ Part1");
    q.Limit = c.Limit;
    const auto ranked = RankNextThreads(
        Subject(std::to_string(c.Key) + ".dat<>スレ Part2 (" + std::to_string(c.Count) + ")\n"), q);
    EXPECT_EQ(ranked.size(), c.Kept ? 1u : 0u);
  }
}

TEST(NextThreadRankTest, ADuplicateIsTheLaterOfEqualNormalisedTitlesWhereverListed) {
  // Listed newest first, as boards sort by activity: the older key stays.
  const auto ranked = RankNextThreads(Subject(
                                          "1700060000.dat<>ｽﾚ Part13 (3)\n"
                                          "1700050000.dat<>スレ　Ｐａｒｔ１３ (30)\n"
                                          "1700040000.dat<>スレ Part13 (1000)\n"),  // full: no candidate
                                      Query("スレ Part12"));
  EXPECT_EQ(Keys(ranked), (std::vector<std::int64_t>{1700050000}));
  // A key listed twice is one thread, as first listed.
  const auto twice = RankNextThreads(Subject(
                                         "1700050000.dat<>スレ Part13 (3)\n"
                                         "1700050000.dat<>別の題 (3)\n"),
                                     Query("スレ Part12"));
  ASSERT_EQ(twice.size(), 1u);
  EXPECT_EQ(A(twice[0].Entry.Title), "スレ Part13");
}

TEST(NextThreadRankTest, ShownAndChosen) {
  const auto ranked = [](std::vector<int> scores) {
    std::vector<TNextCandidate> r;
    for (int s : scores) {
      TNextCandidate c;
      c.Score = s;
      r.push_back(c);
    }
    return r;
  };
  const struct {
    std::vector<int> Scores;
    std::size_t Shown;
    bool Chosen;
  } cases[] = {
      {{}, 0, false},
      {{10}, 1, true},
      {{8}, 1, true},
      {{7}, 1, false},
      {{4, 2}, 0, false},
      {{10, 8}, 2, true},
      {{9, 8}, 2, false},
      {{8, 6, 5, 5, 4}, 3, true},
      {{5, 5, 5, 5}, 3, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.Scores));
    EXPECT_EQ(ShownNextThreads(ranked(c.Scores)), c.Shown);
    EXPECT_EQ(ChooseNextThread(ranked(c.Scores)).has_value(), c.Chosen);
  }
}

// ---------------------------------------------------------------- links

TEST(LinkedNumbersTest, NumbersOfTheLastHundredBodies) {
  TIRDatItems items;
  String text;
  for (int i = 1; i <= 150; ++i) {
    std::string body = "レス" + std::to_string(i);
    if (i == 40) body = "古い 1700000040";
    if (i == 120) body = "次スレ http://127.0.0.1/test/read.cgi/board/1700000120/ です";
    if (i == 150) body = "x17000001501y 1234567890123456789012";
    text += U("名無し<>sage<>d<> " + body + " <>\r\n");
  }
  items.ParseText(text, false);
  const auto numbers = LinkedNumbers(items);
  EXPECT_TRUE(std::binary_search(numbers.begin(), numbers.end(), 1700000120));
  EXPECT_TRUE(std::binary_search(numbers.begin(), numbers.end(), 17000001501));
  EXPECT_FALSE(std::binary_search(numbers.begin(), numbers.end(), 1700000040));  // 110 responses back
  EXPECT_FALSE(std::binary_search(numbers.begin(), numbers.end(), 1700000150));  // part of a longer number
  EXPECT_TRUE(std::binary_search(numbers.begin(), numbers.end(), 51));           // "レス51": in the last 100
  EXPECT_FALSE(std::binary_search(numbers.begin(), numbers.end(), 50));
  EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));
  EXPECT_TRUE(LinkedNumbers(TIRDatItems()).empty());
}

// ---------------------------------------------------------------- addresses

TEST(NextThreadAddressTest, SubjectDatAndPageAddresses) {
  EXPECT_EQ(SubjectUrlOf(u"http://127.0.0.1:8080/board/dat/1700000000.dat"), u"http://127.0.0.1:8080/board/subject.txt");
  EXPECT_EQ(SubjectUrlOf(u"https://h/b/dat/1.dat"), u"https://h/b/subject.txt");
  EXPECT_EQ(DatKeyOf(u"http://h/b/dat/1700000000.dat"), u"1700000000");
  EXPECT_EQ(DatUrlWithKey(u"https://h/b/dat/1700000000.dat", u"1700050000"), u"https://h/b/dat/1700050000.dat");
  const std::pair<const char16_t*, const char16_t*> pages[] = {
      {u"http://h/test/read.cgi/b/1700000000/", u"http://h/test/read.cgi/b/1700050000/"},
      {u"http://h/test/read.cgi/b/1700000000", u"http://h/test/read.cgi/b/1700050000"},
      {u"1700000000/", u"1700050000/"},
  };
  for (const auto& [from, to] : pages) EXPECT_EQ(PageAddressWithKey(from, u"1700050000"), to);
  EXPECT_EQ(ParseThreadKey(u"1700000000"), std::optional<std::int64_t>(1700000000));
  EXPECT_FALSE(ParseThreadKey(u""));
  EXPECT_FALSE(ParseThreadKey(u"17a"));
  EXPECT_FALSE(ParseThreadKey(u"1234567890123456789"));
}

}  // namespace

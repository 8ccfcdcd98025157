/*
 * Counts how many responses carry each watched name, and checks the log lines and the result that
 * a whole check makes of those counts. The strings searched for sit in the hints of the five name
 * slots, and the counts come back in the slots' tags. Four tests fill the form's list directly and
 * call SearchNames; the last two queue a reply and go through CheckDat. Hints, and the previous
 * count where one is used, must be set before the search runs.
 */
#include <gtest/gtest.h>

#include "FakePlatform.h"
#include "UnitMain.h"

using namespace oriskel;

namespace {

String U(const char* utf8) { return Utf8ToString(utf8); }

class SearchNamesTest : public ::testing::Test {
protected:
  // Builds one record per name. The other fields are fixed lower-case letters that none of the
  // search strings contain, so a count can come from the name only.
  void Names(std::initializer_list<const char*> names) {
    String text;
    for (const char* n : names) text += U(n) + u"<>m<>d<>b<>\r\n";
    form.FItems.ParseText(text, false);
  }
  std::array<std::int32_t, 5> Tags() {
    std::array<std::int32_t, 5> t{};
    for (std::size_t k = 0; k < 5; ++k) t[k] = form.NameSlots()[k]->Tag();
    return t;
  }

  fakes::TFakePlatform platform;
  TFormMain form{platform};
};

TEST_F(SearchNamesTest, PlainCaseSensitiveSubstringOfTheName) {
  // The names that must not match "A" differ from it in case ("a") or in width (full-width
  // letters).
  Names({"BAB", "a", "ＡＢ", "xAxA", "A "});
  form.pop_name1.SetHint(u"A");
  form.pop_name2.SetHint(u"A ");  // the trailing space is part of the string
  form.pop_name4.SetHint(u"x");
  form.SearchNames();
  // "BAB", "xAxA" (once, although it holds "A" twice) and "A ".
  EXPECT_EQ(Tags(), (std::array<std::int32_t, 5>{3, 1, 0, 1, 0}));
}

TEST_F(SearchNamesTest, OnlyRecordsFromThePreviousCountOnAreSearched) {
  Names({"A1", "A2", "A3", "B4"});
  form.pop_name1.SetHint(u"A");
  form.pop_name5.SetHint(u"4");
  // Skips positions 0 and 1, so only "A3" and "B4" are searched and each slot finds one.
  form.FPrevCount = 2;
  form.SearchNames();
  EXPECT_EQ(Tags(), (std::array<std::int32_t, 5>{1, 0, 0, 0, 1}));

  form.FPrevCount = 10;  // fewer records than before: nothing is new
  form.SearchNames();
  EXPECT_EQ(Tags(), (std::array<std::int32_t, 5>{0, 0, 0, 0, 0}));
}

TEST_F(SearchNamesTest, EmptySlotsCountZeroAndOldCountsAreOverwritten) {
  Names({"A"});
  // The 99 shows that a count is replaced, not added to. An empty string is contained in every
  // name, so an empty slot has to be skipped to stay at 0.
  for (auto* slot : form.NameSlots()) slot->SetTag(99);
  form.SearchNames();
  EXPECT_EQ(Tags(), (std::array<std::int32_t, 5>{0, 0, 0, 0, 0}));
}

TEST_F(SearchNamesTest, OnlyTheNameIsSearched) {
  form.FItems.ParseText(u"n<>A<>A ID:A<>A<>A\r\n", false);
  form.pop_name1.SetHint(u"A");
  form.SearchNames();
  EXPECT_EQ(form.pop_name1.Tag(), 0);
}

TEST_F(SearchNamesTest, CheckLogsOneLinePerConfiguredSlotInOrder) {
  fakes::TFakeReply reply;
  reply.Body = fakes::Sjis("◆Oriskel<>m<>d<>b<>\n名無し<>m<>d<>b<>\n");
  reply.LastModified = 1.5;
  platform.Replies.push_back(reply);
  form.Edit1.SetText(u"h/b/k");
  // The slots are filled in the order 5, 3, 1, while the log below has to list them as 1, 3, 5.
  form.pop_name5.SetHint(U("◆Oriskel"));
  form.pop_name3.SetHint(U("名無し"));
  form.pop_name1.SetHint(U("誰か"));
  EXPECT_TRUE(form.CheckDat());
  const auto& log = form.MemoResponse.Lines();
  // Seven lines are logged without any search, as the next test shows, and each of the three
  // filled slots adds one, even the one with no hit.
  ASSERT_EQ(log.size(), 10u);
  EXPECT_EQ(log[5], U("  検索: [誰か] 0件"));
  EXPECT_EQ(log[6], U("  検索: [名無し] 1件"));
  EXPECT_EQ(log[7], U("  検索: [◆Oriskel] 1件"));
}

TEST_F(SearchNamesTest, AllSlotsEmptyIsNeverAHit) {
  fakes::TFakeReply reply;
  reply.Body = fakes::Sjis("A<>m<>d<>b<>\n");
  reply.LastModified = 1.5;
  platform.Replies.push_back(reply);
  form.Edit1.SetText(u"h/b/k");
  EXPECT_FALSE(form.CheckDat());
  EXPECT_EQ(form.MemoResponse.Lines().size(), 7u);  // no search lines at all
}

}  // namespace

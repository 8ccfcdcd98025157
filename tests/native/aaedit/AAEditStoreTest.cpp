// Tests of the view's line store and string lists, and of the invariants
// tokenising keeps on a line (attribute length, TextLen, Dirty).
#include "AAEdit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AETestSystemServices.h"

namespace {

using namespace aaedit;
using namespace std::string_literals;

// Copies the texts in row order, so a single comparison covers count, order and content; an empty
// store gives an empty vector.
std::vector<std::u16string> TextsOf(const TAEStrings& lines) {
  std::vector<std::u16string> texts;
  for (int i = 0; i < lines.Count(); ++i) texts.push_back(lines.Get(i).Text);
  return texts;
}

TEST(AEStringsTest, NewLineIsEmptyDirtyWithOnlyElementZero) {
  const TAEItem item;
  EXPECT_TRUE(item.Text.empty());
  // The attribute array is one longer than the text from the start, here 0 + 1, because element 0
  // stands before the first character.
  ASSERT_EQ(item.Atts.size(), 1u);
  EXPECT_EQ(item.Atts[0], (TAEAttRec{0, akNormal}));
  EXPECT_TRUE(item.Dirty);
  EXPECT_EQ(item.TextLen, 0);
}

TEST(AEStringsTest, AddInsertAndDeleteKeepOrder) {
  TAEStrings lines;
  // This reference is held across the later inserts and its address is compared below, so the
  // store must not move existing items when it grows.
  TAEItem& b = lines.Add(u"b");
  EXPECT_TRUE(b.Dirty);
  lines.Add(u"d");
  lines.Insert(0, u"a");
  lines.Insert(2, u"c");
  lines.Insert(4, u"e");    // at Count: appends
  lines.Insert(100, u"f");  // past Count: appends
  EXPECT_EQ(TextsOf(lines), (std::vector<std::u16string>{u"a", u"b", u"c", u"d", u"e", u"f"}));
  EXPECT_EQ(&lines.Get(1), &b);  // inserting before a line keeps the line itself

  lines.Delete(0);
  // Row 0 is already gone, so the rows are b, c, d, e, f and index 2 removes "d", not "c".
  lines.Delete(2);
  EXPECT_EQ(TextsOf(lines), (std::vector<std::u16string>{u"b", u"c", u"e", u"f"}));
  // Delete ignores an index below 0 or at Count, unlike Get and SetLine, which throw for the same
  // indexes.
  lines.Delete(-1);
  lines.Delete(lines.Count());
  EXPECT_EQ(lines.Count(), 4);
  lines.Clear();
  EXPECT_EQ(lines.Count(), 0);
  lines.Delete(0);  // on an empty store
  EXPECT_EQ(lines.Count(), 0);
}

TEST(AEStringsTest, IndexOutsideTheStoreRaisesTheListError) {
  TAEStrings lines;
  EXPECT_THROW(lines.Get(0), EAEListError);
  lines.Add(u"a");
  lines.Add(u"b");
  // With two lines stored, 2 is the first index past the end, so the check covers both sides of
  // the range and the exact boundary.
  for (int index : {-1, 2, 3}) {
    EXPECT_THROW(lines.Get(index), EAEListError) << index;
    EXPECT_THROW(lines.SetLine(index, u"x"), EAEListError) << index;
  }
  // Insert is lenient only upwards: an index past Count appends, while a negative one throws and
  // leaves the store as it was.
  EXPECT_THROW(lines.Insert(-1, u"x"), EAEListError);
  EXPECT_EQ(TextsOf(lines), (std::vector<std::u16string>{u"a", u"b"}));
  try {
    lines.Get(2);
    FAIL() << "no error";
  } catch (const EAEListError& e) {
    EXPECT_EQ(e.Index(), 2);
  }
}

TEST(AEStringsTest, SetLineReplacesTheTextAndMarksTheLineDirty) {
  aaedit_test::TTestSystemServices services;
  TCustomAAEdit view(services);
  view.Lines().Add(u"first");
  view.Lines().Add(u"second");
  // Both lines are tokenised first to clear Dirty, so a flag seen later can only come from
  // SetLine.
  view.ParseLine(0);
  view.ParseLine(1);
  ASSERT_FALSE(view.Lines().Get(0).Dirty);

  view.Lines().SetLine(0, u"a b");
  const TAEItem& line = view.Lines().Get(0);
  EXPECT_EQ(line.Text, u"a b");
  EXPECT_TRUE(line.Dirty);
  EXPECT_FALSE(view.Lines().Get(1).Dirty);  // neighbours are not touched

  view.ParseLine(0);
  EXPECT_FALSE(line.Dirty);
  // Three characters plus element 0 make 4. The character at text index k is described by Atts[k +
  // 1], so the space at index 1 is Atts[2].
  EXPECT_EQ(line.Atts.size(), 4u);
  EXPECT_EQ(line.Atts[2].Kind, akSpcSgl);
}

struct SplitCase {
  std::u16string text;
  std::vector<std::u16string> lines;
};

TEST(AEStringsTest, SetTextStrSplitsAtCrLfAndCrLfPairs) {
  // A non-empty text with k line breaks gives k + 1 lines, while an empty text gives none. CR LF
  // is one break but LF CR is two. The text of just U+00FE U+00FF is not empty, so it leaves one
  // empty line. The s suffix keeps the embedded NUL, where a plain literal would end at it.
  const std::vector<SplitCase> cases = {
      {u"", {}},
      {u"a", {u"a"}},
      {u"a\r\n", {u"a", u""}},
      {u"\r\n", {u"", u""}},
      {u"a\rb\nc\r\nd", {u"a", u"b", u"c", u"d"}},
      {u"\r\r", {u"", u"", u""}},
      {u"\n\r", {u"", u"", u""}},
      {u"\r\n\r\n", {u"", u"", u""}},
      {u"\u00FE\u00FFab\ncd", {u"ab", u"cd"}},
      {u"\u00FE\u00FF", {u""}},
      {u"\u00FEab", {u"\u00FEab"}},
      {u"\uFEFFab", {u"\uFEFFab"}},
      {u"x\0y\nz"s, {u"x\0y"s, u"z"}},
  };
  for (const auto& c : cases) {
    TAEStrings lines;
    // The old line must vanish in each case, which shows that SetTextStr replaces the content and
    // does not append to it.
    lines.Add(u"old");
    lines.SetTextStr(c.text);
    EXPECT_EQ(TextsOf(lines), c.lines) << "case of " << c.text.size() << " code units";
    for (int i = 0; i < lines.Count(); ++i) EXPECT_TRUE(lines.Get(i).Dirty);
  }
}

TEST(AEStrListTest, AddGetAndClear) {
  TAEStrList list;
  EXPECT_EQ(list.Count(), 0);
  EXPECT_THROW(list.Get(0), EAEListError);
  list.Add(u"abc");
  // An empty string is an entry of its own, so it counts towards the 3 below.
  list.Add(u"");
  list.Add(u"\u3042");
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Get(0).Text, u"abc");
  EXPECT_EQ(list.Get(1).Text, u"");
  EXPECT_EQ(list.Get(2).Text, u"\u3042");
  EXPECT_THROW(list.Get(3), EAEListError);
  EXPECT_THROW(list.Get(-1), EAEListError);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

struct ParsedShapeCase {
  std::u16string text;
  int textLen;
};

TEST(AEStringsTest, ParseItemSizesAttsOneLongerThanTextAndCountsUpToTheFirstNul) {
  aaedit_test::TTestSystemServices services;
  TCustomAAEdit view(services);
  view.SetShowSjisErr(true);
  view.SetShowKeyword(true);
  // The keyword "b" occurs in several of the texts, so the shape rules are checked with keyword
  // matches possible as well.
  view.Keywords()[0].Add(u"b");
  // TextLen counts UTF-16 code units before the first NUL, while Atts follows the full text. For
  // "a", NUL, "b" that means TextLen 1 but 4 attributes; the emoji is a surrogate pair, so TextLen
  // 2 and 3 attributes.
  const std::vector<ParsedShapeCase> cases = {
      {u"", 0},          {u"a", 1},           {u"abc", 3},      {u"a\0b"s, 1},
      {u"\0"s, 0},       {u"ab\0\0"s, 2},     {u"  \t&amp;", 8}, {u"\U0001F600", 2},
  };
  for (const auto& c : cases) {
    TAEItem item;
    item.Text = c.text;
    // Twenty old elements are more than these texts need, so ParseItem has to shrink the array and
    // rewrite element 0, not just fill in what is absent.
    item.Atts.assign(20, TAEAttRec{5, 5});  // stale data of an earlier text
    view.ParseItem(item);
    EXPECT_FALSE(item.Dirty);
    EXPECT_EQ(item.Text, c.text);
    EXPECT_EQ(item.Atts.size(), c.text.size() + 1);
    EXPECT_EQ(item.Atts[0], (TAEAttRec{0, akNormal}));
    EXPECT_EQ(item.TextLen, c.textLen);
  }
}

TEST(AEStringsTest, NulInsideALineIsTokenisedLikeAnyCharacter) {
  aaedit_test::TTestSystemServices services;
  TCustomAAEdit view(services);
  TAEItem& item = view.Lines().Add(u"a\0 b c"s);
  view.ParseLine(0);
  // The text has 6 code units. Its spaces at indexes 2 and 4 land in Atts[3] and Atts[5], both
  // behind the NUL where TextLen stops.
  ASSERT_EQ(item.Atts.size(), 7u);
  EXPECT_EQ(item.TextLen, 1);
  EXPECT_EQ(item.Atts[3].Kind, akSpcSgl);
  EXPECT_EQ(item.Atts[5].Kind, akSpcSgl);
}

TEST(AEStringsTest, ParseLineTokenisesTheRowAndRejectsRowsOutsideTheStore) {
  aaedit_test::TTestSystemServices services;
  TCustomAAEdit view(services);
  view.Lines().SetTextStr(u"a\n b");
  view.ParseLine(1);
  EXPECT_TRUE(view.Lines().Get(0).Dirty);
  EXPECT_FALSE(view.Lines().Get(1).Dirty);
  // A single space at the start of a line is classed akSpcErr, while one between characters is
  // akSpcSgl.
  EXPECT_EQ(view.Lines().Get(1).Atts[1].Kind, akSpcErr);
  EXPECT_THROW(view.ParseLine(2), EAEListError);
  EXPECT_THROW(view.ParseLine(-1), EAEListError);
}

}  // namespace

namespace {

TEST(AAEditStoreInsertSplit, InsertsEveryLineAndTheSuffixOnTheLast) {
  struct Case {
    std::u16string text;
    std::vector<std::u16string> lines;
  };
  // The suffix is joined to the last piece, so an empty text still inserts one line holding only
  // the suffix, whereas SetTextStr makes no line of it. After a trailing line break the suffix
  // stands alone.
  const std::vector<Case> cases = {
      {u"", {u"<"}},
      {u"a", {u"a<"}},
      {u"a\r\nb", {u"a", u"b<"}},
      {u"a\rb\nc\r\n", {u"a", u"b", u"c", u"<"}},
      {u"\r\n\r\n", {u"", u"", u"<"}},
      {u"\n\r", {u"", u"", u"<"}},
  };
  for (const Case& c : cases) {
    aaedit::TAEStrings store;
    store.Add(u"first");
    store.Add(u"end");
    // The block goes between the two existing lines, and the return value is the number of lines
    // inserted, from which the row of "end" follows as n + 1.
    const int n = store.InsertSplit(1, c.text, u"<");
    ASSERT_EQ(n, static_cast<int>(c.lines.size()));
    ASSERT_EQ(store.Count(), n + 2);
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(store.Get(1 + i).Text, c.lines[static_cast<std::size_t>(i)]);
      EXPECT_TRUE(store.Get(1 + i).Dirty);
    }
    EXPECT_EQ(store.Get(n + 1).Text, u"end");
  }
  aaedit::TAEStrings store;
  EXPECT_THROW(store.InsertSplit(-1, u"x", u""), aaedit::EAEListError);
  // Index 5 is past the end of the empty store, so both lines are appended and "y" lands in row 1.
  EXPECT_EQ(store.InsertSplit(5, u"x\ny", u""), 2);
  EXPECT_EQ(store.Get(1).Text, u"y");
}

}  // namespace

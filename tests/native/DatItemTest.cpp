#include <gtest/gtest.h>

#include "UnitDatItem.h"

using namespace oriskel;

namespace {

String U(const char* utf8) { return Utf8ToString(utf8); }

// A text the way the check cycle hands it over: every line ended by CR LF.
String Dat(std::initializer_list<const char*> lines) {
  String text;
  for (const char* l : lines) text += U(l) + u"\r\n";
  return text;
}

TEST(DatItemsTest, ParsesAllFieldsOfACompleteLine) {
  TIRDatItems items;
  items.ParseText(Dat({"名無し<b>さん</b><>sage<>2026/12/15(火) 10:00:00.00 ID:AbC BE:123<> 一行目 <br> 二行目 &gt;&gt;1 <>スレタイ"}), false);
  ASSERT_EQ(items.Count(), 1);
  const TIRDatItem& r = items.Items(0);
  EXPECT_EQ(r.Name, U("名無しさん"));
  EXPECT_EQ(r.Mail, u"sage");
  EXPECT_EQ(r.Date, U("2026/12/15(火) 10:00:00.00 "));
  EXPECT_EQ(r.ID, u"ID:AbC ");
  EXPECT_EQ(r.BE, u"BE:123");
  EXPECT_EQ(r.Body, U("一行目\r\n二行目 >>1 "));
  EXPECT_EQ(r.Index, 0);
  EXPECT_EQ(r.Line, U("名無し<b>さん</b><>sage<>2026/12/15(火) 10:00:00.00 ID:AbC BE:123<> 一行目 <br> 二行目 &gt;&gt;1 <>スレタイ"));
  EXPECT_EQ(items.Title(), U("スレタイ"));
}

struct FieldCase {
  const char* line;
  const char* name;
  const char* body;
};

class DatNameAndBodyTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(DatNameAndBodyTest, DecodesAndStrips) {
  const FieldCase& c = GetParam();
  TIRDatItems items;
  const TIRDatItem* r = items.AddLine(U(c.line));
  if (c.name == nullptr) {
    EXPECT_EQ(r, nullptr);
    EXPECT_EQ(items.Count(), 0);
    return;
  }
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Name, U(c.name));
  EXPECT_EQ(r->Body, U(c.body));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DatNameAndBodyTest,
    ::testing::Values(
        // A tag written as references in a name is decoded, then stripped.
        FieldCase{"&lt;b&gt;<>m<>d<>x<>", nullptr, ""},
        FieldCase{"A&lt;b&gt;B<>m<>d<>x<>", "AB", "x"},
        FieldCase{"<b></b><>m<>d<>x<>", nullptr, ""},
        FieldCase{"<>m<>d<>x<>", nullptr, ""},
        FieldCase{"n<>m<>d< line1 <br> line2<>", "n", ""},  // "d< line1..." is field 3; no 4th separator
        FieldCase{"n<>m<>d<> line1 <br> line2<>", "n", "line1\r\nline2"},
        FieldCase{"n<>m<>d<>a<br>b<>", "n", "a\r\nb"},
        // One leading space only is dropped.
        FieldCase{"n<>m<>d<>  two<>", "n", " two"},
        // The stripper does not look between the brackets.
        FieldCase{"n<>m<>d<>a < b > c<>", "n", "a  c"},
        // The first ">" stands before the first "<": nothing is stripped.
        FieldCase{"n<>m<>d<>x > y <i>z</i><>", "n", "x > y <i>z</i>"},
        FieldCase{"n<>m<>d<>&amp;lt;<>", "n", "&amp;lt;"},
        // In the body references are decoded after stripping: a literal tag.
        FieldCase{"n<>m<>d<>&lt;b&gt;bold&lt;/b&gt;<>", "n", "<b>bold</b>"},
        FieldCase{"n<>m<>d<>&quot;q&quot;&#160;&nbsp;<>", "n", "\"q\" &nbsp;"},
        // "<" without ">" stays.
        FieldCase{"n<>m<>d<>a <b c<>", "n", "a <b c"},
        FieldCase{"n&#160;x<>m<>d<>b<>", "n x", "b"},
        FieldCase{"  n  <>m<>d<>b<>", "n  ", "b"}));  // the line is trimmed, the field is not

TEST(DatItemsTest, DateIdAndBeParts) {
  TIRDatItems items;
  const TIRDatItem* r = items.AddLine(u"n<>m<>D ID:abc BE:123<>b<>");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Date, u"D ");
  EXPECT_EQ(r->ID, u"ID:abc ");
  EXPECT_EQ(r->BE, u"BE:123");

  // "BE:" is cut first, so an "ID:" after it belongs to BE.
  r = items.AddLine(u"n<>m<>D BE:1 ID:x<>b<>");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Date, u"D ");
  EXPECT_EQ(r->ID, u"");
  EXPECT_EQ(r->BE, u"BE:1 ID:x");

  // Field 3 is decoded once but not stripped.
  r = items.AddLine(u"n<>m<><i>D</i> &lt;ID:q&gt;<>b<>");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Date, u"<i>D</i> <");
  EXPECT_EQ(r->ID, u"ID:q>");
}

TEST(DatItemsTest, ShortLinesFillWhatTheyReach) {
  TIRDatItems items;
  items.ParseText(Dat({"first<>m<>d<>body<>TITLE"}), false);
  ASSERT_EQ(items.Title(), u"TITLE");

  TIRDatItems fresh;
  const TIRDatItem* r = fresh.AddLine(u"n<>m<>d ID:1<>");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Mail, u"m");
  EXPECT_EQ(r->Date, u"d ");
  EXPECT_EQ(r->ID, u"ID:1");
  EXPECT_EQ(r->Body, u"");
  EXPECT_EQ(fresh.Title(), u"");  // three separators: title untouched

  r = fresh.AddLine(u"only<>");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Name, u"only");
  EXPECT_EQ(r->Mail, u"");

  EXPECT_EQ(fresh.AddLine(u"no separator at all"), nullptr);
  EXPECT_EQ(fresh.AddLine(u""), nullptr);
  EXPECT_EQ(fresh.Count(), 2);
}

TEST(DatItemsTest, IndexCountsKeptRecordsAndKeepAppends) {
  TIRDatItems items;
  items.ParseText(Dat({"a<>m<>d<>1<>T1", "<>dropped<>d<>2<>", "c<>m<>d<>3<>"}), false);
  ASSERT_EQ(items.Count(), 2);
  EXPECT_EQ(items.Items(0).Index, 0);
  EXPECT_EQ(items.Items(1).Index, 1);
  EXPECT_EQ(items.Items(1).Name, u"c");

  items.ParseText(Dat({"d<>m<>d<>4<>T2"}), true);
  ASSERT_EQ(items.Count(), 3);
  EXPECT_EQ(items.Items(2).Index, 2);
  EXPECT_EQ(items.Title(), u"T1");  // not touched: the list was not empty

  items.ParseText(Dat({"e<>m<>d<>5<>T3"}), false);
  ASSERT_EQ(items.Count(), 1);
  EXPECT_EQ(items.Items(0).Name, u"e");
  EXPECT_EQ(items.Title(), u"T3");
}

TEST(DatItemsTest, TitleFollowsLinesThatReachTheBodyWhileEmpty) {
  TIRDatItems items;
  // The first line has an empty name but reaches the body step: it sets the
  // title although it is dropped.
  items.ParseText(Dat({"<>m<>d<>b<>Dropped title", "n<>m<>d<>b<>Kept title", "x<>m<>d<>b<>Ignored"}), false);
  ASSERT_EQ(items.Count(), 2);
  EXPECT_EQ(items.Title(), u"Kept title");
}

TEST(DatItemsTest, EmptyTextAndClearKeepTheTitle) {
  TIRDatItems items;
  items.ParseText(Dat({"n<>m<>d<>b<>T"}), false);
  items.ParseText(u"", false);
  EXPECT_EQ(items.Count(), 0);
  EXPECT_EQ(items.Title(), u"T");
  items.Clear();
  EXPECT_EQ(items.Title(), u"T");
}

TEST(DatItemsTest, LineEndsAndFinalPieceWithoutCr) {
  TIRDatItems items;
  // Lines end at CR; the LF that follows starts the next piece and is trimmed.
  items.ParseText(u"a<>m<>d<>1<>\r\nb<>m<>d<>2<>\r\nc<>m<>d<>3<>", false);
  ASSERT_EQ(items.Count(), 3);
  EXPECT_EQ(items.Items(2).Name, u"c");
  EXPECT_EQ(items.Items(2).Body, u"3");

  TIRDatItems single;
  single.ParseText(u"x", false);  // a one-character text: nothing, no read past the end
  EXPECT_EQ(single.Count(), 0);
  single.ParseText(u"\r", false);
  EXPECT_EQ(single.Count(), 0);
}

TEST(DatTextOpsTest, ReplaceAllDoesNotRescanInsertedText) {
  EXPECT_EQ(ReplaceAll(u"aaa", u"a", u"aa"), u"aaaaaa");
  EXPECT_EQ(ReplaceAll(u"abab", u"ab", u"b"), u"bb");
  EXPECT_EQ(ReplaceAll(u"xyz", u"q", u"r"), u"xyz");
  EXPECT_EQ(ReplaceAll(u"aaaa", u"aa", u"a"), u"aa");
  EXPECT_EQ(ReplaceAll(u"", u"a", u"b"), u"");
}

TEST(DatTextOpsTest, DecodeEntitiesIsTheFourPassesInOrder) {
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"&quot;&#160;&lt;&gt;", u"\" <>"},
      {u"&amp;quot;", u"&amp;quot;"},  // "&amp;" stays, so nothing follows from it
      {u"&&lt;;", u"&<;"},
      {u"&lt;&gt", u"<&gt"},
      {u"&#160", u"&#160"},
      {u"&#xA0;&nbsp;&#32;", u"&#xA0;&nbsp;&#32;"},
      {u"&&&&", u"&&&&"},
      {u"&LT;", u"&LT;"},
  };
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(DecodeEntities(in), out) << StringToUtf8(in);
    // Same as four ReplaceAll passes.
    String four = ReplaceAll(ReplaceAll(ReplaceAll(ReplaceAll(in, u"&quot;", u"\""), u"&#160;", u" "), u"&lt;", u"<"),
                             u"&gt;", u">");
    EXPECT_EQ(DecodeEntities(in), four) << StringToUtf8(in);
  }
}

TEST(DatTextOpsTest, StripTagsCases) {
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"a<b>c</b>d", u"acd"},
      {u"<<b>>", u">"},  // "<<b>" goes, the second ">" stays
      {u"a>b<c>d", u"a>b<c>d"},
      {u"a<b", u"a<b"},
      {u"<a><b", u"<b"},
      {u"<a>x>y<b>", u"x>y<b>"},  // after the first tag the next ">" stands before the next "<"
      {u"", u""},
      {u"<>", u""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(StripTags(in), out) << StringToUtf8(in);
}

TEST(DatTextOpsTest, TakeFieldAndTrim) {
  String rest = u"a&lt;<>b<>";
  String field = u"unchanged";
  ASSERT_TRUE(TakeField(rest, field));
  EXPECT_EQ(field, u"a<");
  EXPECT_EQ(rest, u"b<>");
  rest = u"no separator";
  field = u"unchanged";
  EXPECT_FALSE(TakeField(rest, field));
  EXPECT_EQ(field, u"unchanged");
  EXPECT_EQ(rest, u"no separator");

  EXPECT_EQ(TrimLine(u"\r\n\t x y \x01\r"), u"x y");
  EXPECT_EQ(TrimLine(u"\u3000x\u3000"), u"\u3000x\u3000");  // only codes up to U+0020
  EXPECT_EQ(TrimLine(u" \r\n"), u"");
}

}  // namespace

// Tests of the view's line tokenizer.
//
// Expected kinds are written as one letter per code unit of the line:
//   n akNormal   s akSpcSgl   e akSpcErr   d akSpcDbl   t akTab
//   l akLink     h akExHtml   j akSjisErr  1..9 akKeyword1..9, 0 akKeyword10
//   u kind 100 (set by a user tokenizer)
#include "AAEdit.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "AETestSystemServices.h"

namespace {

using namespace aaedit;

// Turns a kind into the letter used in the tables. The digits come from '0' + kind, so akKeyword1
// to akKeyword9 must have the values 1 to 9; akKeyword10 needs its own case because it would not
// fit one digit. An unexpected kind becomes '?', which no table contains, so it fails the
// comparison instead of passing unnoticed.
char Letter(TAEAttKind kind) {
  switch (kind) {
    case akNormal: return 'n';
    case akSpcSgl: return 's';
    case akSpcErr: return 'e';
    case akSpcDbl: return 'd';
    case akTab: return 't';
    case akLink: return 'l';
    case akExHtml: return 'h';
    case akSjisErr: return 'j';
    case akKeyword10: return '0';
    case 100: return 'u';
    default:
      if (kind >= akKeyword1 && kind <= akKeyword9) return static_cast<char>('0' + kind);
      return '?';
  }
}

// Starts at element 1 because Atts is 1-based: element 0 belongs to no character. The result
// therefore has one letter per code unit, and an empty line gives an empty string whether Atts is
// empty or holds just element 0.
std::string Kinds(const TAEItem& item) {
  std::string kinds;
  for (std::size_t i = 1; i < item.Atts.size(); ++i) kinds += Letter(item.Atts[i].Kind);
  return kinds;
}

// Positions (1-based) and values of the elements with a non-zero Value.
using Values = std::vector<std::pair<int, int>>;

// Unlike Kinds, this starts at element 0, so a value written there by mistake shows up as a pair
// with position 0 and fails the comparison.
Values ValuesOf(const TAEItem& item) {
  Values values;
  for (std::size_t i = 0; i < item.Atts.size(); ++i) {
    if (item.Atts[i].Value != 0) values.emplace_back(static_cast<int>(i), item.Atts[i].Value);
  }
  return values;
}

// The count must not be negative, since the cast would turn it into a huge size.
std::string Repeat(char letter, int count) { return std::string(static_cast<std::size_t>(count), letter); }

class AAEditParseTest : public ::testing::Test {
protected:
  // Tokenizes an item that is not one of the view's lines. Just Text is set beforehand, so the
  // attributes the tests look at are the work of ParseItem under the view's current switches.
  TAEItem Parse(const std::u16string& text) {
    TAEItem item;
    item.Text = text;
    view.ParseItem(item);
    return item;
  }

  std::string KindsOf(const std::u16string& text) { return Kinds(Parse(text)); }

  // Declared before the view, which keeps a reference to it: members are built in this order and
  // destroyed in reverse, so the services outlive the view.
  aaedit_test::TTestSystemServices services;
  TCustomAAEdit view{services};
};

struct KindCase {
  std::u16string text;
  std::string kinds;
};

// Pins the starting state the other tests rely on: they switch on SJIS marking and keywords
// themselves, but take references and links as already on.
TEST_F(AAEditParseTest, NewViewTokenisesReferencesAndLinksButNotSjisOrKeywords) {
  EXPECT_TRUE(view.ShowExHtmlInt());
  EXPECT_TRUE(view.ShowExHtmlStr());
  EXPECT_TRUE(view.ShowLink());
  EXPECT_FALSE(view.ShowSjisErr());
  EXPECT_FALSE(view.ShowKeyword());
  EXPECT_FALSE(static_cast<bool>(view.OnParseUser));
  EXPECT_EQ(view.Lines().Count(), 0);
  for (const TAEStrList& group : view.Keywords()) EXPECT_EQ(group.Count(), 0);
  EXPECT_EQ(&view.Services(), &services);
}

// A space is an error at position 1 or when it touches another half-width space; otherwise it is a
// plain single space. So "a  b" gives "neen", both spaces of the run being marked, while the last
// space of "a " is 's'. In " \t " the first space stands at the start, but the one after the tab
// is alone and passes.
TEST_F(AAEditParseTest, HalfWidthSpacesAreErrorsAtTheStartAndInRuns) {
  const std::vector<KindCase> cases = {
      {u"a b", "nsn"},
      {u" a", "en"},
      {u"a  b", "neen"},
      {u"a ", "ns"},
      {u" ", "e"},
      {u"  ", "ee"},
      {u"a   b c", "neeensn"},
      {u"a  ", "nee"},
      {u" \t ", "ets"},
      {u"a \u3000 b", "nsdsn"},  // a full-width space does not join half-width ones into a run
  };
  // The expected letters also serve as the label of a failing row.
  for (const auto& c : cases) EXPECT_EQ(KindsOf(c.text), c.kinds) << c.kinds;
}

TEST_F(AAEditParseTest, FullWidthSpacesAndTabsAreMarkedWhereverTheyStand) {
  const std::vector<KindCase> cases = {
      {u"\u3000", "d"},
      {u"\u3000\u3000a", "ddn"},
      {u"a\u3000\u3000", "ndd"},
      {u"\t", "t"},
      {u"a\tb\t\t", "ntntt"},
      {u"\t a", "tsn"},
  };
  for (const auto& c : cases) EXPECT_EQ(KindsOf(c.text), c.kinds) << c.kinds;
}

struct RefCase {
  bool showInt, showStr;
  std::u16string text;
  std::string kinds;
  // The value stands on the first element of a reference and the rest stay zero: "x&#65" gives the
  // single pair {2, 65}.
  Values values;
};

// The closing ";" is optional. Numbers count from 1 to 65534, so 0 and 65535 leave the text
// ordinary, and the hexadecimal "x" and the names are case-sensitive. The longest name wins:
// "&notin;" is 8713, but "&notit" matches just "&not", giving 172 over four characters and leaving
// "it" ordinary.
TEST_F(AAEditParseTest, ReferencesFollowTheirSwitches) {
  const std::vector<RefCase> cases = {
      {true, true, u"&#65;", "hhhhh", {{1, 65}}},
      {true, true, u"x&#65", "nhhhh", {{2, 65}}},
      {true, true, u"&#x41;", "hhhhhh", {{1, 65}}},
      {true, true, u"&#X41;", "nnnnnn", {}},
      {true, true, u"&#0;", "nnnn", {}},
      {true, true, u"&#65535;", "nnnnnnnn", {}},
      {true, true, u"&#65534;", "hhhhhhhh", {{1, 65534}}},
      {true, true, u"&#x;", "nnnn", {}},
      {true, true, u"&#;", "nnn", {}},
      {true, true, u"&lt;&gt;", "hhhhhhhh", {{1, 60}, {5, 62}}},
      {true, true, u"&notin;", "hhhhhhh", {{1, 8713}}},
      {true, true, u"&notit", "hhhhnn", {{1, 172}}},
      {true, true, u"&AMP;", "nnnnn", {}},
      {true, true, u"a&", "nn", {}},
      {true, true, u"&l", "nn", {}},
      {true, true, u"&#amp;", "nnnnnn", {}},  // a failed numeric form does not fall back to a name
      {true, true, u" &amp; ", "ehhhhhs", {{2, 38}}},
      {false, true, u"&#65;", "nnnnn", {}},
      {false, true, u"&amp;", "hhhhh", {{1, 38}}},
      {true, false, u"&amp;", "nnnnn", {}},
      {true, false, u"&#65;", "hhhhh", {{1, 65}}},
      {false, false, u"&#65;&amp;", "nnnnnnnnnn", {}},
  };
  for (const auto& c : cases) {
    // Both switches are set for each row because the rows share one view, which would otherwise
    // keep the settings of the row before.
    view.SetShowExHtmlInt(c.showInt);
    view.SetShowExHtmlStr(c.showStr);
    const TAEItem item = Parse(c.text);
    EXPECT_EQ(Kinds(item), c.kinds) << c.showInt << c.showStr << " " << c.kinds;
    EXPECT_EQ(ValuesOf(item), c.values) << c.showInt << c.showStr << " " << c.kinds;
  }
}

TEST_F(AAEditParseTest, LinksAndAnchorsWhileShowLinkIsOn) {
  const std::vector<KindCase> cases = {
      {u"http://a/b?c=1&d=2", Repeat('l', 18)},
      {u"see http://x.jp/a b", "nnns" + Repeat('l', 13) + "sn"},
      {u"(http://x.jp/)", "n" + Repeat('l', 12) + "n"},
      {u"Http://a", Repeat('l', 8)},
      {u"http://", Repeat('n', 7)},
      {u"http:// a", "nnnnnnnsn"},
      {u"https://a", Repeat('n', 9)},
      {u"HTTP://a", Repeat('n', 8)},
      {u"ttp://a", Repeat('n', 7)},
      {u"http://a&b=1", Repeat('l', 12)},  // "&" inside a link belongs to it
      {u"http://a&amp;b", Repeat('l', 12) + "nn"},  // ";" ends a link
      {u">>12,14-16 text", Repeat('l', 10) + "snnnn"},
      {u">>>12", "nllll"},
      {u">12", "lll"},
      {u">>-", "lll"},
      {u">>", "nn"},
      {u">", "n"},
      {u">a", "nn"},
      {u">>a1", "nnnn"},
      {u"x>>1 >>2", "nlllslll"},
  };
  for (const auto& c : cases) EXPECT_EQ(KindsOf(c.text), c.kinds) << c.kinds;
}

// With links off, the "&" inside an address is free to start a reference again, so "&amp;" in the
// last row is marked 'h' where the test above has 'l' and 'n'.
TEST_F(AAEditParseTest, NothingIsALinkWhileShowLinkIsOff) {
  view.SetShowLink(false);
  const std::vector<KindCase> cases = {
      {u"http://a/b", Repeat('n', 10)},
      {u">>12", "nnnn"},
      {u"http://a&amp;b", Repeat('n', 8) + "hhhhhn"},
  };
  for (const auto& c : cases) EXPECT_EQ(KindsOf(c.text), c.kinds) << c.kinds;
}

// The check looks at characters still akNormal after tokenizing. "&#54620;" stands for the same
// Hangul syllable as U+D55C, yet keeps its 'h' because its own characters are already marked.
TEST_F(AAEditParseTest, CharactersShiftJisCannotCarryAreMarkedOnlyWhenOrdinary) {
  const std::vector<KindCase> cases = {
      {u"\uD55C", "j"},
      {u"\u3042\uFF71", "nn"},
      {u"\u00A9", "n"},
      {u"a \uD55C\uAC00", "nsjj"},
      {u"\U0001F600", "jj"},  // each half of a surrogate pair is converted alone
      {u"&#54620;", "hhhhhhhh"},
  };
  view.SetShowSjisErr(true);
  for (const auto& c : cases) EXPECT_EQ(KindsOf(c.text), c.kinds) << c.kinds;

  // The same syllable as in the first row, now left ordinary, shows that the mark comes from the
  // switch.
  view.SetShowSjisErr(false);
  EXPECT_EQ(KindsOf(u"\uD55C"), "n");
}

TEST_F(AAEditParseTest, SjisCheckConvertsEachOrdinaryCharacterOnce) {
  view.SetShowSjisErr(true);
  // Reset just before the parse, so that the count covers this one line alone.
  services.EncodeCalls = 0;
  // Ordinary: "a", "b", the Hangul syllable; marked earlier: space, reference, tab.
  EXPECT_EQ(KindsOf(u"a b&amp;\t\uD55C"), "nsnhhhhhtj");
  EXPECT_EQ(services.EncodeCalls, 3);
}

struct KeywordCase {
  // Index 0 is group 1 and so maps to akKeyword1. Groups a case does not list stay empty.
  std::vector<std::vector<std::u16string>> groups;  // group 1 first
  std::u16string text;
  std::string kinds;
};

// A keyword must fill a stretch of equal kind from end to end: "abc" is found in "abc def" but not
// in "abcdef" or "xabc". A reference or link ends such a stretch, hence "hhhhh111". The line is
// lower-cased but the keyword is not, which is why "ABC" as a keyword finds nothing even in "ABC".
TEST_F(AAEditParseTest, KeywordsMatchWholeRunsIgnoringCase) {
  const std::vector<KeywordCase> cases = {
      {{{u"abc"}}, u"abc def", "111snnn"},
      {{{u"abc"}}, u"def abc", "nnns111"},
      {{{u"abc"}}, u"abcdef", "nnnnnn"},
      {{{u"abc"}}, u"xabc", "nnnn"},
      {{{u"abc"}}, u"ABC def", "111snnn"},
      {{{u"abc"}}, u"aBc\tAbC", "111t111"},
      {{{u"\uFF41\uFF42"}}, u"\uFF21\uFF22", "11"},  // full-width Latin is lower-cased too
      {{{u"ABC"}}, u"ABC", "nnn"},                     // an upper-case keyword matches nothing
      {{{u"abc"}}, u"&amp;abc", "hhhhh111"},
      {{{u"abc"}}, u"http://abc abc", Repeat('l', 10) + "s111"},
      {{{u"b"}}, u"\uD55Cb", "nn"},  // ShowSjisErr is off: the Hangul is ordinary
      {{{u"abc"}, {u"def"}}, u"abc def", "111s222"},
      {{{u"abc"}, {u"abc"}}, u"abc", "111"},  // the first group wins
      {{{}, {}, {}, {}, {}, {}, {}, {}, {}, {u"x"}}, u"x y", "0sn"},
      {{{u"a", u"a b"}}, u"a b", "1sn"},  // the first keyword of a group that matches wins
      {{{u"a b", u"a"}}, u"a b", "111"},
      {{{u"ab", u"abc"}}, u"abc", "111"},
      {{{u""}}, u"abc", "nnn"},
      {{{u"abcd"}}, u"abc", "nnn"},
  };
  view.SetShowKeyword(true);
  for (const auto& c : cases) {
    // A case may fill fewer groups than the one before, so all are emptied first to keep old words
    // out.
    for (TAEStrList& group : view.Keywords()) group.Clear();
    for (std::size_t g = 0; g < c.groups.size(); ++g) {
      for (const auto& word : c.groups[g]) view.Keywords()[g].Add(word);
    }
    EXPECT_EQ(KindsOf(c.text), c.kinds) << c.kinds;
  }
}

// The groups are tried in order, and a match moves the position on without going back to group 1.
// In "a\t" group 1 takes "a" and group 2 then takes the tab, giving "12". With the two words
// swapped, group 1 has had its turn when the tab comes up.
TEST_F(AAEditParseTest, AfterAKeywordOnlyLaterGroupsAreTriedAtTheNextCharacter) {
  view.SetShowKeyword(true);
  view.Keywords()[0].Add(u"a");
  view.Keywords()[1].Add(u"\t");
  EXPECT_EQ(KindsOf(u"a\t"), "12");

  // Group 2 matched "a"; the tab right after it is tried by groups 3..10
  // only, and the scan then moves past it.
  for (TAEStrList& group : view.Keywords()) group.Clear();
  view.Keywords()[0].Add(u"\t");
  view.Keywords()[1].Add(u"a");
  EXPECT_EQ(KindsOf(u"a\t"), "2t");
  // The second tab is reached by a new round that begins with group 1 again, so this one is marked
  // '1' while the first keeps 't'.
  EXPECT_EQ(KindsOf(u"a\t \t"), "2ts1");

  // Nor does the rest of the group that matched.
  for (TAEStrList& group : view.Keywords()) group.Clear();
  view.Keywords()[0].Add(u"a");
  view.Keywords()[0].Add(u"\t");
  EXPECT_EQ(KindsOf(u"a\t"), "1t");
}

// The SJIS marking has to run before the keyword matching: once the Hangul is akSjisErr, its kind
// differs from that of "b", which then stands as a run of its own. Left ordinary, the two form one
// run and "b" is not found.
TEST_F(AAEditParseTest, KeywordsSeeUnencodableCharactersAsRunBoundaries) {
  view.SetShowKeyword(true);
  view.SetShowSjisErr(true);
  view.Keywords()[0].Add(u"b");
  EXPECT_EQ(KindsOf(u"\uD55Cb"), "j1");
  view.SetShowKeyword(false);
  EXPECT_EQ(KindsOf(u"\uD55Cb"), "jn");
}

// Two groups are filled and several positions are tried, yet one call is expected: the lowered
// line is made once and shared by all the comparisons.
TEST_F(AAEditParseTest, KeywordMatchingLowerCasesTheLineOnce) {
  view.SetShowKeyword(true);
  view.Keywords()[0].Add(u"x");
  view.Keywords()[4].Add(u"y");
  services.LowerCaseCalls = 0;
  EXPECT_EQ(KindsOf(u"x y X Y xy"), "1s5s1s5snn");
  EXPECT_EQ(services.LowerCaseCalls, 1);
}

struct MatchCase {
  std::u16string keyword;
  // The position is 1-based, like the attributes; the expected length is 0 when there is no match.
  int pos;
  int length;
};

// Just the two ends of the match are checked, so "ab de" matches across its inner space with
// length 5, while "b de" fails because "a" before it has the same kind. Positions 0 and 9 lie
// outside the eight characters, and "gh" at 8 would run past the end; these and the empty keyword
// answer 0.
TEST_F(AAEditParseTest, MatchKeywordRequiresRunBoundariesOnBothSides) {
  // Kinds: a b c d e f g h
  //        n n s n n t n n    (text "ab de\tgh")
  const TAEItem item = Parse(u"ab de\tgh");
  // The table below rests on these kinds, so the test stops here if they differ.
  ASSERT_EQ(Kinds(item), "nnsnntnn");
  // The caller passes the lowered line in; this text is in lower case already, so it is the same.
  const std::u16string lowered = u"ab de\tgh";
  const std::vector<MatchCase> cases = {
      {u"ab", 1, 2},  {u"a", 1, 0},     {u"b", 2, 0},   {u"de", 4, 2},  {u"d", 4, 0},
      {u"gh", 7, 2},  {u"h", 8, 0},     {u"b de", 2, 0}, {u"ab de", 1, 5}, {u"gh", 8, 0},
      {u"gh", 0, 0},  {u"ab", 9, 0},    {u"", 1, 0},    {u"xy", 1, 0},  {u"\t", 6, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MatchKeyword(item, lowered, c.keyword, c.pos), c.length)
        << "keyword of " << c.keyword.size() << " at " << c.pos;
  }
}

// The handler takes the place of the space, tab, reference and link rules and gets a line that is
// already prepared: not dirty, with zeroed attributes. This one marks nothing, so the space in
// "abc d" stays akNormal, the whole line is one run and the keyword is not found.
TEST_F(AAEditParseTest, UserTokenizerReplacesOnlyTheBuiltInRules) {
  int calls = 0;
  view.OnParseUser = [&](TCustomAAEdit& sender, TAEItem& item) {
    ++calls;
    EXPECT_EQ(&sender, &view);
    EXPECT_FALSE(item.Dirty);
    EXPECT_EQ(item.Atts, TAEAttRecs(item.Text.size() + 1));  // zeroed, one per character plus 0
    EXPECT_EQ(item.TextLen, static_cast<int>(item.Text.size()));
  };
  view.SetShowSjisErr(true);
  view.SetShowKeyword(true);
  view.Keywords()[0].Add(u"abc");
  const std::u16string plain = u" a\t&amp;  >>1 http://x";
  const std::vector<KindCase> cases = {
      {plain, Repeat('n', static_cast<int>(plain.size()))},  // no spaces, tabs, references or links
      {u"abc\uD55C", "111j"},  // SJIS and keyword marking still follow
      {u"abc d", "nnnnn"},      // an unmarked space is no run boundary
  };
  for (const auto& c : cases) EXPECT_EQ(KindsOf(c.text), c.kinds) << c.kinds;
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(KindsOf(u""), "");
  EXPECT_EQ(calls, 3);  // an empty line is finished before the handler
}

// The SJIS step changes akNormal characters and leaves other kinds alone, so the handler's 100 and
// akExHtml survive while the Hangul between them becomes 'j'. The "&" is the third character,
// hence the value at position 3.
TEST_F(AAEditParseTest, UserTokenizerKindsAndValuesAreKept) {
  view.OnParseUser = [](TCustomAAEdit&, TAEItem& item) {
    for (std::size_t i = 0; i < item.Text.size(); ++i) {
      if (item.Text[i] == u'*') item.Atts[i + 1].Kind = 100;
      if (item.Text[i] == u'&') SetAttRun(item.Atts, static_cast<int>(i + 1), 2, 0x2665, akExHtml);
    }
  };
  view.SetShowSjisErr(true);
  const TAEItem item = Parse(u"*\uD55C&h*");
  EXPECT_EQ(Kinds(item), "ujhhu");
  EXPECT_EQ(ValuesOf(item), (Values{{3, 0x2665}}));
}

// Whatever size the handler leaves, the later steps index one element per character, so the size
// must be put back to the text length plus 1: here 5 + 1 = 6. The "c" is no keyword because the
// unmarked space before it belongs to the same run.
TEST_F(AAEditParseTest, UserTokenizerThatResizesTheAttributesCannotBreakTheLine) {
  view.SetShowSjisErr(true);
  view.SetShowKeyword(true);
  view.Keywords()[0].Add(u"c");
  view.OnParseUser = [](TCustomAAEdit&, TAEItem& item) { item.Atts.resize(2); };
  TAEItem item = Parse(u"ab c\uD55C");
  EXPECT_EQ(item.Atts.size(), 6u);
  EXPECT_EQ(Kinds(item), "nnnnj");

  // Now the attributes are too long. If the surplus elements survived, Kinds would return more
  // than two letters.
  view.OnParseUser = [](TCustomAAEdit&, TAEItem& item) { item.Atts.resize(40, TAEAttRec{0, 100}); };
  item = Parse(u"ab");
  EXPECT_EQ(Kinds(item), "nn");
}

// A descendant that changes how tokens are found.
class TStarView : public TCustomAAEdit {
public:
  using TCustomAAEdit::TCustomAAEdit;
  // The inherited rules run first and the star is marked over their result; in the other order
  // they could overwrite it.
  void ParseDefault(TAEItem& item) override {
    TCustomAAEdit::ParseDefault(item);
    for (std::size_t i = 0; i < item.Text.size(); ++i) {
      if (item.Text[i] == u'*') item.Atts[i + 1].Kind = 100;
    }
  }
  // Counts the calls without calling the base, so this view marks no keywords.
  void ParseKeyword(TAEItem& item) override { ++KeywordCalls; }
  int KeywordCalls = 0;
};

// Goes through ParseLine on a stored line rather than ParseItem on a loose one; the 'u' and the
// count show that both overrides were reached.
TEST(AAEditDescendantTest, ParseItemGoesThroughTheVirtualSteps) {
  aaedit_test::TTestSystemServices services;
  TStarView view(services);
  TAEStrings& lines = view.Lines();
  lines.Add(u"a *\t");
  view.SetShowKeyword(true);
  view.ParseLine(0);
  EXPECT_EQ(Kinds(lines.Get(0)), "nsut");
  EXPECT_EQ(view.KeywordCalls, 1);
}

}  // namespace

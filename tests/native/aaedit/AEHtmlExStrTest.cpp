// Tests of the entity table and of character reference recognition.
#include "AEHtmlExStr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using aaedit::FindHtmlExName;
using aaedit::FindHtmlExRef;
using aaedit::HtmlExTable;

// Names are stored bare, without "&" and ";", and in plain ASCII, so a test widens them with U16
// and adds the delimiters itself. The codes listed here all fit 16 bits, the largest being 9830,
// as they must to equal the std::uint16_t outputs they are compared with.
struct Entity {
  const char* name;
  int code;
};

// The character entity sets of HTML 4.01, section 24, in the order of their DTDs.
const std::vector<Entity> kLat1 = {
    {"nbsp", 160},   {"iexcl", 161},  {"cent", 162},   {"pound", 163},  {"curren", 164},
    {"yen", 165},    {"brvbar", 166}, {"sect", 167},   {"uml", 168},    {"copy", 169},
    {"ordf", 170},   {"laquo", 171},  {"not", 172},    {"shy", 173},    {"reg", 174},
    {"macr", 175},   {"deg", 176},    {"plusmn", 177}, {"sup2", 178},   {"sup3", 179},
    {"acute", 180},  {"micro", 181},  {"para", 182},   {"middot", 183}, {"cedil", 184},
    {"sup1", 185},   {"ordm", 186},   {"raquo", 187},  {"frac14", 188}, {"frac12", 189},
    {"frac34", 190}, {"iquest", 191}, {"Agrave", 192}, {"Aacute", 193}, {"Acirc", 194},
    {"Atilde", 195}, {"Auml", 196},   {"Aring", 197},  {"AElig", 198},  {"Ccedil", 199},
    {"Egrave", 200}, {"Eacute", 201}, {"Ecirc", 202},  {"Euml", 203},   {"Igrave", 204},
    {"Iacute", 205}, {"Icirc", 206},  {"Iuml", 207},   {"ETH", 208},    {"Ntilde", 209},
    {"Ograve", 210}, {"Oacute", 211}, {"Ocirc", 212},  {"Otilde", 213}, {"Ouml", 214},
    {"times", 215},  {"Oslash", 216}, {"Ugrave", 217}, {"Uacute", 218}, {"Ucirc", 219},
    {"Uuml", 220},   {"Yacute", 221}, {"THORN", 222},  {"szlig", 223},  {"agrave", 224},
    {"aacute", 225}, {"acirc", 226},  {"atilde", 227}, {"auml", 228},   {"aring", 229},
    {"aelig", 230},  {"ccedil", 231}, {"egrave", 232}, {"eacute", 233}, {"ecirc", 234},
    {"euml", 235},   {"igrave", 236}, {"iacute", 237}, {"icirc", 238},  {"iuml", 239},
    {"eth", 240},    {"ntilde", 241}, {"ograve", 242}, {"oacute", 243}, {"ocirc", 244},
    {"otilde", 245}, {"ouml", 246},   {"divide", 247}, {"oslash", 248}, {"ugrave", 249},
    {"uacute", 250}, {"ucirc", 251},  {"uuml", 252},   {"yacute", 253}, {"thorn", 254},
    {"yuml", 255},
};

// The codes have gaps and do not rise throughout (Rho is 929 and Sigma 931, weierp 8472 stands
// before image 8465), so a value cannot be worked out from its neighbour's. Case separates
// entries: Alpha is 913 and alpha 945.
const std::vector<Entity> kSymbol = {
    // Latin Extended-B
    {"fnof", 402},
    // Greek
    {"Alpha", 913}, {"Beta", 914}, {"Gamma", 915}, {"Delta", 916}, {"Epsilon", 917},
    {"Zeta", 918}, {"Eta", 919}, {"Theta", 920}, {"Iota", 921}, {"Kappa", 922},
    {"Lambda", 923}, {"Mu", 924}, {"Nu", 925}, {"Xi", 926}, {"Omicron", 927},
    {"Pi", 928}, {"Rho", 929}, {"Sigma", 931}, {"Tau", 932}, {"Upsilon", 933},
    {"Phi", 934}, {"Chi", 935}, {"Psi", 936}, {"Omega", 937},
    {"alpha", 945}, {"beta", 946}, {"gamma", 947}, {"delta", 948}, {"epsilon", 949},
    {"zeta", 950}, {"eta", 951}, {"theta", 952}, {"iota", 953}, {"kappa", 954},
    {"lambda", 955}, {"mu", 956}, {"nu", 957}, {"xi", 958}, {"omicron", 959},
    {"pi", 960}, {"rho", 961}, {"sigmaf", 962}, {"sigma", 963}, {"tau", 964},
    {"upsilon", 965}, {"phi", 966}, {"chi", 967}, {"psi", 968}, {"omega", 969},
    {"thetasym", 977}, {"upsih", 978}, {"piv", 982},
    // General Punctuation
    {"bull", 8226}, {"hellip", 8230}, {"prime", 8242}, {"Prime", 8243}, {"oline", 8254},
    {"frasl", 8260},
    // Letterlike Symbols
    {"weierp", 8472}, {"image", 8465}, {"real", 8476}, {"trade", 8482}, {"alefsym", 8501},
    // Arrows
    {"larr", 8592}, {"uarr", 8593}, {"rarr", 8594}, {"darr", 8595}, {"harr", 8596},
    {"crarr", 8629}, {"lArr", 8656}, {"uArr", 8657}, {"rArr", 8658}, {"dArr", 8659},
    {"hArr", 8660},
    // Mathematical Operators
    {"forall", 8704}, {"part", 8706}, {"exist", 8707}, {"empty", 8709}, {"nabla", 8711},
    {"isin", 8712}, {"notin", 8713}, {"ni", 8715}, {"prod", 8719}, {"sum", 8721},
    {"minus", 8722}, {"lowast", 8727}, {"radic", 8730}, {"prop", 8733}, {"infin", 8734},
    {"ang", 8736}, {"and", 8743}, {"or", 8744}, {"cap", 8745}, {"cup", 8746},
    {"int", 8747}, {"there4", 8756}, {"sim", 8764}, {"cong", 8773}, {"asymp", 8776},
    {"ne", 8800}, {"equiv", 8801}, {"le", 8804}, {"ge", 8805}, {"sub", 8834},
    {"sup", 8835}, {"nsub", 8836}, {"sube", 8838}, {"supe", 8839}, {"oplus", 8853},
    {"otimes", 8855}, {"perp", 8869}, {"sdot", 8901},
    // Miscellaneous Technical
    {"lceil", 8968}, {"rceil", 8969}, {"lfloor", 8970}, {"rfloor", 8971}, {"lang", 9001},
    {"rang", 9002},
    // Geometric Shapes
    {"loz", 9674},
    // Miscellaneous Symbols
    {"spades", 9824}, {"clubs", 9827}, {"hearts", 9829}, {"diams", 9830},
};

// HTML 4.01 defines no "apos", so adding it here would break the count of 32 and the comparison
// with the table.
const std::vector<Entity> kSpecial = {
    // C0 Controls and Basic Latin
    {"quot", 34}, {"amp", 38}, {"lt", 60}, {"gt", 62},
    // Latin Extended-A
    {"OElig", 338}, {"oelig", 339}, {"Scaron", 352}, {"scaron", 353}, {"Yuml", 376},
    // Spacing Modifier Letters
    {"circ", 710}, {"tilde", 732},
    // General Punctuation
    {"ensp", 8194}, {"emsp", 8195}, {"thinsp", 8201}, {"zwnj", 8204}, {"zwj", 8205},
    {"lrm", 8206}, {"rlm", 8207}, {"ndash", 8211}, {"mdash", 8212}, {"lsquo", 8216},
    {"rsquo", 8217}, {"sbquo", 8218}, {"ldquo", 8220}, {"rdquo", 8221}, {"bdquo", 8222},
    {"dagger", 8224}, {"Dagger", 8225}, {"permil", 8240}, {"lsaquo", 8249}, {"rsaquo", 8250},
    // Currency Symbols
    {"euro", 8364},
};

// Widens char by char without decoding, which is right for ASCII alone. A UTF-8 sequence would
// turn into several wrong units, so texts with other characters are written as u"" literals
// instead.
std::u16string U16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// Keeps the low byte of each unit, so ASCII names come back unchanged while U+3042 would become
// "B" (0x42). That is enough for set keys and failure messages about ASCII text.
std::string Ascii(std::u16string_view text) {
  std::string s;
  for (char16_t c : text) s += static_cast<char>(c);
  return s;
}

// The argument is a copy, so the caller's name keeps its case. The cast to unsigned char is needed
// because std::tolower is undefined for negative values other than EOF.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Joins the three lists in a fresh vector on each call, 96 + 124 + 32 = 252 entries. The copies
// share the name pointers, which refer to string literals and so stay valid.
std::vector<Entity> AllEntities() {
  std::vector<Entity> all = kLat1;
  all.insert(all.end(), kSymbol.begin(), kSymbol.end());
  all.insert(all.end(), kSpecial.begin(), kSpecial.end());
  return all;
}

// ---------------------------------------------------------------------------
// The table

TEST(HtmlExTable, HoldsExactlyTheEntitiesOfHtml401) {
  // The expected lists are checked before the table is. An entry lost or added while editing them
  // stops the test here, rather than showing up as a fault of the table.
  ASSERT_EQ(kLat1.size(), 96u);
  ASSERT_EQ(kSymbol.size(), 124u);
  ASSERT_EQ(kSpecial.size(), 32u);

  // Keyed by the exact name, so "Alpha" and "alpha" are two entries. emplace reports false for a
  // name already present, which exposes a repetition within a list or between two of them.
  std::map<std::string, int> expected;
  for (const Entity& e : AllEntities()) {
    EXPECT_TRUE(expected.emplace(e.name, e.code).second) << "listed twice: " << e.name;
  }
  ASSERT_EQ(expected.size(), 252u);

  // Equality is shown in parts: the table has 252 rows, no name comes twice, and each name is
  // expected and carries the expected code. With equal sizes, that leaves no room for a missing
  // entity.
  std::set<std::string> seen;
  ASSERT_EQ(HtmlExTable.size(), 252u);
  for (const aaedit::TAEHtmlExRec& rec : HtmlExTable) {
    const std::string name = Ascii(rec.Name);
    EXPECT_TRUE(seen.insert(name).second) << "twice in the table: " << name;
    const auto it = expected.find(name);
    // An unknown name has no expected code, and the end iterator must not be dereferenced, so the
    // row is reported and the loop goes on to show other mismatches in the same run.
    if (it == expected.end()) {
      ADD_FAILURE() << "not an HTML 4.01 entity: " << name;
      continue;
    }
    EXPECT_EQ(rec.Code, it->second) << name;
  }
  EXPECT_EQ(seen.size(), expected.size());
}

TEST(HtmlExTable, IsInAlphabeticalOrderIgnoringCaseCapitalisedFirst) {
  // The two pairs of neighbours that stand the other way round.
  const std::set<std::pair<std::string, std::string>> swapped = {
      {"beta", "bdquo"}, {"frac14", "frac12"}};
  // Counting the exceptions pins them in place. If someone sorted the table fully, both pairs
  // would vanish, the order checks would still pass, and the count of 0 instead of 2 would fail
  // the test.
  int swapsSeen = 0;
  // Comparing neighbours is enough, since the order is transitive. The index starts at 1 because
  // each step looks back at i - 1.
  for (std::size_t i = 1; i < HtmlExTable.size(); ++i) {
    const std::string a = Ascii(HtmlExTable[i - 1].Name);
    const std::string b = Ascii(HtmlExTable[i].Name);
    if (swapped.count({a, b})) {
      ++swapsSeen;
      continue;
    }
    const std::string la = Lower(a), lb = Lower(b);
    // Names equal but for case fall back to the plain comparison, where ASCII capitals sort before
    // small letters: "Prime" before "prime", "dArr" before "darr". Being strict, it also fails for
    // the same name twice in a row.
    if (la == lb) {
      EXPECT_LT(a, b) << "the capitalised name comes first: " << a << ", " << b;
    } else {
      EXPECT_LT(la, lb) << a << " stands before " << b;
    }
  }
  EXPECT_EQ(swapsSeen, 2);
}

// The order matters to a search that takes the first hit: going from the table's end it meets
// "notin" before "not", going from the front it meets "not" first. Keep this in mind when
// inserting a name that extends another.
TEST(HtmlExTable, EveryNameStandsAfterItsShorterPrefixes) {
  std::set<std::pair<std::string, std::string>> prefixPairs;
  for (std::size_t i = 0; i < HtmlExTable.size(); ++i) {
    for (std::size_t j = 0; j < HtmlExTable.size(); ++j) {
      const std::u16string_view p = HtmlExTable[i].Name, w = HtmlExTable[j].Name;
      // The strict size test keeps a name from pairing with itself. The comparison respects case,
      // so "Pi" is no prefix of "piv", while "pi" is.
      if (p.size() < w.size() && w.substr(0, p.size()) == p) {
        prefixPairs.insert({Ascii(p), Ascii(w)});
        EXPECT_LT(i, j) << Ascii(p) << " must stand before " << Ascii(w);
      }
    }
  }
  // The full set of pairs is pinned as well as their order, so a new or renamed entry that creates
  // another prefix relation fails here and calls for a look at the longest-match cases below.
  const std::set<std::pair<std::string, std::string>> expected = {
      {"not", "notin"}, {"or", "ordf"},    {"or", "ordm"},       {"pi", "piv"},
      {"sigma", "sigmaf"}, {"sub", "sube"}, {"sup", "sup1"},     {"sup", "sup2"},
      {"sup", "sup3"},  {"sup", "supe"},   {"theta", "thetasym"}};
  EXPECT_EQ(prefixPairs, expected);
}

// ---------------------------------------------------------------------------
// FindHtmlExName

TEST(FindHtmlExName, FindsEveryEntityByItsFullName) {
  // Names that extend others are covered too: for "notin" the search has to report 5 letters and
  // 8713, not stop at "not" with 3 and 172.
  for (const Entity& e : AllEntities()) {
    const std::u16string name = U16(e.name);
    const std::u16string text = u"&" + name + u";";
    int length = -1;
    std::uint16_t code = 0;
    // Positions count from 1, so 2 is the letter after "&". The limit takes in the ";", which the
    // name must not swallow: for "&amp;" the call gets 2 and 5 and has to report length 3.
    ASSERT_TRUE(FindHtmlExName(text, 2, static_cast<int>(text.size()), length, code)) << e.name;
    EXPECT_EQ(length, static_cast<int>(name.size())) << e.name;
    EXPECT_EQ(code, e.code) << e.name;
  }
}

struct NameCase {
  const char* text;
  // Counted from 1; a start of 0 or below, or past the end of the text, is expected to find
  // nothing.
  int start;
  // Inclusive: "amp" from 1 to 2 offers just "am" and fails. A limit below the start leaves an
  // empty range.
  int last;
  int length;  // 0: no match
  int code;
};

// GoogleTest finds this overload through the namespace of NameCase and uses it to name the failing
// case; without it the parameter would be printed as raw bytes.
void PrintTo(const NameCase& c, std::ostream* os) {
  *os << '"' << c.text << "\" from " << c.start << " to " << c.last;
}

class FindHtmlExNameCases : public ::testing::TestWithParam<NameCase> {};

// A length of 0 in the case stands for failure, and then the outputs are checked for being left
// alone instead of for a result.
TEST_P(FindHtmlExNameCases, MatchesTheLongestNameWithinTheLimit) {
  const NameCase& c = GetParam();
  const std::u16string text = U16(c.text);
  // Neither preset is a possible result of a match: lengths are positive and the smallest code in
  // the table is 34. A write on the failure path would therefore show.
  int length = -7;
  std::uint16_t code = 7;
  const bool found = FindHtmlExName(text, c.start, c.last, length, code);
  EXPECT_EQ(found, c.length > 0);
  if (c.length > 0) {
    EXPECT_EQ(length, c.length);
    EXPECT_EQ(code, c.code);
  } else {
    EXPECT_EQ(length, -7) << "outputs stay untouched on failure";
    EXPECT_EQ(code, 7) << "outputs stay untouched on failure";
  }
}

// Each row is text, start, last, expected length, expected code. In "notit" the longer "notin"
// fails at the fifth letter and "not" remains, giving 3 and 172; "thetasym" limited to 7 leaves
// "thetasy", where "theta" is the longest fit with 5 and 952. What follows a name does not matter,
// so "sup3x" still gives "sup3".
INSTANTIATE_TEST_SUITE_P(
    Cases, FindHtmlExNameCases,
    ::testing::Values(
        // The longest of names that are prefixes of each other wins.
        NameCase{"notin", 1, 5, 5, 8713}, NameCase{"notit", 1, 5, 3, 172},
        NameCase{"supe", 1, 4, 4, 8839}, NameCase{"sup3x", 1, 5, 4, 179},
        NameCase{"supx", 1, 4, 3, 8835}, NameCase{"sube", 1, 4, 4, 8838},
        NameCase{"thetasym", 1, 8, 8, 977}, NameCase{"thetas", 1, 6, 5, 952},
        NameCase{"sigmaf", 1, 6, 6, 962}, NameCase{"sigma", 1, 5, 5, 963},
        NameCase{"piv", 1, 3, 3, 982}, NameCase{"pix", 1, 3, 2, 960},
        NameCase{"ordm", 1, 4, 4, 186}, NameCase{"ordx", 1, 4, 2, 8744},
        // The last position cuts longer names off.
        NameCase{"notin", 1, 4, 3, 172}, NameCase{"thetasym", 1, 7, 5, 952},
        NameCase{"amp", 1, 2, 0, 0},
        // Start in the middle of the text.
        NameCase{"x&amp;", 3, 6, 3, 38}, NameCase{"&lt;&gt;", 6, 8, 2, 62},
        // Case-sensitive.
        NameCase{"AMP", 1, 3, 0, 0}, NameCase{"Amp", 1, 3, 0, 0},
        NameCase{"Beta", 1, 4, 4, 914}, NameCase{"beta", 1, 4, 4, 946},
        NameCase{"Prime", 1, 5, 5, 8243}, NameCase{"prime", 1, 5, 5, 8242},
        NameCase{"uArr", 1, 4, 4, 8657}, NameCase{"uarr", 1, 4, 4, 8593},
        // A last position past the text's end is the text's end.
        NameCase{"lt", 1, 100, 2, 60}, NameCase{"no", 1, 100, 0, 0},
        NameCase{"xnot", 2, 1000, 3, 172}, NameCase{"amp", 10, 20, 0, 0},
        // Nothing to look at.
        NameCase{"", 1, 0, 0, 0}, NameCase{"", 1, 5, 0, 0}, NameCase{"amp", 0, 3, 0, 0},
        NameCase{"amp", -1, 3, 0, 0}, NameCase{"amp", 4, 3, 0, 0}, NameCase{"amp", 2, 1, 0, 0}));

// ---------------------------------------------------------------------------
// FindHtmlExRef

TEST(FindHtmlExRef, RecognisesEveryNamedEntityWithAndWithoutSemicolon) {
  // The closed form ends in an extra "x", which must stay outside the reference: "&amp;x" gives 5,
  // the name plus "&" and ";". The open form gives 4, since there is no ";" to count.
  for (const Entity& e : AllEntities()) {
    const std::u16string name = U16(e.name);
    int length = 0;
    std::uint16_t value = 0;
    const std::u16string closed = u"&" + name + u";x";
    ASSERT_TRUE(FindHtmlExRef(closed, 1, true, true, length, value)) << e.name;
    EXPECT_EQ(length, static_cast<int>(name.size()) + 2) << e.name;
    EXPECT_EQ(value, e.code) << e.name;

    // Followed by a character that continues no name: no ";" needed.
    const std::u16string open = u"&" + name + u"\u3042";
    ASSERT_TRUE(FindHtmlExRef(open, 1, true, true, length, value)) << e.name;
    EXPECT_EQ(length, static_cast<int>(name.size()) + 1) << e.name;
    EXPECT_EQ(value, e.code) << e.name;
  }
}

// The text is a char16_t literal handed over as it stands. The position counts from 1 and names
// the "&" itself, unlike the start in NameCase, which is the first letter of the name.
struct RefCase {
  const char16_t* text;
  int pos;
  bool showInt;
  bool showStr;
  // Counts from the "&" through the ";" if one directly follows, so "&#65;" is 5 and "&#65" is 4.
  int length;  // 0: no reference
  int value;
};

// Ascii would garble characters beyond ASCII, but this affects just the label of a failing case,
// not the comparison.
void PrintTo(const RefCase& c, std::ostream* os) {
  *os << '"' << Ascii(c.text) << "\" at " << c.pos << " int=" << c.showInt
      << " str=" << c.showStr;
}

class FindHtmlExRefCases : public ::testing::TestWithParam<RefCase> {};

TEST_P(FindHtmlExRefCases, Recognises) {
  const RefCase& c = GetParam();
  // No case expects length -7 or value 7, so leftover presets cannot pass for a result. A new row
  // for "&#7;" would weaken that and need another preset.
  int length = -7;
  std::uint16_t value = 7;
  const bool found = FindHtmlExRef(c.text, c.pos, c.showInt, c.showStr, length, value);
  EXPECT_EQ(found, c.length > 0);
  if (c.length > 0) {
    EXPECT_EQ(length, c.length);
    EXPECT_EQ(value, c.value);
  } else {
    EXPECT_EQ(length, -7) << "outputs stay untouched on failure";
    EXPECT_EQ(value, 7) << "outputs stay untouched on failure";
  }
}

// Accepted values run from 1 to 65534. Leading zeros count towards the length but not the value,
// so "&#00065;" gives 8 and 65. The long numbers guard against wrap-around: 4294967361 cut to 32
// bits would be 65 and pass for "A". In "&#65x;" the digits end at "x", and the later ";" does not
// belong to the reference.
INSTANTIATE_TEST_SUITE_P(
    Decimal, FindHtmlExRefCases,
    ::testing::Values(
        RefCase{u"&#65;", 1, true, true, 5, 65}, RefCase{u"&#65", 1, true, true, 4, 65},
        RefCase{u"&#65x;", 1, true, true, 4, 65}, RefCase{u"&#65 ;", 1, true, true, 4, 65},
        RefCase{u"xy&#65;z", 3, true, true, 5, 65}, RefCase{u"&#6", 1, true, true, 3, 6},
        RefCase{u"&#1;", 1, true, true, 4, 1}, RefCase{u"&#00065;", 1, true, true, 8, 65},
        RefCase{u"&#9829;", 1, true, true, 7, 9829},
        RefCase{u"&#65534;", 1, true, true, 8, 65534},
        RefCase{u"&#0;", 1, true, true, 0, 0}, RefCase{u"&#000;", 1, true, true, 0, 0},
        RefCase{u"&#65535;", 1, true, true, 0, 0}, RefCase{u"&#65536;", 1, true, true, 0, 0},
        RefCase{u"&#4294967361;", 1, true, true, 0, 0},  // 2^32 + 65
        RefCase{u"&#99999999999999999999999999;", 1, true, true, 0, 0},
        RefCase{u"&#;", 1, true, true, 0, 0}, RefCase{u"&#a;", 1, true, true, 0, 0},
        RefCase{u"&#", 1, true, true, 0, 0}, RefCase{u"x&#", 2, true, true, 0, 0}));

// Same range as the decimal form, with digits of either case. 0x10041 cut to 16 bits would be
// 0x41, so the row expecting 0 shows that the range is checked before the value is narrowed. In
// "&#x41g;" the "g" ends the digits and the length is 5.
INSTANTIATE_TEST_SUITE_P(
    Hexadecimal, FindHtmlExRefCases,
    ::testing::Values(
        RefCase{u"&#x41;", 1, true, true, 6, 65}, RefCase{u"&#x41", 1, true, true, 5, 65},
        RefCase{u"&#x4", 1, true, true, 4, 4}, RefCase{u"&#xaB;", 1, true, true, 6, 0xAB},
        RefCase{u"&#x41g;", 1, true, true, 5, 65}, RefCase{u"&#x2665;", 1, true, true, 8, 0x2665},
        RefCase{u"&#x0000041;", 1, true, true, 11, 65},
        RefCase{u"&#xFFFE;", 1, true, true, 8, 0xFFFE},
        RefCase{u"&#xFFFF;", 1, true, true, 0, 0}, RefCase{u"&#x10041;", 1, true, true, 0, 0},
        RefCase{u"&#x100000041;", 1, true, true, 0, 0},  // 2^32 + 0x41
        RefCase{u"&#x0;", 1, true, true, 0, 0}, RefCase{u"&#x;", 1, true, true, 0, 0},
        RefCase{u"&#xg", 1, true, true, 0, 0},
        // Only a lower-case "x" starts the hexadecimal form; "&#X" is a decimal
        // reference without digits.
        RefCase{u"&#X41;", 1, true, true, 0, 0},
        // "&#x" at the end of the line: the decimal form finds no digits.
        RefCase{u"&#x", 1, true, true, 0, 0}));

// "&ampere" yields "&amp" because a name needs no delimiter after it. A space right after "&", or
// a second "&", starts no name, and the search does not move on to a later reference: "&&amp;"
// fails at 1 and succeeds at 2.
INSTANTIATE_TEST_SUITE_P(
    Named, FindHtmlExRefCases,
    ::testing::Values(
        RefCase{u"&amp;", 1, true, true, 5, 38}, RefCase{u"&amp", 1, true, true, 4, 38},
        RefCase{u"&ampere", 1, true, true, 4, 38}, RefCase{u"&amp ;", 1, true, true, 4, 38},
        RefCase{u"&lt", 1, true, true, 3, 60}, RefCase{u"&lt;&gt;", 1, true, true, 4, 60},
        RefCase{u"&lt;&gt;", 5, true, true, 4, 62}, RefCase{u"&notin;", 1, true, true, 7, 8713},
        RefCase{u"&notit", 1, true, true, 4, 172}, RefCase{u"&hearts;", 1, true, true, 8, 9829},
        RefCase{u"&AMP;", 1, true, true, 0, 0}, RefCase{u"&xyz;", 1, true, true, 0, 0},
        RefCase{u"& amp;", 1, true, true, 0, 0}, RefCase{u"&&amp;", 1, true, true, 0, 0},
        RefCase{u"&&amp;", 2, true, true, 5, 38}));

// "&l" fails with one character after the "&"; the shortest reference accepted in these cases has
// two, as in "&lt" or "&#6". Position 6 in the five characters of "&amp;" lies just past the end
// and must be refused without reading there.
INSTANTIATE_TEST_SUITE_P(
    Limits, FindHtmlExRefCases,
    ::testing::Values(
        // The "&" as the last or next-to-last character of the line.
        RefCase{u"&", 1, true, true, 0, 0}, RefCase{u"&l", 1, true, true, 0, 0},
        RefCase{u"x&", 2, true, true, 0, 0}, RefCase{u"ab&c", 3, true, true, 0, 0},
        // The position must hold an "&" inside the text.
        RefCase{u"a&amp;", 1, true, true, 0, 0}, RefCase{u"a&amp;", 2, true, true, 5, 38},
        RefCase{u"&amp;", 0, true, true, 0, 0}, RefCase{u"&amp;", -3, true, true, 0, 0},
        RefCase{u"&amp;", 6, true, true, 0, 0}, RefCase{u"", 1, true, true, 0, 0}));

// The first switch governs both numeric forms and the second the names, independently of each
// other. A form that is switched off is reported as no reference at all, with the outputs
// untouched.
INSTANTIATE_TEST_SUITE_P(
    Switches, FindHtmlExRefCases,
    ::testing::Values(
        RefCase{u"&#65;", 1, false, true, 0, 0}, RefCase{u"&#x41;", 1, false, true, 0, 0},
        RefCase{u"&amp;", 1, false, true, 5, 38}, RefCase{u"&amp;", 1, true, false, 0, 0},
        RefCase{u"&#65;", 1, true, false, 5, 65}, RefCase{u"&#65;", 1, false, false, 0, 0},
        RefCase{u"&amp;", 1, false, false, 0, 0}));

}  // namespace

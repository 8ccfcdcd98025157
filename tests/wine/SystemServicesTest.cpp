// The character-art view's text services on the real code page 932 and the
// system's lower-casing.
#include <gtest/gtest.h>

#include <string>

#include "AAEdit.h"
#include "AESystemServicesWin32.h"

namespace oriskel_test {
namespace {

TEST(SystemServices, CodePage932DecidesWhatIsUnencodable) {
  oriskel::TWin32SystemServices services;
  struct TCase {
    // One UTF-16 code unit, not a whole character, which is what lets the table hold half of a
    // surrogate pair.
    char16_t Unit;
    bool Encodable;
  };
  const TCase cases[] = {
      {u'A', true},     {u'\u3042', true},   // hiragana a
      {u'\u3000', true},                      // full-width space
      {u'\u00A9', true},                      // copyright sign: a best-fit "c", not an error
      {u'\uD55C', false},                     // Hangul
      {u'\u0E01', false},                     // Thai
      {static_cast<char16_t>(0xD842), false},  // a surrogate half on its own
  };
  for (const TCase& c : cases)
    EXPECT_EQ(services.IsSjisEncodable(c.Unit), c.Encodable) << std::hex << static_cast<int>(c.Unit);
}

TEST(SystemServices, TheTokenizerMarksOnlyWhatTheCodePageCannotCarry) {
  oriskel::TWin32SystemServices services;
  aaedit::TCustomAAEdit view(services);
  view.SetShowSjisErr(true);
  aaedit::TAEItem& item = view.Lines().Add(u"a\u00A9\uD55C\u3042");
  view.ParseItem(item);
  // Four code units give five entries: the checks below count characters from 1, so the Hangul
  // syllable, third in the text, is at Atts[3]. The fatal assertion keeps those indexes in range.
  ASSERT_EQ(item.Atts.size(), 5u);
  EXPECT_EQ(item.Atts[1].Kind, aaedit::akNormal);
  EXPECT_EQ(item.Atts[2].Kind, aaedit::akNormal);
  EXPECT_EQ(item.Atts[3].Kind, aaedit::akSjisErr);
  EXPECT_EQ(item.Atts[4].Kind, aaedit::akNormal);
}

TEST(SystemServices, LowerCasingKeepsTheLengthAndFoldsWideLetters) {
  oriskel::TWin32SystemServices services;
  // Covers ASCII, full-width and accented capitals, plus a kana and a small letter that must stay
  // as they are. Eight units go in and eight come out.
  std::u16string text = u"ABC\uFF21\uFF22\u00C0\u3042z";
  services.LowerCase(text);
  EXPECT_EQ(text, u"abc\uFF41\uFF42\u00E0\u3042z");

  aaedit::TCustomAAEdit view(services);
  view.SetShowKeyword(true);
  // The keyword is in small letters and the line in capitals, so a match needs case folding.
  // Counted from 1, ORISKEL fills positions 3 to 9; the checks take both ends and the x outside.
  view.Keywords()[0].Add(u"oriskel");
  aaedit::TAEItem& item = view.Lines().Add(u"x ORISKEL y");
  view.ParseItem(item);
  EXPECT_EQ(item.Atts[3].Kind, aaedit::akKeyword1);
  EXPECT_EQ(item.Atts[9].Kind, aaedit::akKeyword1);
  EXPECT_EQ(item.Atts[1].Kind, aaedit::akNormal);
}

}  // namespace
}  // namespace oriskel_test

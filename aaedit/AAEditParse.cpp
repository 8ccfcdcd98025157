// The line tokenizer of the character-art view: gives every character of a
// line its token kind (spaces, tabs, character references, links and
// anchors, characters Shift_JIS cannot carry, keywords).
#include <algorithm>
#include <climits>
#include <cstddef>

#include "AAEdit.h"
#include "AEHtmlExStr.h"

namespace aaedit {

namespace {

// Length of `text` as a position count (lines past INT_MAX are read up to it).
int PosCount(std::u16string_view text) {
  return static_cast<int>(std::min<std::size_t>(text.size(), INT_MAX));
}

// Number of positions a line's attributes cover: its characters, or fewer
// when the attributes are shorter than the text.
int CoveredCount(const TAEItem& item) {
  // Slot 0 of the attributes belongs to no character, hence the one less. An item without
  // attributes covers nothing.
  const std::size_t atts = item.Atts.empty() ? 0 : item.Atts.size() - 1;
  return static_cast<int>(std::min<std::size_t>({item.Text.size(), atts, INT_MAX}));
}

// A NUL ends the count, so a text of "ab", NUL, "cd" has length 2, though the parser still gives
// kinds to all five characters.
std::int32_t CountBeforeNul(const std::u16string& text) {
  const std::size_t nul = text.find(u'\0');
  return static_cast<std::int32_t>(std::min<std::size_t>(nul == std::u16string::npos ? text.size() : nul, INT_MAX));
}

// Accepts ranges and lists after the arrows, as in ">>12-15,20".
bool IsAnchorChar(char16_t c) {
  return (c >= u'0' && c <= u'9') || c == u'-' || c == u',';
}

// Lacks the leading letter because ParseDefault tests that one separately, in either case; the
// rest must match in lower case.
constexpr std::u16string_view LinkTail = u"ttp://";

}  // namespace

// Runs in layers: the user handler or the default rules set the kinds first, then the encoding
// check and the keywords refine them. The order matters, since the encoding check touches only
// characters still akNormal and keyword matching compares the kinds left by the steps before it.
void TCustomAAEdit::ParseItem(TAEItem& item) {
  // One slot more than the text, so that 1-based positions index directly. The assignment also
  // wipes the kinds of an earlier parse.
  item.Atts.assign(item.Text.size() + 1, TAEAttRec{});
  item.Dirty = false;
  if (item.Text.empty()) {
    item.TextLen = 0;
    return;
  }
  item.TextLen = CountBeforeNul(item.Text);
  if (OnParseUser) {
    const std::size_t length = item.Text.size();
    OnParseUser(*this, item);
    // A handler that changed the text or resized the attributes would leave
    // the line inconsistent; restore the invariant the readers rely on.
    if (item.Text.size() != length) item.TextLen = CountBeforeNul(item.Text);
    if (item.Atts.size() != item.Text.size() + 1) item.Atts.resize(item.Text.size() + 1);
    // A handler may have set the flag again; left on, the line would be parsed anew at every
    // paint.
    item.Dirty = false;
  } else {
    ParseDefault(item);
  }
  if (FShowSjisErr) ParseSjisErr(item);
  if (FShowKeyword) ParseKeyword(item);
}

void TCustomAAEdit::ParseLine(int row) {
  ParseItem(FLines.Get(row));
}

void TCustomAAEdit::ParseDefault(TAEItem& item) {
  const std::u16string_view text = item.Text;
  const int n = CoveredCount(item);
  TAEAttRecs& atts = item.Atts;
  // at(p): the character at position p (1-based).
  auto at = [&text](int p) { return text[static_cast<std::size_t>(p - 1)]; };

  int a = 1;
  while (a <= n) {
    const char16_t c = at(a);
    if (c == u'\t') {
      atts[static_cast<std::size_t>(a)].Kind = akTab;
      ++a;
    } else if (c == u' ') {
      int e = a;
      while (e < n && at(e + 1) == u' ') ++e;
      if (e > a) {
        // Two or more half-width spaces in a row are all marked as errors. A single one is an
        // error only at the start of the line.
        SetAttRun(atts, a, e - a + 1, 0, akSpcErr);
        a = e + 1;
      } else {
        atts[static_cast<std::size_t>(a)].Kind = a == 1 ? akSpcErr : akSpcSgl;
        ++a;
      }
    } else if (c == u'\u3000') {
      atts[static_cast<std::size_t>(a)].Kind = akSpcDbl;
      ++a;
    } else if (c == u'&') {
      int length = 0;
      std::uint16_t value = 0;
      // The text is cut at n so that a reference found here cannot reach past the attributes
      // SetAttRun writes. An "&" that starts no reference stays akNormal.
      if (FindHtmlExRef(text.substr(0, static_cast<std::size_t>(n)), a, FShowExHtmlInt, FShowExHtmlStr,
                        length, value)) {
        SetAttRun(atts, a, length, value, akExHtml);
        a += length;
      } else {
        ++a;
      }
    } else if (c == u'>' && FShowLink && a < n) {
      // One or two arrows may lead. In ">>>5" the first arrow finds another arrow where a digit
      // should be and stays plain, then the second one starts a link of three characters.
      const int p = at(a + 1) == u'>' ? a + 2 : a + 1;
      int i = p;
      while (i <= n && IsAnchorChar(at(i))) ++i;
      if (i > p) {
        SetAttRun(atts, a, i - a, 0, akLink);
        a = i;
      } else {
        ++a;
      }
    } else if ((c == u'h' || c == u'H') && FShowLink && n - a >= 6 &&
               text.substr(static_cast<std::size_t>(a), LinkTail.size()) == LinkTail) {
      int i = a + 7;
      while (i <= n && IsLinkChar(at(i))) ++i;
      if (i > a + 7) {
        SetAttRun(atts, a, i - a, 0, akLink);
        a = i;
      } else {
        ++a;
      }
    } else {
      ++a;
    }
  }
}

// Characters that already have a kind keep it, so a link or reference is never recoloured as an
// encoding error.
void TCustomAAEdit::ParseSjisErr(TAEItem& item) {
  const int n = CoveredCount(item);
  for (int a = 1; a <= n; ++a) {
    TAEAttRec& att = item.Atts[static_cast<std::size_t>(a)];
    if (att.Kind != akNormal) continue;
    if (!FServices->IsSjisEncodable(item.Text[static_cast<std::size_t>(a - 1)])) att.Kind = akSjisErr;
  }
}

// Matching ignores case by comparing a lowered copy, leaving the line's own text alone. The
// keywords are compared as stored, so one holding capitals would not match.
void TCustomAAEdit::ParseKeyword(TAEItem& item) {
  std::u16string lowered = item.Text;
  FServices->LowerCase(lowered);
  const int n = CoveredCount(item);
  int pos = 1;
  while (pos <= n) {
    for (int g = 1; g <= KeywordGroupCount; ++g) {
      const TAEStrList& group = FKeywords[static_cast<std::size_t>(g - 1)];
      for (int k = 0; k < group.Count(); ++k) {
        const int length = MatchKeyword(item, lowered, group.Get(k).Text, pos);
        if (length > 0) {
          // The group number itself becomes the kind, which is why KindColor subtracts one for its
          // table.
          SetAttRun(item.Atts, pos, length, 0, static_cast<TAEAttKind>(g));
          pos += length;
          break;
        }
      }
    }
    ++pos;
  }
}

// Returns the keyword's length on a match at pos and 0 otherwise. The count is bounded by the
// lowered text too, in case lowering changed its length.
int MatchKeyword(const TAEItem& item, std::u16string_view lowered, std::u16string_view keyword, int pos) {
  const int n = std::min(CoveredCount(item), PosCount(lowered));
  const long long length = static_cast<long long>(keyword.size());
  // The sum is done in long long so that a huge keyword cannot overflow it. With n 10, a keyword
  // of 4 at pos 8 would end at 11 and is refused.
  if (length == 0 || pos < 1 || pos + length - 1 > n) return 0;
  if (lowered.substr(static_cast<std::size_t>(pos - 1), keyword.size()) != keyword) return 0;
  const int last = pos + static_cast<int>(length) - 1;
  const auto kind = [&item](int p) { return item.Atts[static_cast<std::size_t>(p)].Kind; };
  // A change of kind serves as the word boundary. "int" inside "printer" has neighbours of its own
  // kind and fails, while a space or the line's edge on both sides lets it match.
  if (pos != 1 && kind(pos - 1) == kind(pos)) return 0;
  if (last < n && kind(last) == kind(last + 1)) return 0;
  return static_cast<int>(length);
}

}  // namespace aaedit

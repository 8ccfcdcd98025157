/*
 * Finds likely successors of an ended thread and builds the addresses that belong to them.
 * ParseSubjectText gives the board's entries; RankNextThreads normalises their titles, filters
 * them by key, age and size, and scores them from 0 to 10. A title that carries the next number
 * scores 10 outright, while others are compared with the ended title by TF-IDF over two-character
 * pieces. ShownNextThreads and ChooseNextThread expect the list in the order the ranking gives it,
 * best first.
 */
#include "NextThread.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "UnitMain.h"

namespace oriskel {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
constexpr std::size_t kMaxKeyDigits = 18;  // fits an int64 whatever the digits
// Nine digits stay below the limit of a signed 32-bit number.
constexpr std::size_t kMaxCountDigits = 9;

bool IsDigit(Char c) { return c >= u'0' && c <= u'9'; }

// Half-width katakana U+FF61 to U+FF9F in their full-width forms.
constexpr Char kFullWidthKana[] = {
    u'\u3002', u'\u300C', u'\u300D', u'\u3001', u'\u30FB', u'\u30F2', u'\u30A1', u'\u30A3',  // ｡｢｣､･ｦｧｨ
    u'\u30A5', u'\u30A7', u'\u30A9', u'\u30E3', u'\u30E5', u'\u30E7', u'\u30C3', u'\u30FC',  // ｩｪｫｬｭｮｯｰ
    u'\u30A2', u'\u30A4', u'\u30A6', u'\u30A8', u'\u30AA', u'\u30AB', u'\u30AD', u'\u30AF',  // ｱｲｳｴｵｶｷｸ
    u'\u30B1', u'\u30B3', u'\u30B5', u'\u30B7', u'\u30B9', u'\u30BB', u'\u30BD', u'\u30BF',  // ｹｺｻｼｽｾｿﾀ
    u'\u30C1', u'\u30C4', u'\u30C6', u'\u30C8', u'\u30CA', u'\u30CB', u'\u30CC', u'\u30CD',  // ﾁﾂﾃﾄﾅﾆﾇﾈ
    u'\u30CE', u'\u30CF', u'\u30D2', u'\u30D5', u'\u30D8', u'\u30DB', u'\u30DE', u'\u30DF',  // ﾉﾊﾋﾌﾍﾎﾏﾐ
    u'\u30E0', u'\u30E1', u'\u30E2', u'\u30E4', u'\u30E6', u'\u30E8', u'\u30E9', u'\u30EA',  // ﾑﾒﾓﾔﾕﾖﾗﾘ
    u'\u30EB', u'\u30EC', u'\u30ED', u'\u30EF', u'\u30F3', u'\u309B', u'\u309C',            // ﾙﾚﾛﾜﾝﾞﾟ
};
// NormaliseTitle uses c - 0xFF61 as an index with no further check, so the table needs an entry
// for each of the 63 characters.
static_assert(sizeof kFullWidthKana / sizeof kFullWidthKana[0] == 0xFF9F - 0xFF61 + 1);

constexpr Char kVoicedMark = u'\uFF9E', kSemiVoicedMark = u'\uFF9F';

// A full-width kana with the voiced mark ﾞ, or 0 when none exists: カ to ト
// and ハ to ホ are followed by their voiced forms; ウ gives ヴ.
Char Voiced(Char kana) {
  if (kana == u'\u30A6') return u'\u30F4';
  // The small ッ at U+30C3 shifts the pairs by one, hence two ranges in steps of two. From ハ on,
  // the plain, voiced and semi-voiced forms stand in threes. カ (U+30AB) gives ガ (U+30AC).
  if ((kana >= u'\u30AB' && kana <= u'\u30C2' && (kana - 0x30AB) % 2 == 0) ||
      (kana >= u'\u30C4' && kana <= u'\u30C8' && (kana - 0x30C4) % 2 == 0) ||
      (kana >= u'\u30CF' && kana <= u'\u30DB' && (kana - 0x30CF) % 3 == 0))
    return static_cast<Char>(kana + 1);
  return 0;
}

// With the semi-voiced mark ﾟ: ハ to ホ give パ to ポ.
Char SemiVoiced(Char kana) {
  if (kana >= u'\u30CF' && kana <= u'\u30DB' && (kana - 0x30CF) % 3 == 0) return static_cast<Char>(kana + 2);
  return 0;
}

// Includes characters without width, such as U+200B and U+FEFF, so titles that look the same
// compare as equal.
bool IsBlank(Char c) {
  return c <= 0x20 || c == 0x7F || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200B) || c == 0x2028 ||
         c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

bool EndsWith(std::u16string_view s, std::u16string_view tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The overlapping two-character pieces of every title, each character a
// code point (21 bits), a piece numbered densely as first met. Each title's
// numbers are sorted, so that equal pieces stand together.
class TPieces {
public:
  explicit TPieces(std::size_t expected) {
    // The capacity must stay a power of two, because the probing masks with size - 1 in place of a
    // division.
    std::size_t capacity = 64;
    while (capacity < expected * 2) capacity *= 2;
    FSlots.assign(capacity, TSlot{});
  }

  // Adds a title; returns its index.
  std::size_t Add(std::u16string_view title) {
    // The numbers of all titles share one array, and this is where the new title's part begins.
    // "abab" has the pieces ab, ba, ab; sorted, the two ab stand together and raise that piece's
    // frequency by one. A title of fewer than two characters has an empty part.
    const std::size_t first = FIds.size();
    std::uint32_t previous = 0;
    bool havePrevious = false;
    for (std::size_t i = 0; i < title.size(); ++i) {
      std::uint32_t point = title[i];
      if (point >= 0xD800 && point <= 0xDBFF && i + 1 < title.size() && title[i + 1] >= 0xDC00 &&
          title[i + 1] <= 0xDFFF) {
        // Joins a surrogate pair: D842 DFB7 gives U+20BB7. A surrogate without its partner is kept
        // as a character of its own.
        point = 0x10000u + ((point - 0xD800u) << 10) + (title[i + 1] - 0xDC00u);
        ++i;
      }
      // A code point fits in 21 bits, so shifting the first one by 21 keeps different pairs apart.
      if (havePrevious) FIds.push_back(IdOf(std::uint64_t{previous} << 21 | point));
      previous = point;
      havePrevious = true;
    }
    // Sorts only the new part; the earlier titles are already in order.
    std::sort(FIds.begin() + static_cast<std::ptrdiff_t>(first), FIds.end());
    FStarts.push_back(first);
    // Each distinct piece of the title counts once towards its frequency.
    for (std::size_t i = first; i < FIds.size(); ++i)
      if (i == first || FIds[i] != FIds[i - 1]) ++FFrequency[FIds[i]];
    return FStarts.size() - 1;
  }

  std::size_t Count() const { return FFrequency.size(); }
  std::int32_t Frequency(std::uint32_t id) const { return FFrequency[id]; }
  // The title's piece numbers, sorted.
  const std::uint32_t* Begin(std::size_t title) const { return FIds.data() + FStarts[title]; }
  const std::uint32_t* End(std::size_t title) const {
    // The last title ends where the array ends. The pointers from Begin and End are good until the
    // next Add, which may move the array.
    return FIds.data() + (title + 1 < FStarts.size() ? FStarts[title + 1] : FIds.size());
  }

private:
  struct TSlot {
    std::uint64_t Key = 0;  // the piece plus one; 0: free
    std::uint32_t Id = 0;
  };

  std::uint32_t IdOf(std::uint64_t piece) {
    // Growing at half full also makes sure that a free slot exists; without one, the search for a
    // new piece would never end.
    if (FFrequency.size() * 2 >= FSlots.size()) Grow();
    // The piece made of two U+0000 characters is 0, the mark of a free slot, so keys are shifted
    // by one.
    const std::uint64_t key = piece + 1;
    for (std::size_t i = Hash(key);; i = (i + 1) & (FSlots.size() - 1)) {
      TSlot& slot = FSlots[i];
      if (slot.Key == key) return slot.Id;
      if (slot.Key == 0) {
        slot.Key = key;
        slot.Id = static_cast<std::uint32_t>(FFrequency.size());
        FFrequency.push_back(0);
        return slot.Id;
      }
    }
  }

  std::size_t Hash(std::uint64_t key) const {
    // Uses the upper half of the product, since its lowest bits depend only on the lowest bits of
    // the key.
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & (FSlots.size() - 1);
  }

  void Grow() {
    // A slot's place depends on the table size, so the entries are placed anew. Their keys are
    // distinct and need no comparison, and each keeps its Id, so the numbers already stored in
    // FIds stay valid.
    std::vector<TSlot> old(FSlots.size() * 2);
    old.swap(FSlots);
    for (const TSlot& slot : old) {
      if (slot.Key == 0) continue;
      std::size_t i = Hash(slot.Key);
      while (FSlots[i].Key != 0) i = (i + 1) & (FSlots.size() - 1);
      FSlots[i] = slot;
    }
  }

  std::vector<TSlot> FSlots;
  std::vector<std::uint32_t> FIds;
  std::vector<std::size_t> FStarts;
  std::vector<std::int32_t> FFrequency;
};

// A title's TF-IDF weight of each distinct piece, in turn: tf = the piece's
// count ÷ the title's pieces, times the piece's idf.
template <typename Visit>
void Weigh(const std::uint32_t* begin, const std::uint32_t* end, const std::vector<double>& idf, Visit visit) {
  const double total = static_cast<double>(end - begin);
  // Counts runs of equal numbers and so needs sorted input. For 0, 0, 1 it visits piece 0 with 2/3
  // of its idf and piece 1 with 1/3. An empty range visits nothing, so the zero total is never
  // divided by.
  for (const std::uint32_t* p = begin; p != end;) {
    const std::uint32_t* q = p + 1;
    while (q != end && *q == *p) ++q;
    visit(*p, static_cast<double>(q - p) / total * idf[*p]);
    p = q;
  }
}

// A normalised title cut around its last run of digits; the number without
// its leading zeros. No number: Digits is none.
struct TNumbered {
  // Views into the title given to SplitLastNumber, which must outlive them; Digits is a copy.
  std::u16string_view Before, After;
  std::optional<String> Digits;
};

TNumbered SplitLastNumber(std::u16string_view title) {
  TNumbered n;
  std::size_t end = title.size();
  while (end > 0 && !IsDigit(title[end - 1])) --end;
  if (end == 0) return n;
  std::size_t begin = end;
  while (begin > 0 && IsDigit(title[begin - 1])) --begin;
  // "Part007x" gives "Part", "7" and "x".
  n.Before = title.substr(0, begin);
  n.After = title.substr(end);
  std::size_t first = begin;
  while (first < end && title[first] == u'0') ++first;
  // A number made of zeros alone leaves an empty text, which still counts as a number: PlusOne
  // makes "1" of it.
  n.Digits = String(title.substr(first, end - first));
  return n;
}

// Decimal digits (no leading zero, empty for 0) plus one.
String PlusOne(String digits) {
  // Works on the text, so the length of the number does not matter: "199" becomes "200", and "99"
  // turns into "00" and then "100".
  std::size_t i = digits.size();
  while (i > 0 && digits[i - 1] == u'9') digits[--i] = u'0';
  if (i == 0) digits.insert(digits.begin(), u'1');
  else ++digits[i - 1];
  return digits;
}

bool IsNextNumber(const TNumbered& ended, std::u16string_view candidate) {
  if (!ended.Digits) return false;
  const TNumbered next = SplitLastNumber(candidate);
  // The text around the number must match exactly. After "Cats3!" the title "Cats04!" passes, but
  // "Cats5!" and "Cats4" do not.
  return next.Digits && next.Before == ended.Before && next.After == ended.After &&
         *next.Digits == PlusOne(*ended.Digits);
}

int RoundedScore(double cosine) {
  // The tiny addend lets a half that fell just short in floating point round up, as 0.25 does to
  // 3. The clamp below holds a cosine slightly outside its range within 0 to 10.
  const double score = std::floor(10.0 * cosine + 0.5 + 1e-9);
  return static_cast<int>(std::clamp(score, 0.0, 10.0));
}

}  // namespace

std::optional<std::int64_t> ParseThreadKey(std::u16string_view text) {
  // The length limit makes a check for overflow in the loop needless. Signs and blanks are
  // refused, as they are not digits.
  if (text.empty() || text.size() > kMaxKeyDigits) return std::nullopt;
  std::int64_t value = 0;
  for (const Char c : text) {
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + (c - u'0');
  }
  return value;
}

std::vector<TSubjectEntry> ParseSubjectText(std::u16string_view text) {
  static constexpr std::u16string_view kDat = u".dat<>";
  std::vector<TSubjectEntry> entries;
  std::size_t start = 0;
  // A line such as "1700000000.dat<>Title (123)" gives an entry; one that departs from this form
  // is skipped without an error.
  while (start < text.size()) {
    std::size_t end = text.find(u'\n', start);
    if (end == std::u16string_view::npos) end = text.size();
    std::u16string_view line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);

    const std::size_t dat = line.find(kDat);
    if (dat == std::u16string_view::npos) continue;
    const std::optional<std::int64_t> key = ParseThreadKey(line.substr(0, dat));
    if (!key) continue;
    std::u16string_view rest = line.substr(dat + kDat.size());
    while (!rest.empty() && (rest.back() == u' ' || rest.back() == u'\t')) rest.remove_suffix(1);
    if (rest.empty() || rest.back() != u')') continue;
    // The last "(" opens the count, so "Foo (bar) (12)" has the title "Foo (bar)" and the count
    // 12.
    const std::size_t open = rest.rfind(u'(');
    if (open == std::u16string_view::npos) continue;
    // The text ends in ")" and the "(" stands before it, so the length cannot fall below zero;
    // "()" gives an empty count and is skipped.
    const std::u16string_view count = rest.substr(open + 1, rest.size() - open - 2);
    if (count.empty() || count.size() > kMaxCountDigits ||
        !std::all_of(count.begin(), count.end(), [](Char c) { return IsDigit(c); }))
      continue;
    std::u16string_view title = rest.substr(0, open);
    while (!title.empty() && (title.back() == u' ' || title.back() == u'\t')) title.remove_suffix(1);

    TSubjectEntry entry;
    entry.Key = *key;
    entry.KeyText = String(line.substr(0, dat));
    entry.Title = String(title);
    for (const Char c : count) entry.Count = entry.Count * 10 + (c - u'0');
    entries.push_back(std::move(entry));
  }
  return entries;
}

String NormaliseTitle(std::u16string_view title) {
  String out;
  out.reserve(title.size());
  for (std::size_t i = 0; i < title.size(); ++i) {
    Char c = title[i];
    if (c >= 0xFF01 && c <= 0xFF5E) {
      // Full-width ASCII lies 0xFEE0 above the plain form: U+FF21 becomes "A". Letter case is left
      // alone.
      c = static_cast<Char>(c - 0xFEE0);
    } else if (c >= 0xFF61 && c <= 0xFF9F) {
      c = kFullWidthKana[c - 0xFF61];
      // Half-width kana write a voiced sound as two characters, so ｶﾞ becomes the single ガ. A mark
      // that does not fit its kana is left for the next round, which turns it into ゛ or ゜.
      if (i + 1 < title.size() && (title[i + 1] == kVoicedMark || title[i + 1] == kSemiVoicedMark)) {
        if (const Char marked = title[i + 1] == kVoicedMark ? Voiced(c) : SemiVoiced(c)) {
          c = marked;
          ++i;
        }
      }
    }
    if (!IsBlank(c)) out += c;
  }
  // Compared with text that is already normalised, so a tag must be written here without blanks
  // and in half-width ASCII.
  static constexpr std::u16string_view kTags[] = {u"[無断転載禁止]", u"&copy;2ch.net", u"&copy;5ch.net",
                                                  u"&copy;bbspink.com"};
  // Repeats until a pass cuts nothing, since a title may end in several tags in whatever order.
  for (bool cut = true; cut;) {
    cut = false;
    for (const std::u16string_view tag : kTags) {
      if (EndsWith(out, tag)) {
        out.resize(out.size() - tag.size());
        cut = true;
      }
    }
  }
  return out;
}

std::vector<std::int64_t> LinkedNumbers(const TIRDatItems& items, std::int32_t last) {
  std::vector<std::int64_t> numbers;
  // Looks at the last items only; a negative count means none, and one above the item count means
  // all of them.
  for (std::int32_t i = std::max(0, items.Count() - std::max(0, last)); i < items.Count(); ++i) {
    const String& body = items.Items(i).Body;
    for (std::size_t p = 0; p < body.size();) {
      if (!IsDigit(body[p])) {
        ++p;
        continue;
      }
      const std::size_t begin = p;
      while (p < body.size() && IsDigit(body[p])) ++p;
      // A run of more than 18 digits is dropped whole, not cut to a shorter number.
      if (const auto n = ParseThreadKey(std::u16string_view(body).substr(begin, p - begin))) numbers.push_back(*n);
    }
  }
  // RankNextThreads searches query.Linked with a binary search, which needs this order.
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  return numbers;
}

std::vector<TNextCandidate> RankNextThreads(const std::vector<TSubjectEntry>& subject, const TNextThreadQuery& query) {
  // The listed titles and the ended one (the last) make the documents.
  std::vector<String> titles;
  titles.reserve(subject.size() + 1);
  std::size_t characters = 0;
  for (const TSubjectEntry& e : subject) {
    titles.push_back(NormaliseTitle(e.Title));
    characters += titles.back().size();
  }
  const String endedTitle = NormaliseTitle(query.EndedTitle);
  // A title has fewer pieces than characters, so the total is enough for the table never to need
  // growing.
  TPieces pieces(characters + endedTitle.size());
  // Added in the order of subject, so that a title's index in pieces equals its index there; the
  // cosine calls below depend on it.
  for (const String& title : titles) pieces.Add(title);
  const std::size_t ended = pieces.Add(endedTitle);

  const double documents = static_cast<double>(subject.size()) + 1;
  std::vector<double> idf(pieces.Count());
  // Each piece occurs in at least one title, so the divisor is not zero. With 4 documents, a piece
  // found in one weighs log 4, about 1.39, and a piece found in all weighs 0.
  for (std::uint32_t id = 0; id < idf.size(); ++id) idf[id] = std::log(documents / pieces.Frequency(id));
  // The ended title's weights by piece, and their length.
  std::vector<double> endedWeight(pieces.Count(), 0.0);
  double endedNorm = 0;
  Weigh(pieces.Begin(ended), pieces.End(ended), idf, [&](std::uint32_t id, double w) {
    endedWeight[id] = w;
    endedNorm += w * w;
  });
  endedNorm = std::sqrt(endedNorm);
  const auto cosine = [&](std::size_t title) {
    double dot = 0, norm = 0;
    Weigh(pieces.Begin(title), pieces.End(title), idf, [&](std::uint32_t id, double w) {
      dot += w * endedWeight[id];
      norm += w * w;
    });
    // A length is zero when a title is too short for a piece or has only pieces that every title
    // shares; the score is then 0 and not a division by zero.
    return endedNorm > 0 && norm > 0 ? dot / (endedNorm * std::sqrt(norm)) : 0.0;
  };

  // The candidates by key, so that the first of equal titles is the one
  // kept.
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < subject.size(); ++i) {
    const TSubjectEntry& e = subject[i];
    // Only threads with a higher key than the ended one can follow it.
    if (e.Key <= query.EndedKey) continue;
    // A key up to a day ahead of NowUnix is still accepted; one further ahead is not taken for a
    // start time.
    if (e.Key > query.NowUnix && e.Key - query.NowUnix > kSecondsPerDay) continue;
    if (query.Limit > 0 && e.Count >= query.Limit) continue;
    order.push_back(i);
  }
  // Stable, so entries with the same key stay in the order of the list, and the check below keeps
  // the first.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return subject[a].Key < subject[b].Key; });

  const TNumbered endedNumber = SplitLastNumber(endedTitle);
  // Holds views into titles, which must not change while the set is in use.
  std::unordered_set<std::u16string_view> seen;
  seen.reserve(order.size());
  struct TScored {
    int Score;
    std::size_t Index;
  };
  std::vector<TScored> scored;
  scored.reserve(order.size());
  for (std::size_t n = 0; n < order.size(); ++n) {
    const std::size_t i = order[n];
    const TSubjectEntry& e = subject[i];
    // A key listed twice is one thread: the first listing stands.
    if (n > 0 && subject[order[n - 1]].Key == e.Key) continue;
    if (!seen.insert(titles[i]).second) continue;  // a duplicate of an older candidate
    // The title is already in seen at this point, so a refused thread still shuts out newer ones
    // with the same title.
    if (std::find(query.Refused.begin(), query.Refused.end(), e.Key) != query.Refused.end()) continue;
    int score = 10;
    if (!IsNextNumber(endedNumber, titles[i])) {
      score = RoundedScore(cosine(i));
      // A link from the ended thread adds three points: a cosine of 0.62 scores 6 and becomes 9,
      // while 9 stops at 10.
      if (std::binary_search(query.Linked.begin(), query.Linked.end(), e.Key)) score = std::min(10, score + 3);
    }
    scored.push_back({score, i});
  }
  // Best first; the candidates are in key order already.
  std::stable_sort(scored.begin(), scored.end(), [](const TScored& a, const TScored& b) { return a.Score > b.Score; });
  std::vector<TNextCandidate> ranked(scored.size());
  for (std::size_t n = 0; n < scored.size(); ++n) {
    ranked[n].Entry = subject[scored[n].Index];
    ranked[n].Score = scored[n].Score;
  }
  return ranked;
}

std::size_t ShownNextThreads(const std::vector<TNextCandidate>& ranked) {
  // Stops at the first score that is too low, which is right only for a list sorted best first.
  std::size_t n = 0;
  while (n < ranked.size() && n < kNextThreadShowCount && ranked[n].Score >= kNextThreadShowScore) ++n;
  return n;
}

std::optional<std::size_t> ChooseNextThread(const std::vector<TNextCandidate>& ranked) {
  // The best candidate needs a high enough score and, when there is a second one, a clear enough
  // lead over it. Otherwise there is no choice, and the result is none.
  if (ranked.empty() || ranked[0].Score < kNextThreadSwitchScore) return std::nullopt;
  if (ranked.size() > 1 && ranked[0].Score - ranked[1].Score < kNextThreadSwitchLead) return std::nullopt;
  return 0;
}

String SubjectUrlOf(const String& datUrl) {
  String s = datUrl;
  CutLastSegment(s);  // key.dat
  CutLastSegment(s);  // dat
  return s + u"/subject.txt";
}

String DatKeyOf(const String& datUrl) {
  String s = datUrl;
  // CutLastSegment shortens s and returns what it cut. A last segment without ".dat" is returned
  // whole.
  String last = CutLastSegment(s);
  if (EndsWith(last, u".dat")) last.resize(last.size() - 4);
  return last;
}

String DatUrlWithKey(const String& datUrl, const String& key) {
  String s = datUrl;
  CutLastSegment(s);
  return s + u"/" + key + u".dat";
}

String PageAddressWithKey(const String& address, const String& key) {
  const bool slash = !address.empty() && address.back() == u'/';
  String s = DropTrailingSlash(address);
  // Without a slash the whole address counts as the key and is replaced.
  if (s.find(u'/') == String::npos) return key + (slash ? u"/" : u"");
  CutLastSegment(s);
  return s + u"/" + key + (slash ? u"/" : u"");
}

}  // namespace oriskel

// subject.txt and the next-thread scores on any bytes: the parser keeps only
// well-formed lines, a normalised title is normal, and the ranking keeps its
// rules. The input: 4 bytes of the ended key, 2 of the limit, 2 of how far
// the clock is past the key (in minutes), the ended title up to the first
// LF, then subject.txt.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "FakePlatform.h"
#include "NextThread.h"

using namespace oriskel;

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

bool Normal(const String& title) {
  for (const Char c : title)
    if (c <= 0x20 || c == 0x3000 || (c >= 0xFF01 && c <= 0xFF5E) || (c >= 0xFF61 && c <= 0xFF9F)) return false;
  return NormaliseTitle(title) == title;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fakes::TIconvCodePage cp;
  if (size < 8) return 0;
  TNextThreadQuery query;
  query.EndedKey = data[0] | data[1] << 8 | data[2] << 16 | std::int64_t{data[3]} << 24;
  query.Limit = data[4] | data[5] << 8;
  query.NowUnix = query.EndedKey + (data[6] | data[7] << 8) * std::int64_t{60};
  const char* bytes = reinterpret_cast<const char*>(data) + 8;
  const std::string rest(bytes, size - 8);
  const std::size_t lf = rest.find('\n');
  const std::string title = rest.substr(0, lf);
  const std::string subjectBytes = lf == std::string::npos ? std::string() : rest.substr(lf + 1);
  query.EndedTitle = cp.Decode(title.data(), title.size());
  const String subjectText = cp.Decode(subjectBytes.data(), subjectBytes.size());

  const std::vector<TSubjectEntry> subject = ParseSubjectText(subjectText);
  for (const TSubjectEntry& e : subject) {
    Check(ParseThreadKey(e.KeyText) == e.Key);
    Check(e.Count >= 0);
    Check(e.Title.find(u'\n') == String::npos);
    Check(subjectText.find(e.KeyText + u".dat<>" + e.Title) != String::npos);
  }
  Check(Normal(NormaliseTitle(query.EndedTitle)));

  // The titles' own numbers as links, and the first listed key refused.
  TIRDatItems items;
  items.ParseText(u"n<>m<>d<>" + subjectText.substr(0, 4096) + u"<>\r\n", false);
  query.Linked = LinkedNumbers(items);
  if (!subject.empty()) query.Refused.push_back(subject[0].Key);

  const std::vector<TNextCandidate> ranked = RankNextThreads(subject, query);
  std::set<String> titles;
  for (std::size_t i = 0; i < ranked.size(); ++i) {
    const TNextCandidate& c = ranked[i];
    Check(c.Score >= 0 && c.Score <= 10);
    Check(c.Entry.Key > query.EndedKey && c.Entry.Key - query.NowUnix <= 86400);
    Check(query.Limit == 0 || c.Entry.Count < query.Limit);
    Check(c.Entry.Key != query.Refused.front());
    Check(titles.insert(NormaliseTitle(c.Entry.Title)).second);
    if (i > 0) {
      const TNextCandidate& p = ranked[i - 1];
      Check(p.Score > c.Score || (p.Score == c.Score && p.Entry.Key < c.Entry.Key));
    }
  }
  const std::size_t shown = ShownNextThreads(ranked);
  Check(shown <= kNextThreadShowCount && shown <= ranked.size());
  if (const auto chosen = ChooseNextThread(ranked))
    Check(*chosen == 0 && ranked[0].Score >= kNextThreadSwitchScore &&
          (ranked.size() == 1 || ranked[0].Score - ranked[1].Score >= kNextThreadSwitchLead));

  // The raw bytes taken as UTF-16 reach what the code page never makes:
  // surrogates, lone marks, every width.
  String raw(size / 2, u'\0');
  for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<Char>(data[2 * i] | (data[2 * i + 1] << 8));
  Check(Normal(NormaliseTitle(raw)));
  ParseSubjectText(raw);
  return 0;
}

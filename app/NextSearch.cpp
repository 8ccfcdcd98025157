/*
 * Looks for the thread that follows an ended one. Run downloads and ranks the subject list, then,
 * when Follow is set, has Verify download the candidates' dats until one passes. Results land in
 * the job's own fields, and an early return leaves the later ones at their defaults.
 */
#include "NextSearch.h"

#include "ThreadEnd.h"
#include "UnitMain.h"

namespace oriskel {

String RefusalOf(const TIRDatItems& items) {
  const TThreadEnd end = ThreadEndOf(items);
  if (end.Ended()) return end.Reason();
  // Covers a thread that is full but shows no end marker: with a limit of 1000, 1000 items are
  // refused. A limit of zero or less turns the test off.
  const std::int32_t limit = ThreadLimit(items);
  if (limit > 0 && items.Count() >= limit) return TThreadEnd{TThreadEndKind::Full, limit}.Reason();
  return String();
}

void TNextSearchJob::Run() {
  try {
    // A 304 and a failure status are answers to log, not errors.
    Http->SetLimits(SubjectLimits);
    Http->SetAcceptAnyStatus(true);
    std::string bytes;
    Http->Get(SubjectUrl, bytes);
    Answered = true;
    StatusLine = Http->ResponseStatusLine();
    const int code = Http->ResponseStatusCode();
    if (code == 304) {
      NotModified = true;
      return;
    }
    if (code < 200 || code > 299) return;
    LastModified = Http->ResponseHeader(u"Last-Modified");
    const String text = CodePage->Decode(bytes.data(), bytes.size());
    // Swapping with an empty string releases the download's memory before ranking; clear would
    // usually keep it.
    std::string().swap(bytes);
    Ranked = RankNextThreads(ParseSubjectText(text), Query);
    Listed = true;
  } catch (const std::exception& e) {
    Error = MessageOf(e);
    return;
  }
  if (!Follow) return;
  std::vector<TNextCandidate> left = Ranked;
  while (const std::optional<std::size_t> pick = ChooseNextThread(left)) {
    // A copy, because the element is erased from left further down.
    const TNextCandidate candidate = left[*pick];
    const String reason = Verify(candidate);
    if (reason.empty()) {
      Chosen = candidate;
      return;
    }
    Refusals.push_back({candidate, reason});
    // The next choice is made among the rest, while Ranked stays whole for the reader. The list
    // shrinks each round, so the loop ends.
    left.erase(left.begin() + static_cast<std::ptrdiff_t>(*pick));
  }
}

String TNextSearchJob::Verify(const TNextCandidate& c) {
  try {
    DatHttp->SetLimits(DatLimits);
    std::string bytes;
    DatHttp->Get(DatUrlWithKey(EndedDatUrl, c.Entry.KeyText), bytes);
    if (DatHttp->ResponseStatusCode() != 200) return DatHttp->ResponseStatusLine();
    TIRDatItems items;
    items.ParseText(NormaliseLineEnds(CodePage->Decode(bytes.data(), bytes.size())), false);
    return RefusalOf(items);
  } catch (const std::exception& e) {
    return MessageOf(e);
  }
}

void TNextSearchJob::Abort() {
  // Either client may be absent, DatHttp above all when the job does not follow.
  if (Http) Http->Abort();
  if (DatHttp) DatHttp->Abort();
}

}  // namespace oriskel

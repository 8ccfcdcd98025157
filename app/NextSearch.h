// One search of an ended thread's next thread, as the window runs it: the
// board's subject.txt downloaded, parsed and ranked and, when the watch is to
// follow, the best candidates' dats downloaded to see that they live.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "NextThread.h"
#include "Platform.h"

namespace oriskel {

// Why a candidate's dat, as its download gave it, is no thread to move to:
// the end it shows ("1000超", "停止", "移転"), also for a thread at its limit
// without the marker; empty for a live thread.
String RefusalOf(const TIRDatItems& items);

// Made and read on the window's thread; Run may go on another thread in
// between, and then touches only the job.
struct TNextSearchJob {
  std::unique_ptr<THttpClient> Http;  // subject.txt, the request headers set
  // The candidates' dats (only when following), the request headers set.
  std::unique_ptr<THttpClient> DatHttp;
  const TCodePage* CodePage = nullptr;
  TDownloadLimits SubjectLimits, DatLimits;
  String SubjectUrl;
  // The ended thread's dat and page addresses: a candidate's are these with
  // its key.
  String EndedDatUrl, EndedPage;
  TNextThreadQuery Query;
  bool Follow = false;

  // What came back: the status line of subject.txt's answer (Answered), its
  // Last-Modified header as received; a 304 (NotModified); the ranked
  // candidates of a 2xx answer (Listed); the download's failure (Error).
  bool Answered = false;
  String StatusLine;
  String LastModified;
  bool NotModified = false;
  bool Listed = false;
  std::vector<TNextCandidate> Ranked;
  std::optional<String> Error;
  // When following: the candidates whose dat did not pass, in turn, and the
  // one to move to.
  struct TRefusal {
    TNextCandidate Candidate;
    String Reason;
  };
  std::vector<TRefusal> Refusals;
  std::optional<TNextCandidate> Chosen;

  String PageOf(const TNextCandidate& c) const { return PageAddressWithKey(EndedPage, c.Entry.KeyText); }

  void Run();
  // Ends the downloads soon; any thread.
  void Abort();

private:
  // Empty when the candidate's dat answers 200 as a live thread; else why
  // not (the status line, the failure or the end it shows).
  String Verify(const TNextCandidate& c);
};

}  // namespace oriskel

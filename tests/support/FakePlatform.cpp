/*
 * Stands in for the network, background work, dialogs, clock, files and view window of a program
 * under test. TFakePlatform holds both the scripted answers and the record of what was asked: a
 * test fills the first, runs its code, then reads the second. HTTP clients log to and take replies
 * from the platform that made them, so it must outlive them; even their destructor writes to it.
 */
#include "FakePlatform.h"

#include <cmath>
#include <cstdio>

namespace oriskel::fakes {

class TFakeHttpClient : public THttpClient {
public:
  explicit TFakeHttpClient(TFakePlatform& owner) : FOwner(owner) { ++FOwner.ClientsAlive; }
  ~TFakeHttpClient() override { --FOwner.ClientsAlive; }

  void SetRequestHeader(const String& name, const String& value) override {
    for (auto& h : FHeaders)
      if (h.first == name) {
        // Replaced in place, so a header set twice keeps its first position. Names are compared
        // with ==, not with SameName as replies are.
        h.second = value;
        return;
      }
    FHeaders.emplace_back(name, value);
  }

  void SetLimits(const TDownloadLimits& limits) override { FLimits = limits; }
  void Abort() override { ++FOwner.Aborts; }

  void SetRangeStart(std::optional<std::size_t> first) override { FRangeStart = first; }
  void SetAcceptAnyStatus(bool accept) override { FAcceptAny = accept; }

  // Answers as a client of the platform's interface does: a status other
  // than 2xx throws its status line (416 passes with a range, everything
  // with SetAcceptAnyStatus), the size
  // limit holds, for a 206 counted from the first byte asked, and so does
  // the deadline, for a reply that takes its TakesMs.
  void Get(const String& url, std::string& body) override {
    // A copy of the settings as they stand now, so later setter calls leave the logged request
    // alone. It is logged before any check, so a Get that throws still shows in Requests.
    const TFakeRequest request{url, FHeaders, FLimits, FRangeStart, FAcceptAny};
    FOwner.Requests.push_back(request);
    TFakeReply reply;
    if (FOwner.Server) {
      reply = FOwner.Server(request);
    } else {
      if (FOwner.Replies.empty()) throw Exception(u"no scripted reply");
      reply = std::move(FOwner.Replies.front());
      FOwner.Replies.pop_front();
    }
    if (reply.Error) throw Exception(*reply.Error);
    const int code = reply.StatusCode;
    const bool passes = FAcceptAny || (code >= 200 && code <= 299) || (FRangeStart && code == 416);
    if (!passes) throw Exception(reply.StatusLine);
    // Reaching the deadline already fails: with a deadline of 1000 and 400 spent, a reply taking
    // 600 throws and one taking 599 passes. Zero means no deadline.
    if (FLimits.DeadlineMs != 0 && std::uint64_t{reply.TakesMs} + FLimits.SpentMs >= FLimits.DeadlineMs)
      throw Exception(DownloadDeadlineMessage(FLimits.DeadlineMs));
    // With a range from 100, a 206 with a 50-byte body counts as 150, so a MaxBytes of 150 passes
    // and 149 throws.
    const std::size_t counted = reply.Body.size() + (code == 206 ? FRangeStart.value_or(0) : 0);
    if (FLimits.MaxBytes != 0 && counted > FLimits.MaxBytes) throw Exception(DownloadTooLargeMessage(FLimits.MaxBytes));
    // Reached only when every check has passed; after a throw the caller's body and the earlier
    // response values stay as they were.
    body = reply.Body;
    FStatus = reply.StatusLine;
    FCode = code;
    FLastModified = reply.LastModified;
    FReplyHeaders = reply.Headers;
  }

  String ResponseStatusLine() const override { return FStatus; }
  int ResponseStatusCode() const override { return FCode; }
  TDateTime ResponseLastModified() const override { return FLastModified; }
  String ResponseHeader(const String& name) const override {
    for (const auto& h : FReplyHeaders)
      if (SameName(h.first, name)) return h.second;
    return String();
  }

private:
  TFakePlatform& FOwner;
  std::vector<std::pair<String, String>> FHeaders;
  TDownloadLimits FLimits;
  std::optional<std::size_t> FRangeStart;
  bool FAcceptAny = false;
  String FStatus;
  int FCode = 0;
  TDateTime FLastModified = 0;
  std::vector<std::pair<String, String>> FReplyHeaders;

  static bool SameName(const String& a, const String& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      const auto lower = [](Char c) { return c >= u'A' && c <= u'Z' ? static_cast<Char>(c + 32) : c; };
      if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
  }
};

TFakeReply TFakeReply::Dat(const std::string& utf8Dat, TDateTime lastModified) {
  TFakeReply r;
  r.Body = Sjis(utf8Dat);
  r.LastModified = lastModified;
  return r;
}

void TFakePlatform::RunInBackground(std::function<void()> work, std::function<void()> done) {
  Pending.push_back(TPendingWork{std::move(work), std::move(done)});
  if (!HoldBackgroundWork) RunPending();
}

void TFakePlatform::RunPending() {
  if (Pending.empty()) throw Exception(u"no background work is waiting");
  // Taken off the queue before it runs: work that itself calls RunInBackground could otherwise
  // find its own entry at the front and run again. If Work throws, Done is skipped and the entry
  // is gone.
  TPendingWork next = std::move(Pending.front());
  Pending.pop_front();
  next.Work();
  next.Done();
}

bool TFakePlatform::InputQuery(const String& caption, const String& prompt, String& value) {
  InputsAsked.push_back(TInputAsked{caption, prompt, value});
  if (InputAnswers.empty()) return false;
  const TInputAnswer answer = InputAnswers.front();
  InputAnswers.pop_front();
  if (answer.Ok) value = answer.Text;
  return answer.Ok;
}

bool TFakePlatform::OpenFileDialog(const String& filter, String& fileName) {
  OpenFileAsked.emplace_back(filter, fileName);
  // The answer is not used up: it serves each later call until the test changes it.
  if (!OpenFileAnswer) return false;
  fileName = *OpenFileAnswer;
  return true;
}

bool TFakePlatform::FileExists(const String& path) {
  for (const auto& f : ExistingFiles)
    if (f == path) return true;
  return false;
}

std::unique_ptr<THttpClient> TFakePlatform::NewHttpClient() { return std::make_unique<TFakeHttpClient>(*this); }

std::int64_t TFakeClock::UnixTime() const {
  constexpr double kUnixEpochDays = 25569;  // 1970-01-01 as a TDateTime
  // Rounded, since a day fraction is often inexact in binary and truncating could lose a second. A
  // NowValue of 25569.5 gives 43200.
  return static_cast<std::int64_t>(std::llround((NowValue - kUnixEpochDays) * 86400));
}

String TFakeClock::FormatShortDate(int year, int month, int day) const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", year, month, day);
  return Utf8ToString(buf);
}

String TFakeClock::FormatLongTime(int hour, int minute, int second) const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d:%02d:%02d", hour, minute, second);
  return Utf8ToString(buf);
}

bool TMemoryFiles::ReadAll(const String& path, std::string& bytes) {
  auto it = Files.find(path);
  if (it == Files.end()) return false;
  bytes = it->second;
  return true;
}

void TMemoryFiles::WriteAll(const String& path, const std::string& bytes) {
  // Thrown before the map is touched, so a failed write keeps the old contents and is not counted.
  if (FailWrites) throw Exception(u"Cannot write " + path + u": Access is denied.");
  Files[path] = bytes;
  ++Writes;
}

std::string Sjis(const std::string& utf8) {
  std::string out;
  if (!TIconvCodePage().Encode(Utf8ToString(utf8), out)) throw Exception(u"not in CP932: " + Utf8ToString(utf8));
  return out;
}

std::unique_ptr<aaedit::TAEWindowHost> TFakePlatform::NewViewWindow(aaedit::TCustomAAEdit& view, TControl& place) {
  auto host = std::make_unique<aaedit_test::TTestWindowHost>(view, place.Width(), place.Height());
  host->SizeOnCreate = true;
  // A borrowed pointer: the caller owns the host, so ViewHost is valid only until that host is
  // freed, and a later call replaces it.
  ViewHost = host.get();
  return host;
}

}  // namespace oriskel::fakes

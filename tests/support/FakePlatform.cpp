#include "FakePlatform.h"

#include <cstdio>

namespace oriskel::fakes {

class TFakeHttpClient : public THttpClient {
public:
  explicit TFakeHttpClient(TFakePlatform& owner) : FOwner(owner) { ++FOwner.ClientsAlive; }
  ~TFakeHttpClient() override { --FOwner.ClientsAlive; }

  void SetRequestHeader(const String& name, const String& value) override {
    for (auto& h : FHeaders)
      if (h.first == name) {
        h.second = value;
        return;
      }
    FHeaders.emplace_back(name, value);
  }

  void SetLimits(const TDownloadLimits& limits) override { FLimits = limits; }
  void Abort() override { ++FOwner.Aborts; }

  void Get(const String& url, std::string& body) override {
    FOwner.Requests.push_back(TFakeRequest{url, FHeaders, FLimits});
    if (FOwner.Replies.empty()) throw Exception(u"no scripted reply");
    TFakeReply reply = std::move(FOwner.Replies.front());
    FOwner.Replies.pop_front();
    if (reply.Error) throw Exception(*reply.Error);
    body = reply.Body;
    FStatus = reply.StatusLine;
    FLastModified = reply.LastModified;
  }

  String ResponseStatusLine() const override { return FStatus; }
  TDateTime ResponseLastModified() const override { return FLastModified; }

private:
  TFakePlatform& FOwner;
  std::vector<std::pair<String, String>> FHeaders;
  TDownloadLimits FLimits;
  String FStatus;
  TDateTime FLastModified = 0;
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
  ViewHost = host.get();
  return host;
}

}  // namespace oriskel::fakes

// Fakes of the platform services for native tests: scripted HTTP replies,
// a settable clock, files in memory and CP932 through iconv.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "IconvCodePage.h"
#include "AETestSystemServices.h"
#include "AETestWindowHost.h"
#include "Controls.h"
#include "Platform.h"

namespace oriskel::fakes {

struct TFakeReply {
  std::string Body;
  String StatusLine = u"HTTP/1.1 200 OK";
  int StatusCode = 200;
  TDateTime LastModified = 0;
  // Reply headers other than the status line, e.g. {"Last-Modified", ...}.
  std::vector<std::pair<String, String>> Headers;
  std::optional<String> Error;  // when set, Get throws with this message
  std::uint32_t TakesMs = 0;     // how long the transfer takes, for the deadline

  static TFakeReply Failure(String message) {
    TFakeReply r;
    r.Error = std::move(message);
    return r;
  }
  // A 200 reply whose dat is given as UTF-8 and sent as CP932.
  static TFakeReply Dat(const std::string& utf8Dat, TDateTime lastModified);
};

struct TFakeRequest {
  String Url;
  std::vector<std::pair<String, String>> Headers;  // in the order they were set
  TDownloadLimits Limits;
  // SetRangeStart: the first byte asked for (none: a plain GET).
  std::optional<std::size_t> RangeStart;
  // SetAcceptAnyStatus: every reply is returned, none thrown.
  bool AcceptAnyStatus = false;
};

class TFakeHttpClient;

class TFakeClock : public TClock {
public:
  TDateTime NowValue = 0;
  TDateTime Now() const override { return NowValue; }
  // NowValue taken as UTC: the fake's zone is UTC.
  std::int64_t UnixTime() const override;
  // "yyyy/mm/dd" and "h:mm:ss", the Japanese defaults.
  String FormatShortDate(int year, int month, int day) const override;
  String FormatLongTime(int hour, int minute, int second) const override;
};

class TMemoryFiles : public TFileStore {
public:
  std::map<String, std::string> Files;
  bool FailWrites = false;
  int Writes = 0;
  bool ReadAll(const String& path, std::string& bytes) override;
  void WriteAll(const String& path, const std::string& bytes) override;
};

class TFakePlatform : public TPlatform {
public:
  bool Online = true;
  std::deque<TFakeReply> Replies;      // one per Get, in order
  // When set, answers every Get instead of Replies (a board of our own).
  std::function<TFakeReply(const TFakeRequest&)> Server;
  std::vector<TFakeRequest> Requests;  // what the clients were asked
  int ClientsAlive = 0;                // clients made and not yet freed
  int Aborts = 0;                      // Abort calls on any client
  std::vector<std::pair<String, String>> Messages;  // message boxes: text, caption
  TFakeClock FakeClock;
  TIconvCodePage Cp932;
  TMemoryFiles MemoryFiles;
  String Folder = u"C:\\Oriskel\\";

  bool IsOnline() override { return Online; }
  std::unique_ptr<THttpClient> NewHttpClient() override;
  const TClock& Clock() const override { return FakeClock; }
  const TCodePage& CodePage() const override { return Cp932; }
  TFileStore& Files() override { return MemoryFiles; }
  String ExeFolder() const override { return Folder; }
  void ShowMessage(const String& text, const String& caption) override { Messages.emplace_back(text, caption); }

  // The detail pane's view: fixed code page and font tables, and a recording
  // window the size of its place, sized as a real window is when created.
  aaedit_test::TTestSystemServices ViewSystem;
  aaedit_test::TTestWindowHost* ViewHost = nullptr;
  aaedit::TAESystemServices& ViewServices() override { return ViewSystem; }
  std::unique_ptr<aaedit::TAEWindowHost> NewViewWindow(aaedit::TCustomAAEdit& view, TControl& place) override;

  // Input boxes: each answer is taken in turn; none left means Cancel.
  struct TInputAnswer {
    bool Ok = true;
    String Text;
  };
  std::deque<TInputAnswer> InputAnswers;
  struct TInputAsked {
    String Caption, Prompt, Initial;
  };
  std::vector<TInputAsked> InputsAsked;
  bool InputQuery(const String& caption, const String& prompt, String& value) override;

  std::optional<String> OpenFileAnswer;  // none: Cancel
  std::vector<std::pair<String, String>> OpenFileAsked;  // filter, preset name
  bool OpenFileDialog(const String& filter, String& fileName) override;

  std::vector<std::pair<String, std::uint32_t>> Sounds;  // played: path, flags
  void PlaySound(const String& path, std::uint32_t flags) override { Sounds.emplace_back(path, flags); }

  std::vector<String> ExistingFiles;
  bool FileExists(const String& path) override;

  // Background work runs at once, unless held: it then waits in Pending until
  // the test runs it with RunPending.
  bool HoldBackgroundWork = false;
  struct TPendingWork {
    std::function<void()> Work, Done;
  };
  std::deque<TPendingWork> Pending;
  void RunInBackground(std::function<void()> work, std::function<void()> done) override;
  // Runs the oldest held work and then its completion.
  void RunPending();
};

// Encodes UTF-8 test text to CP932 bytes (throws when a character has no
// code in CP932).
std::string Sjis(const std::string& utf8);

}  // namespace oriskel::fakes

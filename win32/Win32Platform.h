// The monitor's system services on Windows: WinINet for the download, the
// ANSI code page for text, whole-file access with an atomic replace, the
// local clock with the user's date and time formats, and the platform object
// that hands them to the main window.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "AESystemServicesWin32.h"
#include "DateTime.h"
#include "Platform.h"
#include "Types.h"

namespace oriskel {

// UTF-16 on both sides: the core's char16_t and the API's wchar_t.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "wchar_t must be a UTF-16 code unit");

std::wstring ToWide(const String& text);
String FromWide(const wchar_t* text, std::size_t length);
String FromWide(const std::wstring& text);

// A local SYSTEMTIME as a date-time value; throws Exception for a date the
// calendar does not have.
TDateTime SystemTimeToDateTime(const SYSTEMTIME& st);

// The system's text for an error code (GetLastError values), without the
// trailing line break; "error <code>" when the system has none.
String SystemErrorText(DWORD code);

// One HTTP GET through WinINet. Each instance serves one download.
class TWinInetClient : public THttpClient {
public:
  static constexpr unsigned kDefaultTimeoutSeconds = 30;

  // `timeoutSeconds` bounds connecting, sending and each wait for data.
  explicit TWinInetClient(unsigned timeoutSeconds = kDefaultTimeoutSeconds);

  void SetRequestHeader(const String& name, const String& value) override;
  void SetLimits(const TDownloadLimits& limits) override { FLimits = limits; }
  void Get(const String& url, std::string& body) override;
  // Closes the running request's handle, which ends WinINet's wait in Get.
  void Abort() override;
  void SetRangeStart(std::optional<std::size_t> first) override { FRangeStart = first; }
  void SetAcceptAnyStatus(bool accept) override { FAcceptAnyStatus = accept; }
  String ResponseStatusLine() const override { return FStatusLine; }
  int ResponseStatusCode() const override { return FStatusCode; }
  TDateTime ResponseLastModified() const override { return FLastModified; }
  String ResponseHeader(const String& name) const override;

  unsigned TimeoutSeconds() const { return FTimeoutSeconds; }

private:
  class TRequestSlot;

  std::vector<std::pair<String, String>> FHeaders;  // in the order first set
  unsigned FTimeoutSeconds;
  TDownloadLimits FLimits;
  std::optional<std::size_t> FRangeStart;
  bool FAcceptAnyStatus = false;
  String FStatusLine;
  int FStatusCode = 0;
  std::wstring FRawHeaders;  // the reply's header lines, CR LF after each
  TDateTime FLastModified = 0;
  // The request handle while Get runs; Abort may close it from another thread.
  std::mutex FAbortLock;
  void* FRequest = nullptr;
  bool FAborted = false;
};

// The message of a failed WinINet call as the log shows it, e.g.
// "Connection failed: cannot connect to 127.0.0.1:1 (12029)". `hostPort` is
// the server as "host:port"; `timedOut` says the call waited for the whole
// time-out (WinINet reports some expired waits as aborted connections).
String WinInetErrorMessage(DWORD code, const String& hostPort, unsigned timeoutSeconds, bool timedOut);

// Text in the system's ANSI code page (CP_ACP).
class TAnsiCodePage : public TCodePage {
public:
  // Conversions work on pieces of at most this many bytes or code units, so
  // that every API call stays within its int-sized counts.
  static constexpr std::size_t kDefaultChunk = std::size_t{1} << 28;

  explicit TAnsiCodePage(std::size_t chunk = kDefaultChunk);

  String Decode(const char* bytes, std::size_t count) const override;
  bool Encode(const String& text, std::string& bytes) const override;

private:
  std::size_t FChunk;
};

// Files through CreateFileW; a write replaces the file through "<name>.tmp".
class TWin32Files : public TFileStore {
public:
  bool ReadAll(const String& path, std::string& bytes) override;
  void WriteAll(const String& path, const std::string& bytes) override;
};

class TWin32Clock : public TClock {
public:
  TDateTime Now() const override;
  std::int64_t UnixTime() const override;
  String FormatShortDate(int year, int month, int day) const override;
  String FormatLongTime(int hour, int minute, int second) const override;
};

// A filter such as "wav|*.wav" (display name and pattern pairs, separated by
// "|") in the form the file dialogs take: each part ends with a NUL and the
// whole with a second one.
std::wstring ToDialogFilter(const String& filter);

// The modal input box (InputBox.cpp): `caption`, a `prompt` line, an edit
// preset with `value`, OK and Cancel. True and the edited text on OK. It runs
// its own message loop, so timers and other windows go on behind it.
bool ShowInputBox(HWND owner, const String& caption, const String& prompt, String& value);

class TWin32Platform : public TPlatform {
public:
  explicit TWin32Platform(unsigned httpTimeoutSeconds = TWinInetClient::kDefaultTimeoutSeconds);
  ~TWin32Platform() override;
  TWin32Platform(const TWin32Platform&) = delete;
  TWin32Platform& operator=(const TWin32Platform&) = delete;

  bool IsOnline() override;
  std::unique_ptr<THttpClient> NewHttpClient() override;
  const TClock& Clock() const override { return FClock; }
  const TCodePage& CodePage() const override { return FCodePage; }
  TFileStore& Files() override { return FFiles; }
  String ExeFolder() const override;
  void ShowMessage(const String& text, const String& caption) override;
  bool InputQuery(const String& caption, const String& prompt, String& value) override;
  bool OpenFileDialog(const String& filter, String& fileName) override;
  void PlaySound(const String& path, std::uint32_t flags) override;
  bool FileExists(const String& path) override;
  aaedit::TAESystemServices& ViewServices() override { return FViewServices; }
  // The view's window is a child of the window of `place`'s parent, found
  // through WindowOf; it follows `place`'s bounds.
  std::unique_ptr<aaedit::TAEWindowHost> NewViewWindow(aaedit::TCustomAAEdit& view, TControl& place) override;
  // `work` runs on a thread of its own; `done` comes back through a message
  // to a message-only window of the calling thread, so that thread must run a
  // message loop. Call it from one thread only.
  void RunInBackground(std::function<void()> work, std::function<void()> done) override;
  // Waits at most `ms` until no background work runs any more; true when none does.
  bool WaitForBackgroundWork(unsigned ms);

  // The window of a control of the main window (set once the windows exist).
  std::function<HWND(const TControl& control)> WindowOf;

  // The window that owns message boxes and dialogs; nullptr for none.
  void SetOwnerWindow(HWND owner) { FOwner = owner; }
  HWND OwnerWindow() const { return FOwner; }

private:
  struct TBackground;

  unsigned FHttpTimeoutSeconds;
  std::shared_ptr<TBackground> FBackground;  // shared with the work's threads
  HWND FWorkWindow = nullptr;
  TWin32Clock FClock;
  TAnsiCodePage FCodePage;
  TWin32Files FFiles;
  TWin32SystemServices FViewServices;
  HWND FOwner = nullptr;
};

}  // namespace oriskel

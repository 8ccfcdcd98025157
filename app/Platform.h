// What the monitor core needs from the system. The Win32 layer implements
// these with WinINet, the locale's formats and the ANSI code page; tests
// implement them with fakes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "AESystemServices.h"
#include "AEWindowHost.h"
#include "DateTime.h"
#include "Types.h"

namespace oriskel {

class TControl;

// Bounds of one download: the body's size in bytes and the time of the whole
// transfer, from the request to the last byte. 0 leaves that bound off.
// SpentMs is what earlier downloads of the same check already took of
// DeadlineMs: the download has what is left, and a stop at the deadline
// still names DeadlineMs, the bound the user knows.
struct TDownloadLimits {
  std::size_t MaxBytes = 0;
  std::uint32_t DeadlineMs = 0;
  std::uint32_t SpentMs = 0;
};

// The messages of a download stopped at a bound, as the log shows them, e.g.
// "Download stopped: the answer is larger than 32 MiB" and
// "Download stopped: no complete answer within 120 s".
String DownloadTooLargeMessage(std::size_t maxBytes);
String DownloadDeadlineMessage(std::uint32_t deadlineMs);

// One synchronous HTTP GET. A fresh client serves one check and is then freed.
class THttpClient {
public:
  virtual ~THttpClient() = default;
  // Sets a request header; a second call with the same name replaces the value.
  virtual void SetRequestHeader(const String& name, const String& value) = 0;
  // Bounds the downloads that follow (none by default).
  virtual void SetLimits(const TDownloadLimits& limits) = 0;
  // Downloads the whole body of `url` into `body`. Follows no redirect.
  // Throws Exception when the connection fails, the reply is not 2xx (the
  // message is then the status line; see SetAcceptAnyStatus), the transfer does not finish in time,
  // a limit is passed (the message is then one of the two above) or the
  // download was aborted.
  virtual void Get(const String& url, std::string& body) = 0;
  // Asks a Get running on another thread to end soon (it then throws). May
  // be called from any thread, also before or after Get.
  virtual void Abort() = 0;
  // Makes the Gets that follow ask for the bytes from `first` on: they send
  // "Range: bytes=`first`-" (and nothing conditional), and return a 206 or
  // 416 reply instead of throwing. A 206 passes the size limit when `first`
  // plus its body does. No value makes them plain whole GETs again (the
  // default).
  virtual void SetRangeStart(std::optional<std::size_t> first) = 0;
  // Makes the Gets that follow return every complete reply, whatever its
  // status (a redirect, a 404), instead of throwing its status line: the
  // caller reads ResponseStatusCode and, for a redirect, the Location with
  // ResponseHeader. Off by default.
  virtual void SetAcceptAnyStatus(bool accept) = 0;
  // After a successful Get: the status line as received, e.g. "HTTP/1.1 200 OK".
  virtual String ResponseStatusLine() const = 0;
  // After a successful Get: the status code, e.g. 200.
  virtual int ResponseStatusCode() const = 0;
  // After a successful Get: Last-Modified as a local date-time, 0 when absent.
  virtual TDateTime ResponseLastModified() const = 0;
  // After a successful Get: the value of the reply's header `name` (any
  // letter case) as received, empty when absent.
  virtual String ResponseHeader(const String& name) const = 0;
};

// Text conversion through the system's ANSI code page (932 on the Japanese
// systems the program serves).
class TCodePage {
public:
  virtual ~TCodePage() = default;
  // Bytes that are not valid in the code page become its default character.
  virtual String Decode(const char* bytes, std::size_t count) const = 0;
  // Returns false when a character had no exact counterpart and was replaced.
  virtual bool Encode(const String& text, std::string& bytes) const = 0;
};

// Whole-file access for small files.
class TFileStore {
public:
  virtual ~TFileStore() = default;
  // False when the file does not exist; throws Exception on any other failure.
  virtual bool ReadAll(const String& path, std::string& bytes) = 0;
  // Replaces the file as a whole: the bytes go to a temporary file beside it,
  // which then takes the file's place. On failure throws Exception and the old
  // file is left as it was.
  virtual void WriteAll(const String& path, const std::string& bytes) = 0;
};

// Clock and the user's date and time formats.
class TClock {
public:
  virtual ~TClock() = default;
  virtual TDateTime Now() const = 0;
  // The time now in seconds since 1970-01-01 00:00 UTC, as a board's
  // thread keys count it.
  virtual std::int64_t UnixTime() const = 0;
  // The system's short date format, e.g. "2026/12/15".
  virtual String FormatShortDate(int year, int month, int day) const = 0;
  // The system's long time format, e.g. "13:05:09".
  virtual String FormatLongTime(int hour, int minute, int second) const = 0;
};

// The services the main window and its check cycle use.
class TPlatform {
public:
  virtual ~TPlatform() = default;
  // True when the system reports a usable connection.
  virtual bool IsOnline() = 0;
  virtual std::unique_ptr<THttpClient> NewHttpClient() = 0;
  virtual const TClock& Clock() const = 0;
  virtual const TCodePage& CodePage() const = 0;
  virtual TFileStore& Files() = 0;
  // Folder of the running executable, ending with a path separator.
  virtual String ExeFolder() const = 0;
  // Modal message box with one OK button.
  virtual void ShowMessage(const String& text, const String& caption) = 0;

  // Modal input box; true and the edited `value` on OK, false on Cancel.
  virtual bool InputQuery(const String& caption, const String& prompt, String& value) = 0;
  // Modal open-file dialog with a filter such as "wav|*.wav"; `fileName`
  // presets the name and receives the chosen file's full path on OK.
  virtual bool OpenFileDialog(const String& filter, String& fileName) = 0;
  // PlaySoundW(path, no module, flags); the result is not looked at.
  virtual void PlaySound(const String& path, std::uint32_t flags) = 0;
  virtual bool FileExists(const String& path) = 0;

  // What the detail pane's text view asks of the system (code page,
  // lower-casing, colours, bitmaps).
  virtual aaedit::TAESystemServices& ViewServices() = 0;
  // A window for `view` placed where the layout puts `place` (a child of its
  // parent); it follows the control's bounds while both exist. The window
  // itself is created when the view first needs it.
  virtual std::unique_ptr<aaedit::TAEWindowHost> NewViewWindow(aaedit::TCustomAAEdit& view, TControl& place) = 0;

  // Runs `work` away from the window's thread, then `done` on the window's
  // thread, from its message loop. `work` must touch nothing the window's
  // thread uses meanwhile; the platform's code page may be used. When the
  // program ends first, `done` is never called.
  virtual void RunInBackground(std::function<void()> work, std::function<void()> done) = 0;
};

// Short date, a space and long time; the time part is left out at midnight
// (when hours, minutes and seconds are all zero).
String FormatDateTimeLog(const TClock& clock, TDateTime value);

}  // namespace oriskel

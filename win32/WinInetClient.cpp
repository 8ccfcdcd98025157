// The download of the dat: one GET through WinINet, built by hand from
// InternetConnect and HttpOpenRequest so that every header we set goes out
// exactly once and nothing is cached, redirected or remembered.
#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <cwchar>
#include <memory>
#include <utility>
#include <vector>

#include "SystemMessage.h"
#include "Win32Handles.h"
#include "Win32Platform.h"
#include "WinInetHandle.h"

namespace oriskel {
namespace {

const Char* const kDefaultAgent = u"Oriskel";

bool SameHeaderName(const String& a, const String& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    Char x = a[i], y = b[i];
    if (x >= u'A' && x <= u'Z') x = static_cast<Char>(x + 32);
    if (y >= u'A' && y <= u'Z') y = static_cast<Char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

String TrimMessage(String text) {
  while (!text.empty() && (text.back() == u'\r' || text.back() == u'\n' || text.back() == u' ' ||
                           text.back() == u'.' || text.back() == u'\u3002'))
    text.pop_back();
  return text;
}

// Text for a WinINet error: wininet.dll's own message where it has one,
// otherwise a short description of the codes a download commonly meets.
String WinInetErrorText(DWORD code) {
  if (HMODULE module = GetModuleHandleW(L"wininet.dll")) {
    const String text = TrimMessage(FormatMessageText(code, module));
    if (!text.empty()) return text;
  }
  switch (code) {
    case ERROR_INTERNET_TIMEOUT: return u"the operation timed out";
    case ERROR_INTERNET_NAME_NOT_RESOLVED: return u"the server name could not be resolved";
    case ERROR_INTERNET_CANNOT_CONNECT: return u"cannot connect to the server";
    case ERROR_INTERNET_CONNECTION_ABORTED: return u"the connection with the server was ended";
    case ERROR_INTERNET_CONNECTION_RESET: return u"the connection with the server was reset";
    case ERROR_HTTP_INVALID_SERVER_RESPONSE: return u"the server sent an invalid response";
    // The secure connection was refused because of the server's certificate.
    case ERROR_INTERNET_SEC_CERT_CN_INVALID: return u"the server's certificate is for another host name";
    case ERROR_INTERNET_SEC_CERT_DATE_INVALID: return u"the server's certificate has expired or is not yet valid";
    case ERROR_INTERNET_INVALID_CA: return u"the server's certificate is issued by an untrusted authority";
    case ERROR_INTERNET_SEC_CERT_REV_FAILED:
      return u"the server's certificate could not be verified (untrusted authority or revocation unknown)";
    case ERROR_INTERNET_SEC_CERT_NO_REV: return u"the server's certificate could not be checked for revocation";
    case ERROR_INTERNET_SEC_CERT_REVOKED: return u"the server's certificate has been revoked";
    case ERROR_INTERNET_SEC_INVALID_CERT: return u"the server's certificate is invalid";
    case ERROR_INTERNET_SEC_CERT_ERRORS: return u"the server's certificate has errors";
    case ERROR_INTERNET_SECURITY_CHANNEL_ERROR: return u"the secure connection to the server failed";
    default: return u"WinINet error";
  }
}

const Char* const kAbortedMessage = u"Download stopped: aborted";

// Calls that waited at least this close to the time-out count as expired.
constexpr ULONGLONG kTimeoutSlackMs = 250;

class TRequestError {
public:
  TRequestError(const String& hostPort, unsigned timeoutSeconds) : FHostPort(hostPort), FTimeout(timeoutSeconds) {}
  // Throws for the last error of a call that started at `started`.
  [[noreturn]] void Raise(ULONGLONG started) const {
    const DWORD code = GetLastError();
    const ULONGLONG waited = GetTickCount64() - started;
    const bool timedOut = waited + kTimeoutSlackMs >= ULONGLONG{FTimeout} * 1000;
    throw Exception(WinInetErrorMessage(code, FHostPort, FTimeout, timedOut));
  }
  [[noreturn]] void Raise() const {
    const DWORD code = GetLastError();
    throw Exception(WinInetErrorMessage(code, FHostPort, FTimeout, false));
  }

private:
  String FHostPort;
  unsigned FTimeout;
};

// The whole value of a header query, or an empty string.
std::wstring QueryText(HINTERNET request, DWORD info) {
  DWORD size = 0;
  if (HttpQueryInfoW(request, info, nullptr, &size, nullptr) || GetLastError() != ERROR_INSUFFICIENT_BUFFER)
    return std::wstring();
  std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
  size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  if (!HttpQueryInfoW(request, info, &text[0], &size, nullptr)) return std::wstring();
  text.resize(size / sizeof(wchar_t));
  return text;
}

// Last-Modified as a local date-time; 0 when the reply has none or it cannot
// be read.
TDateTime QueryLastModified(HINTERNET request) {
  SYSTEMTIME utc{};
  DWORD size = sizeof(utc);
  if (!HttpQueryInfoW(request, HTTP_QUERY_LAST_MODIFIED | HTTP_QUERY_FLAG_SYSTEMTIME, &utc, &size, nullptr)) return 0;
  SYSTEMTIME local{};
  if (!SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) return 0;
  try {
    return SystemTimeToDateTime(local);
  } catch (const Exception&) {
    return 0;
  }
}

void SetTimeouts(HINTERNET handle, DWORD ms) {
  // Wine honours these only on the request handle; Windows on either.
  InternetSetOptionW(handle, INTERNET_OPTION_CONNECT_TIMEOUT, &ms, sizeof(ms));
  InternetSetOptionW(handle, INTERNET_OPTION_RECEIVE_TIMEOUT, &ms, sizeof(ms));
  InternetSetOptionW(handle, INTERNET_OPTION_SEND_TIMEOUT, &ms, sizeof(ms));
}

}  // namespace

String WinInetErrorMessage(DWORD code, const String& hostPort, unsigned timeoutSeconds, bool timedOut) {
  const String number = u" (" + IntToStr(code) + u")";
  // Wine ends an expired wait for the reply as an aborted connection.
  const bool expired = code == ERROR_INTERNET_TIMEOUT ||
                       (timedOut && (code == ERROR_INTERNET_CONNECTION_ABORTED ||
                                     code == ERROR_INTERNET_CONNECTION_RESET || code == ERROR_INTERNET_CANNOT_CONNECT));
  if (expired) return u"Connection timed out after " + IntToStr(timeoutSeconds) + u" s" + number;
  if (code == ERROR_INTERNET_CANNOT_CONNECT) return u"Connection failed: cannot connect to " + hostPort + number;
  if (code == ERROR_INTERNET_NAME_NOT_RESOLVED)
    return u"Connection failed: cannot resolve the server name of " + hostPort + number;
  return u"Connection failed: " + WinInetErrorText(code) + number;
}

TWinInetClient::TWinInetClient(unsigned timeoutSeconds) : FTimeoutSeconds(timeoutSeconds) {}

// Holds the request handle for Get and shares it with Abort: whichever comes
// first closes it, exactly once.
class TWinInetClient::TRequestSlot {
public:
  TRequestSlot(TWinInetClient& owner, HINTERNET request) : FOwner(owner) {
    std::lock_guard<std::mutex> lock(FOwner.FAbortLock);
    FOwner.FRequest = request;
    if (FOwner.FAborted) Close();
  }
  ~TRequestSlot() {
    std::lock_guard<std::mutex> lock(FOwner.FAbortLock);
    Close();
  }
  TRequestSlot(const TRequestSlot&) = delete;
  TRequestSlot& operator=(const TRequestSlot&) = delete;
  // Throws when Abort was called: what WinINet said after that is no news.
  void ThrowIfAborted() const {
    std::lock_guard<std::mutex> lock(FOwner.FAbortLock);
    if (FOwner.FAborted) throw Exception(kAbortedMessage);
  }

private:
  void Close() {
    if (FOwner.FRequest) InternetCloseHandle(static_cast<HINTERNET>(FOwner.FRequest));
    FOwner.FRequest = nullptr;
  }
  TWinInetClient& FOwner;
};

void TWinInetClient::Abort() {
  std::lock_guard<std::mutex> lock(FAbortLock);
  FAborted = true;
  if (FRequest) InternetCloseHandle(static_cast<HINTERNET>(FRequest));
  FRequest = nullptr;
}

void TWinInetClient::SetRequestHeader(const String& name, const String& value) {
  for (auto& header : FHeaders) {
    if (SameHeaderName(header.first, name)) {
      header.second = value;
      return;
    }
  }
  FHeaders.emplace_back(name, value);
}

String TWinInetClient::ResponseHeader(const String& name) const {
  const std::wstring wanted = ToWide(name);
  std::size_t start = FRawHeaders.find(L"\r\n");  // after the status line
  while (start != std::wstring::npos) {
    start += 2;
    const std::size_t end = FRawHeaders.find(L"\r\n", start);
    const std::wstring line = FRawHeaders.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
    const std::size_t colon = line.find(L':');
    if (colon == wanted.size() && SameHeaderName(FromWide(line.substr(0, colon)), name)) {
      std::size_t from = colon + 1, to = line.size();
      while (from < to && (line[from] == L' ' || line[from] == L'\t')) ++from;
      while (to > from && (line[to - 1] == L' ' || line[to - 1] == L'\t')) --to;
      return FromWide(line.substr(from, to - from));
    }
    start = end;
  }
  return String();
}

void TWinInetClient::Get(const String& url, std::string& body) {
  FStatusLine.clear();
  FStatusCode = 0;
  FRawHeaders.clear();
  FLastModified = 0;

  const std::wstring wideUrl = ToWide(url);
  URL_COMPONENTSW parts{};
  parts.dwStructSize = sizeof(parts);
  parts.dwSchemeLength = 1;
  parts.dwHostNameLength = 1;
  parts.dwUrlPathLength = 1;
  parts.dwExtraInfoLength = 1;
  if (!InternetCrackUrlW(wideUrl.c_str(), static_cast<DWORD>(wideUrl.size()), 0, &parts)) {
    const DWORD code = GetLastError();
    throw Exception(u"Invalid address: " + url + u" (" + IntToStr(code) + u")");
  }
  if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS)
    throw Exception(u"Invalid address: " + url + u" (only http and https are supported)");
  const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
  std::wstring object(parts.lpszUrlPath ? parts.lpszUrlPath : L"", parts.dwUrlPathLength);
  if (parts.lpszExtraInfo) object.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  if (object.empty()) object = L"/";
  const String hostPort = FromWide(host) + u":" + IntToStr(parts.nPort);
  const TRequestError error(hostPort, FTimeoutSeconds);
  const DWORD timeoutMs = static_cast<DWORD>(FTimeoutSeconds) * 1000;

  std::wstring agent = ToWide(kDefaultAgent);
  for (const auto& header : FHeaders)
    if (SameHeaderName(header.first, u"User-Agent") && !header.second.empty()) agent = ToWide(header.second);

  TInetHandle session(InternetOpenW(agent.c_str(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
  if (!session) error.Raise();
  SetTimeouts(session.get(), timeoutMs);
  TInetHandle connection(InternetConnectW(session.get(), host.c_str(), parts.nPort, nullptr, nullptr,
                                          INTERNET_SERVICE_HTTP, 0, 0));
  if (!connection) error.Raise();
  DWORD flags = INTERNET_FLAG_NO_AUTO_REDIRECT | INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE |
                INTERNET_FLAG_PRAGMA_NOCACHE | INTERNET_FLAG_NO_COOKIES | INTERNET_FLAG_NO_UI;
  if (parts.nScheme == INTERNET_SCHEME_HTTPS) flags |= INTERNET_FLAG_SECURE;
  HINTERNET request = HttpOpenRequestW(connection.get(), L"GET", object.c_str(), L"HTTP/1.1", nullptr, nullptr, flags, 0);
  if (!request) error.Raise();
  const TRequestSlot slot(*this, request);
  slot.ThrowIfAborted();
  SetTimeouts(request, timeoutMs);

  // The agent string is the User-Agent; every other header goes out once,
  // replacing any value WinINet would have put there itself.
  std::vector<std::pair<String, String>> headers = FHeaders;
  const bool ranged = FRangeStart.has_value();
  const std::size_t rangeStart = FRangeStart.value_or(0);
  if (ranged) headers.emplace_back(u"Range", u"bytes=" + IntToStr(static_cast<std::int64_t>(rangeStart)) + u"-");
  for (const auto& header : headers) {
    if (SameHeaderName(header.first, u"User-Agent")) continue;
    const std::wstring line = ToWide(header.first + u": " + header.second);
    if (!HttpAddRequestHeadersW(request, line.c_str(), static_cast<DWORD>(line.size()),
                                HTTP_ADDREQ_FLAG_ADD | HTTP_ADDREQ_FLAG_REPLACE)) {
      const DWORD code = GetLastError();
      throw Exception(u"Cannot set the request header " + header.first + u" (" + IntToStr(code) + u")");
    }
  }

  const ULONGLONG begun = GetTickCount64();
  // Ends the download once the deadline has passed, counting what earlier
  // downloads of the check spent.
  const auto checkDeadline = [&] {
    if (FLimits.DeadlineMs != 0 && GetTickCount64() - begun + FLimits.SpentMs >= FLimits.DeadlineMs)
      throw Exception(DownloadDeadlineMessage(FLimits.DeadlineMs));
  };
  ULONGLONG started = begun;
  if (!HttpSendRequestW(request, nullptr, 0, nullptr, 0)) {
    slot.ThrowIfAborted();
    error.Raise(started);
  }
  slot.ThrowIfAborted();
  checkDeadline();

  const std::wstring raw = QueryText(request, HTTP_QUERY_RAW_HEADERS_CRLF);
  const std::size_t lineEnd = raw.find_first_of(L"\r\n");
  const String statusLine = FromWide(raw.substr(0, lineEnd));
  DWORD status = 0;
  DWORD size = sizeof(status);
  // Wine reports a connection reset before the reply as a success without
  // status line (status 0): that is no reply at all.
  if (!HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr) ||
      status == 0 || statusLine.empty())
    throw Exception(WinInetErrorMessage(ERROR_HTTP_INVALID_SERVER_RESPONSE, hostPort, FTimeoutSeconds, false));
  const bool passes = FAcceptAnyStatus || (status >= 200 && status <= 299) || (ranged && status == 416);
  if (!passes) throw Exception(statusLine);
  // The bytes of a 206 follow the `rangeStart` we hold: the limit counts them too.
  const std::size_t before = ranged && status == 206 ? rangeStart : 0;
  const auto tooLarge = [&](unsigned long long size) {
    return FLimits.MaxBytes != 0 && (before > FLimits.MaxBytes || size > FLimits.MaxBytes - before);
  };

  // An announced length past the limit is refused before a byte is read.
  std::string received;
  const std::wstring length = QueryText(request, HTTP_QUERY_CONTENT_LENGTH);
  if (!length.empty() && length.find_first_not_of(L"0123456789") == std::wstring::npos) {
    const unsigned long long announced = std::wcstoull(length.c_str(), nullptr, 10);
    if (tooLarge(announced)) throw Exception(DownloadTooLargeMessage(FLimits.MaxBytes));
    if (announced <= (FLimits.MaxBytes != 0 ? FLimits.MaxBytes : std::size_t{64} << 20))
      received.reserve(static_cast<std::size_t>(announced));
  }
  // Each read takes only what has arrived: a read of a full buffer would
  // wait for all of it, however long a trickling server takes.
  char buffer[65536];
  for (;;) {
    DWORD available = 0, read = 0;
    started = GetTickCount64();
    if (!InternetQueryDataAvailable(request, &available, 0, 0) ||
        !InternetReadFile(request, buffer, std::min<DWORD>(std::max<DWORD>(available, 1), sizeof(buffer)), &read)) {
      slot.ThrowIfAborted();
      error.Raise(started);
    }
    slot.ThrowIfAborted();
    if (read == 0) break;
    if (tooLarge(static_cast<unsigned long long>(received.size()) + read))
      throw Exception(DownloadTooLargeMessage(FLimits.MaxBytes));
    received.append(buffer, read);
    checkDeadline();
  }

  FLastModified = QueryLastModified(request);
  FStatusLine = statusLine;
  FStatusCode = static_cast<int>(status);
  FRawHeaders = raw;
  body.swap(received);
}

}  // namespace oriskel

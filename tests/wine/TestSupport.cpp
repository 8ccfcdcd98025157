/*
 * Lets the Wine tests steer the local board server and look at what it received. Ports come from
 * environment variables, and the HTTP exchanges go through BoardRequest, on which the thread, raw,
 * append and request-log functions are built. RecordedRequests parses the log with TJsonReader
 * into a TJson tree, then checks its shape while turning it into TRecordedRequest values. Setup
 * errors mostly surface as std::runtime_error, so a test stops instead of going on in a wrong
 * state. The rest creates and deletes scratch folders and converts times to local parts.
 */
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <wininet.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "Win32Handles.h"
#include "Win32Platform.h"
#include "WinInetHandle.h"

namespace oriskel_test {

std::string U8(const String& text) { return oriskel::StringToUtf8(text); }
String U16(const std::string& utf8) { return oriskel::Utf8ToString(utf8); }

// ---------------------------------------------------------------------------
// Board server

int BoardPort() {
  wchar_t buffer[32];
  const DWORD n = GetEnvironmentVariableW(L"ORISKEL_BOARD_PORT", buffer, 32);
  // The call returns 0 for a missing variable and the needed size when the buffer is too small, so
  // with n >= 32 the buffer holds no usable text.
  if (n == 0 || n >= 32)
    throw std::runtime_error("ORISKEL_BOARD_PORT is not set: start the tests through scripts/wine-tests.sh");
  const int port = static_cast<int>(std::wcstol(buffer, nullptr, 10));
  // Text without leading digits converts to 0 and is caught here too; anything after the digits is
  // ignored, so "8080x" counts as 8080.
  if (port <= 0 || port > 65535) throw std::runtime_error("ORISKEL_BOARD_PORT is not a port number");
  return port;
}

int BoardExtraPort() {
  wchar_t buffer[32];
  const DWORD n = GetEnvironmentVariableW(L"ORISKEL_BOARD_EXTRA_PORT", buffer, 32);
  // Unlike in BoardPort, a missing value is no error. Unset, overlong and out-of-range values all
  // end as 0, so the caller cannot tell them apart.
  if (n == 0 || n >= 32) return 0;
  const int port = _wtoi(buffer);
  return port > 0 && port <= 65535 ? port : 0;
}

int BoardTlsPort(TTlsServer which) {
  wchar_t buffer[128];
  const DWORD n = GetEnvironmentVariableW(L"ORISKEL_BOARD_TLS_PORTS", buffer, 128);
  if (n == 0 || n >= 128) return 0;
  std::wstring ports(buffer, n);
  int index = static_cast<int>(which);
  std::size_t start = 0;
  // Moves past one space per step, so entries must be separated by exactly one. With "8443 8444
  // 8445" and UntrustedAuthority (2), start goes 0, 5, 10 and _wtoi reads 8445; for the earlier
  // entries it stops at the next space. A list that is too short gives 0.
  while (index-- > 0) {
    start = ports.find(L' ', start);
    if (start == std::wstring::npos) return 0;
    ++start;
  }
  const int port = _wtoi(ports.c_str() + start);
  return port > 0 && port <= 65535 ? port : 0;
}

String BoardUrl(const std::string& path) {
  return u"http://127.0.0.1:" + oriskel::IntToStr(BoardPort()) + U16(path);
}

String DatUrl(const std::string& board, const std::string& key) {
  return BoardUrl("/" + board + "/dat/" + key + ".dat");
}

namespace {

using oriskel::TInetHandle;

// Reads the last error while building the message, so call it straight after the API that failed;
// another Win32 call in between could replace the code.
[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what + " (error " + std::to_string(GetLastError()) + ")");
}

// Zero is sent as a real time; only a negative value leaves the query out. The path must not have
// a query yet, because "?" is added without looking: "/control/raw/b/k" with 5 becomes
// "/control/raw/b/k?lastmod=5".
std::string WithLastmod(std::string path, std::int64_t lastmod) {
  if (lastmod >= 0) path += "?lastmod=" + std::to_string(lastmod);
  return path;
}

// The last line gets its newline too: {"a", "b"} becomes "a\nb\n", and an empty list gives an
// empty body.
std::string JoinLines(const std::vector<std::string>& lines) {
  std::string body;
  for (const auto& line : lines) body += line + "\n";
  return body;
}

// Only 204 passes, not even 200. The reply's body goes into the message so that the server's own
// explanation shows up in the test output.
void Expect204(const TReply& reply, const std::string& what) {
  if (reply.Status != 204)
    throw std::runtime_error(what + ": the board server answered " + std::to_string(reply.Status) + " " + reply.Body);
}

}  // namespace

TReply BoardRequest(const wchar_t* method, const std::string& path, const std::string& body) {
  // Each of the three handles is opened from the one before it. As locals they are destroyed in
  // reverse order, the request first and the session last, also when Fail throws halfway.
  TInetHandle session(InternetOpenW(L"oriskel-tests", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
  if (!session) Fail("InternetOpenW");
  TInetHandle connection(InternetConnectW(session.get(), L"127.0.0.1", static_cast<INTERNET_PORT>(BoardPort()),
                                          nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0));
  if (!connection) Fail("InternetConnectW");
  const std::wstring object = oriskel::ToWide(U16(path));
  // The flags keep WinINet from answering out of its cache, from following redirects (the caller
  // sees the 3xx reply itself) and from adding or storing cookies, so one call stands for one
  // plain request.
  TInetHandle request(HttpOpenRequestW(connection.get(), method, object.c_str(), L"HTTP/1.1", nullptr, nullptr,
                                       INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE |
                                           INTERNET_FLAG_NO_AUTO_REDIRECT | INTERNET_FLAG_NO_COOKIES |
                                           INTERNET_FLAG_NO_UI,
                                       0));
  if (!request) Fail("HttpOpenRequestW " + path);
  // Milliseconds, so 15 seconds. Each phase has its own limit, and the request as a whole can take
  // longer.
  DWORD timeout = 15000;
  InternetSetOptionW(request.get(), INTERNET_OPTION_CONNECT_TIMEOUT, &timeout, sizeof(timeout));
  InternetSetOptionW(request.get(), INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout, sizeof(timeout));
  InternetSetOptionW(request.get(), INTERNET_OPTION_SEND_TIMEOUT, &timeout, sizeof(timeout));
  const wchar_t* headers = L"Content-Type: application/octet-stream\r\n";
  // A header length of -1 makes WinINet measure the null-terminated text itself. The const_cast is
  // there because the parameter is not const, though the body is only sent.
  if (!HttpSendRequestW(request.get(), headers, static_cast<DWORD>(-1L),
                        body.empty() ? nullptr : const_cast<char*>(body.data()), static_cast<DWORD>(body.size())))
    Fail("HttpSendRequestW " + path);
  TReply reply;
  // HTTP_QUERY_FLAG_NUMBER stores the status as a 4-byte DWORD instead of text. The size may be
  // taken from Status because unsigned long has the same width on Windows.
  DWORD size = sizeof(reply.Status);
  DWORD status = 0;
  if (!HttpQueryInfoW(request.get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr))
    Fail("HttpQueryInfoW " + path);
  reply.Status = status;
  char buffer[8192];
  // A successful read of zero bytes marks the end of the reply. Appending by count keeps null
  // bytes in the body.
  for (;;) {
    DWORD read = 0;
    if (!InternetReadFile(request.get(), buffer, sizeof(buffer), &read)) Fail("InternetReadFile " + path);
    if (read == 0) break;
    reply.Body.append(buffer, read);
  }
  return reply;
}

void PutThread(const std::string& board, const std::string& key, const std::vector<std::string>& utf8Lines,
               std::int64_t lastmod) {
  Expect204(BoardRequest(L"PUT", WithLastmod("/control/thread/" + board + "/" + key, lastmod), JoinLines(utf8Lines)),
            "PUT thread " + key);
}

void PutRaw(const std::string& board, const std::string& key, const std::string& bytes, std::int64_t lastmod) {
  // The bytes are sent as they are, without the newlines JoinLines would add, so a test can store
  // content that does not end in a whole line.
  Expect204(BoardRequest(L"PUT", WithLastmod("/control/raw/" + board + "/" + key, lastmod), bytes), "PUT raw " + key);
}

void AppendLines(const std::string& board, const std::string& key, const std::vector<std::string>& utf8Lines,
                 std::int64_t lastmod) {
  Expect204(
      BoardRequest(L"POST", WithLastmod("/control/append/" + board + "/" + key, lastmod), JoinLines(utf8Lines)),
      "POST append " + key);
}

std::vector<std::string> TRecordedRequest::Values(const std::string& name) const {
  // Folds only ASCII letters, by adding 32 ('A' 65 becomes 'a' 97), so the result does not depend
  // on the locale.
  auto lower = [](std::string s) {
    for (char& c : s)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return s;
  };
  std::vector<std::string> values;
  for (const auto& header : Headers)
    if (lower(header.first) == lower(name)) values.push_back(header.second);
  return values;
}

void ClearRequests() {
  const TReply reply = BoardRequest(L"DELETE", "/control/requests");
  // Takes 200 as well as 204, unlike Expect204.
  if (reply.Status != 204 && reply.Status != 200)
    throw std::runtime_error("DELETE /control/requests: " + std::to_string(reply.Status));
}

// Method, path, version and headers are required, and an entry without them throws. Status, bytes
// and tls are optional: when absent or of another kind they keep the defaults 0, 0 and false.
std::vector<TRecordedRequest> RecordedRequests() {
  const TReply reply = BoardRequest(L"GET", "/control/requests");
  if (reply.Status != 200) throw std::runtime_error("GET /control/requests: " + std::to_string(reply.Status));
  const TJson list = ParseJson(reply.Body);
  if (list.Kind != TJson::TKind::Array) throw std::runtime_error("/control/requests is not a list");
  std::vector<TRecordedRequest> requests;
  auto text = [](const TJson& object, const char* key) {
    const TJson* value = object.Find(key);
    if (!value || value->Kind != TJson::TKind::Text) throw std::runtime_error(std::string("request without ") + key);
    return value->Text;
  };
  for (const TJson& entry : list.Items) {
    TRecordedRequest r;
    r.Method = text(entry, "method");
    r.Path = text(entry, "path");
    r.Version = text(entry, "version");
    const TJson* headers = entry.Find("headers");
    if (!headers || headers->Kind != TJson::TKind::Array) throw std::runtime_error("request without headers");
    // Headers come as arrays of two strings, which preserves their order and repeated names for
    // TRecordedRequest::Values.
    for (const TJson& pair : headers->Items) {
      if (pair.Kind != TJson::TKind::Array || pair.Items.size() != 2 || pair.Items[0].Kind != TJson::TKind::Text ||
          pair.Items[1].Kind != TJson::TKind::Text)
        throw std::runtime_error("a header is not a [name, value] pair");
      r.Headers.emplace_back(pair.Items[0].Text, pair.Items[1].Text);
    }
    if (const TJson* status = entry.Find("status"); status && status->Kind == TJson::TKind::Number)
      r.Status = static_cast<int>(status->Number);
    if (const TJson* bytes = entry.Find("bytes"); bytes && bytes->Kind == TJson::TKind::Number)
      r.Bytes = static_cast<long long>(bytes->Number);
    if (const TJson* tls = entry.Find("tls"); tls && tls->Kind == TJson::TKind::Bool) r.Tls = tls->Bool;
    requests.push_back(std::move(r));
  }
  return requests;
}

// ---------------------------------------------------------------------------
// JSON

const TJson* TJson::Find(const std::string& key) const {
  // The reader keeps duplicate names, and the first one wins here. Values other than objects have
  // no members and give nullptr. The pointer leads into Members, so it is good only while this
  // value lives unchanged.
  for (const auto& member : Members)
    if (member.first == key) return &member.second;
  return nullptr;
}

namespace {

// A recursive descent parser with a single position, FPos, that only moves forward. Value picks
// the branch from the first character and calls itself for nested values; errors throw, so no
// partial tree gets out. It holds the text by reference, so the text must outlive the reader, as
// it does within ParseJson's single expression.
class TJsonReader {
public:
  explicit TJsonReader(const std::string& text) : FText(text) {}

  TJson Document() {
    TJson value = Value();
    Space();
    // White space may follow the value, but nothing else: "[] x" fails at offset 3.
    if (FPos != FText.size()) Error("text after the value");
    return value;
  }

private:
  [[noreturn]] void Error(const char* what) const {
    throw std::runtime_error(std::string("JSON: ") + what + " at offset " + std::to_string(FPos));
  }
  void Space() {
    while (FPos < FText.size() && (FText[FPos] == ' ' || FText[FPos] == '\t' || FText[FPos] == '\r' ||
                                   FText[FPos] == '\n'))
      ++FPos;
  }
  bool Take(char c) {
    // White space is skipped even when the character does not match, so an error raised next
    // reports the offset of the offending character.
    Space();
    if (FPos < FText.size() && FText[FPos] == c) {
      ++FPos;
      return true;
    }
    return false;
  }
  bool Word(const char* word) {
    const std::string w(word);
    // Near the end of the text compare sees a shorter piece, which is simply unequal. What follows
    // the word is not checked here: for "truex" the caller stops at the x.
    if (FText.compare(FPos, w.size(), w) != 0) return false;
    FPos += w.size();
    return true;
  }

  TJson Value() {
    Space();
    if (FPos >= FText.size()) Error("missing value");
    TJson v;
    const char c = FText[FPos];
    if (c == '{') {
      ++FPos;
      v.Kind = TJson::TKind::Object;
      // Emptiness is tested before the loop because each pass demands a member. That also refuses
      // a trailing comma, as in {"a":1,}; arrays work the same way.
      if (Take('}')) return v;
      do {
        Space();
        // Text skips one character unseen as the opening quote, so it has to be checked here
        // first.
        if (FPos >= FText.size() || FText[FPos] != '"') Error("expected a member name");
        std::string key = Text();
        if (!Take(':')) Error("expected ':'");
        v.Members.emplace_back(std::move(key), Value());
      } while (Take(','));
      if (!Take('}')) Error("expected '}'");
    } else if (c == '[') {
      ++FPos;
      v.Kind = TJson::TKind::Array;
      if (Take(']')) return v;
      do v.Items.push_back(Value());
      while (Take(','));
      if (!Take(']')) Error("expected ']'");
    } else if (c == '"') {
      v.Kind = TJson::TKind::Text;
      v.Text = Text();
    } else if (Word("true")) {
      v.Kind = TJson::TKind::Bool;
      v.Bool = true;
    } else if (Word("false")) {
      v.Kind = TJson::TKind::Bool;
    } else if (Word("null")) {
      v.Kind = TJson::TKind::Null;
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      const char* start = FText.c_str() + FPos;
      char* end = nullptr;
      v.Kind = TJson::TKind::Number;
      // strtod finds the end of the number itself, and FPos moves by what it consumed. For a lone
      // "-" that is nothing, and the caller then fails at that character.
      v.Number = std::strtod(start, &end);
      FPos += static_cast<std::size_t>(end - start);
    } else {
      Error("unexpected character");
    }
    return v;
  }

  unsigned Hex4() {
    // Checked up front so that the loop can index four characters without testing for the end.
    if (FPos + 4 > FText.size()) Error("short \\u escape");
    unsigned v = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = FText[FPos++];
      // Each digit moves the earlier ones up by four bits: after "304" v is 0x304, and "2" makes
      // it 0x3042.
      v <<= 4;
      if (c >= '0' && c <= '9') v |= static_cast<unsigned>(c - '0');
      else if (c >= 'a' && c <= 'f') v |= static_cast<unsigned>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') v |= static_cast<unsigned>(c - 'A' + 10);
      else Error("bad \\u escape");
    }
    return v;
  }

  std::string Text() {
    ++FPos;  // the opening quote
    std::u16string units;
    std::string out;
    auto flush = [&] {
      out += U8(String(units.begin(), units.end()));
      units.clear();
    };
    for (;;) {
      if (FPos >= FText.size()) Error("unterminated string");
      const char c = FText[FPos++];
      if (c == '"') break;
      if (c != '\\') {
        // Unescaped bytes are copied singly; they are UTF-8 already and need no conversion.
        flush();
        out.push_back(c);
        continue;
      }
      if (FPos >= FText.size()) Error("unterminated escape");
      const char e = FText[FPos++];
      switch (e) {
        case '"': case '\\': case '/': flush(); out.push_back(e); break;
        case 'b': flush(); out.push_back('\b'); break;
        case 'f': flush(); out.push_back('\f'); break;
        case 'n': flush(); out.push_back('\n'); break;
        case 'r': flush(); out.push_back('\r'); break;
        case 't': flush(); out.push_back('\t'); break;
        case 'u': units.push_back(static_cast<char16_t>(Hex4())); break;
        default: Error("unknown escape");
      }
    }
    flush();
    return out;
  }

  const std::string& FText;
  std::size_t FPos = 0;
};

}  // namespace

TJson ParseJson(const std::string& text) { return TJsonReader(text).Document(); }

// ---------------------------------------------------------------------------
// Scratch folder

namespace {

// The folder must end with a backslash, because "*" and the names are appended directly. Content
// goes first, as RemoveDirectoryW takes only empty folders. Results are not checked, so a failed
// removal does not fail the test.
void RemoveTree(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  const oriskel::TFindHandle search(FindFirstFileW((folder + L"*").c_str(), &found));
  if (search) {
    do {
      const std::wstring name = found.cFileName;
      // Without this the recursion would enter the folder itself again and climb into its parent.
      if (name == L"." || name == L"..") continue;
      const std::wstring path = folder + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(path + L"\\");
      } else {
        // DeleteFileW refuses read-only files, and some tests set that attribute.
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(search.get(), &found));
  }
  RemoveDirectoryW(folder.c_str());
}

}  // namespace

TScratchFolder::TScratchFolder() {
  // Together with the process id this keeps folders apart, both within one run and between runs at
  // the same time.
  static int counter = 0;
  wchar_t temp[MAX_PATH + 1];
  const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
  // On success n is the length without the terminator; a larger n is the size that would be
  // needed. The path ends with a backslash, so the name can follow at once.
  if (n == 0 || n > MAX_PATH) throw std::runtime_error("GetTempPathW failed");
  // A name outside ASCII, so that every path goes through the wide API.
  const std::wstring folder = std::wstring(temp, n) + L"オリスケル試験_" + std::to_wstring(GetCurrentProcessId()) +
                              L"_" + std::to_wstring(++counter);
  // Also fails when the name already exists, so a leftover folder is never taken for a new, empty
  // one.
  if (!CreateDirectoryW(folder.c_str(), nullptr)) Fail("CreateDirectoryW");
  FPath = oriskel::FromWide(folder + L"\\");
}

TScratchFolder::~TScratchFolder() { RemoveTree(oriskel::ToWide(FPath)); }

bool PathExists(const String& path) {
  // Any failure of the query counts as not existing, a missing parent folder included.
  return GetFileAttributesW(oriskel::ToWide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

oriskel::TDateTimeParts PartsOf(const SYSTEMTIME& st) {
  oriskel::TDateTimeParts p;
  p.Year = st.wYear;
  p.Month = st.wMonth;
  p.Day = st.wDay;
  p.Hour = st.wHour;
  p.Minute = st.wMinute;
  p.Second = st.wSecond;
  p.Millisecond = st.wMilliseconds;
  return p;
}

oriskel::TDateTimeParts LocalPartsOfUnix(std::int64_t unixSeconds) {
  // FILETIME counts steps of 100 ns from 1601: 11644473600 is the seconds from there to 1970, and
  // 10000000 the steps per second. Unix time 0 gives 116444736000000000. Negative times back to
  // 1601 work too, since the unsigned sum wraps to the right value.
  const std::uint64_t ticks = (static_cast<std::uint64_t>(unixSeconds) + 11644473600ULL) * 10000000ULL;
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(ticks);
  ft.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  SYSTEMTIME utc{}, local{};
  // EXPECT marks the test as failed but goes on, and the zeroed structures keep the result defined
  // in that case.
  EXPECT_TRUE(FileTimeToSystemTime(&ft, &utc));
  // A null zone means the system's current time zone.
  EXPECT_TRUE(SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local));
  return PartsOf(local);
}

}  // namespace oriskel_test

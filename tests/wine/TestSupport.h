// Helpers shared by the Wine tests: the local board server (address, control
// requests, the log of requests it received), a small JSON reader for that
// log, and a scratch folder on disk.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "DateTime.h"
#include "Types.h"

namespace oriskel_test {

using oriskel::String;

// UTF-8 <-> UTF-16 for test texts.
std::string U8(const String& text);
String U16(const std::string& utf8);

// ---------------------------------------------------------------------------
// Board server

// Port of the board server from ORISKEL_BOARD_PORT; throws std::runtime_error
// naming the variable when it is missing.
int BoardPort();
// "http://127.0.0.1:<port>" followed by `path`.
String BoardUrl(const std::string& path);
String DatUrl(const std::string& board, const std::string& key);
// The board server's HTTPS ports from ORISKEL_BOARD_TLS_PORTS, in order: a
// certificate for 127.0.0.1 from the trusted test authority, one for another
// host from it, one for 127.0.0.1 from an untrusted authority. 0 when the run
// has none (no test authority on this machine).
enum class TTlsServer { Trusted = 0, OtherHost = 1, UntrustedAuthority = 2 };
int BoardTlsPort(TTlsServer which);
// The board server's second plain HTTP port (ORISKEL_BOARD_EXTRA_PORT): the
// same boards at another address. 0 when the run has none.
int BoardExtraPort();

struct TReply {
  unsigned long Status = 0;
  std::string Body;
};

// One request to the board server through WinINet (any method, a body of
// raw bytes); throws std::runtime_error when no reply arrives.
TReply BoardRequest(const wchar_t* method, const std::string& path, const std::string& body = std::string());

// The control endpoints. `lastmod` is in Unix seconds; a negative value lets
// the server choose. Each throws std::runtime_error unless the server agrees.
void PutThread(const std::string& board, const std::string& key, const std::vector<std::string>& utf8Lines,
               std::int64_t lastmod = -1);
void PutRaw(const std::string& board, const std::string& key, const std::string& bytes, std::int64_t lastmod = -1);
void AppendLines(const std::string& board, const std::string& key, const std::vector<std::string>& utf8Lines,
                 std::int64_t lastmod = -1);

struct TRecordedRequest {
  std::string Method, Path, Version;
  std::vector<std::pair<std::string, std::string>> Headers;
  // What the server answered: the status, every byte it sent (status line,
  // headers and body), and whether the request came over HTTPS.
  int Status = 0;
  long long Bytes = 0;
  bool Tls = false;
  // Values of every header named `name` (any letter case), in order.
  std::vector<std::string> Values(const std::string& name) const;
};

void ClearRequests();
std::vector<TRecordedRequest> RecordedRequests();

// ---------------------------------------------------------------------------
// JSON

struct TJson {
  enum class TKind { Null, Bool, Number, Text, Array, Object };
  TKind Kind = TKind::Null;
  bool Bool = false;
  double Number = 0;
  std::string Text;  // UTF-8
  std::vector<TJson> Items;
  std::vector<std::pair<std::string, TJson>> Members;

  // The member `key`, or nullptr.
  const TJson* Find(const std::string& key) const;
};

// Throws std::runtime_error on malformed input.
TJson ParseJson(const std::string& text);

// ---------------------------------------------------------------------------
// Scratch folder

// A new, empty folder under the temporary folder; removed with its content
// at the end of the test.
class TScratchFolder {
public:
  TScratchFolder();
  ~TScratchFolder();
  TScratchFolder(const TScratchFolder&) = delete;
  TScratchFolder& operator=(const TScratchFolder&) = delete;

  // The folder, ending with a backslash.
  const String& Path() const { return FPath; }
  String operator/(const String& name) const { return FPath + name; }

private:
  String FPath;
};

// The parts of a SYSTEMTIME, and a Unix time as local date-time parts through
// the system's own conversion: expected values computed apart from the
// program's code.
oriskel::TDateTimeParts PartsOf(const SYSTEMTIME& st);
oriskel::TDateTimeParts LocalPartsOfUnix(std::int64_t unixSeconds);

// Whether a file or folder exists at `path`.
bool PathExists(const String& path);

}  // namespace oriskel_test

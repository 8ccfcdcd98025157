// Redirects of a dat download: which answers move the watch to another
// address (the same dat on another host, port or scheme), which say that the
// thread fell into the board's archive, and which are refused.
#pragma once

#include <optional>

#include "Types.h"

namespace oriskel {

// An absolute http(s) address split at its scheme and authority.
struct TUrlParts {
  String Scheme;     // lower case: "http" or "https"
  String Authority;  // host and port as written, e.g. "b.example:8080"
  String Path;       // from the first "/" after the authority on, query included; "/" when none
  // The host alone, lower case.
  String Host() const;
};

// Splits an absolute http or https address; none for any other text (an
// address with user information included).
std::optional<TUrlParts> SplitHttpUrl(const String& url);

// 301, 302, 303, 307 and 308: the answers that send the client elsewhere.
bool IsRedirectStatus(int code);

// The address a Location header names, seen from `base`: an absolute
// address as it stands, "//authority/path" on the scheme of `base`,
// "/path" on the scheme and authority of `base`; empty for anything else.
String ResolveLocation(const String& base, const String& location);

enum class TRedirectKind {
  Refused,  // the answer stays the failure it is
  Moved,    // the same dat on another host, port or scheme
  Fallen,   // into the board's archive: the thread has ended
};

// What a redirect from the dat address `from` to `to` (resolved) means.
// Refused: `to` is no http(s) address, leads from https to http, or is
// `from` itself. Fallen: its host begins "kako.", or its path is under
// "/board/oyster/" and ends with the dat's file name. Moved: the same path
// on another host, port or scheme. Anything else is refused.
TRedirectKind ClassifyRedirect(const String& from, const String& to);

// The page address `address` with the scheme and authority of `datUrl` in
// place of its own: "http://old/test/read.cgi/b/1/" and
// "https://new/b/dat/1.dat" give "https://new/test/read.cgi/b/1/". The host
// is the segment ToDatUrl takes for it.
String MovePageAddress(const String& address, const String& datUrl);

}  // namespace oriskel

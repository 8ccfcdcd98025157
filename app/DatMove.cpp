/*
 * Takes http and https addresses apart and judges from the parts what a redirect means.
 * ResolveLocation first makes a Location value absolute; ClassifyRedirect then compares the old
 * and the new address, and MovePageAddress puts a new scheme and authority on a page address.
 * These three rest on SplitHttpUrl, whose empty result leads to a refusal, an empty text or an
 * unchanged address. No state is kept between calls.
 */
#include "DatMove.h"

#include "UnitMain.h"

namespace oriskel {
namespace {

Char Lower(Char c) { return c >= u'A' && c <= u'Z' ? static_cast<Char>(c + 32) : c; }

String Lowered(String s) {
  for (Char& c : s) c = Lower(c);
  return s;
}

bool SameText(const String& a, const String& b) { return Lowered(a) == Lowered(b); }

}  // namespace

String TUrlParts::Host() const {
  String host = Authority;
  // A bracketed IPv6 address has colons of its own, so it is cut after "]": "[::1]:8080" gives
  // "[::1]", while "B.example:8080" gives "b.example".
  if (!host.empty() && host.front() == u'[') {
    const std::size_t close = host.find(u']');
    if (close != String::npos) host.resize(close + 1);
  } else {
    const std::size_t colon = host.find(u':');
    if (colon != String::npos) host.resize(colon);
  }
  return Lowered(host);
}

std::optional<TUrlParts> SplitHttpUrl(const String& url) {
  const std::size_t schemeEnd = url.find(u"://");
  if (schemeEnd == String::npos) return std::nullopt;
  TUrlParts parts;
  parts.Scheme = Lowered(url.substr(0, schemeEnd));
  if (parts.Scheme != u"http" && parts.Scheme != u"https") return std::nullopt;
  const std::size_t from = schemeEnd + 3;
  std::size_t end = url.find_first_of(u"/?#", from);
  if (end == String::npos) end = url.size();
  parts.Authority = url.substr(from, end - from);
  if (parts.Authority.empty() || parts.Authority.find(u'@') != String::npos) return std::nullopt;
  for (Char c : parts.Authority)
    if (c <= u' ' || c == u'\\') return std::nullopt;
  parts.Path = end < url.size() ? url.substr(end) : String(u"/");
  if (parts.Path.front() != u'/') parts.Path = u"/" + parts.Path;
  return parts;
}

bool IsRedirectStatus(int code) { return code == 301 || code == 302 || code == 303 || code == 307 || code == 308; }

String ResolveLocation(const String& base, const String& location) {
  if (SplitHttpUrl(location)) return location;
  const std::optional<TUrlParts> from = SplitHttpUrl(base);
  if (!from || location.empty() || location.front() != u'/') return String();
  // Must come before the plain "/path" case, which would append "//h/p" to the old authority.
  if (location.size() >= 2 && location[1] == u'/') return from->Scheme + u":" + location;
  return from->Scheme + u"://" + from->Authority + location;
}

TRedirectKind ClassifyRedirect(const String& from, const String& to) {
  const std::optional<TUrlParts> a = SplitHttpUrl(from), b = SplitHttpUrl(to);
  if (!a || !b) return TRedirectKind::Refused;
  if (a->Scheme == u"https" && b->Scheme == u"http") return TRedirectKind::Refused;
  if (b->Host().compare(0, 5, u"kako.") == 0) return TRedirectKind::Fallen;
  // /board/dat/KEY.dat → /board/oyster/.../KEY.dat
  const std::size_t datAt = a->Path.find(u"/dat/");
  if (datAt != String::npos && datAt > 0) {
    const String board = a->Path.substr(0, datAt);
    const String file = a->Path.substr(a->Path.rfind(u'/'));
    const String oyster = board + u"/oyster/";
    // From "/b/dat/1.dat" come "/b/oyster/" and "/1.dat", so "/b/oyster/1/1.dat" matches. The size
    // test keeps the two matched ends from overlapping.
    if (b->Path.size() > oyster.size() + file.size() && b->Path.compare(0, oyster.size(), oyster) == 0 &&
        b->Path.compare(b->Path.size() - file.size(), file.size(), file) == 0)
      return TRedirectKind::Fallen;
  }
  if (b->Path != a->Path) return TRedirectKind::Refused;
  // The paths are equal here, so an equal scheme and authority would mean a redirect to itself.
  if (a->Scheme == b->Scheme && SameText(a->Authority, b->Authority)) return TRedirectKind::Refused;
  return TRedirectKind::Moved;
}

String MovePageAddress(const String& address, const String& datUrl) {
  const std::optional<TUrlParts> target = SplitHttpUrl(datUrl);
  if (!target) return address;
  // The host is the fifth segment from the end, as ToDatUrl counts.
  String s = address;
  for (int i = 0; i < 4; ++i) {
    s = DropTrailingSlash(s);
    CutLastSegment(s);
  }
  s = DropTrailingSlash(s);
  const std::size_t hostEnd = s.size();
  return target->Scheme + u"://" + target->Authority + address.substr(hostEnd);
}

}  // namespace oriskel

// Address to dat URL on any text: always an http URL ending in ".dat", and the
// two string operations keep their promises.
#include <cstdint>
#include <cstdlib>

#include "DatMove.h"
#include "ThreadEnd.h"
#include "UnitMain.h"

using namespace oriskel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  String address(size / 2, u'\0');
  for (std::size_t i = 0; i < address.size(); ++i)
    address[i] = static_cast<Char>(data[2 * i] | (data[2 * i + 1] << 8));
  const String url = ToDatUrl(address);
  if (url.compare(0, 7, u"http://") != 0 || url.size() < 12 || url.compare(url.size() - 4, 4, u".dat") != 0)
    std::abort();
  // Without "/" every segment is the whole address.
  if (url.size() > 17 + 3 * address.size()) std::abort();

  // A redirect to any text: the moves keep the dat's path, and no answer
  // leads from https to http.
  const String secure = ToDatUrl(u"https://" + address, true);
  const String target = ResolveLocation(secure, address);
  const TRedirectKind kind = ClassifyRedirect(secure, target);
  if (kind != TRedirectKind::Refused && target.compare(0, 8, u"https://") != 0 &&
      target.compare(0, 8, u"HTTPS://") != 0) {
    const auto parts = SplitHttpUrl(target);
    if (!parts || parts->Scheme != u"https") std::abort();
  }
  if (kind == TRedirectKind::Moved && SplitHttpUrl(target)->Path != SplitHttpUrl(secure)->Path) std::abort();
  const String oyster = OysterDatUrl(url);
  if (!oyster.empty() && oyster.find(u"/oyster/") == String::npos) std::abort();
  MovePageAddress(address, target.empty() ? secure : target);

  String s = address;
  const String last = CutLastSegment(s);
  const std::size_t slash = address.rfind(u'/');
  if (slash == String::npos ? (s != address || last != address) : (s + u"/" + last != address)) std::abort();
  const String dropped = DropTrailingSlash(address);
  if (dropped.size() + (!address.empty() && address.back() == u'/') != address.size()) std::abort();
  return 0;
}

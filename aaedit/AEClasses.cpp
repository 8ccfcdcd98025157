// Shared records and the link character set of the character-art view.
#include "AEClasses.h"

#include <algorithm>

namespace aaedit {

static_assert(LinkChars.size() == 74, "a link may continue with 74 characters");

bool IsLinkChar(char16_t c) noexcept {
  return LinkChars.find(c) != std::u16string_view::npos;
}

void SetAttRun(TAEAttRecs& atts, int start, int count, std::uint16_t value, TAEAttKind kind) noexcept {
  // Element 0 belongs to no character and is never written.
  const long long from = std::max<long long>(start, 1);
  const long long to = std::min<long long>(static_cast<long long>(start) + count,
                                           static_cast<long long>(atts.size()));
  for (long long i = from; i < to; ++i) atts[static_cast<std::size_t>(i)].Kind = kind;
  if (value != 0 && start >= 1 && start < to) atts[static_cast<std::size_t>(start)].Value = value;
}

}  // namespace aaedit

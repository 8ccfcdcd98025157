// Fast search for a few ASCII code units in UTF-16 text: four code units are
// tested at a time with word arithmetic, so long runs of ordinary text cost
// little per character.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace oriskel {

namespace scan_detail {
constexpr std::uint64_t kOnes = 0x0001000100010001ull;
constexpr std::uint64_t kHighs = 0x8000800080008000ull;
// Non-zero exactly when one of the four 16-bit lanes of `v` is zero.
inline std::uint64_t HasZeroLane(std::uint64_t v) { return (v - kOnes) & ~v & kHighs; }
}  // namespace scan_detail

// Position of the first of `a`, `b` or `c` at or after `from`, or npos.
// Pass the same unit more than once to search for fewer.
inline std::size_t FindAnyOf(std::u16string_view s, std::size_t from, char16_t a, char16_t b, char16_t c) {
  using namespace scan_detail;
  const char16_t* p = s.data();
  const std::size_t n = s.size();
  std::size_t i = from;
  // Markup often comes close together: look at a few units one by one first.
  for (const std::size_t near = i + 8 < n ? i + 8 : n; i < near; ++i)
    if (p[i] == a || p[i] == b || p[i] == c) return i;
  const std::uint64_t ka = kOnes * a, kb = kOnes * b, kc = kOnes * c;
  for (; i + 4 <= n; i += 4) {
    std::uint64_t v;
    std::memcpy(&v, p + i, sizeof v);
    if (HasZeroLane(v ^ ka) | HasZeroLane(v ^ kb) | HasZeroLane(v ^ kc)) break;
  }
  for (; i < n; ++i)
    if (p[i] == a || p[i] == b || p[i] == c) return i;
  return std::u16string_view::npos;
}

inline std::size_t FindUnit(std::u16string_view s, std::size_t from, char16_t a) { return FindAnyOf(s, from, a, a, a); }

}  // namespace oriskel

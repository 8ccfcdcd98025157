// What the view's fuzz targets share: a stop that names the broken
// condition, a reader of the fuzzer's bytes, texts made of given pieces and
// packed mouse coordinates.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// Stops with the broken condition named.
#define Check(condition)                                                          \
  do {                                                                            \
    if (!(condition)) {                                                           \
      std::fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, #condition);        \
      std::abort();                                                               \
    }                                                                             \
  } while (false)

namespace fuzz_view {

// Reads the input a byte at a time; 0 once it is used up.
class TReader {
public:
  TReader(const std::uint8_t* data, std::size_t size) : FData(data), FSize(size) {}
  bool More() const { return FPos < FSize; }
  std::uint8_t Byte() { return FPos < FSize ? FData[FPos++] : 0; }
  std::int32_t Small() { return static_cast<std::int32_t>(static_cast<std::int8_t>(Byte())); }
  // Mostly small values, sometimes the extremes.
  std::intptr_t Number() {
    switch (Byte() % 8) {
      case 0: return INT32_MIN;
      case 1: return INT32_MAX;
      case 2: return -1;
      case 3: return static_cast<std::intptr_t>(Byte()) << 8 | Byte();
      default: return Small();
    }
  }

private:
  const std::uint8_t* FData;
  std::size_t FSize;
  std::size_t FPos = 0;
};

// Up to 11 pieces in the order the input picks them.
template <std::size_t N>
std::u16string MakeText(TReader& in, const std::u16string (&pieces)[N]) {
  std::u16string text;
  const int n = in.Byte() % 12;
  for (int i = 0; i < n; ++i) text += pieces[in.Byte() % N];
  return text;
}

// A mouse message's lParam: x in the low word, y in the high one.
inline std::intptr_t Point(int x, int y) {
  return static_cast<std::intptr_t>((static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) |
                                    static_cast<std::uint16_t>(x));
}

}  // namespace fuzz_view

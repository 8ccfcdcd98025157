// Character art as it is posted, made up from a fixed pseudo-random
// sequence, for the view's benchmarks (native and under Wine).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace aaedit_bench {

// A fixed pseudo-random sequence, the same on every machine.
struct TSequence {
  std::uint64_t State = 0x9E3779B97F4A7C15u;
  unsigned Next(unsigned bound) {
    State = State * 6364136223846793005u + 1442695040888963407u;
    return static_cast<unsigned>((State >> 33) % bound);
  }
};

// Pieces of character art as it is posted: padding of full-width spaces with
// the odd half-width one, box drawing, faces, kana, kanji, references and
// anchors. Listed more than once where they are common.
inline const char16_t* const ArtPieces[] = {
    u"\u3000\u3000\u3000\u3000", u"\u3000\u3000", u"\u3000 ", u" \u3000", u"\u3000", u"\u3000", u"\u3000",
    u"\u2500\u2500\u2500\u2500\u2500\u2500", u"\u2502", u"\u250C\u2500\u2510", u"\u2514\u2500\u2518",
    u"\u2501\u2501\u2501\u2501", u"\u2503", u"\u251C\u2524", u"\uFF3F\uFF3F\uFF3F", u"\uFFE3\uFFE3\uFFE3",
    u"\u2227\uFF3F\u2227", u"\uFF08\u3000\u00B4\u2200\uFF40\uFF09", u"\uFF08\u3000\uFF9F\u2200\uFF9F\uFF09",
    u"\u30FD(\u00B4\u30FC\uFF40)\uFF89", u"\uFF7C", u"\uFF8A\uFF9F", u"\uFF77\uFF80\u2501\u2501(\uFF9F\u2200\uFF9F)\u2501\u2501!!",
    u"\u3042\u308A\u304C\u3068\u3046", u"\u3067\u3059\u3002", u"\u30AB\u30BF\u30AB\u30CA", u"\u30AA\u30EA\u30B9\u30B1\u30EB",
    u"\u6F22\u5B57", u"\u89B3\u6E2C\u8005", u"\u540D\u7121\u3057\u3055\u3093", u"/", u"\\", u"|", u"\u30CE", u"\u4E36",
    u"&gt;", u"&lt;", u"&amp;", u"&#9829;", u"&hearts;", u"&gt;&gt;123", u">>45", u"&quot;",
    u"abc", u"  ", u" ", u"'", u"\u3001", u"http://example.com/aa",
};
constexpr unsigned PieceCount = sizeof(ArtPieces) / sizeof(ArtPieces[0]);

// Appends pieces to `out` until it holds `length` more code units; the last
// piece is cut where the length ends.
inline void AppendArt(std::u16string& out, std::size_t length, TSequence& seq) {
  const std::size_t end = out.size() + length;
  while (out.size() < end) {
    std::u16string_view piece = ArtPieces[seq.Next(PieceCount)];
    out.append(piece.substr(0, std::min(piece.size(), end - out.size())));
  }
}

// `lines` lines of `shortest` to `shortest + spread - 1` code units, each
// ending with CR LF. The sequence starts afresh for every call, so a longer
// text begins with the lines of a shorter one.
inline std::u16string ArtLinesText(int lines, unsigned shortest, unsigned spread) {
  std::u16string t;
  t.reserve(static_cast<std::size_t>(lines) * (shortest + spread / 2 + 2));
  TSequence seq;
  for (int i = 0; i < lines; ++i) {
    AppendArt(t, shortest + seq.Next(spread), seq);
    t += u"\r\n";
  }
  return t;
}

}  // namespace aaedit_bench

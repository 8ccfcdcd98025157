// What the view's tests read back from the recording surface and the fake
// window: text calls, line segments, repainted rectangles and the ruler
// bitmap's drawings, in forms that compare and print well.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "AETestSurface.h"
#include "AETestSystemServices.h"
#include "AETestWindowHost.h"

namespace aaedit_test {

// A text call as painted: where, what, in which colour.
struct Text {
  int X;
  int Y;
  std::u16string Chars;
  aaedit::TColor Color;
  bool operator==(const Text& o) const { return X == o.X && Y == o.Y && Chars == o.Chars && Color == o.Color; }
};
inline void PrintTo(const Text& t, std::ostream* os) {
  *os << "(" << t.X << "," << t.Y << " ";
  for (char16_t c : t.Chars) {
    if (c < 0x80) {
      *os << static_cast<char>(c);
    } else {
      *os << "\\u" << std::hex << static_cast<unsigned>(c) << std::dec;
    }
  }
  *os << " #" << std::hex << t.Color << std::dec << ")";
}

// A line drawn with MoveTo and LineTo, in the pen it was drawn with.
struct Segment {
  int X1;
  int Y1;
  int X2;
  int Y2;
  aaedit::TColor Color;
  bool operator==(const Segment& o) const {
    return X1 == o.X1 && Y1 == o.Y1 && X2 == o.X2 && Y2 == o.Y2 && Color == o.Color;
  }
};
inline void PrintTo(const Segment& s, std::ostream* os) {
  *os << "(" << s.X1 << "," << s.Y1 << ")-(" << s.X2 << "," << s.Y2 << ") #" << std::hex << s.Color << std::dec;
}

// The text calls of a surface (those `keep` accepts).
inline std::vector<Text> Texts(const TRecordingSurface& s, std::function<bool(const TRecord&)> keep = nullptr) {
  std::vector<Text> out;
  for (const TRecord& r : s.Records)
    if (r.Op == TOp::TextOut && (!keep || keep(r))) out.push_back({r.X, r.Y, r.Text, r.Color});
  return out;
}

// Every LineTo as a segment from the current position, as GDI draws it.
inline std::vector<Segment> Segments(const TRecordingSurface& s) {
  std::vector<Segment> out;
  int x = 0;
  int y = 0;
  for (const TRecord& r : s.Records) {
    if (r.Op == TOp::MoveTo) {
      x = r.X;
      y = r.Y;
    } else if (r.Op == TOp::LineTo) {
      out.push_back({x, y, r.X, r.Y, r.Color});
      x = r.X;
      y = r.Y;
    }
  }
  return out;
}

using Rect = std::array<int, 4>;
inline Rect R(const aaedit::TAERect& r) { return {r.Left, r.Top, r.Right, r.Bottom}; }

// What the view invalidated since record `from`, leaving out empty rectangles.
inline std::vector<Rect> PaintedSince(const TTestWindowHost& host, std::size_t from) {
  std::vector<Rect> out;
  for (std::size_t i = from; i < host.Invalidated.size(); ++i) {
    const aaedit::TAERect& r = host.Invalidated[i];
    if (r.Right > r.Left && r.Bottom > r.Top) out.push_back(R(r));
  }
  return out;
}

// The ruler bitmap (the first bitmap a view makes): its surface, how often it
// was drawn, and the origin of its last drawing, whose "0" label stands 2
// dots right of the origin (-1000 when none was drawn).
inline const TRecordingSurface& RulerSurface(const TTestSystemServices& services) {
  return services.Bitmaps.at(0)->Surface;
}
inline int RulerDraws(const TTestSystemServices& services) {
  return static_cast<int>(RulerSurface(services).Of(TOp::FillRect).size());
}
inline int RulerOrigin(const TTestSystemServices& services) {
  const auto labels = RulerSurface(services).Of(TOp::TextOut);
  for (auto it = labels.rbegin(); it != labels.rend(); ++it)
    if (it->Text == u"0") return it->X - 2;
  return -1000;
}

}  // namespace aaedit_test

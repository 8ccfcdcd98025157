// Cost of the character-art view's document: loading a large text into the
// line store, tokenising every line, converting between columns and x on
// very long lines, and repainting the view over a short and a long
// document. Each figure is set against a plain pass over the same
// text measured in the same run; memory and allocations are counted by the
// operator new/delete of this program.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "AAEdit.h"
#include "BenchSupport.h"
#include "AAEditArt.h"
#include "AETestSystemServices.h"
#include "AETestWindowHost.h"

// --- Counting allocator ---------------------------------------------------------
// Live bytes are the usable sizes of the blocks handed out by operator new
// (what the blocks really take, less malloc's own header). The benchmarks
// run on one thread, so plain counters do.
namespace {

using oriskel_bench::Fastest;
using oriskel_bench::KeepFreedMemory;
using oriskel_bench::TRatioReporter;
std::size_t gLiveBytes = 0;
std::size_t gAllocations = 0;

std::size_t BlockSize(void* p) {
#ifdef __GLIBC__
  return malloc_usable_size(p);
#else
  return p ? 1 : 0;
#endif
}

void* Allocate(std::size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  gLiveBytes += BlockSize(p);
  ++gAllocations;
  return p;
}

void Release(void* p) noexcept {
  if (!p) return;
  gLiveBytes -= BlockSize(p);
  std::free(p);
}
}  // namespace

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return Allocate(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return Allocate(n);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }

namespace {

using aaedit::TExAAEdit;
using aaedit_bench::AppendArt;
using aaedit_bench::ArtLinesText;
using aaedit_bench::TSequence;
using aaedit_test::TTestSystemServices;
using aaedit_test::TTestWindowHost;

// --- Texts ----------------------------------------------------------------------

constexpr int ArtLines = 100000;

// 100,000 lines of 16 to 82 code units ending with CR LF: about 10 MB of UTF-16.
const std::u16string& ArtText() {
  static const std::u16string text = ArtLinesText(ArtLines, 16, 67);
  return text;
}

std::size_t TextBytes(const std::u16string& text) { return text.size() * sizeof(char16_t); }

// One line of `length` code units, without terminators.
std::u16string LongLine(std::size_t length) {
  std::u16string t;
  t.reserve(length);
  TSequence seq;
  seq.State = 12345;
  AppendArt(t, length, seq);
  return t;
}

// --- A view with its window -------------------------------------------------------

struct TOpenView {
  TTestSystemServices Services;
  TExAAEdit View{Services};
  TTestWindowHost Host{View, 800, 600};
  TOpenView() { Host.Open(); }
};

// --- Baselines ------------------------------------------------------------------

// Touches every code unit once.
std::size_t Scan(const std::u16string& text) {
  std::size_t sum = 0;
  for (char16_t c : text) sum += c == u'\n';
  return sum;
}

void BM_Copy(benchmark::State& state) {
  const std::u16string& text = ArtText();
  std::u16string copy;
  for (auto _ : state) {
    state.PauseTiming();
    std::u16string().swap(copy);
    state.ResumeTiming();
    copy = text;
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TextBytes(text)));
}

void BM_Scan(benchmark::State& state) {
  const std::u16string& text = ArtText();
  for (auto _ : state) benchmark::DoNotOptimize(Scan(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TextBytes(text)));
}

// --- Loading --------------------------------------------------------------------

struct TLoadMemory {
  double UsableBytes = 0;  // sum of the blocks' usable sizes
  double HeapBytes = 0;    // malloc's count, headers included
};

// What one load of the text into an empty view adds to the heap.
const TLoadMemory& LoadMemory() {
  static const TLoadMemory m = [] {
    TOpenView v;
    TLoadMemory r;
#ifdef __GLIBC__
    const std::size_t heapBefore = mallinfo2().uordblks;
#endif
    const std::size_t before = gLiveBytes;
    v.View.SetText(ArtText());
    r.UsableBytes = static_cast<double>(gLiveBytes - before);
#ifdef __GLIBC__
    r.HeapBytes = static_cast<double>(mallinfo2().uordblks - heapBefore);
#endif
    return r;
  }();
  return m;
}

void BM_SetText(benchmark::State& state) {
  const std::u16string& text = ArtText();
  TOpenView v;
  for (auto _ : state) {
    state.PauseTiming();
    v.View.SetText(u"");
    v.Host.Invalidated.clear();
    state.ResumeTiming();
    v.View.SetText(text);
  }
  const double bytes = static_cast<double>(TextBytes(text));
  state.counters["lines"] = v.View.Lines().Count();
  state.counters["store_x_text"] = LoadMemory().UsableBytes / bytes;
  state.counters["heap_x_text"] = LoadMemory().HeapBytes / bytes;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TextBytes(text)));
}

// --- Tokenising -----------------------------------------------------------------

void ParseAll(TExAAEdit& view) {
  aaedit::TAEStrings& lines = view.Lines();
  const int count = lines.Count();
  for (int row = 0; row < count; ++row) view.ParseItem(lines.Get(row));
}

// Every line of a freshly loaded text, as painting and measuring meet them.
void BM_ParseFresh(benchmark::State& state) {
  const std::u16string& text = ArtText();
  TOpenView v;
  for (auto _ : state) {
    state.PauseTiming();
    v.View.SetText(text);
    v.Host.Invalidated.clear();
    state.ResumeTiming();
    ParseAll(v.View);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TextBytes(text)));
}

// Every line again, into attributes that already have their room.
void BM_ParseAgain(benchmark::State& state) {
  const std::u16string& text = ArtText();
  TOpenView v;
  v.View.SetText(text);
  ParseAll(v.View);
  for (auto _ : state) ParseAll(v.View);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TextBytes(text)));
}

// --- Columns and x ----------------------------------------------------------------
// Arguments: line length, then where (0 near the start, 1 the middle, 2 the end).

int Column(std::size_t length, std::int64_t where) {
  return where == 0 ? 16 : where == 1 ? static_cast<int>(length / 2) : static_cast<int>(length);
}

// A view holding one long line, tokenised, with its widths measured once.
struct TLineView : TOpenView {
  explicit TLineView(std::size_t length) {
    View.SetText(LongLine(length));
    View.ColToX(static_cast<int>(length), 0);
  }
};

// The baseline: adding up table widths of the code units before the column.
void BM_WidthSum(benchmark::State& state) {
  const std::u16string line = LongLine(static_cast<std::size_t>(state.range(0)));
  static std::vector<int> widths = [] {
    std::vector<int> w(65536);
    for (int c = 0; c < 65536; ++c) w[c] = aaedit_test::TestCharWidth(static_cast<char16_t>(c));
    return w;
  }();
  const int col = Column(line.size(), state.range(1));
  for (auto _ : state) {
    int sum = 0;
    for (int i = 0; i < col; ++i) sum += widths[line[i]];
    benchmark::DoNotOptimize(sum);
  }
}

void ReportAllocations(benchmark::State& state, std::size_t allocations) {
  const double perCall = static_cast<double>(allocations) / static_cast<double>(state.iterations());
  state.counters["allocs_per_call"] = perCall;
  if (allocations != 0) state.SkipWithError("allocates while converting");
}

void BM_ColToX(benchmark::State& state) {
  const std::size_t length = static_cast<std::size_t>(state.range(0));
  TLineView v(length);
  const int col = Column(length, state.range(1));
  std::size_t allocations = 0;
  for (auto _ : state) {
    const std::size_t before = gAllocations;
    benchmark::DoNotOptimize(v.View.ColToX(col, 0));
    allocations += gAllocations - before;
  }
  ReportAllocations(state, allocations);
}

void BM_XToCol(benchmark::State& state) {
  const std::size_t length = static_cast<std::size_t>(state.range(0));
  TLineView v(length);
  // The x of the column the case aims at; past the end for the last case.
  const int col = Column(length, state.range(1));
  const int x = v.View.ColToX(col, 0) + (state.range(1) == 2 ? 100 : 0);
  std::size_t allocations = 0;
  int result = 0;
  for (auto _ : state) {
    const std::size_t before = gAllocations;
    result = v.View.XToCol(x, 0);
    benchmark::DoNotOptimize(result);
    allocations += gAllocations - before;
  }
  state.counters["col"] = result;
  ReportAllocations(state, allocations);
}

// The fastest of several repetitions stands for a case: on a shared machine
// the slow ones measure the neighbours.

// --- Repainting -------------------------------------------------------------------
// One full repaint of a 1280 x 800 view (WM_PAINT over the whole client
// area) once the visible lines were tokenised, over a document of 100 or
// of 100,000 lines of 40 to 60 code units. The long document begins with
// the lines of the short one, so both show the same rows at the top.

constexpr int PaintWidth = 1280;
constexpr int PaintHeight = 800;

const std::u16string& PaintText(std::int64_t lines) {
  static const std::u16string shortText = ArtLinesText(100, 40, 21);
  static const std::u16string longText = ArtLinesText(100000, 40, 21);
  return lines == 100 ? shortText : longText;
}

// A surface that draws and keeps nothing, only counting the calls: what
// the view itself spends on a paint.
class TNullSurface : public aaedit::TAESurface {
public:
  aaedit::TAEBrush CreateBrush(aaedit::TColor color) override { return {color, Count()}; }
  aaedit::TAEPen CreatePen(aaedit::TColor color) override { return {color, Count()}; }
  void DeleteBrush(aaedit::TAEBrush& brush) override { Count(); brush.Handle = 0; }
  void DeletePen(aaedit::TAEPen& pen) override { Count(); pen.Handle = 0; }
  aaedit::TAEPen SelectPen(const aaedit::TAEPen&) override { Count(); return {}; }
  aaedit::TAEBrush SelectBrush(const aaedit::TAEBrush&) override { Count(); return {}; }
  void SelectStockObjects() override { Count(); }
  void SelectFont(const aaedit::TAEFont&) override { Count(); }
  void FillRect(const aaedit::TAERect&, const aaedit::TAEBrush&) override { Count(); }
  void FrameRect(const aaedit::TAERect&, const aaedit::TAEBrush&) override { Count(); }
  void MoveTo(int, int) override { Count(); }
  void LineTo(int, int) override { Count(); }
  void SetTextColor(aaedit::TColor) override { Count(); }
  void SetBkMode(bool) override { Count(); }
  void SetTextAlign(unsigned) override { Count(); }
  void TextOut(int, int, std::u16string_view text) override {
    Count();
    Units += text.size();
  }
  aaedit::TAESize TextExtent(std::u16string_view text) override {
    Count();
    int cx = 0;
    for (char16_t c : text) cx += aaedit_test::TestCharWidth(c);
    return {cx, 16};
  }
  void SetClipRect(const aaedit::TAERect*) override { Count(); }
  void BitBlt(const aaedit::TAERect&, aaedit::TAEBitmap&, int, int, bool) override { Count(); }

  std::uintptr_t Calls = 0;
  std::size_t Units = 0;  // code units drawn

private:
  std::uintptr_t Count() { return ++Calls; }
};

// The test host, painting on its recording surface or on a null one.
class TPaintHost : public TTestWindowHost {
public:
  using TTestWindowHost::TTestWindowHost;
  aaedit::TAESurface* BeginPaint(aaedit::TAERect& update) override {
    aaedit::TAESurface* recording = TTestWindowHost::BeginPaint(update);
    return Record ? recording : &Null;
  }
  bool Record = true;
  TNullSurface Null;
};

// Arguments: lines, then where the view shows them (0 the top, 1 the middle).
struct TPaintView {
  TTestSystemServices Services;
  TExAAEdit View{Services};
  TPaintHost Host{View, PaintWidth, PaintHeight};
  TPaintView(std::int64_t lines, bool middle, bool record) {
    Host.Record = record;
    Host.Open();
    View.SetText(PaintText(lines));
    if (middle) View.SetVertPos(static_cast<int>(lines / 2) * View.LineHeight);
    Host.Invalidated.clear();
    Paint();
  }
  void Paint() { Host.Send(aaedit::AE_WM_PAINT); }
};

void Repaint(benchmark::State& state, bool record) {
  TPaintView v(state.range(0), state.range(1) == 1, record);
  const std::uintptr_t calls = v.Host.Null.Calls;
  for (auto _ : state) {
    // The records of the paint before go (the vector keeps its room).
    v.Host.Surface.Clear();
    v.Paint();
  }
  const double paints = static_cast<double>(state.iterations());
  state.counters["calls"] = record ? static_cast<double>(v.Host.Surface.Records.size())
                                   : static_cast<double>(v.Host.Null.Calls - calls) / paints;
  state.counters["lines"] = v.View.Lines().Count();
}

void BM_Paint(benchmark::State& state) { Repaint(state, true); }
void BM_PaintNull(benchmark::State& state) { Repaint(state, false); }

void PaintCases(benchmark::internal::Benchmark* b) {
  b->Args({100, 0})->Args({100000, 0})->Args({100000, 1});
  b->ArgNames({"lines", "middle"})->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);
}

// --- Editing ----------------------------------------------------------------------

// A character typed at the end of a document of 10 or of 100,000 lines: the
// cost must not grow with the lines the edit does not touch. Every 256
// characters the last line gets its text back, outside the timing.
void BM_TypeChar(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  TOpenView v;
  v.View.SetText(lines == 10 ? ArtLinesText(10, 16, 67) + u"end" : ArtText() + u"end");
  const int last = v.View.Lines().Count() - 1;
  const std::u16string base = v.View.Lines().Get(last).Text;
  const auto toEnd = [&] {
    v.View.Lines().SetLine(last, base);
    v.View.CaretRow = last;
    v.View.CaretCol = static_cast<int>(base.size());
    v.View.CollapseSelection();
    v.View.ScrollToCaret();
    v.Host.Invalidated.clear();
  };
  toEnd();
  int typed = 0;
  for (auto _ : state) {
    v.Host.Send(aaedit::AE_WM_CHAR, u'x');
    if (++typed % 256 == 0) {
      v.Host.DefaultMessages.clear();
      state.PauseTiming();
      toEnd();
      state.ResumeTiming();
    }
  }
  state.counters["lines"] = v.View.Lines().Count();
}

// Empties the view outside the timing. The allocator gathers the small
// blocks the old document freed when a large block is asked for next; that
// belongs to emptying the view too.
void EmptyUntimed(benchmark::State& state, TOpenView& v) {
  state.PauseTiming();
  v.View.SetText(u"");
  v.Host.Invalidated.clear();
  void* large = std::malloc(16 * 1024 * 1024);
  benchmark::DoNotOptimize(large);
  std::free(large);
  state.ResumeTiming();
}

// 10,000 or 100,000 lines pasted from the clipboard into an empty view.
const std::u16string& PasteText(std::int64_t lines) {
  static const std::u16string small = ArtLinesText(10000, 40, 21);
  static const std::u16string large = ArtLinesText(100000, 40, 21);
  return lines == 10000 ? small : large;
}

void BM_Paste(benchmark::State& state) {
  const std::u16string& text = PasteText(state.range(0));
  TOpenView v;
  v.Host.TheClipboard.OfferUnicode(text);
  for (auto _ : state) {
    EmptyUntimed(state, v);
    v.View.PasteFromClipboard();
  }
  state.counters["lines"] = v.View.Lines().Count();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TextBytes(text)));
}

// The same lines loaded with SetText: the baseline of a paste, in the same
// run and with the same allocator state.
void BM_LoadLines(benchmark::State& state) {
  const std::u16string& text = PasteText(state.range(0));
  TOpenView v;
  for (auto _ : state) {
    EmptyUntimed(state, v);
    v.View.SetText(text);
  }
  state.counters["lines"] = v.View.Lines().Count();
}

// What an editing session without undo leaves in the store: 100,000
// characters typed into an empty view, a line end after every 60, set
// against the text's UTF-16 size.
struct TTypedMemory {
  double StoreBytes = 0;
  double TextBytes = 0;
};

const TTypedMemory& TypedMemory() {
  static const TTypedMemory m = [] {
    TTypedMemory r;
    TOpenView v;
    v.View.SetText(u"");
    const std::size_t before = gLiveBytes;
    TSequence seq;
    seq.State = 777;
    std::u16string piece;
    for (int typed = 0; typed < 100000;) {
      piece.clear();
      AppendArt(piece, 60, seq);
      for (char16_t c : piece) {
        if (c < 0x20) c = u' ';
        v.Host.Send(aaedit::AE_WM_CHAR, c);
        ++typed;
      }
      v.Host.Send(aaedit::AE_WM_KEYDOWN, aaedit::AE_VK_RETURN);
      // What the fake window recorded is not the store's.
      std::vector<aaedit::TAERect>().swap(v.Host.Invalidated);
      std::vector<std::uint32_t>().swap(v.Host.DefaultMessages);
    }
    r.StoreBytes = static_cast<double>(gLiveBytes - before);
    r.TextBytes = static_cast<double>(TextBytes(v.View.GetAllText()));
    return r;
  }();
  return m;
}

// A 50-line art laid over a document of 100 or 10,000 lines by the overlay
// paste, from row 20 at the x of column 5 (padding the short rows): the
// cost must not grow with the lines the paste does not touch. The 50 rows
// get their text back outside the timing.
void BM_OverlayPaste(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  static const std::u16string art = ArtLinesText(50, 8, 40);
  TOpenView v;
  v.View.SetText(ArtLinesText(lines, 16, 67));
  constexpr int kFirst = 20;
  std::vector<std::u16string> saved;
  for (int row = kFirst; row < kFirst + 50; ++row) saved.push_back(v.View.Lines().Get(row).Text);
  const auto restore = [&] {
    for (int k = 0; k < 50; ++k) v.View.Lines().SetLine(kFirst + k, saved[static_cast<std::size_t>(k)]);
    v.View.CaretRow = kFirst;
    v.View.CaretCol = 5;
    v.View.CollapseSelection();
    v.Host.Invalidated.clear();
  };
  for (auto _ : state) {
    state.PauseTiming();
    restore();
    state.ResumeTiming();
    v.View.PasteOverlay(art, false);
  }
  state.counters["lines"] = v.View.Lines().Count();
}

void BM_TypedStore(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(TypedMemory().StoreBytes);
  state.counters["store_x_text"] = TypedMemory().StoreBytes / TypedMemory().TextBytes;
}

BENCHMARK(BM_TypeChar)->Arg(10)->Arg(100000)->ArgName("lines")->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(BM_Paste)->Arg(10000)->Arg(100000)->ArgName("lines")->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(BM_LoadLines)->Arg(10000)->Arg(100000)->ArgName("lines")->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(BM_TypedStore)->Iterations(1);
BENCHMARK(BM_OverlayPaste)->Arg(100)->Arg(10000)->ArgName("lines")->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Fastest);

BENCHMARK(BM_Copy)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_SetText)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_Scan)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_ParseFresh)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_ParseAgain)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

void LineCases(benchmark::internal::Benchmark* b) {
  for (std::int64_t length : {10000, 100000})
    for (std::int64_t where : {0, 1, 2}) b->Args({length, where});
  b->ArgNames({"units", "where"})->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);
}
BENCHMARK(BM_WidthSum)->Apply(LineCases);
BENCHMARK(BM_ColToX)->Apply(LineCases);
BENCHMARK(BM_XToCol)->Apply(LineCases);
BENCHMARK(BM_Paint)->Apply(PaintCases);
BENCHMARK(BM_PaintNull)->Apply(PaintCases);


std::string LineCase(const char* name, int units, int where) {
  return std::string(name) + "/units:" + std::to_string(units) + "/where:" + std::to_string(where);
}

}  // namespace

int main(int argc, char** argv) {
  KeepFreedMemory();
  benchmark::Initialize(&argc, argv);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto& t = reporter.Nanos;
  const auto has = [&](const std::string& k) { return t.count(k) != 0; };
  const double bytes = static_cast<double>(TextBytes(ArtText()));
  std::printf("\ntext: %d lines, %zu code units, %.2f MB of UTF-16\n", ArtLines, ArtText().size(), bytes / 1e6);
  if (has("BM_SetText") && has("BM_Copy"))
    std::printf("load (SetText): %.2f ms, %.1f x a copy of the text (%.2f ms)\n", t["BM_SetText"] / 1e6,
                t["BM_SetText"] / t["BM_Copy"], t["BM_Copy"] / 1e6);
  if (has("BM_SetText"))
    std::printf("line store: %.2f x the text's size in usable block bytes, %.2f x with malloc's headers\n",
                LoadMemory().UsableBytes / bytes, LoadMemory().HeapBytes / bytes);
  for (const char* kind : {"BM_ParseFresh", "BM_ParseAgain"})
    if (has(kind) && has("BM_Scan"))
      std::printf("%s: %.1f MB/s, %.1f x a plain scan (%.0f MB/s)\n", kind, bytes / t[kind] * 1e3,
                  t[kind] / t["BM_Scan"], bytes / t["BM_Scan"] * 1e3);
  for (const char* kind : {"BM_ColToX", "BM_XToCol"}) {
    for (int where = 0; where < 3; ++where) {
      const std::string c = LineCase(kind, 100000, where), b = LineCase("BM_WidthSum", 100000, where);
      if (has(c) && has(b))
        std::printf("%s, 100000 units, where %d: %.0f ns, %.1f x the table sum\n", kind, where, t[c], t[c] / t[b]);
    }
    const std::string small = LineCase(kind, 10000, 2), large = LineCase(kind, 100000, 2);
    if (has(small) && has(large))
      std::printf("%s at the end: per-unit cost of 100000 units %.2f x that of 10000 units (linear: about 1)\n", kind,
                  (t[large] / 100000) / (t[small] / 10000));
  }
  {
    const std::string small = "BM_OverlayPaste/lines:100", large = "BM_OverlayPaste/lines:10000";
    if (has(small) && has(large))
      std::printf("overlay paste of 50 lines: %.1f us onto 100 lines, %.1f us onto 10000 lines: %.2f x "
                  "(goal: at most 1.5)\n",
                  t[small] / 1e3, t[large] / 1e3, t[large] / t[small]);
  }
  for (const char* kind : {"BM_Paint", "BM_PaintNull"}) {
    const auto name = [kind](int lines, int middle) {
      return std::string(kind) + "/lines:" + std::to_string(lines) + "/middle:" + std::to_string(middle);
    };
    const std::string small = name(100, 0), large = name(100000, 0), middle = name(100000, 1);
    if (has(small) && has(large))
      std::printf("repaint %dx%d (%s surface): %.1f us for 100 lines, %.1f us for 100000 lines: %.2f x "
                  "(goal: at most 1.2)\n",
                  PaintWidth, PaintHeight, std::strcmp(kind, "BM_Paint") == 0 ? "recording" : "null",
                  t[small] / 1e3, t[large] / 1e3, t[large] / t[small]);
    if (has(small) && has(middle))
      std::printf("repaint %dx%d (%s surface), 100000 lines scrolled to the middle: %.1f us, %.2f x 100 lines\n",
                  PaintWidth, PaintHeight, std::strcmp(kind, "BM_Paint") == 0 ? "recording" : "null",
                  t[middle] / 1e3, t[middle] / t[small]);
  }
  if (has("BM_TypeChar/lines:10") && has("BM_TypeChar/lines:100000"))
    std::printf("typing a character at the end: %.2f us in 100000 lines, %.2f us in 10 lines: %.2f x "
                "(goal: at most 1.5)\n",
                t["BM_TypeChar/lines:100000"] / 1e3, t["BM_TypeChar/lines:10"] / 1e3,
                t["BM_TypeChar/lines:100000"] / t["BM_TypeChar/lines:10"]);
  if (has("BM_Paste/lines:10000") && has("BM_Paste/lines:100000"))
    std::printf("pasting lines: %.2f ms for 100000, %.2f ms for 10000: %.2f x (goal: at most 12)\n",
                t["BM_Paste/lines:100000"] / 1e6, t["BM_Paste/lines:10000"] / 1e6,
                t["BM_Paste/lines:100000"] / t["BM_Paste/lines:10000"]);
  if (has("BM_LoadLines/lines:10000") && has("BM_LoadLines/lines:100000"))
    std::printf("loading the same lines (SetText): %.2f ms for 100000, %.2f ms for 10000: %.2f x\n",
                t["BM_LoadLines/lines:100000"] / 1e6, t["BM_LoadLines/lines:10000"] / 1e6,
                t["BM_LoadLines/lines:100000"] / t["BM_LoadLines/lines:10000"]);
  if (has("BM_TypedStore/iterations:1"))
    std::printf("line store after typing 100000 characters: %.2f x the text's size (goal: at most 3; after a "
                "load: %.2f x)\n",
                TypedMemory().StoreBytes / TypedMemory().TextBytes, LoadMemory().UsableBytes / bytes);
  benchmark::Shutdown();
  return 0;
}

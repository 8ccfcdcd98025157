// Cost of turning a downloaded dat into records: decoding from CP932, line-end
// normalisation and parsing, each reported against a plain scan of the same
// bytes measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "FakePlatform.h"
#include "NextThread.h"
#include "UnitDatItem.h"
#include "UnitMain.h"

using namespace oriskel;

namespace {

using oriskel_bench::Fastest;
using oriskel_bench::KeepFreedMemory;
using oriskel_bench::TRatioReporter;

// About 500 KB of a thread of 1000 responses: names with tags, IDs, bodies of
// several lines with references and a little character art.
const std::string& Thread500K() {
  // Built on the first call and kept until exit, so callers may hold the reference. BM_Scan and
  // BM_Pipeline make that call before their timed loops.
  static const std::string dat = [] {
    std::string text;
    const char* art[] = {"　　　∧＿∧", "　　（　´∀｀）＜　オリスケル", "　　（　　　　）", "　　｜ ｜　|", "　　（_＿）＿）"};
    for (int i = 1; i <= 1000; ++i) {
      // The remainder is non-zero for two responses in three. Every third one (3, 6, ...) gets the
      // name with tags.
      std::string line = i % 3 ? "名無しさん" : "<b>観測者</b>◆Oriskel";
      line.reserve(600);
      line += "<>sage<>2026/12/15(火) 10:00:00.00 ID:AbCdEf" + std::to_string(i) + "<> ";
      // Each response refers to the one before it. The first has none and refers to itself, so the
      // number is never 0.
      line += "&gt;&gt;" + std::to_string(i > 1 ? i - 1 : 1) + " <br> ";
      for (int k = 0; k < 5; ++k) line += std::string(art[k]) + " <br> ";
      line += "本文の行です。&quot;引用&quot; &lt;タグではない&gt; http://example.com/x?y=1 <br> ";
      line += "これはテスト用のスレッドです。新着レスの監視をしています。ＡＡも表示します。 <br> ";
      line += "二行目の文章がここに続きます。全角スペース　を含みます。 <br> 三行目はもう少し長くして、掲示板の普通のレスの大きさに近づけます。 <>";
      // The title is the field after the last "<>" and stands only in the first line; in the
      // others that field is empty.
      if (i == 1) line += "テストスレ";
      text += line + "\n";
    }
    // Sizes and per-byte figures count this encoded string, not the UTF-8 literals above.
    return fakes::Sjis(text);
  }();
  return dat;
}

// A board's subject.txt of 2,000 threads: series with numbered parts, tags,
// full-width digits and half-width kana, and threads of their own.
const std::string& Subject2000() {
  static const std::string subject = [] {
    const char* topics[] = {"オリスケル観測", "ﾆｭｰｽ速報", "今日の天気", "雑談総合", "ＡＡ職人の集い", "自作PC",
                            "プログラミング", "アニメ実況", "野球実況", "料理"};
    std::string text;
    for (int i = 0; i < 2000; ++i) {
      const std::string topic = topics[i % 10];
      // Ten consecutive threads share a part number, so each topic runs from part 1 to part 200 (i
      // = 1990 to 1999).
      const int part = i / 10 + 1;
      std::string title;
      // Topic and title shape both follow i, so a topic meets only two shapes: the first topic has
      // i = 0, 10, 20, ... and alternates between case 0 (odd parts) and case 2 (even parts).
      switch (i % 4) {
        case 0: title = "【" + topic + "】総合スレ Part" + std::to_string(part) + " [無断転載禁止]&copy;5ch.net"; break;
        case 1: title = topic + "スレ　その" + std::to_string(part); break;
        case 2: title = "★" + topic + "について語るスレ★" + std::to_string(part) + "&copy;2ch.net"; break;
        default: title = "質問 " + std::to_string(i) + " 番目の独立したスレッドです ｶﾞﾝﾊﾞﾚ"; break;
      }
      // Keys rise by 37 from 1700000000 to 1700073963 (i = 1999), none repeated. The response
      // counts wrap within 0 to 1002: i = 143 gives 1001, i = 144 gives 5.
      text += std::to_string(1700000000 + 37 * i) + ".dat<>" + title + " (" + std::to_string(i * 7 % 1003) + ")\n";
    }
    return fakes::Sjis(text);
  }();
  return subject;
}

// Lines that make a naive parser quadratic: thousands of tags, line breaks
// and references in one line, and a "<" with no ">" after it.
std::string Pathological(std::size_t size) {
  std::string line = "<b><i>x</i></b><>m<>d ID:x<> ";
  for (int i = 0; i < 4000; ++i) line += "<br><a>&quot;</a> <br> &lt;";
  line += " < unclosed <>\n";
  std::string text;
  while (text.size() < size) text += line;
  return text;
}

const std::string& Pathological10M() {
  static const std::string dat = Pathological(10u * 1024 * 1024);
  return dat;
}

// A tenth of it, to show the cost grows with the size and no faster.
const std::string& Pathological1M() {
  static const std::string dat = Pathological(1024 * 1024);
  return dat;
}

fakes::TIconvCodePage cp;

std::size_t Scan(const std::string& bytes) {
  // The baseline: touch every byte once.
  std::size_t sum = 0;
  // The sum depends on every byte and goes to DoNotOptimize, so the compiler cannot drop the loop.
  for (unsigned char c : bytes) sum += c == '\n';
  return sum;
}

void Pipeline(const std::string& bytes, TIRDatItems& items) {
  // The temporaries die at the end of this statement, so freeing them is part of each timed
  // iteration.
  items.ParseText(NormaliseLineEnds(cp.Decode(bytes.data(), bytes.size())), false);
}

// Takes the function, not the string: registration happens before main, and the text is built only
// when a case first asks for it.
void BM_Scan(benchmark::State& state, const std::string& (*data)()) {
  const std::string& bytes = data();
  for (auto _ : state) benchmark::DoNotOptimize(Scan(bytes));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_Pipeline(benchmark::State& state, const std::string& (*data)()) {
  const std::string& bytes = data();
  TIRDatItems items;
  for (auto _ : state) {
    Pipeline(bytes, items);
    benchmark::DoNotOptimize(items.Count());
  }
  state.counters["records"] = items.Count();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_Decode(benchmark::State& state) {
  const std::string& bytes = Thread500K();
  for (auto _ : state) benchmark::DoNotOptimize(cp.Decode(bytes.data(), bytes.size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_ParseOnly(benchmark::State& state) {
  // Decoded and normalised once, before the loop, so that only ParseText is timed.
  const String text = NormaliseLineEnds(cp.Decode(Thread500K().data(), Thread500K().size()));
  TIRDatItems items;
  for (auto _ : state) {
    items.ParseText(text, false);
    benchmark::DoNotOptimize(items.Count());
  }
  // The rate counts the dat's CP932 bytes, though the parser reads decoded text, so it compares
  // directly with BM_Decode and BM_Pipeline.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Thread500K().size()));
}

// The whole search over the board's list: decode, parse, normalise and
// score every thread (all are newer than the ended one).
void BM_NextThreadSearch(benchmark::State& state) {
  const std::string& bytes = Subject2000();
  TNextThreadQuery query;
  query.EndedKey = 1690000000;
  // The list holds this topic's part 13 in the same title shape, at i = 120 with key 1700004440.
  // Part 12 is there only in the other shape (i = 110).
  query.EndedTitle = Utf8ToString("【オリスケル観測】総合スレ Part12 [無断転載禁止]&copy;5ch.net");
  query.Limit = 1000;
  // 1700074000, which is 37 seconds after the newest key in the list.
  query.NowUnix = 1700000000 + 37 * 2000;
  // The keys of i = 10 and i = 20, parts 2 and 3 of the ended thread's topic.
  query.Linked = {1700000370, 1700000740};
  std::size_t candidates = 0;
  for (auto _ : state) {
    const std::vector<TSubjectEntry> subject = ParseSubjectText(cp.Decode(bytes.data(), bytes.size()));
    const std::vector<TNextCandidate> ranked = RankNextThreads(subject, query);
    candidates = ranked.size();
    benchmark::DoNotOptimize(ranked.data());
  }
  state.counters["candidates"] = static_cast<double>(candidates);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// The fastest of several repetitions stands for a case: on a shared machine
// the slow ones measure the neighbours.

BENCHMARK_CAPTURE(BM_Scan, thread500k, Thread500K)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);
// main looks cases up by function and capture name, here "BM_Pipeline/thread500k", and
// TRatioReporter picks the aggregate by the name "min". Renaming any of these silently drops the
// lines that depend on it.
BENCHMARK_CAPTURE(BM_Pipeline, thread500k, Thread500K)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_NextThreadSearch)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_Decode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Pipeline, pathological1m, Pathological1M)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);
// Units may differ between cases, as the reporter converts every time to nanoseconds.
BENCHMARK_CAPTURE(BM_Scan, pathological10m, Pathological10M)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
BENCHMARK_CAPTURE(BM_Pipeline, pathological10m, Pathological10M)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);


}  // namespace

int main(int argc, char** argv) {
  // Comes before the test texts are built and the cases run, so that their allocations already
  // follow these settings.
  KeepFreedMemory();
  benchmark::Initialize(&argc, argv);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto& t = reporter.Nanos;
  // A filter on the command line can leave cases out. Indexing the map with a missing key would
  // insert a 0 and spoil the ratio, so each line below first checks for its keys.
  const auto has = [&](const char* k) { return t.count(k) != 0; };
  std::printf("\nsizes: thread %zu bytes, pathological %zu bytes\n", Thread500K().size(), Pathological10M().size());
  if (has("BM_Pipeline/thread500k") && has("BM_Scan/thread500k"))
    std::printf("thread pipeline: %.3f ms, %.1f x the plain scan\n", t["BM_Pipeline/thread500k"] / 1e6,
                t["BM_Pipeline/thread500k"] / t["BM_Scan/thread500k"]);
  if (has("BM_NextThreadSearch") && has("BM_Pipeline/thread500k"))
    std::printf("next-thread search of %zu bytes (2000 threads): %.3f ms, %.2f x the 1000-response dat pipeline "
                "(goal: at most 1)\n",
                Subject2000().size(), t["BM_NextThreadSearch"] / 1e6,
                t["BM_NextThreadSearch"] / t["BM_Pipeline/thread500k"]);
  if (has("BM_Pipeline/thread500k") && has("BM_Pipeline/pathological10m")) {
    // The two texts differ in size, so their times are compared per byte.
    const double perByteThread = t["BM_Pipeline/thread500k"] / static_cast<double>(Thread500K().size());
    const double perBytePath = t["BM_Pipeline/pathological10m"] / static_cast<double>(Pathological10M().size());
    std::printf("pathological per-byte cost: %.2f x the thread's (%.2f ns/byte vs %.2f ns/byte)\n",
                perBytePath / perByteThread, perBytePath, perByteThread);
  }
  if (has("BM_Pipeline/pathological1m") && has("BM_Pipeline/pathological10m")) {
    const double small = t["BM_Pipeline/pathological1m"] / static_cast<double>(Pathological1M().size());
    const double large = t["BM_Pipeline/pathological10m"] / static_cast<double>(Pathological10M().size());
    // Both texts repeat the same line, 98 times against 10, so a cost quadratic in the whole size
    // would give about 9.8. A cost quadratic within one line weighs equally on both and shows in
    // the ratio to the thread above instead.
    std::printf("pathological 10 MB per-byte cost: %.2f x the 1 MB one's (linear: about 1)\n", large / small);
  }
  benchmark::Shutdown();
  return 0;
}

namespace {
void BM_Normalise(benchmark::State& state) {
  const String text = cp.Decode(Thread500K().data(), Thread500K().size());
  for (auto _ : state) benchmark::DoNotOptimize(NormaliseLineEnds(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Thread500K().size()));
}
// Registration runs during static initialisation, so this case is run by main although it stands
// below it. Its time appears only in the reporter's own table.
BENCHMARK(BM_Normalise)->Unit(benchmark::kMicrosecond);
}  // namespace

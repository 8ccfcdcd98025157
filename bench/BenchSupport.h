// What the native benchmarks share: the fastest repetition as a statistic,
// a reporter that keeps each case's time for the ratios printed at the end,
// and keeping freed memory inside the process.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <limits>
#include <map>
#include <string>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace oriskel_bench {

// With repetitions, the fastest stands for a case: the others measure the
// shared machine's other work.
inline double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// Prints the runs as usual and keeps each case's CPU time per iteration in
// nanoseconds: the fastest repetition's, or the one run's.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
  std::map<std::string, double> Nanos;
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      const bool fastest = r.run_type == Run::RT_Aggregate && r.aggregate_name == "min";
      if ((r.run_type == Run::RT_Iteration && !Nanos.count(r.run_name.str())) || fastest)
        Nanos[r.run_name.str()] = r.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e9;
    }
  }
};

// Keeps freed memory in the process. Large cases free and allocate tens of
// megabytes a run; handed back to the system, that memory comes back as
// fresh pages, whose faults cost these virtual machines more than the work
// measured (the 10 MB dat: 150-400 ms against 38 ms per run).
inline void KeepFreedMemory() {
#ifdef __GLIBC__
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
  mallopt(M_TOP_PAD, 256 * 1024 * 1024);
#endif
}

}  // namespace oriskel_bench

// Runs the benchmarks and closes with each measurement beside its target.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#ifdef VELMORA_BENCH_WINDOW
#include <QApplication>

#include "window_bench.h"
#endif

namespace {

// A measurement against a baseline benchmark (the limit is a ratio), or against a time in
// milliseconds when there is no baseline.
struct Target {
    const char* what;
    const char* measured;
    const char* baseline;
    double limit;
};

constexpr Target kTargets[] = {
    {"decode every message vs ICU", "BM_DecodeAllMessages", "BM_IcuAllMessages", 2.0},
    {"load vs raw read", "BM_FormLoad", "BM_RawRead", 3.0},
    {"search of 12 blocks, no hit", "BM_FormSearchMiss", nullptr, 10.0},
    {"length-changing apply vs write+fsync", "BM_FormApplyLengthChange", "BM_WriteAndFlush", 2.0},
    {"apply vs crash-safe protocol, 999 a block", "BM_ApplyLengthChange/999",
     "BM_CrashSafeProtocol/999", 1.5},
    {"apply vs crash-safe protocol, 500 a block", "BM_ApplyLengthChange/500",
     "BM_CrashSafeProtocol/500", 1.5},
    {"window's apply vs crash-safe protocol", "BM_FormApplyLengthChange",
     "BM_CrashSafeProtocol/500", 1.5},
    {"batch of 5,000 vs one apply, 999 a block", "BM_BatchRewrite5000/999",
     "BM_ApplyLengthChange/999", 3.0},
    {"batch of 5,000 vs one apply, 500 a block", "BM_BatchRewrite5000/500",
     "BM_ApplyLengthChange/500", 3.0},
    {"2,000 falls vs clean rewrite, 999 a block", "BM_RewriteWithFalls/999", "BM_RewriteClean/999",
     2.0},
    {"2,000 falls vs clean rewrite, 500 a block", "BM_RewriteWithFalls/500", "BM_RewriteClean/500",
     2.0},
    {"start to first shown window", "BM_WindowStart", nullptr, 150.0},
    {"load to first message in the window", "BM_WindowLoadToFirstMessage", nullptr, 150.0},
    // The translation round trip on 12 x 999 messages; its budget is under a second in all,
    // taken here as at most 100 and 150 times decoding every message (about 0.3 and 0.5 s).
    {"PO export vs decoding every message", "BM_PoExport", "BM_PoDecodeEveryMessage", 100.0},
    {"PO import (all changed, committed) vs decoding", "BM_PoImportCommitted",
     "BM_PoDecodeEveryMessage", 150.0},
};

// The console table, plus the time of each benchmark in milliseconds for the summary: the
// median when the benchmarks are repeated.
class SummaryReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (!run.error_occurred && (run.run_type == Run::RT_Iteration || median)) {
                milliseconds_[run.run_name.function_name] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) *
                    1e3;
            }
        }
    }

    void PrintSummary() const {
        std::printf("\n%-40s %12s %12s %10s %8s  %s\n", "", "measured", "baseline", "ratio",
                    "target", "");
        for (const Target& target : kTargets) {
            PrintLine(target);
        }
    }

  private:
    const double* Find(const char* name) const {
        const auto found = milliseconds_.find(name);
        return found == milliseconds_.end() ? nullptr : &found->second;
    }

    void PrintLine(const Target& target) const {
        const double* measured = Find(target.measured);
        const double* baseline = target.baseline ? Find(target.baseline) : nullptr;
        if (measured == nullptr || (target.baseline && baseline == nullptr)) {
            std::printf("%-40s %12s\n", target.what, "not run");
            return;
        }
        if (baseline == nullptr) {
            std::printf("%-40s %9.3f ms %12s %10s %5.0f ms  %s\n", target.what, *measured, "", "",
                        target.limit, *measured <= target.limit ? "met" : "NOT MET");
            return;
        }
        const double ratio = *measured / *baseline;
        std::printf("%-40s %9.3f ms %9.3f ms %9.2fx %7.1fx  %s\n", target.what, *measured,
                    *baseline, ratio, target.limit, ratio <= target.limit ? "met" : "NOT MET");
    }

    std::map<std::string, double, std::less<>> milliseconds_;
};

}  // namespace

int main(int argc, char** argv) {
#ifdef VELMORA_BENCH_WINDOW
    if (argc > 1 && std::string_view(argv[1]) == velmora::bench::kFirstWindowArgument) {
        return velmora::bench::ShowFirstWindow(argc, argv);
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
#endif
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintSummary();
    benchmark::Shutdown();
    return 0;
}

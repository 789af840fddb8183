// Runs the benchmarks and closes with each measurement beside its target.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#ifdef VELMORA_BENCH_WINDOW
#include <QApplication>

#include "window_bench.h"
#endif

namespace {

// A measurement against a baseline benchmark (the limit is a ratio), or against a time in
// milliseconds when there is no baseline.
struct Target {
    const char* what;
    // Names as the reporter keys them, such as "BM_FormLoad/999"; a null baseline makes the limit
    // a time.
    const char* measured;
    const char* baseline;
    // A result equal to the limit still counts as met.
    double limit;
};

// Printed in this order; a name that no successful run reported, because it was filtered out or
// failed, prints as "not run".
constexpr Target kTargets[] = {
    {"decode every message vs ICU", "BM_DecodeAllMessages", "BM_IcuAllMessages", 2.0},
    {"load vs raw read, 999 a block", "BM_FormLoad/999", "BM_RawRead/999", 3.0},
    {"load vs raw read, 500 a block", "BM_FormLoad/500", "BM_RawRead/500", 3.0},
    {"search, no hit, vs decoding all, 999", "BM_FormSearchMiss/999", "BM_DecodeEveryMessage/999",
     2.0},
    {"search, no hit, vs decoding all, 500", "BM_FormSearchMiss/500", "BM_DecodeEveryMessage/500",
     2.0},
    {"length-changing apply vs write+fsync", "BM_FormApplyLengthChange", "BM_WriteAndFlush", 2.0},
    {"apply vs crash-safe protocol, 999 a block", "BM_ApplyLengthChange/999",
     "BM_CrashSafeProtocol/999", 1.5},
    {"apply vs crash-safe protocol, 500 a block", "BM_ApplyLengthChange/500",
     "BM_CrashSafeProtocol/500", 1.5},
    {"apply with its step recorded, 999 a block", "BM_ApplyLengthChangeRecorded/999",
     "BM_ApplyLengthChange/999", 1.2},
    {"apply with its step recorded, 500 a block", "BM_ApplyLengthChangeRecorded/500",
     "BM_ApplyLengthChange/500", 1.2},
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
    {"load to first message in the window, 999", "BM_WindowLoadToFirstMessage/999", nullptr, 2.0},
    {"load to first message in the window, 500", "BM_WindowLoadToFirstMessage/500", nullptr, 2.0},
    {"one Right key in the window, 999 a block", "BM_WindowRightKey/999", nullptr, 2.0},
    {"one Right key in the window, 500 a block", "BM_WindowRightKey/500", nullptr, 2.0},
    {"keystroke in the edit box, 999 a block", "BM_WindowEditKeystroke/999", nullptr, 1.0},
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
    // Lets the console table print first, then records each usable run's time under its plain name
    // for the summary.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Of the aggregates only the median is kept; mean, standard deviation and any others
            // are skipped.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            // A run that called SkipWithError stays out of both maps, so its target shows "not
            // run".
            if (run.error_occurred || (run.run_type != Run::RT_Iteration && !median)) {
                continue;
            }
            // "BM_FormLoad/999": the name with its argument, without the timing suffixes.
            std::string name = run.run_name.function_name;
            // Arguments from Arg() come separately and are joined back; the time type and
            // repetition parts of the run name are left out so the keys match kTargets.
            if (!run.run_name.args.empty()) {
                name += "/" + run.run_name.args;
            }
            // Dividing by the unit's multiplier gives seconds, and times 1e3 gives milliseconds:
            // 1500 in microseconds is 1500 / 1e6 * 1e3 = 1.5 ms.
            const double ms =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
            // Each report overwrites the name's time, so the summary shows whichever came last,
            // the median when it follows the repetitions.
            milliseconds_[name] = ms;
            if (!median) {
                // The first repetition seeds both ends with its own time and later ones widen
                // them, so runs of 2.1, 1.9 and 2.4 ms end as (1.9, 2.4).
                auto [spread, fresh] = spread_.try_emplace(name, ms, ms);
                spread->second = {std::min(spread->second.first, ms),
                                  std::max(spread->second.second, ms)};
            }
        }
    }

    // Meant for after all runs are reported; the header's blank columns line up with PrintLine's
    // fields.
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
        // A target with a baseline needs both times; missing either one prints "not run".
        if (measured == nullptr || (target.baseline && baseline == nullptr)) {
            std::printf("%-40s %12s\n", target.what, "not run");
            return;
        }
        if (baseline == nullptr) {
            std::printf("%-40s %9.3f ms %12s %10s %5.0f ms  %-8s %s\n", target.what, *measured, "",
                        "", target.limit, *measured <= target.limit ? "met" : "NOT MET",
                        Spread(target.measured).c_str());
            return;
        }
        // For example, 3.0 ms against a 1.2 ms baseline is 2.50x, which is met under a 3.0x limit.
        const double ratio = *measured / *baseline;
        std::printf("%-40s %9.3f ms %9.3f ms %9.2fx %7.1fx  %-8s %s | %s\n", target.what, *measured,
                    *baseline, ratio, target.limit, ratio <= target.limit ? "met" : "NOT MET",
                    Spread(target.measured).c_str(), Spread(target.baseline).c_str());
    }

    // The fastest and the slowest repetition, in milliseconds.
    std::string Spread(const char* name) const {
        // Empty when no iteration run of the name reached the reporter, which leaves that column
        // blank.
        const auto found = spread_.find(name);
        if (found == spread_.end()) {
            return "";
        }
        char text[64];
        std::snprintf(text, sizeof text, "%.3f-%.3f", found->second.first, found->second.second);
        return text;
    }

    // The transparent comparator lets find take the targets' const char* names without building a
    // std::string.
    std::map<std::string, double, std::less<>> milliseconds_;
    std::map<std::string, std::pair<double, double>, std::less<>> spread_;
};

}  // namespace

int main(int argc, char** argv) {
#ifdef VELMORA_BENCH_WINDOW
    // This argument runs ShowFirstWindow in place of the benchmarks and returns its result, before
    // any benchmark flag is parsed.
    if (argc > 1 && std::string_view(argv[1]) == velmora::bench::kFirstWindowArgument) {
        return velmora::bench::ShowFirstWindow(argc, argv);
    }
    // Keeps any platform already set; otherwise windows render offscreen and no display is needed.
    // It must come before the QApplication.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
#endif
    // QApplication has already removed the Qt options it knows; Initialize removes the benchmark
    // flags, and any argument left over ends the run with exit code 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    SummaryReporter reporter;
    // The summary must follow this call, since the maps fill as each benchmark finishes.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintSummary();
    benchmark::Shutdown();
    return 0;
}

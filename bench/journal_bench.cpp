// The fingerprints a journal records, over the largest message file and over the executable
// beside it: XXH3 as written now, against the byte-at-a-time FNV-1a of the first journal
// format (still computed to check journals of that format).
#include <benchmark/benchmark.h>

#include "core/edit/journal.h"
#include "largest_pair.h"

namespace velmora::bench {
namespace {

const store::Bytes& Executable() {
    static const store::Bytes exe = testing::ReadFile(Largest().files.exe);
    return exe;
}

const store::Bytes& FileOf(const benchmark::State& state) {
    return state.range(0) == 0 ? Largest().msg : Executable();
}

void BM_FingerprintXxh3(benchmark::State& state) {
    const store::Bytes& bytes = FileOf(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(edit::FingerprintOf(bytes));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_FingerprintXxh3)->Arg(0)->Arg(1)->ArgName("exe")->Unit(benchmark::kMicrosecond);

// Matching a first-format fingerprint of the right length computes the whole FNV-1a hash.
void BM_FingerprintFnv1a(benchmark::State& state) {
    const store::Bytes& bytes = FileOf(state);
    const edit::Fingerprint first{bytes.size(), 0, edit::HashKind::Fnv1a};
    for (auto _ : state) {
        benchmark::DoNotOptimize(first.Matches(bytes));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_FingerprintFnv1a)->Arg(0)->Arg(1)->ArgName("exe")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmora::bench

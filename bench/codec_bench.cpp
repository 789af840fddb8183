// Decoding every message of the largest file: the display text against ICU's bare
// conversion of the same bytes with the same code page.
#include <benchmark/benchmark.h>
#include <unicode/ucnv.h>

#include <memory>
#include <vector>

#include "core/codec/display_text.h"
#include "largest_pair.h"

namespace velmora::bench {
namespace {

// Bytes of all messages, so the throughput set by SetBytesProcessed is comparable between the two
// decoders.
std::int64_t TotalBytes(const std::vector<store::ByteSpan>& messages) {
    std::int64_t total = 0;
    for (const auto& m : messages) {
        total += static_cast<std::int64_t>(m.size());
    }
    return total;
}

void BM_DecodeAllMessages(benchmark::State& state) {
    const auto& messages = Largest().messages;
    for (auto _ : state) {
        for (const auto& message : messages) {
            benchmark::DoNotOptimize(codec::DecodeMsg(message));
        }
    }
    state.SetBytesProcessed(state.iterations() * TotalBytes(messages));
}
BENCHMARK(BM_DecodeAllMessages)->Unit(benchmark::kMillisecond);

// Deleter for the unique_ptr, so the converter is closed on every return, the skipped one
// included.
struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};

void BM_IcuAllMessages(benchmark::State& state) {
    const auto& messages = Largest().messages;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, ConverterCloser> converter(ucnv_open("windows-949-2000", &status));
    // When ICU lacks this code page the run is skipped, and the summary lists its target as not
    // run.
    if (U_FAILURE(status)) {
        state.SkipWithError("ICU has no windows-949-2000");
        return;
    }
    // One reusable buffer of twice the message length plus one, allocated outside the timed loop.
    std::vector<UChar> out(2 * kMessageLength + 1);
    for (auto _ : state) {
        for (const auto& message : messages) {
            // Reset for each message because ICU calls return at once when the status already
            // holds a failure.
            status = U_ZERO_ERROR;
            benchmark::DoNotOptimize(
                ucnv_toUChars(converter.get(), out.data(), static_cast<std::int32_t>(out.size()),
                              reinterpret_cast<const char*>(message.data()),
                              static_cast<std::int32_t>(message.size()), &status));
        }
    }
    state.SetBytesProcessed(state.iterations() * TotalBytes(messages));
}
BENCHMARK(BM_IcuAllMessages)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora::bench

// Arbitrary executable tables and message files along the road a load and the viewer take:
// the table check, every block header, every message located as the form locates it (its
// list holding the header's count), and the text each one shows.
#include <cstddef>
#include <cstdint>

#include "core/codec/display_text.h"
#include "core/codec/view_text.h"
#include "core/store/block_table.h"
#include "core/store/layout.h"
#include "game_input.h"

namespace {

using namespace velmora;

void ShowRun(const fuzz::GameInput& input, bool korean, const store::MessageIndex& index,
             const store::MessageRun& run) {
    const store::MessageSpan span =
        store::LocateMessages(input.file, input.table, korean, index.anomalies, run);
    const auto size = static_cast<std::int64_t>(input.file.size());
    fuzz::Require(0 <= span.start && span.start <= span.end && span.end <= size);
    const store::ByteSpan bytes = input.file.subspan(
        static_cast<std::size_t>(span.start), static_cast<std::size_t>(span.end - span.start));
    codec::ViewText(bytes);
    // The edit box and the search read the display text.
    codec::DecodeMsg(bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto input = fuzz::SplitGameInput({data, size});
    if (!input) {
        return 0;
    }
    const store::TableCheck check = store::CheckBlockTable(input->table);
    if (check.verdict != store::TableVerdict::PkEdition &&
        check.verdict != store::TableVerdict::KoreanEdition) {
        return 0;  // the form stops here with a message
    }
    const bool korean = check.verdict == store::TableVerdict::KoreanEdition;
    const store::MessageIndex index = store::IndexMessageFile(input->file, input->table, korean);
    store::FormatOffsetAnomalies(index.anomalies);
    if (!index.complete()) {
        return 0;
    }
    store::LastBlockSize(input->file, input->table, korean);
    const int blocks = korean ? store::kKoreanBlockCount : store::kBlockCount;
    for (int b = 0; b < blocks; ++b) {
        const int count =
            static_cast<int>(index.blocks[static_cast<std::size_t>(b)].entries.size());
        for (int m = 0; m < count; ++m) {
            ShowRun(*input, korean, index, {b, m, m, count});
        }
        if (count > 0) {
            ShowRun(*input, korean, index, {b, 0, count - 1, count});  // a whole block, as copied
        }
    }
    return 0;
}

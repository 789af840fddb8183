// A translation catalogue's text as the import scans it before and beside libgettextpo: the
// UTF-8 check, the charset its header names, and where each entry and each character of its
// msgstr lie. Every place found must lie inside the text, and in order.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/po/po_source.h"

namespace {

constexpr std::size_t kCharactersTried = 64;

void Check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace velmora::po;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Check(ByteOrderMarkLength(text) <= size);
    if (const auto invalid = FirstInvalidUtf8(text)) {
        Check(invalid->line >= 1 && invalid->column >= 1);
    }
    (void)NamedCharset(text);
    std::size_t lastOffset = 0;
    for (const EntryPlace& place : EntryPlaces(text)) {
        Check(place.msgstrOffset < size && place.msgstrOffset >= lastOffset);
        Check(place.msgidLine >= 1 && place.msgidLine <= place.msgstrLine);
        lastOffset = place.msgstrOffset;
        for (std::size_t i = 0; i < kCharactersTried; ++i) {
            const auto at = MsgstrCharacterAt(text, place, i);
            if (!at) {
                break;
            }
            Check(at->line >= place.msgstrLine && at->column >= 1);
        }
    }
    return 0;
}

// The text files a person edits for the executable's two lists (cities; main characters).
// Whatever the file holds, reading it gives a fault or a full list; a full list that fits an
// executable's area packs into exactly that area's region, and that region extracts to a
// text that reads back as the same list. The extraction itself takes arbitrary regions.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/export/exe_lists.h"
#include "core/store/block_table.h"
#include "game_input.h"

namespace {

using namespace velmora;
using fuzz::Require;

// The three executables the lists are known in.
constexpr auto kStartOffsets = velmora::store::kKnownStartOffsets;

bool Same(const lists::City& a, const lists::City& b) {
    return a.name == b.name && a.x == b.x && a.y == b.y;
}
bool Same(const lists::Character& a, const lists::Character& b) {
    return a.name == b.name && a.title == b.title && a.face == b.face;
}

template <typename Entry>
bool SameEntries(const std::vector<Entry>& a, const std::vector<Entry>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!Same(a[i], b[i])) {
            return false;
        }
    }
    return true;
}

template <typename Entry, typename Read, typename Pack, typename Extract>
void CheckRoundTrip(store::ByteSpan file, std::size_t count, const lists::ListPlace& place,
                    Read read, Pack pack, Extract extract) {
    const lists::ListFile<Entry> list = read(file);
    if (!list) {
        return;
    }
    Require(list->size() == count);
    const auto region = pack(*list, place);
    if (!region) {
        return;  // the texts do not fit this executable's area
    }
    Require(region->size() == place.RegionLength());
    const lists::Extracted text = extract(*region, place);
    Require(text.ok());
    const lists::ListFile<Entry> again = read(*text);
    Require(again.ok() && SameEntries(*again, *list));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const store::ByteSpan bytes(data, size);
    for (const std::int32_t startOffset : kStartOffsets) {
        const auto places = lists::ListsForStartOffset(startOffset);
        Require(places.has_value());
        CheckRoundTrip<lists::City>(bytes, lists::kCityCount, places->cities, lists::ReadCityFile,
                                    lists::PackCities, lists::ExtractCities);
        lists::ExtractCities(bytes, places->cities);
        if (places->characters) {
            CheckRoundTrip<lists::Character>(bytes, lists::kCharacterCount, *places->characters,
                                             lists::ReadCharacterFile, lists::PackCharacters,
                                             lists::ExtractCharacters);
            lists::ExtractCharacters(bytes, *places->characters);
        }
    }
    return 0;
}

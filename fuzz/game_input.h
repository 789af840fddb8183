// The shape of a load fuzzer's input: the executable's 48-byte block table, then the whole
// message file. The seed generator writes its seeds in the same shape.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <optional>

#include "core/store/block_table.h"
#include "core/store/file_io.h"
#include "core/store/words.h"

namespace velmora::fuzz {

struct GameInput {
    store::ByteSpan tableBytes;
    store::BlockTable table{};
    store::ByteSpan file;
};

inline std::optional<GameInput> SplitGameInput(store::ByteSpan data) {
    if (data.size() < store::kTableBytes) {
        return std::nullopt;
    }
    const store::ByteSpan tableBytes = data.first(store::kTableBytes);
    return GameInput{tableBytes, store::ParseBlockTable(tableBytes),
                     data.subspan(store::kTableBytes)};
}

inline store::Bytes JoinGameInput(const store::BlockTable& table, store::ByteSpan file) {
    store::Bytes out(store::kTableBytes);
    for (std::size_t k = 0; k < table.size(); ++k) {
        store::PutInt32(out, 4 * k, table[k]);
    }
    out.insert(out.end(), file.begin(), file.end());
    return out;
}

// A broken promise of the code under test; libFuzzer saves the input that did it.
inline void Require(bool holds) {
    if (!holds) {
        std::abort();
    }
}

}  // namespace velmora::fuzz

/*
 * Repeats the platform's single positioned read until `count` bytes arrive, the file ends, or a
 * read fails.
 */
#include "core/store/read_only_file.h"

namespace velmora::store {

std::optional<std::size_t> ReadOnlyFile::ReadAt(std::uint64_t pos, std::uint8_t* out,
                                                std::size_t count) const {
    if (!IsOpen()) {
        return std::nullopt;
    }
    std::size_t done = 0;
    while (done < count) {
        const auto read = ReadOnce(pos + done, out + done, count - done);
        if (!read) {
            return std::nullopt;
        }
        // A zero read means the end of the file, so the result may be less than count. A failure
        // returns nullopt even after some bytes were read.
        if (*read == 0) {
            break;
        }
        done += *read;
    }
    return done;
}

}  // namespace velmora::store

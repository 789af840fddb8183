// A file opened for positioned reads: the one piece of the reading side that differs between
// POSIX and Windows (read_only_file_posix.cpp, read_only_file_win32.cpp; what both share is in
// read_only_file.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace velmora::store {

class ReadOnlyFile {
  public:
    // Others may go on reading, writing, renaming and removing the file while it is open.
    // Opening never waits: a pipe nobody writes to opens at once (and is then no ordinary file).
    explicit ReadOnlyFile(const std::filesystem::path& path);
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    bool IsOpen() const;
    // An ordinary file on a disk: not a folder, a device or a pipe.
    bool IsOrdinary() const;
    std::optional<std::uint64_t> Size() const;
    // Reads from `pos` until `count` bytes or the end of the file: the number read, or
    // nullopt when a read fails.
    std::optional<std::size_t> ReadAt(std::uint64_t pos, std::uint8_t* out,
                                      std::size_t count) const;

  private:
    // One read of the system at `pos`: the number read (0 at the end), or nullopt when it
    // fails. Each system's file holds it; ReadAt repeats it.
    std::optional<std::size_t> ReadOnce(std::uint64_t pos, std::uint8_t* out,
                                        std::size_t count) const;

    std::intptr_t handle_;  // a descriptor on POSIX, a HANDLE on Windows
};

}  // namespace velmora::store

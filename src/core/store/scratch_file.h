// A short-lived file that C's fopen can open by a plain ASCII path, for a library that reads
// and writes files only by such paths (libgettextpo). The editor's own files are read and
// written through file_io.h and file_system.h; their contents go through a scratch file only
// on their way to or from that library, so that the library never sees a path with Korean
// letters in it, whatever the system's code page.
#pragma once

#include <optional>
#include <string>

#include "core/store/file_io.h"
#include "core/store/words.h"

namespace velmora::store {

class ScratchFile {
  public:
    // An empty scratch file; nullopt when none can be made.
    static std::optional<ScratchFile> Create();
    ScratchFile(ScratchFile&& other) noexcept;
    ScratchFile& operator=(ScratchFile&&) = delete;
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    ~ScratchFile();

    // The path to hand to the library: ASCII only.
    const std::string& Path() const { return path_; }
    // Replaces what the file holds; false when it cannot.
    bool Write(ByteSpan bytes);
    // What the file holds now; nullopt when it cannot be read.
    std::optional<Bytes> Read() const;

  private:
    ScratchFile(int handle, std::string path) : handle_(handle), path_(std::move(path)) {}
    int handle_ = -1;   // an open descriptor of the file, or -1
    std::string path_;  // empty once moved from
};

}  // namespace velmora::store

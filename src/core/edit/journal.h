// The note a commit leaves beside the message file while the two game files may disagree:
// enough to decide at the next load which block table belongs with the message file found.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "core/store/block_table.h"
#include "core/store/file_io.h"
#include "core/store/words.h"

namespace velmora::edit {

// Length and 64-bit FNV-1a hash of a file's bytes.
struct Fingerprint {
    std::uint64_t length = 0;
    std::uint64_t hash = 0;
    friend bool operator==(const Fingerprint&, const Fingerprint&) = default;
};
Fingerprint FingerprintOf(store::ByteSpan bytes);

struct Journal {
    std::filesystem::path exe;
    std::int32_t startOffset = 0;
    store::BlockTable oldTable{};
    store::BlockTable newTable{};
    Fingerprint oldMessageFile;
    Fingerprint newMessageFile;
    friend bool operator==(const Journal&, const Journal&) = default;
};

// A versioned binary record closed by a checksum, so that a journal cut short by a crash
// while it was written is recognised as incomplete.
store::Bytes EncodeJournal(const Journal& journal);
std::optional<Journal> DecodeJournal(store::ByteSpan bytes);

// Beside the message file: its path with ".journal" and ".tmp" appended.
std::filesystem::path JournalPath(const std::filesystem::path& msg);
std::filesystem::path TempPath(const std::filesystem::path& msg);

}  // namespace velmora::edit

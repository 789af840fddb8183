// The note a write leaves beside the message file while the two game files may disagree:
// enough to decide at the next load which bytes belong in the executable with the message
// file found, and to check that the files found are the ones written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "core/store/block_table.h"
#include "core/store/file_io.h"
#include "core/store/words.h"

namespace velmora::edit {

// How a fingerprint's hash was made: journals of the first format used a 64-bit FNV-1a hash.
enum class HashKind : std::uint8_t { Xxh3, Fnv1a };

// Length and 64-bit hash of a file's bytes.
struct Fingerprint {
    std::uint64_t length = 0;
    std::uint64_t hash = 0;
    HashKind kind = HashKind::Xxh3;
    bool Matches(store::ByteSpan bytes) const;
    friend bool operator==(const Fingerprint&, const Fingerprint&) = default;
};
Fingerprint FingerprintOf(store::ByteSpan bytes);

// A stretch of the executable that the write changes, with its bytes before and after.
struct ExeRegion {
    std::uint64_t offset = 0;
    store::Bytes oldBytes;
    store::Bytes newBytes;
    friend bool operator==(const ExeRegion&, const ExeRegion&) = default;
};

// Bytes that replace those of a file at an offset.
struct Replacement {
    std::uint64_t offset = 0;
    store::ByteSpan bytes;
};

// The fingerprint of `file` with the replacements made, without copying it: the same as
// FingerprintOf the changed copy. The replacements must lie inside the file, in order, and not
// overlap (nullopt otherwise).
std::optional<Fingerprint> FingerprintReplacing(store::ByteSpan file,
                                                const std::vector<Replacement>& replacements);

// The fingerprint of an executable's bytes outside the regions (which must not overlap and
// must lie inside the file): what neither state of the write changes.
Fingerprint FingerprintOutside(store::ByteSpan exe, const std::vector<ExeRegion>& regions);

// Each byte of the regions in `exe` is the old or the new one: a write of them may have been
// cut off halfway, anything else means the file is another one.
bool RegionsHoldOldOrNew(store::ByteSpan exe, const std::vector<ExeRegion>& regions);

// A rewrite replaces the message file as well; an executable list apply does not.
struct MessageFileChange {
    std::filesystem::path name;  // the message file, in the journal's folder
    Fingerprint oldFile;
    Fingerprint newFile;
    friend bool operator==(const MessageFileChange&, const MessageFileChange&) = default;
};

inline constexpr std::uint32_t kFirstJournalFormat = 1;  // absolute path, FNV-1a, one table
inline constexpr std::uint32_t kJournalFormat = 2;

struct Journal {
    std::uint32_t format = kJournalFormat;
    // The executable by its path relative to the journal's folder; a journal of the first
    // format holds the absolute path it was written with.
    std::filesystem::path exe;
    Fingerprint exeOutsideRegions;  // not in the first format
    std::vector<ExeRegion> regions;
    std::optional<MessageFileChange> messageFile;
    friend bool operator==(const Journal&, const Journal&) = default;
};

// The journal of a rewrite: the block table at the start offset is the one region.
Journal RewriteJournal(const std::filesystem::path& exeFromFolder, store::ByteSpan oldExe,
                       std::int32_t startOffset, const store::BlockTable& oldTable,
                       const store::BlockTable& newTable, const std::filesystem::path& msgName,
                       store::ByteSpan oldImage, store::ByteSpan newImage);

// A versioned binary record: a header with the format and the body's length, the body, and a
// checksum over both. Only records of the current format are written; the first format is
// still read. nullopt for anything cut short, too long, or failing its checksum.
store::Bytes EncodeJournal(const Journal& journal);
std::optional<Journal> DecodeJournal(store::ByteSpan bytes);

// Beside the message file: its path with ".journal" and ".tmp" appended. A journal is first
// written completely under ".journal.new" and then renamed to ".journal", so that a journal
// found under its own name is always complete.
std::filesystem::path JournalPath(const std::filesystem::path& msg);
std::filesystem::path JournalDraftPath(const std::filesystem::path& msg);
std::filesystem::path TempPath(const std::filesystem::path& msg);

// `file` as the journal in `folder` names it: relative to the folder where that can be said.
std::filesystem::path PathFromFolder(const std::filesystem::path& folder,
                                     const std::filesystem::path& file);
// The executable a journal in `folder` speaks of. Always inside or relative to that folder:
// a first-format journal's absolute path counts only by its file name, since the folder may
// have been moved or copied since it was written.
std::filesystem::path ExecutableOf(const Journal& journal, const std::filesystem::path& folder);

}  // namespace velmora::edit

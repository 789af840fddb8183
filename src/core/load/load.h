// The one load of a pair of game files, for the window and for velmora-cli alike: the paths,
// the executable's length, the settling of an interrupted write (under the writers' lock), the
// block table, the message file's size and its block headers. Each refusal is a kind with
// what it is about; load_text.h turns it into the same Korean words for both front ends.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/store/block_table.h"
#include "core/store/file_system.h"
#include "core/store/game_paths.h"
#include "core/store/layout.h"
#include "core/store/words.h"

namespace velmora::load {

enum class Refusal {
    None,
    ExePathBlank,
    MsgPathBlank,
    ExePathBad,  // no ordinary file there
    MsgPathBad,
    ExeTooShort,   // shorter than the start offset and the table
    Busy,          // an interrupted write waits, and its writer still holds the lock
    Unsettled,     // an interrupted write could not be settled (the notice says why)
    TableMissing,  // the executable shrank below the table since it was checked
    ExeUnreadable,
    BadStartOffset,   // no table starts at the start offset
    BadBlockOffsets,  // the table's block starts fall
    MsgTooLarge,
    MsgUnreadable,
    TableMisfit,  // the table puts a block where none begins in the message file
    Overfull,     // a block header counts more messages than a block holds
};

struct Failure {
    Refusal refusal = Refusal::None;
    std::filesystem::path exe;
    std::filesystem::path msg;
    std::int32_t startOffset = 0;
    int block = 0;                // TableMisfit, Overfull: the block (1-based)
    std::int32_t blockStart = 0;  // TableMisfit: where the table puts it
    std::uint64_t length = 0;     // ExeTooShort: the executable's; MsgTooLarge: the message file's
    std::int32_t fittingOffset = 0;  // BadStartOffset: another known start offset that fits, or 0
    std::filesystem::path lockFile;  // Busy
    std::u16string notice;           // Unsettled: what the settling found
    bool ok() const { return refusal == Refusal::None; }
};

// The paths only: blank, or not an ordinary file.
Failure CheckPaths(const std::filesystem::path& exe, const std::filesystem::path& msg);

// An executable too short for a table at the start offset (with the known start offset that
// would fit, if any).
Failure CheckExecutableLength(const std::filesystem::path& exe, const std::filesystem::path& msg,
                              std::int32_t startOffset);

// The table's verdict as a refusal (None for either edition); `fittingOffset` is filled by Load.
Failure CheckTable(const store::TableCheck& check, const std::filesystem::path& exe,
                   std::int32_t startOffset);

// A message file above the bound, before it is read.
Failure CheckMessageFileSize(const std::filesystem::path& msg);

// The table against the message file's block headers: a misplaced block start, an overfull block.
Failure CheckIndex(store::ByteSpan file, const store::BlockTable& table, bool korean,
                   const store::MessageIndex& index, const std::filesystem::path& exe,
                   const std::filesystem::path& msg, std::int32_t startOffset);

// What the settling of an interrupted write did.
struct Settled {
    std::u16string notice;  // empty when there was nothing to settle
    bool goOn = true;
    bool changedFiles = false;  // something was written: earlier readings are stale
    Failure failure;            // Busy or Unsettled when !goOn
};

// Settles a write an earlier run left unfinished, under the writers' lock; the lock is taken
// only when a journal waits, unless `dropUnwrittenStep`: then also a step recorded for a write
// that never happened is dropped from the history (history::DropUnwrittenStep).
Settled SettleInterruptedWrite(const std::filesystem::path& exe, const std::filesystem::path& msg,
                               bool dropUnwrittenStep, store::FileSystem& fs);

// How the load reads the files: straight from the disk, or through the window's reading of
// one action, which may hand out the same bytes and index again.
class Reads {
  public:
    virtual ~Reads() = default;
    virtual std::optional<store::BlockTable> Table(const std::filesystem::path& exe,
                                                   std::int32_t start) = 0;
    virtual std::shared_ptr<const store::Bytes> MessageFile(const std::filesystem::path& msg) = 0;
    virtual const store::MessageIndex& Index(const std::shared_ptr<const store::Bytes>& file,
                                             const store::BlockTable& table, bool korean) = 0;
};

class DiskReads final : public Reads {
  public:
    std::optional<store::BlockTable> Table(const std::filesystem::path& exe,
                                           std::int32_t start) override;
    std::shared_ptr<const store::Bytes> MessageFile(const std::filesystem::path& msg) override;
    const store::MessageIndex& Index(const std::shared_ptr<const store::Bytes>& file,
                                     const store::BlockTable& table, bool korean) override;

  private:
    store::MessageIndex index_;
};

// What the load found, as far as it got: a refusal still carries what was read before it, so
// that the window can show the edition's notice or an anomaly before the refusal.
struct Loaded {
    Failure failure;
    Settled settled;
    std::optional<store::BlockTable> table;
    store::TableCheck check;
    bool korean = false;
    std::shared_ptr<const store::Bytes> image;
    const store::MessageIndex* index = nullptr;  // owned by the Reads
    bool ok() const { return failure.ok(); }
    // Size of each block the edition has (9 or 12), the last one up to the file's end.
    std::vector<std::int64_t> BlockSizes() const;
};

// dropUnwrittenStep: see SettleInterruptedWrite.
Loaded Load(const store::GamePaths& paths, bool dropUnwrittenStep, store::FileSystem& fs,
            Reads& reads);

}  // namespace velmora::load

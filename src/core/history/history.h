// The change history: before every write to the game files a step is recorded in one folder
// beside the message file ("MESSAGE.DX.history"), holding what puts both files back exactly.
// Undo works on byte images in memory; the caller writes the result through the same
// journaled commit as every length change.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/edit/journal.h"  // Fingerprint
#include "core/store/block_table.h"
#include "core/store/file_io.h"
#include "core/store/file_system.h"
#include "core/store/words.h"

namespace velmora::history {

// Steps kept when nothing else is said; VELMORA_HISTORY_STEPS (1 to 1000) changes it.
inline constexpr int kDefaultKeptSteps = 50;
int KeptSteps();

// Which file a region lies in.
enum class GameFile : std::uint8_t { Executable, Message };

// Bytes a write overwrites in place, with what they were.
struct Region {
    GameFile file = GameFile::Message;
    std::uint64_t offset = 0;
    store::Bytes oldBytes;
    store::Bytes newBytes;
    friend bool operator==(const Region&, const Region&) = default;
};

// A write to come, as its caller knows it before writing: the files as they are, and what
// the write will make of them.
struct Change {
    std::u16string description;  // short and in Korean: "BLOCK03/MSG005 편집"
    store::ByteSpan exe;         // both files as they are now
    store::ByteSpan msg;
    std::vector<Region> regions;  // in-place writes (the block table is a region too)
    // The message file's new image when the write replaces the file (a rename); nullopt when
    // it writes in place or leaves it.
    std::optional<store::ByteSpan> newMessageFile;
};

// The fingerprints of both files as they are, when the caller has them already.
struct Prints {
    edit::Fingerprint exe;
    edit::Fingerprint msg;
};

// A length-changing write as a step: the block table at `startOffset` of `exe` becomes
// `newTable`, and `newImage` replaces the message file. The spans must outlive the change.
Change RewriteChange(std::u16string description, store::ByteSpan exe, store::ByteSpan msg,
                     std::int32_t startOffset, const store::BlockTable& newTable,
                     store::ByteSpan newImage);

// The same with the old table as read at load instead of the executable: the executable is
// then read, and its table checked, under the writers' lock (WriteWithStep).
Change RewriteChange(std::u16string description, const store::BlockTable& oldTable,
                     store::ByteSpan msg, std::int32_t startOffset,
                     const store::BlockTable& newTable, store::ByteSpan newImage);

// One recorded step as the history lists it.
struct Step {
    std::uint64_t number = 0;  // grows with every step; the newest is the largest
    std::filesystem::path folder;
    std::int64_t time = 0;  // seconds since 1970, UTC
    std::u16string description;
    std::vector<Region> regions;
    bool replacedMessageFile = false;  // its old message file is kept in the folder
    edit::Fingerprint exeBefore, msgBefore, exeAfter, msgAfter;
};

// A step folder that cannot be read: missing among its neighbours, or damaged.
struct DamagedStep {
    std::uint64_t number = 0;
    std::filesystem::path folder;
};

struct Listing {
    std::vector<Step> steps;  // newest first
    std::vector<DamagedStep> damaged;
};

// One entry of the history as it is shown: a readable step or a damaged one.
struct ListedStep {
    std::uint64_t number = 0;
    const Step* step = nullptr;            // set for a readable step
    const DamagedStep* damaged = nullptr;  // set for a damaged one
};

// The readable and the damaged steps of `listing` as one list, newest first; the entries
// point into `listing`.
std::vector<ListedStep> NewestFirst(const Listing& listing);

// "2026-12-13 01:02:03", the step's time in local time; nullopt when it has none.
std::optional<std::string> LocalTimeText(std::int64_t time);

std::filesystem::path HistoryFolder(const std::filesystem::path& msg);

// Whether the history beside the message file holds any step (readable or not).
bool HasSteps(const std::filesystem::path& msg);

// Reads the history beside the message file; a missing history is an empty one.
Listing ListSteps(const std::filesystem::path& msg);

// Records `change` as the newest step, made durable before it returns; the files and folders of
// the step are made through `fs`. When the message file will be replaced, the present one is
// kept as a hard link (a copy where links are impossible), so this must run before the write,
// under the writers' lock (store::WriteLock). The step's folder, or nullopt when it could not
// be recorded (nothing is left half-made).
std::optional<std::filesystem::path> Record(const std::filesystem::path& msg, const Change& change,
                                            store::FileSystem& fs,
                                            const std::optional<Prints>& now = std::nullopt);

// Removes the oldest steps beyond `keep`, each in one rename so that a crash leaves it whole or
// gone. Run only once the write of the newest step happened.
void Prune(const std::filesystem::path& msg, int keep, store::FileSystem& fs);

// Forgets a recorded step whose write did not happen; true when it is gone.
bool Discard(const std::filesystem::path& stepFolder, store::FileSystem& fs);

// Both files as bytes.
struct Pair {
    store::Bytes exe;
    store::Bytes msg;
    friend bool operator==(const Pair&, const Pair&) = default;
};

// Are these the files the step left?
bool LeftByStep(const Step& step, const Pair& files);

// A step whose write never happened (the writer was stopped between recording it and writing)
// must not count: when the newest step did not leave `files` (the files on disk) but found them,
// it is removed (the files are given by their fingerprints). Run under the writers' lock, after any
// journal is settled, so that no write is under way. True when a step was removed.
bool DropUnwrittenStep(const std::filesystem::path& msg, const edit::Fingerprint& exe,
                       const edit::Fingerprint& msgFile, store::FileSystem& fs);

// The files as they were before the step, made from the files as the step left them (or
// from other files, whose untouched bytes are kept). nullopt when a region lies outside the
// files or the step's old message file cannot be read.
std::optional<Pair> Reverse(const Step& step, const Pair& files);

}  // namespace velmora::history

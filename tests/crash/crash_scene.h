// What the crash tests and the process they kill agree on: the game files, the edit, the
// copied run, and how the process is started, killed and followed by the next load.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/main_form.h"
#include "core/edit/rewrite.h"
#include "core/store/block_table.h"
#include "core/store/file_io.h"
#include "support/fixtures.h"

namespace velmora::crash {

inline constexpr std::int32_t kStartOffset = testing::kPkStartOffsetA;
// The form's edit: block 3, message 2 gets three Hangul syllables (six bytes) in front.
inline constexpr int kEditedBlock = 3;
inline constexpr int kEditedMessage = 2;
inline constexpr std::u16string_view kInsertedText = u"가나다";

// The translation file the import applies, beside the game files.
inline constexpr std::string_view kCatalogueName = "game.po";

// Both game files, whole.
struct Pair {
    store::Bytes exe;
    store::Bytes msg;
    friend bool operator==(const Pair&, const Pair&) = default;
};

// A small PK pair, so that each run of the killed process is quick.
testing::GamePair WriteOldPair(const std::filesystem::path& folder);
Pair ReadPair(const std::filesystem::path& folder);
void WritePair(const std::filesystem::path& folder, const Pair& pair);
store::BlockTable TableOf(store::ByteSpan exe);

// Block 3, message 2 lengthened outside the window, recorded first as a step of the history
// as every writer records it: the pair in `folder` becomes the one an undo starts from.
void RecordedEdit(const std::filesystem::path& folder);
// The history's files below `folder`, by their paths relative to it.
std::vector<std::pair<std::string, store::Bytes>> HistoryFiles(const std::filesystem::path& folder);

// Korean block 2, messages 1 to 3, copied over block 3 from message 2 on.
edit::RewriteResult CopyRun(store::ByteSpan target, const store::BlockTable& table,
                            store::ByteSpan koreanSource);

// The main window (started with Form_Load) loading the pair in `folder`: the next load
// after a crash. True when it got as far as listing the blocks.
bool LoadThroughForm(app::MainForm& form, const std::filesystem::path& folder);

// ---- the killed process ----

using Args = std::vector<std::string>;
enum class Ending { Finished, Killed, Failed };

// Every call that can change a file or a folder; a kill before each of them is a kill right
// after the one before.
extern const std::vector<std::string> kChangingCalls;

// The child under strace, killed as it enters its n-th call of one kind.
Args UnderStrace(const std::string& call, int n, const Args& child);
// Runs the process to its end; `traced` when it runs under strace.
Ending RunProcess(Args args, bool traced);
bool TracerWorks();

// Every file below a folder, by its path relative to it.
std::vector<std::pair<std::string, store::Bytes>> FilesIn(const std::filesystem::path& folder);
// Makes `to` hold exactly what `from` holds.
void MirrorFolder(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace velmora::crash

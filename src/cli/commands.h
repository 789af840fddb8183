// The commands of velmora-cli. Each prints what it did and returns the exit status:
// 0 success, 1 problems found or a refusal (nothing written), 2 a file that cannot be read or
// written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "core/po/import_check.h"
#include "core/store/game_paths.h"

namespace velmora::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitProblems = 1;
inline constexpr int kExitUnreadable = 2;

using store::GamePaths;

struct Output {
    std::ostream& out;
    std::ostream& err;
};

int RunInfo(const GamePaths& paths, Output io);

struct ExportRequest {
    std::filesystem::path po;
    std::vector<int> blocks;  // 1-based; empty for every block the edition has
    bool fill = false;
    bool force = false;           // write over a catalogue that holds translations
    std::string language = "ko";  // the translations' language, for the header
};
int RunExport(const GamePaths& paths, const ExportRequest& request, Output io);

struct ImportRequest {
    std::filesystem::path po;
    bool dryRun = false;
    po::ImportOptions options;
    // Whether --start-offset was given; otherwise the catalogue's header says it.
    bool startOffsetGiven = false;
};
int RunImport(const GamePaths& paths, const ImportRequest& request, Output io);

// The change history beside the message file, newest first; damaged steps are marked.
int RunHistory(const GamePaths& paths, Output io);

struct UndoRequest {
    std::size_t steps = 1;  // the newest steps to undo
    bool force = false;     // undo even when the files are not the ones the newest step left
};
int RunUndo(const GamePaths& paths, const UndoRequest& request, Output io);

}  // namespace velmora::cli

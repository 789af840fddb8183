// Opening the executable and the message file through the one load the window uses, with its
// refusals, for the commands of velmora-cli.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "core/load/load.h"
#include "core/po/catalogue.h"
#include "core/result/result.h"
#include "core/store/block_table.h"
#include "core/store/file_io.h"
#include "core/store/game_paths.h"
#include "core/store/layout.h"

namespace velmora::cli {

struct GameFiles {
    store::GamePaths paths;
    store::BlockTable table{};
    store::TableCheck check;
    store::Bytes image;
    store::MessageIndex index;
    bool korean = false;
    std::vector<std::int64_t> blockSizes;  // each block the edition has (9 or 12)
    // What the load did to settle a write an earlier run left unfinished (UTF-8 lines for a
    // terminal); empty when there was none.
    std::string settledNotes;

    po::GameText Text() const { return po::GameText{image, &table, &index, korean}; }
};

// Why a command does not go on, in lines for a terminal (UTF-8): what the load refused, in the
// window's words with the file and the likely cause, or what a command refuses itself.
struct Refusal {
    std::string text;
};

// The window's words for a terminal: UTF-8, "\r\n" as "\n".
std::string TerminalText(const std::u16string& text);

// Both paths name ordinary files, or the window's refusal of blank or wrong paths with the file
// and the cause.
Result<void, Refusal> CheckPaths(const std::filesystem::path& exe,
                                 const std::filesystem::path& msg);

// The window's load: checks the paths and the executable's length, settles a write an earlier
// run left unfinished (saying what it did in the files' settledNotes), reads the table and
// every block header.
Result<GameFiles, Refusal> OpenGameFiles(const store::GamePaths& paths);

}  // namespace velmora::cli

// Opening the executable and the message file through the one load the window uses, with its
// refusals, for the commands of velmora-cli.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>

#include "core/load/load.h"
#include "core/po/catalogue.h"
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

    po::GameText Text() const { return po::GameText{image, &table, &index, korean}; }
    std::vector<std::int64_t> BlockSizes() const { return blockSizes; }
};

// What the load refused, in the window's words with the file and the likely cause (UTF-8,
// lines for a terminal).
struct Refusal {
    std::string text;
};

// The window's words for a terminal: UTF-8, "\r\n" as "\n".
std::string TerminalText(const std::u16string& text);

// The window's refusal of blank or wrong paths with the file and the cause, or empty when both
// name ordinary files.
std::string PathRefusal(const std::filesystem::path& exe, const std::filesystem::path& msg);

// The window's load: checks the paths and the executable's length, settles a write an earlier
// run left unfinished (telling `notes` what it did), reads the table and every block header.
std::variant<GameFiles, Refusal> OpenGameFiles(const store::GamePaths& paths, std::string& notes);

}  // namespace velmora::cli

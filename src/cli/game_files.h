// Opening the executable and the message file as the window's load does, with the window's
// refusals, for the commands of velmora-cli.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>

#include "core/po/catalogue.h"
#include "core/store/block_table.h"
#include "core/store/file_io.h"
#include "core/store/layout.h"

namespace velmora::cli {

struct GameFiles {
    std::filesystem::path exe;
    std::filesystem::path msg;
    std::int32_t startOffset = 0;
    store::BlockTable table{};
    store::TableCheck check;
    store::Bytes image;
    store::MessageIndex index;
    bool korean = false;

    po::GameText Text() const { return po::GameText{image, &table, &index, korean}; }
    // Size of each block the edition has (9 or 12), the last one up to the file's end.
    std::vector<std::int64_t> BlockSizes() const;
};

// What the load refused, in the window's words (UTF-8).
struct Refusal {
    std::string text;
};

// The window's refusal of blank or wrong paths, or empty when both name ordinary files.
std::string PathRefusal(const std::filesystem::path& exe, const std::filesystem::path& msg);

// Checks the paths and the executable's length, settles a write an earlier run left
// unfinished (telling `notes` what it did), reads the table and every block header.
std::variant<GameFiles, Refusal> OpenGameFiles(const std::filesystem::path& exe,
                                               const std::filesystem::path& msg,
                                               std::int32_t startOffset, std::string& notes);

}  // namespace velmora::cli

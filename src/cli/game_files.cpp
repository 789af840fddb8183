/*
 * Adapts the shared load for the command line. It runs the load on the real file system and copies
 * what the load produced into a GameFiles. It turns refusals and settle notices into UTF-8 text
 * for a terminal, with the load's refusal first and, when there is one, its likely cause on the
 * next line.
 */
#include "cli/game_files.h"

#include "core/codec/unicode_text.h"
#include "core/load/load_text.h"
#include "core/store/file_system.h"

namespace velmora::cli {

namespace {

std::string RefusalLines(const load::Failure& failure) {
    std::u16string text = load::RefusalText(failure);
    if (const std::u16string cause = load::CauseText(failure); !cause.empty()) {
        text += u"\r\n" + cause;
    }
    return TerminalText(text);
}

}  // namespace

std::string TerminalText(const std::u16string& text) {
    std::string utf8 = codec::Utf8Of(text);
    // Each "\r\n" loses its "\r" and the search resumes at the kept "\n", so "a\r\nb\r\n" becomes
    // "a\nb\n" with no pair skipped.
    for (std::size_t at = utf8.find("\r\n"); at != std::string::npos; at = utf8.find("\r\n", at)) {
        utf8.erase(at, 1);
    }
    return utf8;
}

Result<void, Refusal> CheckPaths(const std::filesystem::path& exe,
                                 const std::filesystem::path& msg) {
    const load::Failure failure = load::CheckPaths(exe, msg);
    if (!failure.ok()) {
        return Unexpected(Refusal{RefusalLines(failure)});
    }
    return {};
}

Result<GameFiles, Refusal> OpenGameFiles(const store::GamePaths& paths) {
    store::RealFileSystem files;
    load::DiskReads reads;
    const load::Loaded loaded = load::Load(paths, true, files, reads);
    if (!loaded.ok()) {
        return Unexpected(Refusal{RefusalLines(loaded.failure)});
    }
    GameFiles game;
    game.paths = paths;
    game.table = *loaded.table;
    game.check = loaded.check;
    game.image = *loaded.image;
    game.index = *loaded.index;
    game.korean = loaded.korean;
    game.blockSizes = loaded.BlockSizes();
    game.settledNotes = TerminalText(loaded.settled.notice);
    return game;
}

}  // namespace velmora::cli

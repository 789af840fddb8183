#include "cli/game_files.h"

#include "core/codec/unicode_text.h"
#include "core/edit/recovery_text.h"
#include "core/store/file_system.h"

namespace velmora::cli {

namespace {

bool IsBlank(const std::filesystem::path& path) {
    return path.string().find_first_not_of(' ') == std::string::npos;
}

// The window's words, with line breaks for a terminal.
std::string TerminalText(const std::u16string& text) {
    std::string utf8 = codec::Utf8Of(text);
    for (std::size_t at = utf8.find("\r\n"); at != std::string::npos; at = utf8.find("\r\n", at)) {
        utf8.erase(at, 1);
    }
    return utf8;
}

}  // namespace

std::string PathRefusal(const std::filesystem::path& exe, const std::filesystem::path& msg) {
    if (IsBlank(exe)) {
        return "실행파일 경로를 입력하세요.";
    }
    if (IsBlank(msg)) {
        return "메세지파일 경로를 입력하세요.";
    }
    if (!store::IsOrdinaryFile(exe)) {
        return "실행파일 경로가 잘못되었습니다.";
    }
    if (!store::IsOrdinaryFile(msg)) {
        return "메세지파일 경로가 잘못되었습니다.";
    }
    return {};
}

std::vector<std::int64_t> GameFiles::BlockSizes() const {
    std::vector<std::int64_t> sizes(check.sizes.begin(), check.sizes.begin() + check.sizedBlocks);
    sizes.back() = store::LastBlockSize(image, table, korean);
    return sizes;
}

std::variant<GameFiles, Refusal> OpenGameFiles(const std::filesystem::path& exe,
                                               const std::filesystem::path& msg,
                                               std::int32_t startOffset, std::string& notes) {
    if (std::string refusal = PathRefusal(exe, msg); !refusal.empty()) {
        return Refusal{refusal};
    }
    const auto length = store::FileLength(exe);
    if (!length || *length < static_cast<std::uint64_t>(startOffset) + store::kTableBytes) {
        return Refusal{"올바른 도르벤4PK의 실행파일이 아닙니다."};
    }
    store::RealFileSystem files;
    const edit::RecoveryNotice notice =
        edit::DescribeRecovery(edit::RecoverFromJournal(msg, files), msg);
    notes = TerminalText(notice.text);
    if (!notice.goOn) {
        return Refusal{notes};
    }
    GameFiles game;
    game.exe = exe;
    game.msg = msg;
    game.startOffset = startOffset;
    const auto table = store::ReadBlockTableAt(exe, startOffset);
    if (!table) {
        return Refusal{"실행파일을 읽을 수 없습니다.\n" + exe.string()};
    }
    game.table = *table;
    game.check = store::CheckBlockTable(game.table);
    switch (game.check.verdict) {
        case store::TableVerdict::BadStartOffset:
            return Refusal{"시작 오프셋 주소가 잘못되었습니다."};
        case store::TableVerdict::BadBlockOffsets:
            return Refusal{"메세지 블록에 대한 오프셋 데이터에 문제가 있습니다."};
        case store::TableVerdict::KoreanEdition:
        case store::TableVerdict::PkEdition:
            break;
    }
    game.korean = game.check.verdict == store::TableVerdict::KoreanEdition;
    auto image = store::ReadWholeFile(msg);
    if (!image) {
        return Refusal{"메세지파일을 읽을 수 없습니다.\n" + msg.string()};
    }
    game.image = std::move(*image);
    game.index = store::IndexMessageFile(game.image, game.table, game.korean);
    if (!game.index.complete()) {
        return Refusal{"메세지 블록" + std::to_string(game.index.overfullBlock) +
                       "의 메세지 갯수가 허용량을 초과했습니다."};
    }
    return game;
}

}  // namespace velmora::cli

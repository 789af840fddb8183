#include "cli/game_files.h"

#include "core/edit/commit.h"
#include "core/edit/file_system.h"
#include "core/edit/journal.h"

namespace velmora::cli {

namespace {

bool IsBlank(const std::filesystem::path& path) {
    return path.string().find_first_not_of(' ') == std::string::npos;
}

// The window's words for a journal found at load; empty when there was none.
std::string RecoveryNote(edit::RecoveryOutcome outcome, const std::filesystem::path& msg,
                         bool& refused) {
    refused = false;
    switch (outcome) {
        case edit::RecoveryOutcome::NothingToDo:
            return {};
        case edit::RecoveryOutcome::RestoredOld:
            return "지난번 저장이 끝나지 못하고 중단되어, 두 파일을 저장하기 전 상태로 "
                   "맞추었습니다.";
        case edit::RecoveryOutcome::CompletedNew:
            return "지난번 저장이 중단되었으나 메세지파일은 저장되어 있어, 실행파일을 그에 "
                   "맞추었습니다.";
        case edit::RecoveryOutcome::Failed:
            refused = true;
            return "지난번에 중단된 저장을 마무리하지 못했습니다. 두 파일에 쓸 수 있는지 "
                   "확인하세요.\n" +
                   edit::JournalPath(msg).string();
        case edit::RecoveryOutcome::Unrecognised:
            break;
    }
    refused = true;
    return "지난번 저장이 중단된 기록이 있으나, 메세지파일이 저장 전과도 저장 후와도 "
           "다릅니다.\n두 파일을 확인한 뒤 기록 파일을 지우세요.\n" +
           edit::JournalPath(msg).string();
}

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

}  // namespace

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
    edit::RealFileSystem files;
    bool refused = false;
    notes = RecoveryNote(edit::RecoverFromJournal(msg, files), msg, refused);
    if (refused) {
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

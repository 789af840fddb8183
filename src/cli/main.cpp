// velmora-cli: the message file's texts from the command line, without a window.
#include <CLI/CLI.hpp>

#include <charconv>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "cli/commands.h"
#include "cli/console.h"
#include "cli/usage_text.h"
#include "core/store/block_table.h"
#include "core/store/path_text.h"
#include "velmora_version.h"

namespace {

using velmora::cli::GamePaths;

constexpr std::int32_t kDefaultStartOffset = velmora::store::kPkStartOffset;

// A path argument, read as UTF-8 (on Windows too, where std::filesystem's own conversion of
// a narrow text would not).
CLI::Option* AddPathOption(CLI::App& command, const std::string& name, std::filesystem::path& path,
                           const std::string& description) {
    return command
        .add_option_function<std::string>(
            name, [&path](const std::string& text) { path = velmora::store::PathFromUtf8(text); },
            description)
        ->type_name("경로");
}

void AddPathArguments(CLI::App& command, GamePaths& paths) {
    AddPathOption(command, "EXE", paths.exe, "게임 실행파일")->required();
    AddPathOption(command, "MSG", paths.msg, "메세지 파일")->required();
}

std::vector<std::string> KnownStartOffsets() {
    std::vector<std::string> offsets;
    for (const std::int32_t offset : velmora::store::kKnownStartOffsets) {
        offsets.push_back(std::to_string(offset));
    }
    return offsets;
}

void AddGameArguments(CLI::App& command, GamePaths& paths) {
    AddPathArguments(command, paths);
    command.add_option("--start-offset", paths.startOffset, "블록 오프셋 표의 위치")
        ->check(velmora::cli::OneOf(KnownStartOffsets()))
        ->capture_default_str();
}

std::vector<std::string> CommandNames(const CLI::App& app) {
    std::vector<std::string> names;
    for (const CLI::App* command : app.get_subcommands({})) {
        names.push_back(command->get_name());
    }
    return names;
}

std::optional<int> Number(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// A count of one or more, refused in Korean.
CLI::Validator AtLeastOne() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            const auto value = Number(text);
            return value && *value >= 1 ? std::string()
                                        : "1 이상의 정수를 적으세요 (받은 값: " + text + ")";
        },
        "N>=1");
}

// "1,3-5" as the blocks 1, 3, 4, 5; nullopt for anything else.
std::optional<std::vector<int>> ParseBlocks(const std::string& text) {
    std::vector<int> blocks;
    std::size_t from = 0;
    while (from <= text.size()) {
        const std::size_t comma = std::min(text.find(',', from), text.size());
        const std::string item = text.substr(from, comma - from);
        const std::size_t dash = item.find('-');
        const auto first = Number(item.substr(0, dash));
        const auto last = dash == std::string::npos ? first : Number(item.substr(dash + 1));
        if (!first || !last || *first < 1 || *last > 12 || *first > *last) {
            return std::nullopt;
        }
        for (int b = *first; b <= *last; ++b) {
            blocks.push_back(b);
        }
        from = comma + 1;
    }
    return blocks;
}

}  // namespace

int main(int argc, char** argv) {
    velmora::cli::PrepareConsole();
    CLI::App app{"VELMORA 메세지 파일 도구: 정보, 번역 파일(PO) 내보내기와 적용", "velmora-cli"};
    velmora::cli::UseKoreanUsageText(app);
    app.set_version_flag("--version", "velmora-cli " + std::string(velmora::kVersion),
                         "버전을 보여 줍니다");
    app.require_subcommand(1);

    GamePaths infoPaths{{}, {}, kDefaultStartOffset};
    CLI::App* info = app.add_subcommand("info", "판, 시작 오프셋, 블록마다 메세지 수와 크기");
    AddGameArguments(*info, infoPaths);

    GamePaths exportPaths{{}, {}, kDefaultStartOffset};
    velmora::cli::ExportRequest exportRequest;
    std::string blocks;
    CLI::App* exporting = app.add_subcommand("export", "메세지를 번역 파일(PO)로 내보냅니다");
    AddGameArguments(*exporting, exportPaths);
    AddPathOption(*exporting, "-o,--output", exportRequest.po, "만들 번역 파일(OUT.po)")
        ->required();
    exporting->add_option("--blocks", blocks, "내보낼 블록 (예: 1,3-5)")->type_name("목록");
    exporting->add_flag("--fill", exportRequest.fill, "msgstr에 원문을 복사합니다");
    exporting->add_flag("--force", exportRequest.force,
                        "번역된 항목이 있는 번역 파일이어도 덮어씁니다 (그 번역은 사라집니다)");
    exporting->add_option("--lang", exportRequest.language, "번역할 언어 (머리글의 Language)")
        ->capture_default_str();

    GamePaths importPaths{{}, {}, kDefaultStartOffset};
    velmora::cli::ImportRequest importRequest;
    CLI::App* importing = app.add_subcommand("import", "번역 파일(PO)을 메세지 파일에 적용합니다");
    AddGameArguments(*importing, importPaths);
    AddPathOption(*importing, "IN", importRequest.po, "적용할 번역 파일(IN.po)")->required();
    importing->add_flag("--dry-run", importRequest.dryRun,
                        "모든 검사를 하고 바뀔 것을 알리되 아무것도 쓰지 않습니다");
    importing->add_flag("--skip-stale", importRequest.options.skipStale,
                        "원문이 바뀐 항목은 알리고 빼고 적용합니다");
    importing->add_flag("--allow-token-changes", importRequest.options.allowTokenChanges,
                        "제어 코드와 ||| 구분자가 원문과 달라도 적용합니다");
    importing->add_flag("--allow-korean-length-change",
                        importRequest.options.allowKoreanLengthChange,
                        "한글판 메세지의 길이 변경을 허용합니다");

    GamePaths historyPaths{{}, {}, kDefaultStartOffset};
    CLI::App* listing =
        app.add_subcommand("history", "변경 기록을 최근 것부터 보여 줍니다 (번호, 시각, 내용)");
    AddPathArguments(*listing, historyPaths);

    GamePaths undoPaths{{}, {}, kDefaultStartOffset};
    velmora::cli::UndoRequest undoRequest;
    CLI::App* undoing = app.add_subcommand(
        "undo", "최근 변경을 되돌립니다 (되돌리기도 기록되어 다시 되돌릴 수 있습니다)");
    AddGameArguments(*undoing, undoPaths);
    undoing->add_option("--steps", undoRequest.steps, "되돌릴 단계 수 (최근 것부터)")
        ->check(AtLeastOne())
        ->capture_default_str();
    undoing->add_flag("--force", undoRequest.force,
                      "두 파일이 마지막 기록 뒤에 바뀌었어도 되돌립니다 (그 변경은 사라집니다)");

    std::string topic;
    const std::vector<std::string> topics = CommandNames(app);
    CLI::App* helping = app.add_subcommand(
        "help", "명령 목록을, 또는 명령 하나의 사용법을 보여 줍니다 (help import)");
    helping->add_option("COMMAND", topic, "사용법을 볼 명령")
        ->type_name("명령")
        ->check(velmora::cli::OneOf(topics));

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const int status = app.exit(error);
        return status == 0 ? velmora::cli::kExitOk : velmora::cli::kExitUnreadable;
    }
    if (helping->parsed()) {
        // app.help() would give the help of the command parsed: help's own.
        std::cout << (topic.empty() ? app.get_formatter()->make_help(&app, app.get_name(),
                                                                     CLI::AppFormatMode::Normal)
                                    : app.get_subcommand(topic)->help(app.get_name()));
        return velmora::cli::kExitOk;
    }
    const velmora::cli::Output io{std::cout, std::cerr};
    if (info->parsed()) {
        return velmora::cli::RunInfo(infoPaths, io);
    }
    if (exporting->parsed()) {
        if (!blocks.empty()) {
            const auto chosen = ParseBlocks(blocks);
            if (!chosen) {
                std::cerr << "--blocks: 1부터 12까지의 블록 번호를 1,3-5처럼 적으세요: " << blocks
                          << "\n";
                return velmora::cli::kExitUnreadable;
            }
            exportRequest.blocks = *chosen;
        }
        return velmora::cli::RunExport(exportPaths, exportRequest, io);
    }
    if (listing->parsed()) {
        return velmora::cli::RunHistory(historyPaths, io);
    }
    if (undoing->parsed()) {
        return velmora::cli::RunUndo(undoPaths, undoRequest, io);
    }
    importRequest.startOffsetGiven = importing->get_option("--start-offset")->count() > 0;
    return velmora::cli::RunImport(importPaths, importRequest, io);
}

/*
 * Builds velmora-cli's command line on CLI11. MakeProgram makes the top-level app. Each SetUp
 * function adds one subcommand whose options bind to fields of a shared_ptr-held argument struct,
 * plus a callback that runs the command and writes its exit status into the caller's `status`. The
 * callback holds a copy of the shared_ptr, so the bound storage outlives the SetUp call while
 * CLI11 parses into it. Export keeps --blocks as typed text and parses it only in its callback,
 * and import records whether --start-offset was typed. Help must be set up last, because it offers
 * only the command names that exist at that moment.
 */
#include "cli/subcommands.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/usage_text.h"
#include "core/store/block_table.h"
#include "core/store/path_text.h"
#include "velmora_version.h"

namespace velmora::cli {

namespace {

constexpr std::int32_t kDefaultStartOffset = store::kPkStartOffset;

GamePaths DefaultGamePaths() {
    // Empty EXE and MSG paths with the store's start offset, so capture_default_str on
    // --start-offset shows that offset as the default.
    return GamePaths{{}, {}, kDefaultStartOffset};
}

// A path argument, read as UTF-8 (on Windows too, where std::filesystem's own conversion of
// a narrow text would not).
CLI::Option* AddPathOption(CLI::App& command, const std::string& name, std::filesystem::path& path,
                           const std::string& description) {
    // The option stores nothing itself: the lambda converts the text and writes through the
    // captured reference. `path` must therefore stay alive until parsing ends, which the
    // shared_ptr-held structs ensure.
    return command
        .add_option_function<std::string>(
            name, [&path](const std::string& text) { path = store::PathFromUtf8(text); },
            description)
        ->type_name("경로");
}

void AddPathArguments(CLI::App& command, GamePaths& paths) {
    // Names without a leading dash make these positionals, taken in the order added: EXE first,
    // then MSG.
    AddPathOption(command, "EXE", paths.exe, "게임 실행파일")->required();
    AddPathOption(command, "MSG", paths.msg, "메세지 파일")->required();
}

std::vector<std::string> KnownStartOffsets() {
    std::vector<std::string> offsets;
    for (const std::int32_t offset : store::kKnownStartOffsets) {
        offsets.push_back(std::to_string(offset));
    }
    return offsets;
}

// The paths and --start-offset, which it returns.
CLI::Option* AddGameArguments(CLI::App& command, GamePaths& paths) {
    AddPathArguments(command, paths);
    // The current value of paths.startOffset is captured as the shown default here, so it must
    // already hold DefaultGamePaths' offset when this runs.
    return command.add_option("--start-offset", paths.startOffset, "블록 오프셋 표의 위치")
        ->check(OneOf(KnownStartOffsets()))
        ->capture_default_str();
}

std::vector<std::string> CommandNames(const CLI::App& app) {
    std::vector<std::string> names;
    // An empty filter returns every subcommand in the order added, so a command added later is not
    // listed.
    for (const CLI::App* command : app.get_subcommands({})) {
        names.push_back(command->get_name());
    }
    return names;
}

// The whole text must be consumed. "12x", "", " 3" and "+3" give nullopt, and so does a value
// outside int's range. "-2" parses to -2.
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
            // CLI11 treats an empty returned string as acceptance. Any other string is the error
            // text, and "N>=1" is what help shows as the expected form.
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
    // The loop runs once more after the last item: comma becomes text.size(), and from = size + 1
    // ends it. An empty text or a trailing comma ("1,") therefore yields an empty item, which
    // fails Number and makes the whole list nullopt.
    while (from <= text.size()) {
        const std::size_t comma = std::min(text.find(',', from), text.size());
        const std::string item = text.substr(from, comma - from);
        const std::size_t dash = item.find('-');
        // substr(0, npos) is the whole item when there is no dash. "3-" and "-1" fail because one
        // side is empty, and "1-2-3" fails because "2-3" is not a number. Trace of "1,3-5": first
        // = last = 1, then 3..5, giving 1, 3, 4, 5.
        const auto first = Number(item.substr(0, dash));
        const auto last = dash == std::string::npos ? first : Number(item.substr(dash + 1));
        // Each bound must lie in 1..kBlockCount and a range must not run backwards ("5-3").
        // Duplicates such as "1,1" pass and are kept in the order typed.
        if (!first || !last || *first < 1 || *last > store::kBlockCount || *first > *last) {
            return std::nullopt;
        }
        for (int b = *first; b <= *last; ++b) {
            blocks.push_back(b);
        }
        from = comma + 1;
    }
    return blocks;
}

struct ExportArguments {
    GamePaths paths = DefaultGamePaths();
    ExportRequest request;
    std::string blocks;  // as typed, read when the export runs
};

int RunExportOfBlocks(const ExportArguments& arguments, Output io) {
    ExportRequest request = arguments.request;
    // An empty text, whether --blocks was absent or given as "", leaves the request's blocks as
    // ExportRequest set them.
    if (!arguments.blocks.empty()) {
        const auto chosen = ParseBlocks(arguments.blocks);
        if (!chosen) {
            io.err << "--blocks: 1부터 " << store::kBlockCount
                   << "까지의 블록 번호를 1,3-5처럼 적으세요: " << arguments.blocks << "\n";
            // A bad list gets the same status that AnswerParseError gives to a usage error.
            return kExitUnreadable;
        }
        request.blocks = *chosen;
    }
    return RunExport(arguments.paths, request, io);
}

struct ImportArguments {
    GamePaths paths = DefaultGamePaths();
    ImportRequest request;
};

struct UndoArguments {
    GamePaths paths = DefaultGamePaths();
    UndoRequest request;
};

// The program's help, or one command's as its --help gives it.
std::string HelpOf(const CLI::App& app, const std::string& command) {
    // app.help() would give the help of the command parsed: help's own.
    return command.empty()
               ? app.get_formatter()->make_help(&app, app.get_name(), CLI::AppFormatMode::Normal)
               : app.get_subcommand(command)->help(app.get_name());
}

}  // namespace

// The Korean text must be installed before any subcommand is added so that later subcommands
// inherit it.
std::unique_ptr<CLI::App> MakeProgram() {
    auto app = std::make_unique<CLI::App>(
        "VELMORA 메세지 파일 도구: 정보, 번역 파일(PO) 내보내기와 적용", "velmora-cli");
    UseKoreanUsageText(*app);
    app->set_version_flag("--version", "velmora-cli " + std::string(kVersion),
                          "버전을 보여 줍니다");
    // With a positive count, CLI11 demands exactly that many subcommands, so exactly one command
    // per run.
    app->require_subcommand(1);
    return app;
}

void SetUpInfo(CLI::App& app, Output io, int& status) {
    // AddGameArguments binds references into *paths. The callback's copy of the shared_ptr keeps
    // that storage alive after this function returns.
    const auto paths = std::make_shared<GamePaths>(DefaultGamePaths());
    CLI::App* command = app.add_subcommand("info", "판, 시작 오프셋, 블록마다 메세지 수와 크기");
    AddGameArguments(*command, *paths);
    command->callback([paths, io, &status] { status = RunInfo(*paths, io); });
}

void SetUpExport(CLI::App& app, Output io, int& status) {
    const auto arguments = std::make_shared<ExportArguments>();
    ExportRequest& request = arguments->request;
    CLI::App* command = app.add_subcommand("export", "메세지를 번역 파일(PO)로 내보냅니다");
    AddGameArguments(*command, arguments->paths);
    AddPathOption(*command, "-o,--output", request.po, "만들 번역 파일(OUT.po)")->required();
    command->add_option("--blocks", arguments->blocks, "내보낼 블록 (예: 1,3-5)")
        ->type_name("목록");
    command->add_flag("--fill", request.fill, "msgstr에 원문을 복사합니다");
    command->add_flag("--force", request.force,
                      "번역된 항목이 있는 번역 파일이어도 덮어씁니다 (그 번역은 사라집니다)");
    command->add_option("--lang", request.language, "번역할 언어 (머리글의 Language)")
        ->capture_default_str();
    command->callback([arguments, io, &status] { status = RunExportOfBlocks(*arguments, io); });
}

void SetUpImport(CLI::App& app, Output io, int& status) {
    const auto arguments = std::make_shared<ImportArguments>();
    ImportRequest& request = arguments->request;
    CLI::App* command = app.add_subcommand("import", "번역 파일(PO)을 메세지 파일에 적용합니다");
    // The Option pointer is kept because after parsing only count() can tell a typed
    // --start-offset from the default value left in place.
    const CLI::Option* startOffset = AddGameArguments(*command, arguments->paths);
    AddPathOption(*command, "IN", request.po, "적용할 번역 파일(IN.po)")->required();
    command->add_flag("--dry-run", request.dryRun,
                      "모든 검사를 하고 바뀔 것을 알리되 아무것도 쓰지 않습니다");
    command->add_flag("--skip-stale", request.options.skipStale,
                      "원문이 바뀐 항목은 알리고 빼고 적용합니다");
    command->add_flag("--allow-token-changes", request.options.allowTokenChanges,
                      "제어 코드와 ||| 구분자가 원문과 달라도 적용합니다");
    command->add_flag("--allow-korean-length-change", request.options.allowKoreanLengthChange,
                      "한글판 메세지의 길이 변경을 허용합니다");
    command->callback([arguments, startOffset, io, &status] {
        // Set inside the callback because count() is final only once parsing has finished.
        arguments->request.startOffsetGiven = startOffset->count() > 0;
        status = RunImport(arguments->paths, arguments->request, io);
    });
}

void SetUpHistory(CLI::App& app, Output io, int& status) {
    const auto paths = std::make_shared<GamePaths>(DefaultGamePaths());
    CLI::App* command =
        app.add_subcommand("history", "변경 기록을 최근 것부터 보여 줍니다 (번호, 시각, 내용)");
    // History takes no --start-offset, so its paths keep the default offset.
    AddPathArguments(*command, *paths);
    command->callback([paths, io, &status] { status = RunHistory(*paths, io); });
}

void SetUpUndo(CLI::App& app, Output io, int& status) {
    const auto arguments = std::make_shared<UndoArguments>();
    UndoRequest& request = arguments->request;
    CLI::App* command = app.add_subcommand(
        "undo", "최근 변경을 되돌립니다 (되돌리기도 기록되어 다시 되돌릴 수 있습니다)");
    AddGameArguments(*command, arguments->paths);
    // AtLeastOne rejects 0, negatives and non-numbers before the callback runs. The default shown
    // is UndoRequest's initial steps.
    command->add_option("--steps", request.steps, "되돌릴 단계 수 (최근 것부터)")
        ->check(AtLeastOne())
        ->capture_default_str();
    command->add_flag("--force", request.force,
                      "두 파일이 마지막 기록 뒤에 바뀌었어도 되돌립니다 (그 변경은 사라집니다)");
    command->callback(
        [arguments, io, &status] { status = RunUndo(arguments->paths, arguments->request, io); });
}

void SetUpHelp(CLI::App& app, Output io, int& status) {
    const auto topic = std::make_shared<std::string>();
    // Captured now, so it holds the commands set up before help and not "help" itself.
    const std::vector<std::string> topics = CommandNames(app);
    CLI::App* command = app.add_subcommand(
        "help", "명령 목록을, 또는 명령 하나의 사용법을 보여 줍니다 (help import)");
    command->add_option("COMMAND", *topic, "사용법을 볼 명령")
        ->type_name("명령")
        ->check(OneOf(topics));
    // `app` is captured by reference and must outlive parsing. An empty topic gives the program's
    // own help rather than help's.
    command->callback([&app, topic, io, &status] {
        io.out << HelpOf(app, *topic);
        status = kExitOk;
    });
}

void SetUpCommands(CLI::App& app, Output io, int& status) {
    SetUpInfo(app, io, status);
    SetUpExport(app, io, status);
    SetUpImport(app, io, status);
    SetUpHistory(app, io, status);
    SetUpUndo(app, io, status);
    SetUpHelp(app, io, status);
}

int AnswerParseError(const CLI::App& app, const CLI::ParseError& error) {
    // app.exit prints the help, the version or the installed failure message and returns CLI11's
    // code. Zero, as for help and version, becomes kExitOk; anything else becomes kExitUnreadable.
    return app.exit(error) == 0 ? kExitOk : kExitUnreadable;
}

}  // namespace velmora::cli

/*
 * Carries out the command-line commands info, export, import, history and undo. Each command
 * prints its report to the out stream and its refusals to the err stream, then returns one of the
 * three exit statuses. Every command except history opens the game files through the shared load.
 * Import and undo write through the change history, so a step is recorded around the write. Any
 * refusal or problem found before that point leaves both files untouched. Private helpers format
 * the size bars, padded columns, problem lists and history lines.
 */
#include "cli/commands.h"
#include "core/store/path_text.h"

#include <algorithm>
#include <ostream>

#include "cli/game_files.h"
#include "core/codec/unicode_text.h"
#include "core/edit/refusal_text.h"
#include "core/edit/write_failure.h"
#include "core/history/history.h"
#include "core/history/recorded_write.h"
#include "core/history/undo.h"
#include "core/po/catalogue.h"
#include "core/po/import_commit.h"
#include "core/po/po_file.h"
#include "core/store/file_system.h"

namespace velmora::cli {

namespace {

// A block holds at most 65535 bytes; the info bar measures each block's size against this.
constexpr std::int64_t kBlockCapacity = 65535;
constexpr int kBarWidth = 20;

// Opens the pair or tells why not; notes of a settled earlier write go to the error stream.
std::optional<GameFiles> Open(const GamePaths& paths, Output io) {
    auto opened = OpenGameFiles(paths);
    if (!opened) {
        io.err << opened.error().text << "\n";
        return std::nullopt;
    }
    if (!opened->settledNotes.empty()) {
        io.err << opened->settledNotes << "\n";
    }
    return std::move(opened).value();
}

std::string Bar(std::int64_t size) {
    // Rounds up, so any nonzero size shows at least one mark: 1 byte gives (20+65534)/65535 = 1,
    // and 65535 gives 20. The clamp keeps negative or oversized values within 0..20.
    const auto filled = static_cast<int>(std::clamp<std::int64_t>(
        (size * kBarWidth + kBlockCapacity - 1) / kBlockCapacity, 0, kBarWidth));
    return "[" + std::string(static_cast<std::size_t>(filled), '#') +
           std::string(static_cast<std::size_t>(kBarWidth - filled), '.') + "]";
}

std::string Padded(std::string text, std::size_t width) {
    // Pads on the left, so the numbers line up to the right; text already as wide or wider is
    // returned unchanged. The width counts bytes.
    if (text.size() < width) {
        text.insert(0, width - text.size(), ' ');
    }
    return text;
}

std::string Edition(bool korean) {
    return korean ? "한글판 (도르벤4 한글판)" : "PK (도르벤4PK)";
}

void PrintProblems(const std::string& poName, const std::vector<po::Problem>& problems,
                   std::ostream& out, const std::string& prefix = {}) {
    // Each problem is taken by value, so the prefix and the added note change only what is
    // printed.
    for (po::Problem problem : problems) {
        problem.reason = prefix + problem.reason;
        // Only this kind gets the hint, because the option it names lets the import accept this
        // kind of change.
        if (problem.kind == po::ProblemKind::KoreanLengthChange) {
            problem.reason += " --allow-korean-length-change로 허용할 수 있습니다.";
        }
        for (const std::string& line : po::ProblemLines(poName, problem)) {
            out << line << "\n";
        }
    }
}

void PrintChanges(const po::ImportPlan& plan, std::ostream& out) {
    for (const po::PlannedChange& change : plan.changes) {
        for (const std::string& line : po::ChangeLines(change)) {
            out << line << "\n";
        }
    }
}

// The entries left out without being a problem, each with its place.
void PrintLeftOut(const std::string& poName, const po::ImportPlan& plan, std::ostream& out) {
    // Skipped entries carry a prefix; fuzzy entries and conflicts print as they are.
    PrintProblems(poName, plan.skipped, out, "건너뜀: ");
    PrintProblems(poName, plan.fuzzy, out);
    PrintProblems(poName, plan.conflicts, out);
}

// Whether the catalogue at `po` may be written over: a file that is no ordinary file is never
// replaced; one that holds translations (or cannot be read as a catalogue) only with --force.
Result<void, Refusal> CheckOverwrite(const std::filesystem::path& po, bool force) {
    std::error_code error;
    // The error_code overload returns false on error, so a path that cannot be checked counts as
    // absent and may be written.
    if (!std::filesystem::exists(po, error)) {
        return {};
    }
    // A directory or other non-ordinary file is refused even with --force, because force is looked
    // at only after this check.
    if (!store::IsOrdinaryFile(po)) {
        return Unexpected(
            Refusal{"보통 파일이 아닌 곳에는 번역 파일을 쓸 수 없습니다: " + store::Utf8Of(po)});
    }
    if (force) {
        return {};
    }
    // The count of translated entries tells whether overwriting would lose work; a catalogue with
    // none is replaced without --force.
    const auto translated = po::TranslatedEntries(po);
    if (!translated) {
        return Unexpected(
            Refusal{store::Utf8Of(po) +
                    "은(는) 번역 파일로 읽을 수 없는 파일입니다. 덮어쓰려면 --force를 붙이세요."});
    }
    if (*translated == 0) {
        return {};
    }
    return Unexpected(
        Refusal{store::Utf8Of(po) + "에 번역된 항목이 " + std::to_string(*translated) +
                "개 있습니다. 덮어쓰면 그 번역이 사라집니다. 덮어쓰려면 --force를 붙이세요."});
}

void PrintWriteFailure(const store::WriteResult& failure, std::ostream& err) {
    err << TerminalText(edit::WriteFailureText(
               u"파일을 쓰는 중에 문제가 생겨 작업을 취소했습니다. 두 파일은 바뀌지 않았습니다.",
               failure))
        << "\n";
}

// ---- the change history

void PrintNotRecorded(const std::filesystem::path& msg, std::ostream& err) {
    err << "변경 기록을 남길 수 없어 아무것도 쓰지 않았습니다. 두 파일은 그대로입니다.\n"
        << store::Utf8Of(history::HistoryFolder(msg)) << "\n";
}

// What a recorded write that stopped says; the exit status.
int ReportStop(const history::RecordedWrite& written, const std::filesystem::path& msg,
               std::ostream& err) {
    // NotRecorded means the history step could not be made, so nothing was written; any other stop
    // reports the write's failure. Both cases give status 2.
    if (written.stop == history::WriteStop::NotRecorded) {
        PrintNotRecorded(msg, err);
    } else {
        PrintWriteFailure(written.failure, err);
    }
    return kExitUnreadable;
}

std::string StepLine(const history::Step& step) {
    // The time falls back to the raw number when it cannot be shown as local time.
    return store::Utf8Of(step.folder.filename()) + "  " +
           history::LocalTimeText(step.time).value_or(std::to_string(step.time)) + "  " +
           codec::Utf8Of(step.description);
}

std::string DamagedLine(const history::DamagedStep& step) {
    std::error_code error;
    // Tells a step folder that exists but cannot be read from one that is gone. A path that cannot
    // be checked counts as gone.
    const bool present = std::filesystem::exists(step.folder, error);
    return store::Utf8Of(step.folder.filename()) + "  " +
           (present ? "[손상됨] 이 단계는 읽을 수 없어 되돌릴 수 없습니다: "
                    : "[없음] 이 단계의 폴더가 없어 되돌릴 수 없습니다: ") +
           store::Utf8Of(step.folder);
}

// Steps and damaged steps as one list, newest first.
std::vector<std::string> HistoryLines(const history::Listing& listing) {
    std::vector<std::string> texts;
    // Each merged entry holds either a damaged step or a sound one, and the null check picks which
    // line format to use.
    for (const history::ListedStep& entry : history::NewestFirst(listing)) {
        texts.push_back(entry.damaged != nullptr ? DamagedLine(*entry.damaged)
                                                 : StepLine(*entry.step));
    }
    return texts;
}

// Whether the planned undo can go on.
Result<void, Refusal> CheckUndo(const history::Listing& listing,
                                const history::UndoPlanResult& planned,
                                const UndoRequest& request) {
    // A damaged step is told first, ahead of the empty and count checks, because it blocks the
    // undo whatever was asked.
    if (!planned && planned.error() == history::UndoRefusal::DamagedStep) {
        return Unexpected(
            Refusal{"되돌릴 단계나 그보다 새 단계가 손상되었거나, 그 단계가 남긴 옛 메세지 파일이 "
                    "바뀌어 되돌릴 수 없습니다. (velmora-cli history로 확인하세요.)"});
    }
    if (listing.steps.empty()) {
        return Unexpected(Refusal{"되돌릴 변경 기록이 없습니다."});
    }
    // Asking for more steps than are listed is refused with the count: asking for 3 with 2 listed
    // names 2.
    if (request.steps > listing.steps.size()) {
        return Unexpected(Refusal{"변경 기록에 되돌릴 수 있는 단계는 " +
                                  std::to_string(listing.steps.size()) + "개입니다."});
    }
    if (!planned) {  // no step to undo, which the checks above have told
        return Unexpected(Refusal{"되돌릴 변경 기록이 없습니다."});
    }
    // Files changed since the newest step would lose those changes, so only --force lets the undo
    // go on.
    if (planned->filesChanged && !request.force) {
        return Unexpected(
            Refusal{"두 파일이 기록된 마지막 변경 뒤에 다른 프로그램이나 기록되지 않은 쓰기로 "
                    "바뀌었습니다. 되돌리면 그 변경도 사라집니다. 그래도 되돌리려면 --force를 "
                    "붙이세요."});
    }
    return {};
}

}  // namespace

int RunInfo(const GamePaths& paths, Output io) {
    const auto game = Open(paths, io);
    if (!game) {
        return kExitUnreadable;
    }
    io.out << "판: " << Edition(game->korean) << "\n";
    io.out << "시작 오프셋: " << game->paths.startOffset << "\n";
    io.out << "블록     메세지     크기 / 65535\n";
    const std::vector<std::int64_t>& sizes = game->blockSizes;
    // b indexes both the sizes and the index's blocks, and each block gets one row.
    for (std::size_t b = 0; b < sizes.size(); ++b) {
        const std::size_t count = game->index.blocks[b].entries.size();
        io.out << po::ContextName(static_cast<int>(b + 1), 0).substr(0, 7) << " "
               << Padded(std::to_string(count), 6) << " " << Padded(std::to_string(sizes[b]), 8)
               << "  " << Bar(sizes[b]) << "\n";
    }
    if (game->index.anomalies.empty()) {
        io.out << "오프셋 문제: 없음\n";
    }
    for (const store::OffsetAnomaly& anomaly : game->index.anomalies) {
        // The anomaly's entry is 0-based, so 1 is added for the reader; the block number is
        // printed as held.
        io.out << "오프셋 문제: 메세지 블록" << anomaly.block << "의 " << anomaly.entry + 1
               << "번째 오프셋에 문제가 있습니다. (앞 오프셋 " << anomaly.offset << ")\n";
    }
    io.out << "트레일러: " << (store::HasTrailer(game->image) ? "있음" : "없음") << "\n";
    return kExitOk;
}

int RunExport(const GamePaths& paths, const ExportRequest& request, Output io) {
    // A catalogue path that names either game file is refused before anything is opened.
    if (store::SameFile(request.po, paths.exe) || store::SameFile(request.po, paths.msg)) {
        io.err << "번역 파일을 게임 파일 위에 쓸 수 없습니다: " << store::Utf8Of(request.po)
               << "\n";
        return kExitUnreadable;
    }
    // The overwrite check runs before the load, so a refused catalogue costs no read of the game
    // files.
    if (const auto overwrite = CheckOverwrite(request.po, request.force); !overwrite) {
        io.err << overwrite.error().text << " 아무것도 쓰지 않았습니다.\n";
        return kExitProblems;
    }
    const auto game = Open(paths, io);
    if (!game) {
        return kExitUnreadable;
    }
    const int visible = po::VisibleBlockCount(game->korean);
    // Only the upper bound is checked here, against the count of blocks this edition shows.
    if (std::any_of(request.blocks.begin(), request.blocks.end(),
                    [visible](int b) { return b > visible; })) {
        io.err << "--blocks: 이 판의 메세지 블록은 1부터 " << visible << "까지입니다.\n";
        return kExitUnreadable;
    }
    const auto entries = po::ReadCatalogue(game->Text(), request.blocks);
    store::RealFileSystem files;
    const auto write = po::WriteCatalogue(files, request.po,
                                          {game->korean, game->paths.startOffset, request.language},
                                          entries, request.fill);
    // A catalogue that could not be made is told apart from a failed write: the first names the
    // file, the second gives the write's cause.
    if (!write && write.error().unmade) {
        io.err << "번역 파일을 만들지 못해 아무것도 쓰지 않았습니다: " << *write.error().unmade
               << "\n";
        return kExitUnreadable;
    }
    if (!write) {
        io.err << TerminalText(edit::WriteFailureText(
                      u"번역 파일을 쓸 수 없습니다. 이미 있던 번역 파일은 그대로입니다.",
                      write.error().write))
               << "\n";
        return kExitUnreadable;
    }
    io.out << "메세지 " << entries.size() << "개를 " << store::Utf8Of(request.po)
           << "에 내보냈습니다.\n";
    return kExitOk;
}

int RunImport(const GamePaths& paths, const ImportRequest& request, Output io) {
    const std::string poName = store::Utf8Of(request.po);
    const auto readOrRefusal = po::ReadPoFile(request.po);
    if (!readOrRefusal) {
        io.err << readOrRefusal.error().text << "\n";
        return kExitUnreadable;
    }
    const po::PoRead& read = *readOrRefusal;
    // Every syntax error is listed, and then the import stops with status 2.
    if (!read.errors.empty()) {
        for (const std::string& error : read.errors) {
            io.err << error << "\n";
        }
        io.err << "번역 파일에 문법 오류가 있어 읽을 수 없습니다: " << poName << "\n";
        return kExitUnreadable;
    }
    // The catalogue's header names the start offset it was exported with.
    const bool offsetFromHeader = read.header && !request.startOffsetGiven;
    // A copy takes the header's offset, so the caller's paths stay as they were given.
    GamePaths gamePaths = paths;
    if (offsetFromHeader) {
        gamePaths.startOffset = read.header->startOffset;
    }
    const auto game = Open(gamePaths, io);
    if (!game) {
        // When the offset came from the header, a failed open also says so, since that offset may
        // be why the open failed.
        if (offsetFromHeader) {
            io.err << po::HeaderOrigin(*read.header) << "\n";
        }
        return kExitUnreadable;
    }
    // The header must agree with the edition and the start offset in use; a mismatch is a refusal
    // with status 1.
    if (const auto header = po::CheckHeader(read.header, game->korean, game->paths.startOffset);
        !header) {
        io.err << header.error() << " 아무것도 쓰지 않았습니다.\n";
        return kExitProblems;
    }
    const po::ImportPlan plan =
        po::PlanImport(game->Text(), read.entries, request.options, read.text);
    // Left-out entries go to out before the plan is judged, so they show even when the import then
    // fails.
    PrintLeftOut(poName, plan, io.out);
    if (!plan.ok()) {
        PrintProblems(poName, plan.problems, io.err);
        if (plan.unnamed != 0) {
            io.err << po::UnnamedNote(plan) << "\n";
        }
        io.err << "문제가 " << plan.problems.size()
               << "개 있어 아무것도 쓰지 않았습니다. 두 파일은 그대로입니다.\n";
        return kExitProblems;
    }
    // With nothing to change, the plan and its summary are printed and status 0 returns without
    // touching the files.
    if (plan.changes.empty()) {
        PrintChanges(plan, io.out);
        io.out << po::PlanSummary(plan) << "\n바꿀 메세지가 없어 아무것도 쓰지 않았습니다.\n";
        return kExitOk;
    }
    // The new message file is made and read back in a trial run too: a trial passes only what
    // the import would write.
    const edit::RewriteResult rewrite = po::RewriteForImport(game->Text(), plan);
    if (!rewrite) {
        io.err << TerminalText(
                      edit::RefusalText(rewrite.error(), edit::RefusedWork::CommandLineImport))
               << "\n";
        return kExitProblems;
    }
    // The dry run stops only after the rewrite succeeded, so it gives the same refusals a real
    // import would.
    if (request.dryRun) {
        PrintChanges(plan, io.out);
        io.out << po::PlanSummary(plan) << "\n(시험 실행: 아무것도 쓰지 않았습니다.)\n";
        return kExitOk;
    }
    store::RealFileSystem files;
    edit::CommitResult commit;
    // WriteWithStep records a step built from the old and new table and image, then runs the
    // lambda that commits the files. commit is captured by reference, so its details remain for
    // the failure text.
    const history::RecordedWrite written = history::WriteWithStep(
        game->paths,
        history::RewriteChange(po::ImportStepDescription(plan.changes.size()), game->table,
                               game->image, game->paths.startOffset, rewrite->table,
                               rewrite->image),
        history::KeptSteps(), files, [&] {
            commit = po::CommitRewritten(game->paths, game->Text(), *rewrite, files);
            // The outcome counts as written when the commit succeeded or when it left the new pair
            // in place.
            return history::WriteOutcome{commit.ok() || commit.newPairInPlace,
                                         {commit.file, commit.error}};
        });
    // Failed means the commit itself failed, so the commit's own text is printed; other stops go
    // through ReportStop.
    if (written.stop == history::WriteStop::Failed) {
        io.err << TerminalText(edit::CommitFailureText(commit)) << "\n";
        return kExitUnreadable;
    }
    if (!written.ok()) {
        return ReportStop(written, paths.msg, io.err);
    }
    PrintChanges(plan, io.out);
    io.out << po::PlanSummary(plan) << "\n작업이 완료되었습니다.\n";
    return kExitOk;
}

int RunHistory(const GamePaths& paths, Output io) {
    // Only the paths are checked; no load runs, so a write left unfinished earlier is not settled
    // by this command.
    if (const auto checked = CheckPaths(paths.exe, paths.msg); !checked) {
        io.err << checked.error().text << "\n";
        return kExitUnreadable;
    }
    const history::Listing listing = history::ListSteps(paths.msg);
    const std::string folder = store::Utf8Of(history::HistoryFolder(paths.msg));
    // The history counts as empty only when there are neither steps nor damaged steps; damaged
    // steps alone are still listed.
    if (listing.steps.empty() && listing.damaged.empty()) {
        io.out << "변경 기록이 없습니다. (" << folder << ")\n";
        return kExitOk;
    }
    io.out << "변경 기록: " << folder << " (최근 것부터)\n";
    for (const std::string& line : HistoryLines(listing)) {
        io.out << line << "\n";
    }
    return kExitOk;
}

int RunUndo(const GamePaths& paths, const UndoRequest& request, Output io) {
    const auto game = Open(paths, io);
    if (!game) {
        return kExitUnreadable;
    }
    // The executable is read whole because the undo plan compares both files with what the history
    // recorded.
    const auto exe = store::ReadWholeFile(paths.exe);
    if (!exe) {
        io.err << "실행파일을 읽을 수 없습니다.\n" << store::Utf8Of(paths.exe) << "\n";
        return kExitUnreadable;
    }
    const history::Pair files{*exe, game->image};
    const history::Listing listing = history::ListSteps(paths.msg);
    const history::UndoPlanResult planned = history::PlanUndo(listing, request.steps, files);
    if (const auto undoable = CheckUndo(listing, planned, request); !undoable) {
        io.err << undoable.error().text << " 아무것도 바꾸지 않았습니다.\n";
        return kExitProblems;
    }
    // Reached only with --force when the files changed, since CheckUndo refuses that case
    // otherwise.
    if (planned->filesChanged) {
        io.err << "두 파일이 기록된 마지막 변경 뒤에 바뀌었지만 --force에 따라 되돌립니다.\n";
    }
    // After CheckUndo, request.steps is at most listing.steps.size(), so every index stays in
    // range.
    for (std::size_t i = 0; i < request.steps; ++i) {
        io.out << "되돌림: " << StepLine(listing.steps[i]) << "\n";
    }
    // When both files already match the state before the undone steps, nothing is written and
    // status is 0.
    if (planned->before == files) {
        io.out << "두 파일이 이미 그 변경 전과 같아 아무것도 쓰지 않았습니다.\n";
        return kExitOk;
    }
    store::RealFileSystem fileSystem;
    const history::UndoResult undone =
        history::ApplyUndo(paths, files, *planned, history::KeptSteps(), fileSystem);
    if (!undone.ok()) {
        // A stop other than Failed, or a failure with no recorded step, goes through ReportStop. A
        // failure after the step was recorded means the files were only partly restored, and that
        // undo can itself be undone.
        if (undone.write.stop != history::WriteStop::Failed || undone.write.step.empty()) {
            return ReportStop(undone.write, paths.msg, io.err);
        }
        io.err << TerminalText(edit::WriteFailureText(
                      u"파일을 쓰는 중에 문제가 생겨 일부만 되돌렸습니다. 이 되돌리기는 기록되어 "
                      u"있으니 다시 되돌릴 수 있습니다.",
                      undone.write.failure))
               << "\n";
        return kExitUnreadable;
    }
    io.out << "작업이 완료되었습니다. 이 되돌리기도 기록되어 다시 되돌릴 수 있습니다.\n";
    return kExitOk;
}

}  // namespace velmora::cli

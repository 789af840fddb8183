#include "cli/commands.h"

#include <algorithm>
#include <ostream>

#include "cli/game_files.h"
#include "core/po/catalogue.h"
#include "core/po/import_commit.h"
#include "core/po/po_file.h"
#include "core/store/file_system.h"

namespace velmora::cli {

namespace {

constexpr std::int64_t kBlockCapacity = 65535;
constexpr int kBarWidth = 20;

// Opens the pair or tells why not; notes of a settled earlier write go to the error stream.
std::optional<GameFiles> Open(const GamePaths& paths, Output io) {
    std::string notes;
    auto opened = OpenGameFiles(paths.exe, paths.msg, paths.startOffset, notes);
    if (auto* refusal = std::get_if<Refusal>(&opened)) {
        io.err << refusal->text << "\n";
        return std::nullopt;
    }
    if (!notes.empty()) {
        io.err << notes << "\n";
    }
    return std::get<GameFiles>(std::move(opened));
}

std::string Bar(std::int64_t size) {
    const auto filled = static_cast<int>(std::clamp<std::int64_t>(
        (size * kBarWidth + kBlockCapacity - 1) / kBlockCapacity, 0, kBarWidth));
    return "[" + std::string(static_cast<std::size_t>(filled), '#') +
           std::string(static_cast<std::size_t>(kBarWidth - filled), '.') + "]";
}

std::string Padded(std::string text, std::size_t width) {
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
    for (const po::Problem& problem : problems) {
        out << po::ProblemLine(poName, {problem.line, problem.context, prefix + problem.reason})
            << "\n";
    }
}

void PrintChanges(const po::ImportPlan& plan, std::ostream& out) {
    for (const po::PlannedChange& change : plan.changes) {
        out << po::ContextName(change.block, change.message) << ": " << change.oldLength << " -> "
            << change.bytes.size() << " 바이트\n";
    }
}

}  // namespace

int RunInfo(const GamePaths& paths, Output io) {
    const auto game = Open(paths, io);
    if (!game) {
        return kExitUnreadable;
    }
    io.out << "판: " << Edition(game->korean) << "\n";
    io.out << "시작 오프셋: " << game->startOffset << "\n";
    io.out << "블록     메세지     크기 / 65535\n";
    const auto sizes = game->BlockSizes();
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
        io.out << "오프셋 문제: 메세지 블록" << anomaly.block << "의 " << anomaly.entry + 1
               << "번째 오프셋에 문제가 있습니다. (앞 오프셋 " << anomaly.offset << ")\n";
    }
    io.out << "트레일러: " << (store::HasTrailer(game->image) ? "있음" : "없음") << "\n";
    return kExitOk;
}

int RunExport(const GamePaths& paths, const ExportRequest& request, Output io) {
    if (store::SameFile(request.po, paths.exe) || store::SameFile(request.po, paths.msg)) {
        io.err << "번역 파일을 게임 파일 위에 쓸 수 없습니다: " << request.po.string() << "\n";
        return kExitUnreadable;
    }
    const auto game = Open(paths, io);
    if (!game) {
        return kExitUnreadable;
    }
    const int visible = po::VisibleBlockCount(game->korean);
    if (std::any_of(request.blocks.begin(), request.blocks.end(),
                    [visible](int b) { return b > visible; })) {
        io.err << "--blocks: 이 판의 메세지 블록은 1부터 " << visible << "까지입니다.\n";
        return kExitUnreadable;
    }
    const auto entries = po::ReadCatalogue(game->Text(), request.blocks);
    const std::string error =
        po::WritePoFile(request.po, {game->korean, game->startOffset}, entries, request.fill);
    if (!error.empty()) {
        io.err << "번역 파일을 쓸 수 없습니다: " << error << "\n";
        return kExitUnreadable;
    }
    io.out << "메세지 " << entries.size() << "개를 " << request.po.string() << "에 내보냈습니다.\n";
    return kExitOk;
}

int RunImport(const GamePaths& paths, const ImportRequest& request, Output io) {
    const std::string poName = request.po.string();
    const po::PoRead read = po::ReadPoFile(request.po);
    if (!read.opened) {
        io.err << "번역 파일을 읽을 수 없습니다: " << poName << "\n";
        return kExitUnreadable;
    }
    if (!read.errors.empty()) {
        for (const std::string& error : read.errors) {
            io.err << error << "\n";
        }
        io.err << "번역 파일에 문법 오류가 있어 읽을 수 없습니다: " << poName << "\n";
        return kExitUnreadable;
    }
    const auto game = Open(paths, io);
    if (!game) {
        return kExitUnreadable;
    }
    const po::ImportPlan plan = po::PlanImport(game->Text(), read.entries, request.options);
    PrintProblems(poName, plan.skipped, io.out, "건너뜀: ");
    if (!plan.ok()) {
        PrintProblems(poName, plan.problems, io.err);
        io.err << "문제가 " << plan.problems.size()
               << "개 있어 아무것도 쓰지 않았습니다. 두 파일은 그대로입니다.\n";
        return kExitProblems;
    }
    if (request.dryRun || plan.changes.empty()) {
        PrintChanges(plan, io.out);
        io.out << po::PlanSummary(plan) << "\n"
               << (request.dryRun ? "(시험 실행: 아무것도 쓰지 않았습니다.)\n"
                                  : "바꿀 메세지가 없어 아무것도 쓰지 않았습니다.\n");
        return kExitOk;
    }
    store::RealFileSystem files;
    const po::ImportCommit commit =
        po::CommitImport({paths.exe, paths.msg, paths.startOffset}, game->Text(), plan, files);
    if (!commit.rewrite.ok()) {
        io.err << "메세지 파일을 새로 만들어 확인하지 못해 아무것도 쓰지 않았습니다. 두 파일은 "
                  "그대로입니다.\n";
        return kExitProblems;
    }
    if (!commit.ok()) {
        io.err << "파일을 쓰는 중에 문제가 생겨 작업을 취소했습니다. 두 파일은 바뀌지 "
                  "않았습니다.\n"
               << commit.commit.file.string() << "\n";
        return kExitUnreadable;
    }
    PrintChanges(plan, io.out);
    io.out << po::PlanSummary(plan) << "\n작업이 완료되었습니다.\n";
    return kExitOk;
}

}  // namespace velmora::cli

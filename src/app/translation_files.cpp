/*
 * Exports the loaded game's messages to a PO catalogue and imports a translated catalogue back,
 * each inside one session action that begins with a reload. Export proposes a name beside the
 * message file and refuses the game files themselves and anything that is not an ordinary file. It
 * asks before overwriting a catalogue that holds translations, then reads the block table and
 * message file and writes every entry. Import parses the chosen file, checks its header against
 * the edition and start offset, and plans every change before writing anything. It stops on any
 * problem or when there is nothing to change, asks for confirmation, then rewrites and commits
 * through GameFileWriter and lists the result in the PO result form.
 */
#include "app/translation_files.h"

#include <algorithm>

#include "app/form_text.h"
#include "app/write_failure.h"
#include "core/codec/unicode_text.h"
#include "core/edit/refusal_text.h"
#include "core/po/catalogue.h"
#include "core/po/import_check.h"
#include "core/po/import_commit.h"
#include "core/po/po_file.h"
#include "core/store/path_text.h"

namespace velmora::app {

namespace {

constexpr const char16_t* kPoFilter = u"번역 파일 (*.po)|*.po";
constexpr const char16_t* kExportTitle = u"번역 파일(PO)로 내보내기";
constexpr const char16_t* kImportTitle = u"번역 파일(PO) 적용";

// A line that fails to convert becomes empty rather than stopping the report.
std::u16string Utf16(const std::string& utf8) {
    return codec::Utf16Of(utf8).value_or(std::u16string());
}

// This appends rather than returns, so ResultLines can gather several problem lists into one
// window.
void AddProblemLines(const std::string& poName, const std::vector<po::Problem>& problems,
                     std::vector<std::u16string>& lines) {
    for (const po::Problem& problem : problems) {
        for (const std::string& line : po::ProblemLines(poName, problem)) {
            lines.push_back(Utf16(line));
        }
    }
}

std::vector<std::u16string> ProblemLines(const std::string& poName,
                                         const std::vector<po::Problem>& problems) {
    std::vector<std::u16string> lines;
    AddProblemLines(poName, problems, lines);
    return lines;
}

// Every change with its old and new text, then the entries left out.
std::vector<std::u16string> ResultLines(const std::string& poName, const po::ImportPlan& plan) {
    std::vector<std::u16string> lines;
    for (const po::PlannedChange& change : plan.changes) {
        for (const std::string& line : po::ChangeLines(change)) {
            lines.push_back(Utf16(line));
        }
    }
    AddProblemLines(poName, plan.fuzzy, lines);
    AddProblemLines(poName, plan.conflicts, lines);
    return lines;
}

}  // namespace

// The action object lives until return, so every read inside this export shares one reading of the
// files.
void TranslationFiles::ExportCatalogue() {
    const auto action = session_.BeginAction();
    if (!session_.Reload(true)) {
        return;
    }
    platform::SaveFileRequest request;
    request.filter = kPoFilter;
    request.title = kExportTitle;
    std::filesystem::path proposed = session_.MessagePath();
    // The proposed name is the message file's path with its extension replaced: MESSAGE.DX becomes
    // MESSAGE.po.
    request.fileName = proposed.replace_extension(".po").u16string();
    const std::filesystem::path chosen(platform_.ShowSave(request));
    // An empty path means the dialog was cancelled.
    if (chosen.empty()) {
        return;
    }
    // The check compares actual files, not path text, so a catalogue is never written over either
    // game file.
    if (store::SameFile(chosen, session_.ExePath()) ||
        store::SameFile(chosen, session_.MessagePath())) {
        session_.Tell(u"번역 파일을 게임 파일 위에 쓸 수 없습니다.\r\n" + chosen.u16string());
        return;
    }
    if (!MayWriteCatalogueOver(chosen)) {
        return;
    }
    const auto table = session_.ReadTableOrTell();
    // The message file is read only once the table has been read; either read tells its own
    // failure, so a plain return is enough here.
    const auto file = table ? session_.ReadMessageFileOrTell() : nullptr;
    if (!file) {
        return;
    }
    // The entry count in the closing message is the size of this catalogue.
    const auto entries =
        po::ReadCatalogue({*file, &*table, &session_.Index(), session_.KoreanEdition()}, {});
    const auto write =
        po::WriteCatalogue(session_.Files(), chosen,
                           {session_.KoreanEdition(), *session_.StartOffset()}, entries, false);
    // An error that carries an unmade text is told as is. Any other write error goes through
    // WriteFailureText, with the note that the existing catalogue was left in place.
    if (!write && write.error().unmade) {
        session_.Tell(u"번역 파일을 쓸 수 없습니다.\r\n" + Utf16(*write.error().unmade));
        return;
    }
    if (!write) {
        session_.Tell(
            WriteFailureText(u"번역 파일을 쓸 수 없습니다. 이미 있던 번역 파일은 그대로입니다.",
                             write.error().write));
        return;
    }
    session_.Tell(u"메세지 " + Num(static_cast<std::int64_t>(entries.size())) +
                  u"개를 번역 파일로 내보냈습니다.\r\n" + chosen.u16string());
}

// A file that is no ordinary file is never replaced; a catalogue that holds translations (or
// a file that is no catalogue) only when the user says so.
bool TranslationFiles::MayWriteCatalogueOver(const std::filesystem::path& chosen) {
    // The error_code overload keeps exists from throwing; a path whose existence cannot be checked
    // counts as absent and is written without asking.
    std::error_code error;
    if (!std::filesystem::exists(chosen, error)) {
        return true;
    }
    if (!store::IsOrdinaryFile(chosen)) {
        session_.Tell(u"보통 파일이 아닌 곳에는 번역 파일을 쓸 수 없습니다.\r\n" +
                      chosen.u16string());
        return false;
    }
    // TranslatedEntries is empty when the file cannot be read as a catalogue. A readable catalogue
    // with zero translated entries is overwritten without asking.
    const auto translated = po::TranslatedEntries(chosen);
    if (translated && *translated == 0) {
        return true;
    }
    const std::u16string what =
        translated ? u"이 번역 파일에 번역된 항목이 " +
                         Num(static_cast<std::int64_t>(*translated)) + u"개 있습니다."
                   : std::u16string(u"이 파일은 번역 파일로 읽을 수 없습니다.");
    return platform_.AskYesNo(
        what + u"\r\n" + chosen.u16string() + u"\r\n덮어쓰면 그 내용이 사라집니다. 덮어쓰겠습니까?",
        controls_.Caption);
}

// The files are reloaded twice: once before the dialog, and again after Forget, because another
// program may change them while the dialog is open.
void TranslationFiles::ImportCatalogue() {
    const auto action = session_.BeginAction();
    if (!session_.Reload(true)) {
        return;
    }
    platform::OpenFileRequest request;
    request.filter = kPoFilter;
    request.title = kImportTitle;
    request.hideReadOnly = true;
    const std::filesystem::path chosen(platform_.ShowOpen(request));
    if (chosen.empty()) {
        return;
    }
    // The plan starts from the files as they are after the dialog, not before it: their
    // headers too.
    session_.Forget();
    if (!session_.Reload(true)) {
        return;
    }
    // An unreadable file gives a single refusal text. A file that reads but has syntax errors
    // lists every error in the result window.
    const auto readOrRefusal = po::ReadPoFile(chosen);
    if (!readOrRefusal) {
        session_.Tell(Utf16(readOrRefusal.error().text));
        return;
    }
    const po::PoRead& read = *readOrRefusal;
    if (!read.ok()) {
        std::vector<std::u16string> lines;
        std::transform(read.errors.begin(), read.errors.end(), std::back_inserter(lines), Utf16);
        ShowResult(u"번역 파일에 문법 오류가 있어 읽을 수 없습니다.", lines);
        return;
    }
    const auto table = session_.ReadTableOrTell();
    const auto file = table ? session_.ReadMessageFileOrTell() : nullptr;
    if (!file) {
        return;
    }
    // A header for another edition or another start offset stops the import before any planning.
    if (const auto header =
            po::CheckHeader(read.header, session_.KoreanEdition(), *session_.StartOffset());
        !header) {
        session_.Tell(Utf16(header.error()) + u"\r\n아무것도 쓰지 않았습니다.");
        return;
    }
    po::ImportOptions options;
    // Korean length changes are allowed only when the session has unlocked them.
    options.allowKoreanLengthChange = session_.KoreanLengthChangeUnlocked();
    const po::ImportPlan plan =
        po::PlanImport({*file, &*table, &session_.Index(), session_.KoreanEdition()}, read.entries,
                       options, read.text);
    const std::u16string summary = Utf16(po::PlanSummary(plan));
    // Any problem means nothing is written. Problem lines name the catalogue by file name only.
    if (!plan.ok()) {
        ShowResult(u"문제가 " + Num(static_cast<std::int64_t>(plan.problems.size())) +
                       u"개 있어 아무것도 쓰지 않았습니다. 두 파일은 그대로입니다.",
                   ProblemLines(store::Utf8Of(chosen.filename()), plan.problems));
        return;
    }
    if (plan.changes.empty()) {
        session_.Tell(u"바꿀 메세지가 없어 아무것도 쓰지 않았습니다.\r\n" + summary);
        return;
    }
    // The confirmation counts both the changed messages and the resized blocks.
    if (!platform_.AskYesNo(
            u"메세지 " + Num(static_cast<std::int64_t>(plan.changes.size())) +
                u"개가 바뀌고, 블록 " + Num(static_cast<std::int64_t>(plan.resizedBlocks.size())) +
                u"개의 크기가 바뀝니다.\r\n" + summary + u"\r\n계속 진행하겠습니까?",
            controls_.Caption)) {
        return;
    }
    // The viewer's lists are read again whether or not the commit succeeded; the result window
    // opens only on success.
    const bool applied = ApplyTranslation(*table, *file, plan);
    viewer_.ReadListsAgain();
    if (applied) {
        ShowResult(u"작업이 완료되었습니다. " + summary,
                   ResultLines(store::Utf8Of(chosen.filename()), plan));
    }
}

// One batch rewrite of every change and the same journaled commit as an edit.
bool TranslationFiles::ApplyTranslation(const store::BlockTable& table, const store::Bytes& file,
                                        const po::ImportPlan& plan) {
    // All changes are rewritten in one pass into a new table and image. A refusal is told as
    // length-change work, with the writer naming where the cut falls.
    const edit::RewriteResult rewrite =
        po::RewriteForImport({file, &table, &session_.Index(), session_.KoreanEdition()}, plan);
    if (!rewrite) {
        session_.Tell(writer_.RefusalNamingCut(
            rewrite.error().kind,
            edit::RefusalText(rewrite.error(), edit::RefusedWork::LengthChange), file, table));
        return false;
    }
    // The same commit as an ordinary edit, described as one step covering every change.
    return writer_.CommitNewImage(table, file, rewrite->table, rewrite->image,
                                  po::ImportStepDescription(plan.changes.size()));
}

void TranslationFiles::ShowResult(const std::u16string& heading,
                                  const std::vector<std::u16string>& lines) {
    // The form is filled before it is shown modally.
    resultForm_.Form_Load(heading, lines);
    platform_.ShowModal(forms::frmPoResult::kName);
}

}  // namespace velmora::app

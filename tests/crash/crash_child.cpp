// The process the crash test kills: one length-changing apply on the game files in a folder,
// either through the main window's form model or through the commit of a copied run; or the
// main window's apply of the city list file beside the executable; or the main window's
// import of the translation file "game.po" beside it; or the undo of the newest step of the
// change history; or the main window's load, which settles what a killed apply left.
//
//   velmora_crash_child edit <folder> [kill-after]
//   velmora_crash_child copy <folder> <korean message file> [kill-after]
//   velmora_crash_child list <folder> [kill-after]
//   velmora_crash_child import <folder> [kill-after]
//   velmora_crash_child undo <folder> [kill-after]
//   velmora_crash_child load <folder> [kill-after]
//
// With kill-after n the process kills itself right after the n-th file operation of the
// commit or of the recovery. Exit code 0: the apply or the load finished; 3: it did not.
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "app/main_form.h"
#include "core/edit/commit.h"
#include "core/edit/rewrite.h"
#include "core/history/undo.h"
#include "crash_scene.h"
#include "support/answering_platform.h"
#include "support/fault_injecting_file_system.h"
#include "support/fixtures.h"

namespace {

using namespace velmora;
namespace stdfs = std::filesystem;

constexpr int kApplied = 0;
constexpr int kNotApplied = 3;
constexpr int kUsage = 2;

// The real file system, or one that dies after a given operation.
class FileOperations {
  public:
    explicit FileOperations(std::optional<int> killAfter) : faulty_(real_) {
        if (killAfter) {
            faulty_.SetAfterOperation([n = *killAfter](int done) {
                if (done == n) {
                    std::raise(SIGKILL);
                }
            });
        }
    }
    store::FileSystem& get() { return faulty_; }

  private:
    store::RealFileSystem real_;
    store::FaultInjectingFileSystem faulty_;
};

int EditThroughForm(const stdfs::path& folder, store::FileSystem& files) {
    testing::AnsweringPlatform platform;
    platform.yesNoAnswers = {true};  // "the length changed: go on?"
    app::MainForm form(platform);
    form.Form_Load();
    form.UseFileSystem(files);
    crash::LoadThroughForm(form, folder);
    form.lstBlock.SetListIndex(crash::kEditedBlock - 1);
    form.cmbItem[crash::kEditedBlock - 1].SetListIndex(crash::kEditedMessage - 1);
    form.optEdit.Value = true;
    form.optEdit_Click();
    form.txtEdit.Text.insert(0, crash::kInsertedText);
    form.cmdEdit_Click(0);
    const auto boxes = platform.BoxTexts();
    const bool done = !boxes.empty() && boxes.back() == u"작업이 완료되었습니다.";
    return done ? kApplied : kNotApplied;
}

int LoadThroughForm(const stdfs::path& folder, store::FileSystem& files) {
    testing::AnsweringPlatform platform;
    app::MainForm form(platform);
    form.Form_Load();
    form.UseFileSystem(files);
    return crash::LoadThroughForm(form, folder) ? kApplied : kNotApplied;
}

int ApplyCityList(const stdfs::path& folder, store::FileSystem& files) {
    testing::AnsweringPlatform platform;
    app::MainForm form(platform);
    form.Form_Load();
    form.UseFileSystem(files);
    crash::LoadThroughForm(form, folder);
    form.mnuListEXE_Click(1);
    const auto boxes = platform.BoxTexts();
    const std::u16string done =
        (folder / testing::kDefaultExeName).u16string() + u"로의 적용이 완료되었습니다.";
    return !boxes.empty() && boxes.back() == done ? kApplied : kNotApplied;
}

int ImportThroughForm(const stdfs::path& folder, store::FileSystem& files) {
    testing::AnsweringPlatform platform;
    platform.openAnswers = {(folder / crash::kCatalogueName).u16string()};
    platform.yesNoAnswers = {true};  // "... messages change: go on?"
    app::MainForm form(platform);
    form.Form_Load();
    form.UseFileSystem(files);
    crash::LoadThroughForm(form, folder);
    form.mnuPoImport_Click();
    return form.PoResultForm.txtResult.Text.starts_with(u"작업이 완료되었습니다.") ? kApplied
                                                                                   : kNotApplied;
}

int CopyAndCommit(const stdfs::path& folder, const stdfs::path& korean, store::FileSystem& files) {
    const crash::Pair old = crash::ReadPair(folder);
    const store::BlockTable table = crash::TableOf(old.exe);
    const store::Bytes source = testing::ReadFile(korean);
    const edit::RewriteResult rewrite = crash::CopyRun(old.msg, table, source);
    if (!rewrite.ok()) {
        return kNotApplied;
    }
    const store::GamePaths target{folder / testing::kDefaultExeName,
                                  folder / testing::kMessageFileName, crash::kStartOffset};
    const edit::CommitResult result =
        edit::CommitRewrite(target, table, rewrite->table, old.msg, rewrite->image, files);
    return result.ok() ? kApplied : kNotApplied;
}

int UndoNewestStep(const stdfs::path& folder, store::FileSystem& files) {
    const crash::Pair pair = crash::ReadPair(folder);
    const history::Pair now{pair.exe, pair.msg};
    const stdfs::path msg = folder / testing::kMessageFileName;
    const history::UndoPlanResult planned = history::PlanUndo(history::ListSteps(msg), 1, now);
    if (!planned || planned->filesChanged) {
        return kNotApplied;
    }
    const history::GamePaths paths{folder / testing::kDefaultExeName, msg, crash::kStartOffset};
    return history::ApplyUndo(paths, now, *planned, history::kDefaultKeptSteps, files).ok()
               ? kApplied
               : kNotApplied;
}

std::optional<int> KillAfter(int argc, char** argv, int at) {
    if (argc <= at) {
        return std::nullopt;
    }
    return std::stoi(argv[at]);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 2 ? argv[1] : "";
    if (mode == "edit") {
        FileOperations files(KillAfter(argc, argv, 3));
        return EditThroughForm(argv[2], files.get());
    }
    if (mode == "list") {
        FileOperations files(KillAfter(argc, argv, 3));
        return ApplyCityList(argv[2], files.get());
    }
    if (mode == "import") {
        FileOperations files(KillAfter(argc, argv, 3));
        return ImportThroughForm(argv[2], files.get());
    }
    if (mode == "undo") {
        FileOperations files(KillAfter(argc, argv, 3));
        return UndoNewestStep(argv[2], files.get());
    }
    if (mode == "load") {
        FileOperations files(KillAfter(argc, argv, 3));
        return LoadThroughForm(argv[2], files.get());
    }
    if (mode == "copy" && argc > 3) {
        FileOperations files(KillAfter(argc, argv, 4));
        return CopyAndCommit(argv[2], argv[3], files.get());
    }
    std::cerr << "usage: velmora_crash_child edit <folder> [kill-after]\n"
                 "       velmora_crash_child copy <folder> <korean message file> [kill-after]\n"
                 "       velmora_crash_child list <folder> [kill-after]\n"
                 "       velmora_crash_child import <folder> [kill-after]\n"
                 "       velmora_crash_child undo <folder> [kill-after]\n"
                 "       velmora_crash_child load <folder> [kill-after]\n";
    return kUsage;
}

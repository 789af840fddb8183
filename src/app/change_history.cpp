/*
 * Carries out undo for the window. Each entry point opens one session action, checks the paths and
 * recovers an interrupted write before UndoSteps runs. UndoSteps drops cached reads and reads both
 * game files from disk. It has core/history plan the undo against the listed steps, and applies
 * the plan only when the files match what the steps left or the user agrees to lose the outside
 * changes. Damaged step folders are reported once each across loads, through a set of folders
 * already named.
 */
#include "app/change_history.h"

#include "app/form_text.h"
#include "app/write_failure.h"
#include "core/history/recorded_write.h"
#include "core/history/undo.h"

namespace velmora::app {

namespace {

const std::u16string kFilesChanged =
    u"게임 파일이 이 변경이 남긴 그대로가 아닙니다. 다른 프로그램이나 기록되지 않은 변경이 "
    u"파일을 바꾼 것 같습니다. 되돌리면 그 바뀐 내용도 함께 사라집니다.\r\n계속 "
    u"진행하겠습니까?";

std::u16string FolderText(const std::filesystem::path& folder) {
    return u"\r\n" + folder.u16string();
}

}  // namespace

ChangeHistory::ChangeHistory(WindowControls& controls, Session& session, GameFileWriter& writer,
                             Viewer& viewer, forms::frmHistory& historyForm,
                             platform::Platform& platform)
    : controls_(controls),
      session_(session),
      writer_(writer),
      viewer_(viewer),
      historyForm_(historyForm),
      platform_(platform) {
    // Each undo the history window asks for runs inside an action of its own, and the window
    // learns from the result whether the files were put back.
    historyForm_.UndoSteps = [this](std::size_t count) {
        const auto action = session_.BeginAction();
        return UndoSteps(count);
    };
}

void ChangeHistory::ReportDamagedSteps() {
    std::u16string folders;
    for (const history::DamagedStep& damaged : history::ListSteps(session_.MessagePath()).damaged) {
        // insert(...).second is true only for a folder not yet in the set, so a folder found again
        // at a later load adds nothing to the message.
        if (reportedDamage_.insert(damaged.folder).second) {
            folders += FolderText(damaged.folder);
        }
    }
    // When every damaged folder was reported at an earlier load, nothing is shown.
    if (!folders.empty()) {
        session_.Tell(
            u"변경 기록에 손상되었거나 없어진 단계가 있습니다. 그 단계와 그보다 오래된 변경은 "
            u"되돌릴 수 없습니다." +
            folders);
    }
}

// ---------------------------------------------------------------- undo

void ChangeHistory::UndoLastStep() {
    const auto action = session_.BeginAction();
    // Stops before any undo when the paths fail their check or an interrupted write cannot be
    // recovered.
    if (!session_.CheckPaths() || !session_.RecoverInterruptedWrite()) {
        return;
    }
    UndoSteps(1);
}

void ChangeHistory::ShowHistory() {
    const auto action = session_.BeginAction();
    if (!session_.CheckPaths() || !session_.RecoverInterruptedWrite()) {
        return;
    }
    historyForm_.Form_Load(session_.MessagePath());
    platform_.ShowModal(forms::frmHistory::kName);
    // The history window may have undone steps while it was open, so the lists are read again once
    // it closes.
    viewer_.ReadListsAgain();
}

bool ChangeHistory::UndoSteps(std::size_t count) {
    // The window may have stood open a while: the files are read as they are now.
    session_.Forget();
    const auto exe = store::ReadWholeFile(session_.ExePath());
    // The message file is read only when the executable was read, so the error names the message
    // folder when the executable read worked and the executable otherwise.
    const auto msg = exe ? store::ReadWholeFile(session_.MessagePath()) : std::nullopt;
    const auto paths = session_.Paths();
    if (!msg || !paths) {
        session_.Tell(u"게임 파일을 읽을 수 없습니다." +
                      FolderText(exe ? session_.MessagePath() : session_.ExePath()));
        viewer_.ReadListsAgain();
        return false;
    }
    const history::Pair files{*exe, *msg};
    const history::UndoPlanResult planned =
        history::PlanUndo(history::ListSteps(session_.MessagePath()), count, files);
    bool undone = false;
    // NoSteps gets its own plain message; any other refusal means damaged history or changed
    // recorded files, and the message names the history folder.
    if (!planned && planned.error() == history::UndoRefusal::NoSteps) {
        session_.Tell(u"되돌릴 변경이 없습니다.");
    } else if (!planned) {
        session_.Tell(u"변경 기록이 손상되었거나 기록해 둔 파일이 바뀌어 되돌릴 수 없습니다." +
                      FolderText(history::HistoryFolder(session_.MessagePath())));
    } else if (planned->before == files) {
        // Steps whose writes a crash stopped before they changed anything, or a step and its
        // own undo: there is nothing to put back.
        session_.Tell(u"두 파일이 이미 그 변경 전과 같아 바꿀 것이 없습니다.");
    } else if (!planned->filesChanged || platform_.AskYesNo(kFilesChanged, controls_.Caption)) {
        const history::UndoResult result =
            history::ApplyUndo(*paths, files, *planned, history::KeptSteps(), session_.Files());
        // The undo may have written to disk whatever its result, so cached reads of the old bytes
        // are dropped.
        session_.Forget();
        // NotRecorded means the undo stopped because its own step could not be recorded, which the
        // writer reports in its own words.
        if (result.write.stop == history::WriteStop::NotRecorded) {
            writer_.TellHistoryFailure();
        } else if (!result.ok()) {
            session_.Tell(
                WriteFailureText(u"파일을 쓸 수 없어 되돌리지 못했습니다.", result.write.failure));
        } else {
            session_.Tell(u"변경을 되돌렸습니다.\r\n" + planned->description);
            undone = true;
        }
    }
    // Every path through UndoSteps, refused or not, ends with the lists read again.
    viewer_.ReadListsAgain();
    return undone;
}

}  // namespace velmora::app

// The change history in the window: every write to the game files is recorded as a step
// first (core/history), the file menu undoes the newest step, and the history window lists
// the steps and undoes a chosen one with every newer one.
#include "app/form_text.h"
#include "app/velmora.h"
#include "app/write_failure.h"
#include "core/history/recorded_write.h"
#include "core/history/undo.h"

namespace velmora::app {

namespace {

const std::u16string kFilesChanged =
    u"게임 파일이 이 변경이 남긴 그대로가 아닙니다. 다른 프로그램이나 기록되지 않은 변경이 "
    u"파일을 바꾼 것 같습니다. 되돌리면 그 바뀐 내용도 함께 사라집니다.\r\n계속 "
    u"진행하겠습니까?";

const std::u16string kWriteCancelled =
    u"파일을 쓰는 중에 문제가 생겨 작업을 취소했습니다. 두 파일은 바뀌지 않았습니다.";

std::u16string FolderText(const std::filesystem::path& folder) {
    return u"\r\n" + folder.u16string();
}

}  // namespace

void velmora::TellHistoryFailure() {
    Tell(
        u"변경 기록을 남길 수 없어 아무것도 쓰지 않았습니다. 기록 폴더에 쓸 수 있는지, 디스크 "
        u"공간이 충분한지 확인하세요." +
        FolderText(history::HistoryFolder(MessagePath())));
}

bool velmora::WriteRecorded(const PlannedWrite& planned, const std::function<bool()>& write) {
    // The message file as this action read it (a change of length has just read it); the
    // executable is read under the writers' lock, and both are checked there against what the
    // action planned from.
    const auto msg = planned.oldImage != nullptr ? nullptr : reads_.MessageFile(MessagePath());
    const auto start = StartOffset();
    if ((planned.oldImage == nullptr && !msg) || !start) {
        TellHistoryFailure();
        return false;
    }
    history::Change change{planned.description,
                           {},
                           planned.oldImage != nullptr ? *planned.oldImage : *msg,
                           planned.regions,
                           std::nullopt};
    if (planned.newImage != nullptr) {
        change.newMessageFile = *planned.newImage;
    }
    const history::RecordedWrite recorded = history::WriteWithStep(
        {ExePath(), MessagePath(), *start}, change, history::KeptSteps(), *files_, [&] {
            return history::WriteOutcome{write(), {}};
        });
    switch (recorded.stop) {
        case history::WriteStop::NotRecorded:
            TellHistoryFailure();
            return false;
        case history::WriteStop::NoLock:
        case history::WriteStop::Changed:
            Tell(WriteFailureText(kWriteCancelled, recorded.failure));
            return false;
        case history::WriteStop::Failed:  // the write's own failure, which its caller reports
        case history::WriteStop::None:
            break;
    }
    return true;
}

std::optional<store::WriteResult> velmora::WriteMessageBytes(const std::u16string& description,
                                                             std::uint64_t pos,
                                                             store::ByteSpan shown,
                                                             store::ByteSpan bytes) {
    store::WriteResult written;
    const history::Region region{history::GameFile::Message, pos,
                                 store::Bytes(shown.begin(), shown.end()),
                                 store::Bytes(bytes.begin(), bytes.end())};
    const bool attempted = WriteRecorded({description, {region}}, [&] {
        written = store::WriteBytesAt(*files_, MessagePath(), pos, shown, bytes);
        return written.ok();
    });
    FilesWritten();
    if (!attempted) {
        return std::nullopt;
    }
    return written;
}

// Each damaged folder once, at the load that first finds it; the load goes on.
void velmora::ReportDamagedSteps() {
    std::u16string folders;
    for (const history::DamagedStep& damaged : history::ListSteps(MessagePath()).damaged) {
        if (reportedDamage_.insert(damaged.folder).second) {
            folders += FolderText(damaged.folder);
        }
    }
    if (!folders.empty()) {
        Tell(
            u"변경 기록에 손상되었거나 없어진 단계가 있습니다. 그 단계와 그보다 오래된 변경은 "
            u"되돌릴 수 없습니다." +
            folders);
    }
}

// The lists and the message shown are read again from what is on disk now; selecting the
// message again shows it.
void velmora::ReadListsAgain() {
    ComboBox* box = SelectedItemBox();
    const int shown = box != nullptr ? box->ListIndex() : -1;
    if (LoadMessageIndex(true, true) && box != nullptr && shown >= 0) {
        box->SetListIndex(std::min(shown, box->ListCount() - 1));
    }
}

// ---------------------------------------------------------------- undo

void velmora::mnuUndo_Click() {
    const auto action = BeginAction();
    if (!CheckPaths() || !RecoverInterruptedWrite()) {
        return;
    }
    UndoSteps(1);
}

void velmora::mnuHistory_Click() {
    const auto action = BeginAction();
    if (!CheckPaths() || !RecoverInterruptedWrite()) {
        return;
    }
    HistoryForm.Form_Load(MessagePath());
    platform_.ShowModal(forms::frmHistory::kName);
    ReadListsAgain();
}

bool velmora::UndoSteps(std::size_t count) {
    // The window may have stood open a while: the files are read as they are now.
    reads_.Forget();
    const auto exe = store::ReadWholeFile(ExePath());
    const auto msg = exe ? store::ReadWholeFile(MessagePath()) : std::nullopt;
    const auto start = StartOffset();
    if (!msg || !start) {
        Tell(u"게임 파일을 읽을 수 없습니다." + FolderText(exe ? MessagePath() : ExePath()));
        ReadListsAgain();
        return false;
    }
    const history::Pair files{*exe, *msg};
    const history::UndoPlanResult planned =
        history::PlanUndo(history::ListSteps(MessagePath()), count, files);
    bool undone = false;
    if (planned.refusal == history::UndoRefusal::NoSteps) {
        Tell(u"되돌릴 변경이 없습니다.");
    } else if (planned.refusal == history::UndoRefusal::DamagedStep) {
        Tell(u"변경 기록이 손상되었거나 기록해 둔 파일이 바뀌어 되돌릴 수 없습니다." +
             FolderText(history::HistoryFolder(MessagePath())));
    } else if (planned.plan.before == files) {
        // Steps whose writes a crash stopped before they changed anything, or a step and its
        // own undo: there is nothing to put back.
        Tell(u"두 파일이 이미 그 변경 전과 같아 바꿀 것이 없습니다.");
    } else if (!planned.plan.filesChanged || platform_.AskYesNo(kFilesChanged, Caption)) {
        const history::UndoResult result = history::ApplyUndo(
            {ExePath(), MessagePath(), *start}, files, planned.plan, history::KeptSteps(), *files_);
        FilesWritten();
        if (result.write.stop == history::WriteStop::NotRecorded) {
            TellHistoryFailure();
        } else if (!result.ok()) {
            Tell(WriteFailureText(u"파일을 쓸 수 없어 되돌리지 못했습니다.", result.write.failure));
        } else {
            Tell(u"변경을 되돌렸습니다.\r\n" + planned.plan.description);
            undone = true;
        }
    }
    ReadListsAgain();
    return undone;
}

}  // namespace velmora::app

/*
 * Routes every write to the game files through the change history. WriteRecorded builds a history
 * step from a PlannedWrite, runs the caller's write under that step and turns each way the step
 * can stop into a message for the user. WriteMessageBytes (an in-place write of a few bytes) and
 * CommitNewImage (a new message file and block table) each build their regions, pass through
 * WriteRecorded and then call session_.Forget before looking at the outcome. RefusalNamingCut
 * replaces a commit refusal with a message saying where a shortened message file is cut.
 */
#include "app/game_file_writer.h"

#include "app/form_text.h"
#include "app/message_names.h"
#include "app/write_failure.h"
#include "core/edit/commit.h"
#include "core/edit/recovery_text.h"
#include "core/history/recorded_write.h"

namespace velmora::app {

namespace {

// Told when the writers' lock could not be taken or the files no longer match what the action
// planned from.
const std::u16string kWriteCancelled =
    u"파일을 쓰는 중에 문제가 생겨 작업을 취소했습니다. 두 파일은 바뀌지 않았습니다.";

}  // namespace

void GameFileWriter::TellHistoryFailure() {
    session_.Tell(
        u"변경 기록을 남길 수 없어 아무것도 쓰지 않았습니다. 기록 폴더에 쓸 수 있는지, 디스크 "
        u"공간이 충분한지 확인하세요.\r\n" +
        history::HistoryFolder(session_.MessagePath()).u16string());
}

bool GameFileWriter::WriteRecorded(const PlannedWrite& planned,
                                   const std::function<bool()>& write) {
    // The message file as this action read it (a change of length has just read it); the
    // executable is read under the writers' lock, and both are checked there against what the
    // action planned from.
    const auto msg = planned.oldImage != nullptr ? nullptr : session_.MessageFileAsRead();
    const auto paths = session_.Paths();
    // Without an old message image (given or read) or the target paths, no step can be built, so
    // nothing runs.
    if ((planned.oldImage == nullptr && !msg) || !paths) {
        TellHistoryFailure();
        return false;
    }
    history::Change change{planned.description,
                           {},
                           planned.oldImage != nullptr ? *planned.oldImage : *msg,
                           planned.regions,
                           std::nullopt};
    // Only a change of length carries a whole new message file; an in-place write is described by
    // its regions alone.
    if (planned.newImage != nullptr) {
        change.newMessageFile = *planned.newImage;
    }
    const history::RecordedWrite recorded =
        history::WriteWithStep(*paths, change, history::KeptSteps(), session_.Files(), [&] {
            return history::WriteOutcome{write(), {}};
        });
    // True means the write ran, not that it succeeded: on Failed the write returned false, and the
    // caller reports why from its own result.
    switch (recorded.stop) {
        case history::WriteStop::NotRecorded:
            TellHistoryFailure();
            return false;
        case history::WriteStop::NoLock:
        case history::WriteStop::Changed:
            session_.Tell(WriteFailureText(kWriteCancelled, recorded.failure));
            return false;
        case history::WriteStop::Failed:  // the write's own failure, which its caller reports
        case history::WriteStop::None:
            break;
    }
    return true;
}

std::optional<store::WriteResult> GameFileWriter::WriteMessageBytes(
    const std::u16string& description, std::uint64_t pos, store::ByteSpan shown,
    store::ByteSpan bytes) {
    store::WriteResult written;
    // The region pairs the bytes as shown at pos with the bytes written there.
    const history::Region region{history::GameFile::Message, pos,
                                 store::Bytes(shown.begin(), shown.end()),
                                 store::Bytes(bytes.begin(), bytes.end())};
    const bool attempted = WriteRecorded({description, {region}}, [&] {
        written = store::WriteBytesAt(session_.Files(), session_.MessagePath(), pos, shown, bytes);
        return written.ok();
    });
    session_.Forget();
    // nullopt only when the step was not recorded; a write that ran and failed comes back as its
    // failing WriteResult.
    if (!attempted) {
        return std::nullopt;
    }
    return written;
}

// A rewrite that does not read back as the headers say, on a file shorter than they say: the
// cause is the cut, and the person is told where it is.
std::u16string GameFileWriter::RefusalNamingCut(store::RefusalKind kind,
                                                const std::u16string& refusal,
                                                const store::Bytes& file,
                                                const store::BlockTable& table) {
    const bool korean = session_.KoreanEdition();
    // Only these two refusal kinds lead to a search for a cut; any other refusal is returned
    // unchanged.
    const bool unreadable =
        kind == store::RefusalKind::ReadBackMismatch || kind == store::RefusalKind::RunOutsideBlock;
    const auto cut = unreadable
                         ? store::FindTruncation(file, table, korean,
                                                 store::IndexMessageFile(file, table, korean))
                         : std::nullopt;
    if (!cut) {
        return refusal;
    }
    return u"메세지파일이 잘려 있어 길이를 변경할 수 없습니다. " + BlockName(cut->block) +
           u"까지 읽으려면 파일이 " + Num(cut->needed) + u"바이트는 되어야 하는데 " +
           Num(static_cast<std::int64_t>(file.size())) +
           u"바이트입니다. 파일은 바뀌지 않았습니다.\r\n" + session_.MessagePath().u16string();
}

bool GameFileWriter::CommitNewImage(const store::BlockTable& oldTable, const store::Bytes& oldImage,
                                    const store::BlockTable& newTable, const store::Bytes& newImage,
                                    const std::u16string& description) {
    const auto target = session_.Paths();
    if (!target) {
        TellHistoryFailure();
        return false;
    }
    // The block table in the executable, at the target's start offset, is the only region; the
    // message file travels as the whole old and new images.
    const history::Region table{history::GameFile::Executable,
                                static_cast<std::uint64_t>(target->startOffset),
                                store::TableBytes(oldTable), store::TableBytes(newTable)};
    store::FileSystem& files = session_.Files();
    edit::CommitResult result;
    edit::RecoveryOutcome settled = edit::RecoveryOutcome::NothingToDo;
    const bool attempted = WriteRecorded({description, {table}, &oldImage, &newImage}, [&] {
        result = edit::CommitRewrite(*target, oldTable, newTable, oldImage, newImage, files);
        if (!result.ok() && result.newPairInPlace) {
            // Both files hold the change; only the clean-up after it failed. Finish it from
            // the journal now, while the lock is held, or else at the next load.
            settled = edit::RecoverFromJournal(target->msg, files).outcome;
        }
        // Returning true when the new pair is already in place keeps the history step, because
        // both files hold the change even though the commit reported a failure.
        return result.ok() || result.newPairInPlace;
    });
    session_.Forget();
    if (!attempted) {
        return false;
    }
    if (result.ok()) {
        return true;
    }
    // The change stands, so this returns true; the user is told only when finishing from the
    // journal ended in something other than CompletedNew or NothingToDo.
    if (result.newPairInPlace) {
        if (settled != edit::RecoveryOutcome::CompletedNew &&
            settled != edit::RecoveryOutcome::NothingToDo) {
            session_.Tell(
                u"변경은 저장되었으나 마무리 중에 문제가 생겼습니다. 다음에 불러올 때 "
                u"확인합니다.\r\n" +
                result.file.u16string());
        }
        return true;
    }
    // Reached only when neither file holds the change.
    session_.Tell(edit::CommitFailureText(result));
    return false;
}

}  // namespace velmora::app

/*
 * Turns the outcome of settling a leftover save journal into the notice shown to the user, plus a
 * flag saying whether loading may go on. DescribeRecovery switches on Recovery::outcome. Outcomes
 * that put the files back in order give one sentence and goOn true. Every outcome that left the
 * journal in place gives goOn false and ends with the journal's path from JournalPath, so the user
 * knows which record file to check or delete. JournalKeptText builds the longer notices for the
 * two outcomes that also name a file.
 */
#include "core/edit/recovery_text.h"

#include <string_view>

#include "core/edit/journal.h"

namespace velmora::edit {

namespace {

// A journal left as it was, with every file: what was found, the file it is about, and how
// to go on.
std::u16string JournalKeptText(std::u16string_view found, const std::filesystem::path& file,
                               std::u16string_view next, const std::u16string& journal) {
    // Joins the parts with CR LF: the finding followed by a fixed sentence that no file was
    // changed, then the file, then the next step, and the journal path last, the same tail the
    // other refusing notices end with.
    return std::u16string(found) + u" 아무 파일도 바꾸지 않았습니다.\r\n" + file.u16string() +
           u"\r\n" + std::u16string(next) + u"\r\n" + journal;
}

}  // namespace

RecoveryNotice DescribeRecovery(const Recovery& recovery, const std::filesystem::path& msg) {
    // Computed once before the switch because four refusing branches append it; the branches that
    // settled the journal ignore it.
    const std::u16string journal = JournalPath(msg).u16string();
    switch (recovery.outcome) {
        case RecoveryOutcome::NothingToDo:
            // Empty text with goOn left true: there was no journal, so loading goes on without a
            // notice.
            return {};
        case RecoveryOutcome::RestoredOld:
            return {
                u"지난번 저장이 끝나지 못하고 중단되어, 두 파일을 저장하기 전 상태로 "
                u"맞추었습니다.",
                true};
        case RecoveryOutcome::CompletedNew:
            return {
                u"지난번 저장이 중단되었으나 메세지파일은 저장되어 있어, 실행파일을 그에 "
                u"맞추었습니다.",
                true};
        case RecoveryOutcome::ListRestored:
            return {
                u"지난번 실행파일 목록 적용이 끝나지 못하고 중단되어, 실행파일을 적용하기 전 "
                u"상태로 되돌렸습니다.",
                true};
        case RecoveryOutcome::Failed:
            return {
                u"지난번에 중단된 저장을 마무리하지 못했습니다. 두 파일에 쓸 수 있는지 "
                u"확인하세요.\r\n" +
                    journal,
                false};
        case RecoveryOutcome::Unrecognised:
            return {
                u"지난번 저장이 중단된 기록이 있으나, 메세지파일이 저장 전과도 저장 후와도 "
                u"다릅니다.\r\n두 파일을 확인한 뒤 기록 파일을 지우세요.\r\n" +
                    journal,
                false};
        case RecoveryOutcome::ExecutableUnrecognised:
        case RecoveryOutcome::MissingFile: {
            // The two outcomes share one layout; only the finding and the advice differ, chosen by
            // this flag.
            const bool missing = recovery.outcome == RecoveryOutcome::MissingFile;
            return {
                JournalKeptText(
                    missing
                        ? u"지난번 저장이 중단된 기록이 있으나, 기록이 가리키는 파일이 없습니다."
                        : u"지난번 저장이 중단된 기록이 있으나, 실행파일이 저장 전과도 저장 "
                          u"후와도 다릅니다.",
                    recovery.file,
                    missing ? u"그 파일을 이 자리에 두고 다시 불러오면 마무리됩니다. 그 "
                              u"파일이 없다면 두 파일을 확인한 뒤 기록 파일을 지우세요."
                            : u"기록을 남긴 실행파일을 그 자리에 두고 다시 불러오거나, 두 "
                              u"파일을 확인한 뒤 기록 파일을 지우세요.",
                    journal),
                false};
        }
        // Damaged leaves the switch and takes the final return, as would any value not listed, so
        // such a value also stops loading.
        case RecoveryOutcome::Damaged:
            break;
    }
    return {
        u"지난번 저장의 기록 파일이 손상되어 아무 파일도 바꾸거나 지우지 않았습니다.\r\n디스크에 "
        u"오류가 없는지 검사하고, 두 파일이 서로 맞는지 백업과 비교해 확인한 뒤 기록 파일을 "
        u"지우세요. 같은 이름의 .tmp 파일에는 저장하려던 메세지파일이 있을 수 있습니다.\r\n" +
            journal,
        false};
}

}  // namespace velmora::edit

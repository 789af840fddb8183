/*
 * Builds the Korean messages for failed writes and commits. WriteCauseText turns a system error,
 * or a change made by another program, into a sentence the user can act on. WriteFailureText joins
 * a lead, the file path and that sentence with CR LF. CommitFailureText chooses the lead for each
 * CommitFailure.
 */
#include "core/edit/write_failure.h"

namespace velmora::edit {

std::u16string WriteCauseText(store::SystemError error) {
    // Code 0 means no system error was recorded, so there is no cause to state.
    if (error.code == 0) {
        return {};
    }
    switch (store::CauseOf(error)) {
        case store::WriteCause::DiskFull:
            return u"디스크 공간이 부족합니다. 공간을 확보한 뒤 다시 시도하세요.";
        case store::WriteCause::QuotaExceeded:
            return u"디스크 사용 한도(쿼터)를 넘었습니다. 공간을 확보한 뒤 다시 시도하세요.";
        case store::WriteCause::NotPermitted:
            return u"파일이나 폴더에 쓸 권한이 없습니다.";
        case store::WriteCause::Busy:
            return u"다른 프로그램이 이 파일을 쓰고 있습니다. 그 작업이 끝난 뒤 다시 "
                   u"시도하세요.";
        case store::WriteCause::Other:
            break;
    }
    return {};
}

std::u16string WriteCauseText(const store::WriteResult& failure) {
    // A change by another program is reported ahead of any error code.
    if (failure.changedOnDisk) {
        return u"불러온 뒤에 다른 프로그램이 파일을 바꾸었습니다. 다시 불러온 뒤 "
               u"시도하세요.";
    }
    return WriteCauseText(failure.error);
}

std::u16string WriteFailureText(const std::u16string& lead, const store::WriteResult& failure) {
    std::u16string text = lead + u"\r\n" + failure.file.u16string();
    const std::u16string cause = WriteCauseText(failure);
    // An empty cause adds no line, so the text then ends with the path.
    if (!cause.empty()) {
        text += u"\r\n" + cause;
    }
    return text;
}

std::u16string CommitFailureText(const CommitResult& result) {
    switch (result.failure) {
        case CommitFailure::SameFile:
            return u"실행파일과 메세지파일이 같은 파일입니다. 두 경로를 확인하세요. 아무 파일도 "
                   u"바뀌지 않았습니다.\r\n" +
                   result.file.u16string();
        case CommitFailure::Folder:
            return WriteFailureText(
                u"메세지파일이 있는 폴더에 새 파일을 만들 수 없어 길이를 "
                u"변경할 수 없습니다. 아무 파일도 바뀌지 않았습니다.",
                {result.file, result.error});
        // Every other failure gets the general lead, which says both files are unchanged.
        default:
            break;
    }
    return WriteFailureText(
        u"파일을 쓰는 중에 문제가 생겨 작업을 취소했습니다. 두 파일은 바뀌지 않았습니다.",
        {result.file, result.error});
}

}  // namespace velmora::edit

/*
 * Builds the user's text for a failed write: the lead line, the file's path and, when the error
 * code maps to a known cause, a hint for that cause.
 */
#include "app/write_failure.h"

namespace velmora::app {

std::u16string WriteCauseText(int error) {
    // Error 0 carries no cause, so no hint line is added.
    if (error == 0) {
        return {};
    }
    switch (store::CauseOf(error)) {
        case store::WriteCause::DiskFull:
            return u"디스크 공간이 부족합니다. 공간을 확보한 뒤 다시 시도하세요.";
        case store::WriteCause::QuotaExceeded:
            return u"디스크 사용 한도(쿼터)를 넘었습니다. 공간을 확보한 뒤 다시 시도하세요.";
        case store::WriteCause::NotPermitted:
            return u"파일이나 폴더에 쓸 권한이 없습니다.";
        case store::WriteCause::Other:
            break;
    }
    return {};
}

std::u16string WriteFailureText(const std::u16string& lead, const store::WriteResult& failure) {
    std::u16string text = lead + u"\r\n" + failure.file.u16string();
    const std::u16string cause = WriteCauseText(failure.error);
    if (!cause.empty()) {
        text += u"\r\n" + cause;
    }
    return text;
}

}  // namespace velmora::app

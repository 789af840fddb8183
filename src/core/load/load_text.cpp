/*
 * Turns a refused load's Failure into Korean words. RefusalText gives the window's message, and
 * CauseText gives what the command line adds after it: the file and the likely cause. Both switch
 * on the refusal kind and read only the Failure fields that kind fills. The helpers name the
 * edition of a start offset, ask the file system again why a path is no ordinary file, and append
 * a hint when another known start offset fits.
 */
#include "core/load/load_text.h"

#include <system_error>

#include "core/store/block_table.h"
#include "core/store/decimal.h"
#include "core/store/message_names.h"

namespace velmora::load {

namespace {

// Any start offset other than the Korean edition's is named as the PK edition.
std::u16string EditionOf(std::int32_t startOffset) {
    return startOffset == store::kKoreanStartOffset ? u"한글판" : u"PK";
}

// Why a path names no ordinary file.
std::u16string PathCause(const std::filesystem::path& path) {
    // The error_code overloads keep a failed query from throwing; a status that cannot be read
    // counts as not existing.
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) {
        // symlink_status looks at the link itself, which tells a link whose target is gone apart
        // from a path with nothing at all.
        const bool dangling =
            std::filesystem::is_symlink(std::filesystem::symlink_status(path, error));
        return dangling ? u"링크가 가리키는 파일이 없습니다." : u"그런 파일이 없습니다.";
    }
    if (std::filesystem::is_directory(status)) {
        return u"파일이 아니라 폴더입니다.";
    }
    // Reached for a path that exists and is not a directory, such as a device or a pipe.
    return u"보통 파일이 아닙니다(장치나 파이프 같은 특수 파일).";
}

std::u16string FittingHint(const Failure& failure) {
    // Zero means no other known start offset fits, so nothing is appended.
    if (failure.fittingOffset == 0) {
        return {};
    }
    // The hint opens with a line break so that it can follow any message.
    return u"\r\n이 실행파일은 시작 오프셋 " + store::DecimalText(failure.fittingOffset) + u"(" +
           EditionOf(failure.fittingOffset) +
           u")에서 메세지 블록 테이블이 맞습니다. 그 시작 오프셋으로 다시 시도하세요.";
}

// Given with Overfull, together with both paths.
const std::u16string kPairMismatch =
    u"두 파일이 서로 맞지 않는 것 같습니다. 실행파일과 메세지파일이 같은 판(PK 또는 한글판)의 "
    u"것인지, 시작 오프셋이 그 판의 것인지 확인하세요.";

}  // namespace

std::u16string RefusalText(const Failure& failure) {
    switch (failure.refusal) {
        // None has no words of its own; it falls through to the empty return at the end.
        case Refusal::None:
            break;
        case Refusal::ExePathBlank:
            return u"실행파일 경로를 입력하세요.";
        case Refusal::MsgPathBlank:
            return u"메세지파일 경로를 입력하세요.";
        case Refusal::ExePathBad:
            return u"실행파일 경로가 잘못되었습니다.";
        case Refusal::MsgPathBad:
            return u"메세지파일 경로가 잘못되었습니다.";
        case Refusal::ExeTooShort:
            return u"올바른 도르벤4PK의 실행파일이 아닙니다.";
        case Refusal::Busy:
            return u"다른 프로그램이 이 파일을 쓰고 있어 불러오지 않았습니다. 그 작업이 끝난 "
                   u"뒤 다시 시도하세요.\r\n" +
                   failure.msg.u16string();
        case Refusal::Unsettled:
            // The settling's own notice is shown as it stands.
            return failure.notice;
        case Refusal::TableMissing:
            return u"실행파일이 시작 오프셋 " + store::DecimalText(failure.startOffset) +
                   u"보다 짧아 그 자리에 메세지 블록 테이블이 없습니다. 다른 판의 시작 "
                   u"오프셋이 아닌지 확인하세요.\r\n" +
                   failure.exe.u16string();
        case Refusal::ExeUnreadable:
            return u"실행파일을 읽을 수 없습니다.\r\n" + failure.exe.u16string();
        case Refusal::BadStartOffset:
            return u"시작 오프셋 주소가 잘못되었습니다.";
        case Refusal::BadBlockOffsets:
            return u"메세지 블록에 대한 오프셋 데이터에 문제가 있습니다.";
        case Refusal::MsgTooLarge:
            return u"메세지파일이 너무 큽니다(16 MB 초과). 도르벤4의 메세지파일이 맞는지 "
                   u"확인하세요.\r\n" +
                   failure.msg.u16string();
        case Refusal::MsgUnreadable:
            return u"메세지파일을 읽을 수 없습니다.\r\n" + failure.msg.u16string();
        case Refusal::TableMisfit:
            return u"실행파일의 메세지 블록 테이블이 메세지파일과 맞지 않습니다. 테이블의 " +
                   store::BlockName(failure.block) + u" 시작 위치 " +
                   store::DecimalText(failure.blockStart) +
                   u"에서 메세지 블록이 시작하지 않습니다. 실행파일이 손상되었거나 이 "
                   u"메세지파일의 실행파일이 아닌지 확인하세요.\r\n" +
                   failure.exe.u16string() + u" (시작 오프셋 " +
                   store::DecimalText(failure.startOffset) + u")";
        case Refusal::Overfull:
            return u"메세지 블록" + store::DecimalText(failure.block) +
                   u"의 메세지 갯수가 허용량을 초과했습니다.";
    }
    // Reached for None, and for any value outside the enum.
    return {};
}

std::u16string CauseText(const Failure& failure) {
    // Only the kinds listed get a cause; every other kind falls to the empty return, because its
    // RefusalText already names the file or needs nothing more.
    switch (failure.refusal) {
        case Refusal::ExePathBad:
            return failure.exe.u16string() + u"\r\n" + PathCause(failure.exe);
        case Refusal::MsgPathBad:
            return failure.msg.u16string() + u"\r\n" + PathCause(failure.msg);
        case Refusal::ExeTooShort:
            // The unsigned length is cast for DecimalText; the 48 bytes named in the text are the
            // table's size.
            return failure.exe.u16string() + u"\r\n실행파일이 " +
                   store::DecimalText(static_cast<std::int64_t>(failure.length)) +
                   u"바이트로, 시작 오프셋 " + store::DecimalText(failure.startOffset) +
                   u"에 메세지 블록 테이블(48바이트)이 들어갈 자리가 없습니다." +
                   FittingHint(failure);
        case Refusal::BadStartOffset:
        case Refusal::BadBlockOffsets:
            return failure.exe.u16string() + u" (시작 오프셋 " +
                   store::DecimalText(failure.startOffset) + u")" + FittingHint(failure);
        case Refusal::Overfull:
            return kPairMismatch + u"\r\n" + failure.exe.u16string() + u"\r\n" +
                   failure.msg.u16string();
        case Refusal::TableMisfit:
            // RefusalText already names the executable and the start offset for TableMisfit, so
            // only the message file is added.
            return failure.msg.u16string();
        default:
            break;
    }
    return {};
}

}  // namespace velmora::load

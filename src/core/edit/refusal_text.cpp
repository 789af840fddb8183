/*
 * Maps a store::RewriteRefusal to the Korean sentence shown for the work it stopped. RefusalText
 * picks one helper per RefusedWork. Each helper switches on RefusalKind and builds the sentence
 * from a shared cause prefix plus the work's own ending, with a general sentence for kinds it does
 * not list. The command-line import ignores the kind and always gets one sentence.
 */
#include "core/edit/refusal_text.h"

#include <cstdint>

#include "core/store/decimal.h"
#include "core/store/message_names.h"

namespace velmora::edit {

namespace {

using store::RefusalKind;

// A whole sentence with no work-specific ending, since a failed read-back is reported the same way
// for every work.
const std::u16string kNotReadBack =
    u"새로 만든 메세지파일을 다시 읽어 확인하지 못해 작업을 취소했습니다. 파일은 바뀌지 "
    u"않았습니다.";
// Cause prefixes end in a connective and a space; each helper appends its own refusal ending.
const std::u16string kOffsetOver = u"메세지 오프셋이 65535를 넘게 되어 ";
const std::u16string kBlockStartOver = u"메세지 블록의 시작 위치가 허용 범위를 넘게 되어 ";
const std::u16string kNotKoreanLayout =
    u"선택한 파일이 도르벤4 한글판의 메세지 파일과 구조가 달라 ";

std::u16string LengthChangeText(RefusalKind kind) {
    const std::u16string refused = u"길이를 변경할 수 없습니다.";
    switch (kind) {
        case RefusalKind::OffsetTooLarge:
            return kOffsetOver + refused;
        case RefusalKind::BlockStartTooLarge:
            return kBlockStartOver + refused;
        case RefusalKind::ReadBackMismatch:
            return kNotReadBack;
        default:
            break;
    }
    // Every kind not listed above, such as RunOutsideBlock or HeaderGap, is reported as a general
    // problem in the block's structure.
    return u"메세지 블록의 구조에 문제가 있어 " + refused;
}

std::u16string DirectCopyText(RefusalKind kind) {
    const std::u16string refused = u"복사할 수 없습니다.";
    switch (kind) {
        case RefusalKind::OffsetTooLarge:
            return kOffsetOver + refused;
        case RefusalKind::BlockStartTooLarge:
            return kBlockStartOver + refused;
        case RefusalKind::BadSource:
            return kNotKoreanLayout + refused;
        case RefusalKind::ReadBackMismatch:
            return kNotReadBack;
        default:
            break;
    }
    // The header on disk no longer matches the message lists.
    return u"지정한 범위가 메세지 블록의 헤더와 맞지 않아 " + refused +
           u"\r\n데이터를 다시 불러오세요.";
}

std::u16string DataTransferText(const store::RewriteRefusal& refusal) {
    const std::u16string refused = u"데이터를 전송할 수 없습니다.";
    // The block's name, used only by the cases that name the block at fault.
    const std::u16string block = store::BlockName(refusal.block);
    switch (refusal.kind) {
        case RefusalKind::TooFewMessages:
            // neededMessages is written in decimal, so a value of 10 gives a sentence saying the
            // block has fewer than 10 messages.
            return block + u"의 메세지가 " + store::DecimalText(refusal.neededMessages) +
                   u"개보다 적어 " + refused;
        case RefusalKind::HeaderGap:
            return block + u"의 첫 메세지가 오프셋 데이터 바로 뒤에서 시작하지 않아 " + refused;
        case RefusalKind::BadHeader:
            return block + u"의 헤더에 문제가 있어 " + refused;
        case RefusalKind::SourceHeaderGap:
            return u"도르벤4 한글판 메세지 파일의 " + block +
                   u" 첫 메세지가 오프셋 데이터 바로 뒤에서 시작하지 않아 " + refused;
        case RefusalKind::BadSource:
            return kNotKoreanLayout + refused;
        case RefusalKind::OffsetTooLarge:
            // Only data transfer puts the block's name in front of the offset prefix.
            return block + u"의 " + kOffsetOver + refused;
        case RefusalKind::BlockStartTooLarge:
            return kBlockStartOver + refused;
        default:
            break;
    }
    // ReadBackMismatch and every kind not listed end here, so they read as a failed read-back.
    return kNotReadBack;
}

}  // namespace

std::u16string RefusalText(const store::RewriteRefusal& refusal, RefusedWork work) {
    switch (work) {
        case RefusedWork::LengthChange:
            return LengthChangeText(refusal.kind);
        case RefusedWork::DirectCopy:
            return DirectCopyText(refusal.kind);
        case RefusedWork::DataTransfer:
            return DataTransferText(refusal);
        case RefusedWork::CommandLineImport:
            break;
    }
    // Reached for CommandLineImport and for any value outside the enum.
    return u"메세지 파일을 새로 만들어 확인하지 못해 아무것도 쓰지 않았습니다. 두 파일은 "
           u"그대로입니다.";
}

}  // namespace velmora::edit

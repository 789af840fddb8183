/*
 * Shows, while a message is edited, its new byte length against the block's room and its control
 * codes against the original's. Start records the block size, the original length and the
 * original's control marks, then calls Show. Show and ConfirmControlMarks compare the edit box's
 * current text with those saved values, so Start must come first.
 */
#include "app/edit_checks.h"

#include "app/form_text.h"
#include "core/codec/display_text.h"
#include "core/store/layout.h"

namespace velmora::app {

namespace {

std::u16string JoinMarks(const std::vector<std::u16string>& marks) {
    std::u16string joined;
    for (const std::u16string& mark : marks) {
        joined += (joined.empty() ? u"" : u" ") + mark;
    }
    return joined;
}

// Missing marks come first, and between separates the two parts only when both exist: missing A
// with extra B and C gives "빠짐: A · 추가: B C" for " · ".
std::u16string DescribeDifference(const edit::MarkDifference& difference,
                                  const std::u16string& between) {
    std::u16string text;
    if (!difference.missing.empty()) {
        text += u"빠짐: " + JoinMarks(difference.missing);
    }
    if (!difference.extra.empty()) {
        text += (text.empty() ? u"" : between) + u"추가: " + JoinMarks(difference.extra);
    }
    return text;
}

}  // namespace

void EditChecks::Start(const std::u16string& originalText, std::int64_t originalLength,
                       std::int64_t blockBytes) {
    blockBytes_ = blockBytes;
    originalLength_ = originalLength;
    originalMarks_ = edit::ControlMarks(originalText);
    Show();
}

edit::MarkDifference EditChecks::MarksAgainstOriginal() const {
    return edit::CompareMarks(originalMarks_, edit::ControlMarks(controls_.txtEdit.Text));
}

void EditChecks::Show() {
    const codec::EncodeCheck check = codec::CheckDisplayText(controls_.txtEdit.Text);
    // Text that cannot be encoded has no length, so the label names the cause instead.
    if (!check) {
        controls_.lblBudget.Caption =
            check.error().error == codec::EncodeError::BadToken
                ? u"길이를 셀 수 없습니다: 아스키 코드 표현에 문제가 있습니다."
                : u"길이를 셀 수 없습니다: 한글 코드(CP949)로 나타낼 수 없는 문자가 있습니다.";
    } else {
        const auto newLength = static_cast<std::int64_t>(*check);
        // This is the block size after the edit: a 4000-byte block with a 30-byte original and a
        // 45-byte edit becomes 4015 bytes, which is compared against kMaxBlockBytes.
        const std::int64_t blockBytes = blockBytes_ - originalLength_ + newLength;
        const std::u16string lengths =
            u"길이 " + Num(newLength) + u" byte (원래 " + Num(originalLength_) + u" byte) · ";
        controls_.lblBudget.Caption =
            blockBytes <= store::kMaxBlockBytes
                ? lengths + u"블록 남은 공간 " + Num(store::kMaxBlockBytes - blockBytes) + u" / " +
                      Num(store::kMaxBlockBytes) + u" byte"
                : lengths + u"블록 한도 " + Num(store::kMaxBlockBytes) + u" byte를 " +
                      Num(blockBytes - store::kMaxBlockBytes) + u" byte 넘습니다.";
    }
    const edit::MarkDifference difference = MarksAgainstOriginal();
    controls_.lblTokens.Caption =
        difference.same()
            ? u"제어 코드: 원문과 같습니다 (" +
                  Num(static_cast<std::int64_t>(originalMarks_.size())) + u"개)"
            : u"제어 코드가 원문과 다릅니다 · " + DescribeDifference(difference, u" · ");
}

bool EditChecks::ConfirmControlMarks() {
    const edit::MarkDifference difference = MarksAgainstOriginal();
    // No question is asked when the marks match.
    if (difference.same()) {
        return true;
    }
    return platform_.AskYesNo(u"제어 코드가 원문과 다릅니다.\r\n" +
                                  DescribeDifference(difference, u"\r\n") +
                                  u"\r\n그래도 적용하겠습니까?",
                              controls_.Caption);
}

}  // namespace velmora::app

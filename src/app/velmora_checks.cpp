// What the window tells while a message is edited, before anything is written: the new
// length against the room left in the block, the control codes against the original's, and
// the sizes in the tooltips of the block and message lists.
#include "app/form_text.h"
#include "app/velmora.h"
#include "core/codec/display_text.h"
#include "core/edit/control_marks.h"
#include "core/store/layout.h"

namespace velmora::app {

namespace {

// A message's offset entry counts from its block's start in 16 bits, so a block holds at
// most this many bytes.
constexpr std::int64_t kBlockLimit = store::kMaxEntry;

// "12.3%", rounded down to a tenth.
std::u16string Percent(std::int64_t part, std::int64_t whole) {
    const std::int64_t tenths = whole > 0 ? part * 1000 / whole : 0;
    return Num(tenths / 10) + u"." + Num(tenths % 10) + u"%";
}

std::u16string JoinMarks(const std::vector<std::u16string>& marks) {
    std::u16string joined;
    for (const std::u16string& mark : marks) {
        joined += (joined.empty() ? u"" : u" ") + mark;
    }
    return joined;
}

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

std::u16string BlockTip(std::size_t messages, std::int64_t bytes) {
    return u"메세지 " + Num(static_cast<std::int64_t>(messages)) + u"개 · " + Num(bytes) + u" / " +
           Num(kBlockLimit) + u" byte (" + Percent(bytes, kBlockLimit) + u")";
}

// Each message runs from its entry to the next one, the last to the block's end. An entry
// that falls gives no length, and no tip.
std::vector<std::u16string> MessageTips(const std::vector<std::uint16_t>& entries,
                                        std::int64_t blockBytes) {
    std::vector<std::u16string> tips(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::int64_t end = i + 1 < entries.size() ? entries[i + 1] : blockBytes;
        const std::int64_t length = end - entries[i];
        if (length >= 0) {
            tips[i] = Num(length) + u" byte";
        }
    }
    return tips;
}

}  // namespace

// The tips follow from the entries and the block sizes alone; a load or a click that finds
// them as they were keeps the tips it has instead of writing twelve thousand texts again.
bool velmora::ListToolTipsCurrent(const store::MessageIndex& index) const {
    const auto sameEntries = [](const store::BlockHeader& block,
                                const std::vector<std::uint16_t>& shown) {
        return block.entries == shown;
    };
    return tipsShownFor_.sizes == blockSizes &&
           std::equal(index.blocks.begin(), index.blocks.end(), tipsShownFor_.entries.begin(),
                      tipsShownFor_.entries.end(), sameEntries);
}

void velmora::ShowListToolTips(const store::MessageIndex& index) {
    if (ListToolTipsCurrent(index)) {
        return;
    }
    tipsShownFor_.sizes = blockSizes;
    tipsShownFor_.entries.clear();
    for (const store::BlockHeader& block : index.blocks) {
        tipsShownFor_.entries.push_back(block.entries);
    }
    std::vector<std::u16string> blockTips;
    for (std::size_t k = 0; k < index.blocks.size() && k < cmbItem.size(); ++k) {
        const std::vector<std::uint16_t>& entries = index.blocks[k].entries;
        blockTips.push_back(BlockTip(entries.size(), blockSizes[k]));
        cmbItem[k].SetItemToolTips(MessageTips(entries, blockSizes[k]));
    }
    lstBlock.SetItemToolTips(std::move(blockTips));
}

void velmora::StartEditChecks(int block) {
    editBlockBytes_ = blockSizes[static_cast<std::size_t>(block)];
    editMarks_ = edit::ControlMarks(codec::DecodeMsg(messageBytes));
    ShowEditChecks();
}

edit::MarkDifference velmora::MarksAgainstOriginal() const {
    return edit::CompareMarks(editMarks_, edit::ControlMarks(txtEdit.Text));
}

void velmora::ShowEditChecks() {
    const auto oldLength = static_cast<std::int64_t>(messageBytes.size());
    const codec::EncodeCheck check = codec::CheckDisplayText(txtEdit.Text);
    if (check.error != codec::EncodeError::None) {
        lblBudget.Caption = check.error == codec::EncodeError::BadToken
                                ? u"길이를 셀 수 없습니다: 아스키 코드 표현에 문제가 있습니다."
                                : u"길이를 셀 수 없습니다: 한글 코드(CP949)로 나타낼 수 없는 "
                                  u"문자가 있습니다.";
    } else {
        const auto newLength = static_cast<std::int64_t>(check.byteLength);
        const std::int64_t blockBytes = editBlockBytes_ - oldLength + newLength;
        const std::u16string lengths =
            u"길이 " + Num(newLength) + u" byte (원래 " + Num(oldLength) + u" byte) · ";
        lblBudget.Caption = blockBytes <= kBlockLimit
                                ? lengths + u"블록 남은 공간 " + Num(kBlockLimit - blockBytes) +
                                      u" / " + Num(kBlockLimit) + u" byte"
                                : lengths + u"블록 한도 " + Num(kBlockLimit) + u" byte를 " +
                                      Num(blockBytes - kBlockLimit) + u" byte 넘습니다.";
    }
    const edit::MarkDifference difference = MarksAgainstOriginal();
    lblTokens.Caption =
        difference.same()
            ? u"제어 코드: 원문과 같습니다 (" + Num(static_cast<std::int64_t>(editMarks_.size())) +
                  u"개)"
            : u"제어 코드가 원문과 다릅니다 · " + DescribeDifference(difference, u" · ");
}

// Applying goes on as before when the control codes are the original's; otherwise one
// question first names the difference.
bool velmora::ConfirmControlMarks() {
    const edit::MarkDifference difference = MarksAgainstOriginal();
    if (difference.same()) {
        return true;
    }
    return platform_.AskYesNo(u"제어 코드가 원문과 다릅니다.\r\n" +
                                  DescribeDifference(difference, u"\r\n") +
                                  u"\r\n그래도 적용하겠습니까?",
                              Caption);
}

}  // namespace velmora::app

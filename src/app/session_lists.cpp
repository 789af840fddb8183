// The message lists of the loaded file and the sizes in the tooltips of the block and message
// lists.
#include <algorithm>

#include "app/form_text.h"
#include "app/message_names.h"
#include "app/session.h"

namespace velmora::app {

namespace {

// "12.3%", rounded down to a tenth.
std::u16string Percent(std::int64_t part, std::int64_t whole) {
    const std::int64_t tenths = whole > 0 ? part * 1000 / whole : 0;
    return Num(tenths / 10) + u"." + Num(tenths % 10) + u"%";
}

std::u16string BlockTip(std::size_t messages, std::int64_t bytes) {
    return u"메세지 " + Num(static_cast<std::int64_t>(messages)) + u"개 · " + Num(bytes) + u" / " +
           Num(store::kMaxBlockBytes) + u" byte (" + Percent(bytes, store::kMaxBlockBytes) + u")";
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

// A list's entries follow from its count alone, so a list whose count stays is
// kept and only loses its selection, as a refilled one would.
void Session::FillMessageLists(const store::MessageIndex& index) {
    const std::vector<std::u16string>& names = MessageNames();
    for (std::size_t k = 0; k < controls_.cmbItem.size(); ++k) {
        ComboBox& box = controls_.cmbItem[k];
        const std::size_t count = std::min(index.blocks[k].entries.size(), names.size());
        if (static_cast<std::size_t>(box.ListCount()) == count) {
            box.ClearSelection();
        } else {
            box.SetItems({names.begin(), names.begin() + static_cast<std::ptrdiff_t>(count)});
        }
    }
}

// The tips follow from the entries and the block sizes alone; a load or a click that finds
// them as they were keeps the tips it has instead of writing twelve thousand texts again.
bool Session::ListToolTipsCurrent(const store::MessageIndex& index) const {
    const auto sameEntries = [](const store::BlockHeader& block,
                                const std::vector<std::uint16_t>& shown) {
        return block.entries == shown;
    };
    return tipsShownFor_.sizes == blockSizes_ &&
           std::equal(index.blocks.begin(), index.blocks.end(), tipsShownFor_.entries.begin(),
                      tipsShownFor_.entries.end(), sameEntries);
}

void Session::ShowListToolTips(const store::MessageIndex& index) {
    if (ListToolTipsCurrent(index)) {
        return;
    }
    tipsShownFor_.sizes = blockSizes_;
    tipsShownFor_.entries.clear();
    for (const store::BlockHeader& block : index.blocks) {
        tipsShownFor_.entries.push_back(block.entries);
    }
    std::vector<std::u16string> blockTips;
    for (std::size_t k = 0; k < index.blocks.size() && k < controls_.cmbItem.size(); ++k) {
        const std::vector<std::uint16_t>& entries = index.blocks[k].entries;
        blockTips.push_back(BlockTip(entries.size(), blockSizes_[k]));
        controls_.cmbItem[k].SetItemToolTips(MessageTips(entries, blockSizes_[k]));
    }
    controls_.lstBlock.SetItemToolTips(std::move(blockTips));
}

}  // namespace velmora::app

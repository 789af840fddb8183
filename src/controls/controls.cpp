/*
 * Keeps a list control's entries, selection and change counters. SetListIndex always calls
 * SelectionChanged and then Click, while SetItems, Clear and ClearSelection call SelectionChanged
 * only, so a ComboBox's Text follows every change.
 */
#include "controls/controls.h"

namespace velmora::controls {

void ListControl::SetListIndex(int index) {
    // Any index outside 0..ListCount()-1, such as 5 in a list of 5, means no selection.
    listIndex_ = (index >= 0 && index < ListCount()) ? index : -1;
    SelectionChanged();
    if (Click) {
        Click();
    }
}

void ListControl::Clear() {
    SetItems({});
}

void ListControl::SetItems(std::vector<std::u16string> items) {
    items_ = std::move(items);
    ++revision_;
    ClearSelection();
}

void ListControl::ClearSelection() {
    listIndex_ = -1;
    SelectionChanged();
}

void ListControl::SetItemToolTips(std::vector<std::u16string> tips) {
    if (tips != tips_) {
        tips_ = std::move(tips);
        ++tipRevision_;
    }
}

std::u16string ListControl::SelectedText() const {
    return listIndex_ >= 0 ? items_[static_cast<std::size_t>(listIndex_)] : std::u16string();
}

}  // namespace velmora::controls

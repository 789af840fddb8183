/*
 * Fills the history list newest first from the steps recorded beside a message file, keeping a
 * parallel flag per row for damaged records. Undo turns the chosen row into a count of newest
 * steps, refuses when any of them is damaged, asks for confirmation, hands the count to the
 * UndoSteps callback and reloads the list.
 */
#include "forms/history.h"

#include <algorithm>

namespace velmora::forms {

namespace {

// Widens each char to one UTF-16 unit, which keeps ASCII text such as the time stamp and digits
// unchanged.
std::u16string Ascii(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

std::u16string StepText(const history::Step& step) {
    const std::optional<std::string> time = history::LocalTimeText(step.time);
    return (time ? Ascii(*time) : std::u16string(u"(시각 모름)")) + u"  " + step.description;
}

std::u16string DamagedText(const history::DamagedStep& step) {
    return u"[손상된 기록] " + step.folder.filename().u16string() +
           u" (이 기록과 그 이전의 변경은 되돌릴 수 없습니다)";
}

}  // namespace

void frmHistory::Form_Load(const std::filesystem::path& msg) {
    msg_ = msg;
    const history::Listing listing = history::ListSteps(msg);
    std::vector<std::u16string> entries;
    // Cleared and refilled in step with entries, so index i of damaged_ matches row i of lstSteps.
    damaged_.clear();
    for (const history::ListedStep& entry : history::NewestFirst(listing)) {
        entries.push_back(entry.damaged != nullptr ? DamagedText(*entry.damaged)
                                                   : StepText(*entry.step));
        damaged_.push_back(entry.damaged != nullptr);
    }
    lstSteps.SetItems(std::move(entries));
    if (lstSteps.ListCount() > 0) {
        lstSteps.SetListIndex(0);
    }
    cmdUndo.Enabled = lstSteps.ListCount() > 0;
}

void frmHistory::cmdUndo_Click() {
    const int chosen = lstSteps.ListIndex();
    if (chosen < 0) {
        Tell(u"되돌릴 변경을 고르세요.");
        return;
    }
    // Row 0 is the newest step, so choosing row 2 undoes three steps: rows 0, 1 and 2.
    const auto count = static_cast<std::size_t>(chosen) + 1;
    // Only rows 0 through chosen are checked, the steps that would be undone.
    if (std::any_of(damaged_.begin(), damaged_.begin() + static_cast<std::ptrdiff_t>(count),
                    [](bool damaged) { return damaged; })) {
        Tell(u"고른 변경이나 그보다 새 변경 가운데 손상된 기록이 있어 되돌릴 수 없습니다.\r\n" +
             history::HistoryFolder(msg_).u16string());
        return;
    }
    const std::u16string question =
        count == 1 ? u"가장 최근의 변경 1개를 되돌립니다.\r\n계속 진행하겠습니까?"
                   : u"고른 변경과 그보다 새 변경, 모두 " + Ascii(std::to_string(count)) +
                         u"개를 되돌립니다.\r\n계속 진행하겠습니까?";
    if (!platform_.AskYesNo(question, Caption)) {
        return;
    }
    // Without a handler nothing is undone, but the list still reloads.
    if (UndoSteps) {
        UndoSteps(count);
    }
    Form_Load(msg_);  // the undo is a step of its own, now the newest
}

}  // namespace velmora::forms

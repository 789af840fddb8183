// Keyboard and mouse navigation, and the shortcut jumps.
#include <algorithm>

#include "app/form_text.h"
#include "app/velmora.h"
#include "controls/key_codes.h"

namespace velmora::app {

namespace {

using controls::kCtrlOnly;
using controls::kKeyC;
using controls::kRightButton;
// Local aliases so that the switch and the table below use short names for the shared key codes.
constexpr int kPageUp = controls::kKeyPageUp;
constexpr int kPageDown = controls::kKeyPageDown;
constexpr int kEnd = controls::kKeyEnd;
constexpr int kHome = controls::kKeyHome;
constexpr int kLeft = controls::kKeyLeft;
constexpr int kUp = controls::kKeyUp;
constexpr int kRight = controls::kKeyRight;
constexpr int kDown = controls::kKeyDown;

// Message keys move within the current block. Up and Down are left out because the block list uses
// them to change block.
bool IsMessageKey(int keyCode) {
    return keyCode == kPageUp || keyCode == kPageDown || keyCode == kEnd || keyCode == kHome ||
           keyCode == kLeft || keyCode == kRight;
}

// Blocks 7 and 8 hold the biographies' texts and names entry by entry, and
// in the PK edition block 9 the texts of names 339 on: Up and Down between
// them land on the matching entry.
struct AlignedRow {
    // Each row applies only in the edition named by korean, for one key pressed in one block while
    // the current entry is in first..last.
    bool korean;
    int fromBlock;  // 0-based
    int key;
    int first;  // range of the current entry
    int last;
    int toBlock;
    int shift;  // target entry = current + shift
};
// For example, in the PK edition on block index 7 (the eighth block) at entry 400, Down matches
// the last row and preselects entry 62 of block index 8. Up from entry 62 there matches the fourth
// row and returns to entry 400.
constexpr AlignedRow kAlignedRows[] = {
    {true, 7, kUp, 0, 342, 6, 0},    {true, 6, kDown, 0, 342, 7, 0},
    {false, 7, kUp, 0, 337, 6, 0},   {false, 8, kUp, 0, 194, 7, 338},
    {false, 6, kDown, 0, 337, 7, 0}, {false, 7, kDown, 338, 532, 8, -338},
};

}  // namespace

// ---------------------------------------------------------------- keys

// PageUp goes back 25, PageDown forward 20 (from the last 25 straight to the
// end), Home/End to the ends, Left/Right by one; nothing wraps or changes block.
bool velmora::MoveInBlock(int keyCode) {
    ComboBox* box = SelectedItemBox();
    // With no item box, an empty box or no selection, the key is left unhandled and false is
    // returned.
    if (box == nullptr || box->ListCount() == 0 || box->ListIndex() < 0) {
        return false;
    }
    const int cur = box->ListIndex();
    const int n = box->ListCount();
    switch (keyCode) {
        case kPageUp:
            // The first 25 entries all go to 0, which keeps the index from going negative: cur 30
            // goes to 5, cur 24 to 0.
            box->SetListIndex(cur <= 24 ? 0 : cur - 25);
            break;
        case kPageDown:
            // For n 100, cur 50 goes to 70, but cur 80 is not below 75 and goes to 99. When n is
            // under 25, every press goes to n-1.
            box->SetListIndex(cur < n - 25 ? cur + 20 : n - 1);
            break;
        case kEnd:
            box->SetListIndex(n - 1);
            break;
        case kHome:
            box->SetListIndex(0);
            break;
        case kLeft:
            if (cur >= 1) {
                box->SetListIndex(cur - 1);
            }
            break;
        case kRight:
            if (cur < n - 1) {
                box->SetListIndex(cur + 1);
            }
            break;
        // Any other key returns false without moving.
        default:
            return false;
    }
    return true;
}

void velmora::PreselectAlignedEntry(int keyCode) {
    const int block = lstBlock.ListIndex();
    const ComboBox* box = SelectedItemBox();
    if (box == nullptr || box->ListIndex() < 0) {
        return;
    }
    const int cur = box->ListIndex();
    for (const AlignedRow& row : kAlignedRows) {
        // Rows are checked in order. The first match ends the search even when the target block is
        // too short to select the entry.
        if (row.korean == koreanEdition && row.fromBlock == block && row.key == keyCode &&
            cur >= row.first && cur <= row.last) {
            ComboBox& target = cmbItem[static_cast<std::size_t>(row.toBlock)];
            // Only the upper bound is checked; the rows with a negative shift start at 338, so the
            // result cannot drop below 0.
            if (cur + row.shift < target.ListCount()) {
                target.SetListIndex(cur + row.shift);
            }
            return;
        }
    }
}

void velmora::lstBlock_KeyDown(int& KeyCode, int /*Shift*/) {
    if (lstBlock.ListCount() == 0) {
        return;
    }
    // The action object lives until the handler returns, so any changes the moves cause fall
    // inside one action.
    const auto action = BeginAction();
    if (IsMessageKey(KeyCode)) {
        MoveInBlock(KeyCode);
        // Zeroing the key code keeps the list box from also acting on it and changing the block.
        KeyCode = 0;
    } else if (KeyCode == kUp || KeyCode == kDown) {
        // Up and Down keep their key code, so the block list still handles them after the target
        // box has its entry chosen.
        PreselectAlignedEntry(KeyCode);  // the list box then moves the block
    }
}

void velmora::txtView_KeyDown(int& KeyCode, int Shift) {
    if (lstBlock.ListCount() == 0) {
        return;
    }
    const auto action = BeginAction();
    if (IsMessageKey(KeyCode)) {
        MoveInBlock(KeyCode);
    }
    // The view box takes no other key, but copying a selection does no harm.
    if (!(KeyCode == kKeyC && Shift == kCtrlOnly)) {
        KeyCode = 0;
    }
}

// ---------------------------------------------------------------- mouse and focus

void velmora::lstBlock_MouseUp(int Button) {
    // Only a right click opens the popup, and not while the edit option is set or the block list
    // is empty.
    if (Button != kRightButton || optEdit.Value || lstBlock.ListCount() == 0) {
        return;
    }
    // Extracting the current message is offered only for an editable one.
    mnuListm[0].Visible = optEdit.Enabled;
    platform_.PopupMenu(mnuList.Name);
}

void velmora::lstBlock_DblClick() {
    // ListIndex is 0-based, so cases 4, 7 and 10 are the fifth, eighth and eleventh blocks. No
    // selection (-1) falls to the default.
    switch (lstBlock.ListIndex()) {
        case 4:
            platform_.PopupMenu(mnuS_EvOrg.Name);
            break;
        case 7:
            platform_.PopupMenu(mnuS_EvOrgC.Name);
            break;
        case 10:
            platform_.PopupMenu(mnuS_EvPK.Name);
            break;
        default:
            platform_.PopupMenu(mnuS_Event.Name);
            break;
    }
}

void velmora::txtView_MouseDown(int Button) {
    if (Button == kRightButton) {
        platform_.Clear();
    }
}

// The option button never keeps the keys: they stay on the block list.
void velmora::optEdit_GotFocus() {
    platform_.SetFocus(lstBlock.Name);
}
void velmora::optEdit_KeyUp() {
    platform_.SetFocus(lstBlock.Name);
}

// ---------------------------------------------------------------- shortcuts

void velmora::BuildShortcutTables() {
    // The tables are moved into members because the click handlers look rows up by index there
    // long after this call.
    shortcuts::ShortcutTables tables = shortcuts::BuildShortcutTables();
    baseEvents = std::move(tables.baseEvents);
    baseGeneralEvents = std::move(tables.baseGeneralEvents);
    pkEvents = std::move(tables.pkEvents);
    pkGeneralEvents = std::move(tables.pkGeneralEvents);

    // Group binds each menu group to its table member and to the member function that handles its
    // clicks.
    struct Group {
        MenuGroup& menu;
        const std::vector<shortcuts::EventShortcut>& rows;
        void (velmora::*handler)(int);
    };
    for (const Group& group : {Group{mnuS_EvOrgi, baseEvents, &velmora::mnuS_EvOrgi_Click},
                               Group{mnuS_EvOrgiC, baseGeneralEvents, &velmora::mnuS_EvOrgiC_Click},
                               Group{mnuS_EvePK, pkEvents, &velmora::mnuS_EvePK_Click},
                               Group{mnuS_EvePKC, pkGeneralEvents, &velmora::mnuS_EvePKC_Click}}) {
        const auto handler = [this, h = group.handler](int index) { (this->*h)(index); };
        // front() on both requires BuildShortcutMenu to have created item 0 and each table to be
        // non-empty.
        group.menu.front().Caption = group.rows.front().title;
        group.menu.front().Click = [handler] { handler(0); };
        // Starting at the group's current size skips rows already present, so menu index equals
        // table index. For example, a group of 1 and a table of 30 gets rows 1 to 29 added. A
        // second call adds nothing for rows already there.
        for (std::size_t r = group.menu.size(); r < group.rows.size(); ++r) {
            controls::AddGroupItem(group.menu, group.menu.front().Name, group.rows[r].title,
                                   handler);
        }
    }
}

void velmora::GoToMessage(int block, int message) {
    const auto action = BeginAction();
    // Both arguments are 1-based. For block 3, message 5, the block list gets index 2 and
    // cmbItem[2] gets index 4. Any value out of range tells the user instead of selecting.
    const bool present = block >= 1 && block <= lstBlock.ListCount() && message >= 1 &&
                         message <= cmbItem[static_cast<std::size_t>(block - 1)].ListCount();
    if (!present) {
        Tell(u"이 메세지파일에는 " + BlockName(block) + u"/" + MessageName(message) +
             u" 메세지가 없습니다.");
        return;
    }
    lstBlock.SetListIndex(block - 1);
    cmbItem[static_cast<std::size_t>(block - 1)].SetListIndex(message - 1);
}

void velmora::GoTo(const shortcuts::Position& target) {
    GoToMessage(target.block, target.message);
}

void velmora::GoToEdition(const shortcuts::JumpTarget& target) {
    GoTo(shortcuts::EditionTarget(target, koreanEdition));
}

void velmora::GoToEvent(const std::vector<shortcuts::EventShortcut>& table, int index) {
    // An index outside the table is ignored without a message.
    if (index >= 0 && index < static_cast<int>(table.size())) {
        GoTo(shortcuts::EventTarget(table[static_cast<std::size_t>(index)], koreanEdition));
    }
}

// The base game's events also preset Direct Copy, once the usage notes have
// added the third start offset: from the Korean position to the PK one.
void velmora::PresetEvent(const std::vector<shortcuts::EventShortcut>& table, int index) {
    // Navigation happens in both editions; the Direct Copy plan is only set in the PK edition, and
    // only when cmbOfs holds exactly three offsets.
    GoToEvent(table, index);
    if (koreanEdition || index < 0 || index >= static_cast<int>(table.size()) ||
        cmbOfs.ListCount() != 3) {
        return;
    }
    const shortcuts::EventShortcut& row = table[static_cast<std::size_t>(index)];
    // A row with a copy count of 0 clears the plan with an empty one, so a previous event's plan
    // does not carry over.
    if (row.directCopyCount == 0) {
        PlanDirectCopy({});
    } else {
        PlanDirectCopy({MessagePosition{row.koreanBlock, row.koreanMessage},
                        MessagePosition{row.pkBlock, row.pkMessage}, row.directCopyCount});
    }
}

void velmora::mnuS_EvOrgi_Click(int index) {
    PresetEvent(baseEvents, index);
}
void velmora::mnuS_EvOrgiC_Click(int index) {
    PresetEvent(baseGeneralEvents, index);
}
void velmora::mnuS_EvePK_Click(int index) {
    // PK events only navigate; they set no Direct Copy plan.
    GoToEvent(pkEvents, index);
}
void velmora::mnuS_EvePKC_Click(int index) {
    GoToEvent(pkGeneralEvents, index);
}

void velmora::mnuS_EvNK_Click(int index) {
    // Indexes with no target return an empty result and do nothing.
    if (const auto target = shortcuts::NewKingTarget(index)) {
        GoToEdition(*target);
    }
}

void velmora::mnuS_EvNKMM_Click(int index) {
    if (const auto target = shortcuts::GeneralAppointmentTarget(index)) {
        GoToEdition(*target);
    }
}

void velmora::mnuS_OS_Click(int index) {
    if (const auto target = shortcuts::PersonalLinesTarget(index)) {
        GoToEdition(*target);
    }
}

void velmora::mnuS_EvQuiz_Click() {
    GoToEdition(shortcuts::kQueenQuizTarget);
}
void velmora::mnuS_MName_Click() {
    GoToEdition(shortcuts::kBaseBiographyNamesTarget);
}
void velmora::mnuS_MDoc_Click() {
    GoToEdition(shortcuts::kBaseBiographyTextsTarget);
}
void velmora::mnuS_MName2_Click() {
    GoToEdition(shortcuts::kPkBiographyNamesTarget);
}
void velmora::mnuS_MDoc2_Click() {
    GoToEdition(shortcuts::kPkBiographyTextsTarget);
}
void velmora::mnuS_Item1_Click() {
    GoToEdition(shortcuts::kBaseCultureItemsTarget);
}
void velmora::mnuS_Item2_Click() {
    GoToEdition(shortcuts::kPkCultureItemsTarget);
}
// The 60 local specialties: Korean 6-235 to PK 6-269.
void velmora::mnuSItem_Click() {
    GoToEdition(shortcuts::kSpecialtiesTarget);
    // The same condition as in PresetEvent, but with a fixed count of 60 taken from the target's
    // Korean and PK positions.
    if (!koreanEdition && cmbOfs.ListCount() == 3) {
        const auto& target = shortcuts::kSpecialtiesTarget;
        PlanDirectCopy({MessagePosition{target.korean.block, target.korean.message},
                        MessagePosition{target.pk.block, target.pk.message}, 60});
    }
}
void velmora::mnuPlayText_Click() {
    GoToEdition(shortcuts::kTravelRecordsTarget);
}

}  // namespace velmora::app

/*
 * Builds the shortcut menu from one static table of rows, each giving a parent name, its own name,
 * a caption and an action. Build keeps the root item and hands each row to AddRow in table order.
 * AddRow puts plain items in items_ and the items of indexed groups in groups_, then hangs each
 * one under a parent it finds by name. A click on a jump goes to the position for the current
 * edition through Viewer and may plan Direct Copy through CrossEditionCopy; event groups take
 * their items from the four tables built in the constructor. FollowEdition and PopUpForBlock act
 * on the menu only after Build has run.
 */
#include "app/shortcut_menu.h"

#include <algorithm>
#include <stdexcept>
#include <variant>

namespace velmora::app {

namespace {

using controls::MenuEntry;
using controls::MenuGroup;
using controls::MenuItem;
using shortcuts::JumpTarget;

// The root's name. Rows whose parent is this name hang under the item passed to Build, because
// Item only searches the items made from rows.
constexpr std::string_view kShortcutMenu = "mnuShortcut";
// Direct Copy is preset only once the usage notes have added the third start offset.
constexpr int kStartOffsetsWithKoreanEdition = 3;
// The specialties row uses this as its directCopyCount, so that jump presets Direct Copy of 60
// messages.
constexpr int kSpecialties = 60;

// A jump to a fixed place; a count above 0 presets Direct Copy of that many messages.
struct Jump {
    JumpTarget target;
    int directCopyCount = 0;
};

// The items of an event group come from one of the four event tables.
enum EventTable { kBaseEvents, kBaseGeneralEvents, kPkEvents, kPkGeneralEvents };
// In Rows, presetsDirectCopy is true only for the two base-game tables; the PK groups never
// preset.
struct EventGroup {
    EventTable table;
    bool presetsDirectCopy;
};

// Each helper unwraps the result of the matching shortcuts lookup. Rows calls NewKing and
// GeneralAppointment with 0 to 3 and PersonalLines with 0 to 7.
JumpTarget NewKing(int index) {
    return *shortcuts::NewKingTarget(index);
}
JumpTarget GeneralAppointment(int index) {
    return *shortcuts::GeneralAppointmentTarget(index);
}
JumpTarget PersonalLines(int index) {
    return *shortcuts::PersonalLinesTarget(index);
}

}  // namespace

// One row of the menu: a submenu (no action), a jump, or an event group. Rows sharing a name
// are the items of an indexed group; a parent comes before its children.
struct ShortcutMenu::Row {
    // The name of an earlier row, or kShortcutMenu for the root; AddRow resolves it at the moment
    // the row is added.
    std::string_view parent;
    std::string_view name;
    std::u16string_view caption;
    // Monostate marks a submenu, which gets no Click and only holds children.
    std::variant<std::monostate, Jump, EventGroup> action;
    // AddRow checks this only on the plain-item path, because indexed rows return before the
    // check; no row in Rows sets both flags.
    bool pkOnly = false;
    bool indexed = false;  // an item of an indexed group
};

// A function-local static, built on the first call. The order matters: AddRow looks each parent up
// among the items already made, so a parent row must come before its children.
const std::vector<ShortcutMenu::Row>& ShortcutMenu::Rows() {
    using namespace shortcuts;
    constexpr std::monostate kSubmenu;
    // Event-group rows have empty captions because their item captions come from the event tables.
    // Jump rows sharing a name, such as the four mnuS_EvNK rows, become the items of one group.
    static const std::vector<Row> rows = {
        {kShortcutMenu, "mnuS_Event", u"이벤트", kSubmenu},
        {"mnuS_Event", "mnuS_EvOrg", u"오리지널", kSubmenu},
        {"mnuS_EvOrg", "mnuS_EvOrgi", u"", EventGroup{kBaseEvents, true}, false, true},
        {"mnuS_Event", "mnuS_EvOrgC", u"오리지널 일반", kSubmenu},
        {"mnuS_EvOrgC", "mnuS_EvOrgiC", u"", EventGroup{kBaseGeneralEvents, true}, false, true},
        {"mnuS_Event", "mnuS_EvPK", u"PK", kSubmenu, true},
        {"mnuS_EvPK", "mnuS_EvePK", u"", EventGroup{kPkEvents, false}, false, true},
        {"mnuS_Event", "mnuS_EvPKC", u"PK 일반", kSubmenu, true},
        {"mnuS_EvPKC", "mnuS_EvePKC", u"", EventGroup{kPkGeneralEvents, false}, false, true},
        {"mnuS_Event", "mnuS_EvNewK", u"신국왕", kSubmenu, true},
        {"mnuS_EvNewK", "mnuS_EvNK", u"오프닝", Jump{NewKing(0)}, false, true},
        {"mnuS_EvNewK", "mnuS_EvNK", u"거점조언", Jump{NewKing(1)}, false, true},
        {"mnuS_EvNewK", "mnuS_EvNK", u"식량원조", Jump{NewKing(2)}, false, true},
        {"mnuS_EvNewK", "mnuS_EvNK", u"보물발견", Jump{NewKing(3)}, false, true},
        {"mnuS_EvNewK", "mnuS_EvNKM", u"장군임관", kSubmenu},
        {"mnuS_EvNKM", "mnuS_EvNKMM", u"도깨비 표착", Jump{GeneralAppointment(0)}, false, true},
        {"mnuS_EvNKM", "mnuS_EvNKMM", u"마상 창시합", Jump{GeneralAppointment(1)}, false, true},
        {"mnuS_EvNKM", "mnuS_EvNKMM", u"대국에서 찾아온 인재", Jump{GeneralAppointment(2)}, false,
         true},
        {"mnuS_EvNKM", "mnuS_EvNKMM", u"쓰러진 이방인", Jump{GeneralAppointment(3)}, false, true},
        {"mnuS_Event", "mnuS_EvQuiz", u"왕비의 미니 퀴즈", Jump{kQueenQuizTarget}, true},
        {kShortcutMenu, "mnuS_M", u"인물 열전", kSubmenu},
        {"mnuS_M", "mnuS_MName", u"이름(오리지널)", Jump{kBaseBiographyNamesTarget}},
        {"mnuS_M", "mnuS_MDoc", u"내용(오리지널)", Jump{kBaseBiographyTextsTarget}},
        {"mnuS_M", "mnuS_MName2", u"이름2(PK)", Jump{kPkBiographyNamesTarget}, true},
        {"mnuS_M", "mnuS_MDoc2", u"내용2(PK)", Jump{kPkBiographyTextsTarget}, true},
        {kShortcutMenu, "mnuS_OriginalScript", u"고유 대사", kSubmenu},
        {"mnuS_OriginalScript", "mnuS_OS", u"배반(자무카, 옹 칸)", Jump{PersonalLines(0)}, false,
         true},
        {"mnuS_OriginalScript", "mnuS_OS", u"개전(칭기즈 칸)", Jump{PersonalLines(1)}, false, true},
        {"mnuS_OriginalScript", "mnuS_OS", u"응전(칭기즈 칸, 쿠빌라이)", Jump{PersonalLines(2)},
         false, true},
        {"mnuS_OriginalScript", "mnuS_OS",
         u"통상(마르코 폴로, 쿠빌라이, 호조 도키무네, 리처드 1세, 필리프 2세)",
         Jump{PersonalLines(3)}, false, true},
        {"mnuS_OriginalScript", "mnuS_OS", u"궁시(제베, 카사르)", Jump{PersonalLines(4)}, false,
         true},
        {"mnuS_OriginalScript", "mnuS_OS", u"포로(칭기즈 칸, 쿠빌라이, 바투)",
         Jump{PersonalLines(5)}, false, true},
        {"mnuS_OriginalScript", "mnuS_OS", u"연회 with 장군(칭기즈 칸, 오고타이)",
         Jump{PersonalLines(6)}, false, true},
        {"mnuS_OriginalScript", "mnuS_OS", u"연회 with 왕비(보르테, 차비)", Jump{PersonalLines(7)},
         false, true},
        {kShortcutMenu, "mnuS_Item", u"문화아이템", kSubmenu},
        {"mnuS_Item", "mnuS_Item1", u"오리지널", Jump{kBaseCultureItemsTarget}},
        {"mnuS_Item", "mnuS_Item2", u"PK", Jump{kPkCultureItemsTarget}, true},
        {kShortcutMenu, "mnuSItem", u"특산품", Jump{kSpecialtiesTarget, kSpecialties}},
        {kShortcutMenu, "mnuPlayText", u"견문록", Jump{kTravelRecordsTarget}, true},
    };
    return rows;
}

// tables_ is built once for each menu. Event items' handlers hold references into it, so it lives
// as long as the menu does.
ShortcutMenu::ShortcutMenu(WindowControls& controls, Session& session, Viewer& viewer,
                           CrossEditionCopy& crossEdition, platform::Platform& platform)
    : controls_(controls),
      session_(session),
      viewer_(viewer),
      crossEdition_(crossEdition),
      platform_(platform),
      tables_(shortcuts::BuildShortcutTables()) {}

// This must run before FollowEdition, Item or Group, which throw std::out_of_range for names that
// are not yet made.
void ShortcutMenu::Build(MenuItem& shortcutMenu) {
    shortcutMenu_ = &shortcutMenu;
    for (const Row& row : Rows()) {
        AddRow(row);
    }
}

void ShortcutMenu::AddRow(const Row& row) {
    // Item throws if the parent row has not been added yet, so a misordered table stops Build at
    // that row.
    MenuItem& parent = row.parent == kShortcutMenu ? *shortcutMenu_ : Item(row.parent);
    if (row.indexed) {
        // Only the first row with a given name creates the group and attaches it to the parent.
        // Later rows with the same name only append items: the four mnuS_EvNK rows give one group
        // of four items under mnuS_EvNewK.
        auto [place, added] = groups_.try_emplace(std::string(row.name));
        MenuGroup& group = place->second;
        if (added) {
            parent.Children.push_back(MenuEntry{nullptr, &group});
        }
        // One item per row of the chosen table, captioned with that row's title. The handler gets
        // the clicked index and looks the row up again in the same table, by reference into
        // tables_.
        if (const auto* events = std::get_if<EventGroup>(&row.action)) {
            const auto& table = EventRows(events->table);
            const bool preset = events->presetsDirectCopy;
            for (std::size_t r = 0; r < table.size(); ++r) {
                controls::AddGroupItem(
                    group, std::string(row.name), table[r].title,
                    [this, &table, preset](int index) { GoToEvent(table, index, preset); });
            }
        } else {
            // The item is made without a handler; Click is then set with a copy of the Jump, so it
            // does not refer back to the static row.
            MenuItem& item = controls::AddGroupItem(group, std::string(row.name),
                                                    std::u16string(row.caption), {});
            // std::get throws if an indexed row is a submenu; every indexed row in Rows carries a
            // Jump or an EventGroup.
            const Jump jump = std::get<Jump>(row.action);
            item.Click = [this, jump] { GoToEdition(jump.target, jump.directCopyCount); };
        }
        return;
    }
    // A deque's emplace_back keeps earlier elements in place, so the pointers held in parents'
    // Children and in pkOnlyItems_ stay valid as more items are added.
    MenuItem& item = items_.emplace_back(
        controls::MakeMenuItem(std::string(row.name), std::u16string(row.caption)));
    // Submenu rows have no Jump and so get no Click.
    if (const auto* jump = std::get_if<Jump>(&row.action)) {
        item.Click = [this, target = *jump] { GoToEdition(target.target, target.directCopyCount); };
    }
    parent.Children.push_back(MenuEntry{&item, nullptr});
    if (row.pkOnly) {
        pkOnlyItems_.push_back(&item);
    }
}

// Any value other than the first three enumerators returns the PK general events.
const std::vector<shortcuts::EventShortcut>& ShortcutMenu::EventRows(int table) const {
    switch (table) {
        case kBaseEvents:
            return tables_.baseEvents;
        case kBaseGeneralEvents:
            return tables_.baseGeneralEvents;
        case kPkEvents:
            return tables_.pkEvents;
        default:
            return tables_.pkGeneralEvents;
    }
}

// A linear search over plain items only, where the first item with that name wins. Items of
// indexed groups are reached through Group, not here.
MenuItem& ShortcutMenu::Item(std::string_view name) {
    const auto item = std::find_if(items_.begin(), items_.end(),
                                   [name](const MenuItem& each) { return each.Name == name; });
    if (item == items_.end()) {
        throw std::out_of_range("no shortcut menu item " + std::string(name));
    }
    return *item;
}

// The std::less<> comparator lets a string_view be looked up without building a std::string.
MenuGroup& ShortcutMenu::Group(std::string_view name) {
    const auto group = groups_.find(name);
    if (group == groups_.end()) {
        throw std::out_of_range("no shortcut menu group " + std::string(name));
    }
    return group->second;
}

// Group throws if Build has not run. The fixed positions 13, 18 and 22 require the base events
// group to hold at least 23 items.
void ShortcutMenu::FollowEdition(bool korean) {
    for (MenuItem* item : pkOnlyItems_) {
        item->Visible = !korean;
    }
    MenuGroup& baseEvents = Group("mnuS_EvOrgi");
    baseEvents[13].Visible = !korean;
    baseEvents[18].Caption = korean ? u"S1 고려 오프닝" : u"S1 가마쿠라 정권 오프닝";
    baseEvents[22].Caption = korean ? u"S2 고려 오프닝" : u"S2 가마쿠라 막부 오프닝";
}

// Blocks 4, 7 and 10 open the base events, base general events and PK events submenus. Any other
// block number opens the whole event submenu.
void ShortcutMenu::PopUpForBlock(int block) {
    switch (block) {
        case 4:
            platform_.PopupMenu("mnuS_EvOrg");
            break;
        case 7:
            platform_.PopupMenu("mnuS_EvOrgC");
            break;
        case 10:
            platform_.PopupMenu("mnuS_EvPK");
            break;
        default:
            platform_.PopupMenu("mnuS_Event");
            break;
    }
}

// The position goes to the viewer unchanged; all edition handling happens before this call.
void ShortcutMenu::GoTo(const shortcuts::Position& target) {
    viewer_.GoToMessage(target.block, target.message);
}

// A preset copies from the Korean position to the PK one.
void ShortcutMenu::GoToEdition(const JumpTarget& target, int directCopyCount) {
    // EditionTarget picks the position for the current edition. The preset is planned only under
    // the PK edition, and only when cmbOfs holds exactly three start offsets.
    GoTo(shortcuts::EditionTarget(target, session_.KoreanEdition()));
    if (directCopyCount > 0 && !session_.KoreanEdition() &&
        controls_.cmbOfs.ListCount() == kStartOffsetsWithKoreanEdition) {
        crossEdition_.PlanDirectCopy({MessagePosition{target.korean.block, target.korean.message},
                                      MessagePosition{target.pk.block, target.pk.message},
                                      directCopyCount});
    }
}

// The base game's events also preset Direct Copy from their row; a row without a preset
// clears it.
void ShortcutMenu::GoToEvent(const std::vector<shortcuts::EventShortcut>& table, int index,
                             bool presetsDirectCopy) {
    // An index outside the table is ignored without a jump.
    if (index < 0 || index >= static_cast<int>(table.size())) {
        return;
    }
    const shortcuts::EventShortcut& row = table[static_cast<std::size_t>(index)];
    GoTo(shortcuts::EventTarget(row, session_.KoreanEdition()));
    // These are the same conditions as in GoToEdition, plus the group's flag, so the PK groups
    // only jump.
    if (!presetsDirectCopy || session_.KoreanEdition() ||
        controls_.cmbOfs.ListCount() != kStartOffsetsWithKoreanEdition) {
        return;
    }
    // Example: after the specialties jump has preset 60 messages, a base event row with count 0
    // plans an empty copy, so that preset is not left in place.
    if (row.directCopyCount == 0) {
        crossEdition_.PlanDirectCopy({});
    } else {
        crossEdition_.PlanDirectCopy({MessagePosition{row.koreanBlock, row.koreanMessage},
                                      MessagePosition{row.pkBlock, row.pkMessage},
                                      row.directCopyCount});
    }
}

}  // namespace velmora::app

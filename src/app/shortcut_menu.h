// The shortcut menu: jumps to the messages of events, biographies, personal lines, culture
// items, specialties and travel records, built from one table of {place, caption, target}.
// The base game's events and the specialties also preset Direct Copy.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/cross_edition_copy.h"
#include "app/session.h"
#include "app/viewer.h"
#include "app/window_controls.h"
#include "controls/menu.h"
#include "core/shortcuts/jump_targets.h"
#include "core/shortcuts/shortcut_tables.h"
#include "platform/platform.h"

namespace velmora::app {

class ShortcutMenu {
  public:
    ShortcutMenu(WindowControls& controls, Session& session, Viewer& viewer,
                 CrossEditionCopy& crossEdition, platform::Platform& platform);
    ShortcutMenu(const ShortcutMenu&) = delete;
    ShortcutMenu& operator=(const ShortcutMenu&) = delete;

    // Fills the shortcut menu (mnuShortcut) with its submenus, items and handlers.
    void Build(controls::MenuItem& shortcutMenu);
    // Items only the PK edition has are shown under it alone; three event captions differ.
    void FollowEdition(bool korean);
    // The event submenu of the block under the mouse pops up (double click on the block list).
    void PopUpForBlock(int block);

    // An item or an indexed group by its design name ("mnuS_MName", "mnuS_OS"); a name the
    // table does not hold is a mistake in the program (std::out_of_range).
    controls::MenuItem& Item(std::string_view name);
    controls::MenuGroup& Group(std::string_view name);
    // The event tables behind the four event groups; row r backs item r.
    const shortcuts::ShortcutTables& EventTables() const { return tables_; }

  private:
    struct Row;
    static const std::vector<Row>& Rows();
    void AddRow(const Row& row);
    const std::vector<shortcuts::EventShortcut>& EventRows(int table) const;
    void AddEventItems(controls::MenuGroup& group, const Row& row);
    void GoTo(const shortcuts::Position& target);
    void GoToEdition(const shortcuts::JumpTarget& target, int directCopyCount);
    void GoToEvent(const std::vector<shortcuts::EventShortcut>& table, int index,
                   bool presetsDirectCopy);

    WindowControls& controls_;
    Session& session_;
    Viewer& viewer_;
    CrossEditionCopy& crossEdition_;
    platform::Platform& platform_;
    shortcuts::ShortcutTables tables_;
    std::deque<controls::MenuItem> items_;  // a deque keeps every item in place
    std::map<std::string, controls::MenuGroup, std::less<>> groups_;
    std::vector<controls::MenuItem*> pkOnlyItems_;  // shown under the PK edition alone
    controls::MenuItem* shortcutMenu_ = nullptr;
};

}  // namespace velmora::app

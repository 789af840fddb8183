#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace velmora::controls {

struct MenuItem;
// An indexed group of menu items sharing one handler. A deque keeps the
// items in place while the group grows at run time.
using MenuGroup = std::deque<MenuItem>;

// A place in a menu: a single item or a whole indexed group.
struct MenuEntry {
    MenuItem* item = nullptr;
    MenuGroup* group = nullptr;
};

struct MenuItem {
    std::string Name;         // "mnuLoad"; an indexed item is shown as "mnuLoad(1)"
    int Index = -1;           // position in its group, -1 for a single item
    std::u16string Caption;   // "-" is a separator
    std::u16string Shortcut;  // "Ctrl+E", "F1" or empty
    bool Enabled = true;
    bool Visible = true;
    std::function<void()> Click;
    std::vector<MenuEntry> Children;  // a submenu when not empty

    bool IsSeparator() const { return Caption == u"-"; }
    bool IsSubmenu() const { return !Children.empty(); }
    // The design name with its index, e.g. "mnuListEXE(2)".
    std::string FullName() const;
};

MenuItem MakeMenuItem(std::string name, std::u16string caption, std::u16string shortcut = {});

// Appends item `index` of a group; its Click calls `handler` with the index.
MenuItem& AddGroupItem(MenuGroup& group, const std::string& name, std::u16string caption,
                       const std::function<void(int)>& handler);

}  // namespace velmora::controls

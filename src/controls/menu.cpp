/*
 * Builds menu items. AddGroupItem gives each appended item its position in the group as Index, and
 * binds the group's shared handler to that index by value.
 */
#include "controls/menu.h"

namespace velmora::controls {

std::string MenuItem::FullName() const {
    return Index < 0 ? Name : Name + "(" + std::to_string(Index) + ")";
}

MenuItem MakeMenuItem(std::string name, std::u16string caption, std::u16string shortcut) {
    MenuItem item;
    item.Name = std::move(name);
    item.Caption = std::move(caption);
    item.Shortcut = std::move(shortcut);
    return item;
}

MenuItem& AddGroupItem(MenuGroup& group, const std::string& name, std::u16string caption,
                       const std::function<void(int)>& handler) {
    MenuItem& item = group.emplace_back(MakeMenuItem(name, std::move(caption)));
    // Read after emplace_back, so the first item gets 0 and FullName shows it as "name(0)".
    item.Index = static_cast<int>(group.size()) - 1;
    if (handler) {
        item.Click = [handler, index = item.Index] { handler(index); };
    }
    return item;
}

}  // namespace velmora::controls

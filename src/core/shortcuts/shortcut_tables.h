#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::shortcuts {

// One event of the shortcut menus. Positions are 1-based block and message
// numbers; a Korean position of 0-0 means the event is missing from the
// Korean edition. directCopyCount is the length of the Direct Copy preset, 0 when
// the row has none.
struct EventShortcut {
    std::u16string title;
    std::int16_t pkBlock = 0;
    std::int16_t pkMessage = 0;
    std::int16_t koreanBlock = 0;
    std::int16_t koreanMessage = 0;
    std::int16_t directCopyCount = 0;
};

// The four event groups of the shortcut menu; row r backs menu item r.
struct ShortcutTables {
    std::vector<EventShortcut> baseEvents;         // base game events, 26 rows
    std::vector<EventShortcut> baseGeneralEvents;  // base game general events, 12 rows
    std::vector<EventShortcut> pkEvents;           // PK events, 22 rows (PK positions only)
    std::vector<EventShortcut> pkGeneralEvents;    // PK general events, 4 rows (PK positions only)
};

ShortcutTables BuildShortcutTables();

}  // namespace velmora::shortcuts

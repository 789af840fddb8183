// The menu bar and the block list's pop-up menu, as designed: captions, shortcut keys and the
// indexed groups. The shortcut menu's items are the shortcut part's (shortcut_menu.h), built
// from its table; the main form gives every item its handler.
#pragma once

#include <vector>

#include "controls/menu.h"

namespace velmora::app {

using controls::MenuGroup;
using controls::MenuItem;

struct MainMenu {
    MenuItem mnuFile, mnuPoExport, mnuPoImport, mnuDcpy, mnuDtran, mnu, mnuEnd;
    MenuItem mnuUndo, mnuHistory;  // the change history, enabled by the first load
    MenuGroup mnuLoad, mnuDCopy;
    MenuItem mnuShortcut;
    MenuItem mnuHelp, mnuInfo, mnuAbout;
    MenuItem mnuList, mnuListmEXE;  // mnuList is the block list's pop-up, never in the bar
    MenuGroup mnuListm, mnuListEXE;

    // The menu bar's menus followed by the hidden pop-up menu.
    std::vector<MenuItem*> TopLevelMenus();
};

}  // namespace velmora::app

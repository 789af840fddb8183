// The block list's pop-up menu: list exports appended to the message file's ".txt", and the
// two lists kept in the executable, extracted to and applied from "-b1.txt" and "-b2.txt".
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/game_file_writer.h"
#include "app/main_menu.h"
#include "app/session.h"
#include "app/viewer.h"
#include "app/window_controls.h"
#include "platform/platform.h"

namespace velmora::lists {
struct ListPlace;
}

namespace velmora::app {

class ListExports {
  public:
    ListExports(WindowControls& controls, MainMenu& menus, Session& session, GameFileWriter& writer,
                Viewer& viewer, platform::Platform& platform)
        : controls_(controls),
          menus_(menus),
          session_(session),
          writer_(writer),
          viewer_(viewer),
          platform_(platform) {}

    // The right button on the block list, outside the edit panel, pops the list menu up.
    void PopUpListMenu(int button);
    // An item of the message list export group (mnuListm).
    void ExportMessageList(int index);
    // An item of the executable list group (mnuListEXE): extract or apply a list.
    void ExecutableList(int index);

  private:
    std::optional<std::u16string> ReadRunText(int block, int first, int last);
    std::optional<std::vector<std::u16string>> CurrentMessageExport();
    std::optional<std::vector<std::u16string>> CultureItemExport();
    std::optional<std::vector<std::u16string>> BiographyExport();
    void AppendToListFile(std::vector<std::u16string> lines);
    void ApplyExeList(const lists::ListPlace& place, bool characters);

    WindowControls& controls_;
    MainMenu& menus_;
    Session& session_;
    GameFileWriter& writer_;
    Viewer& viewer_;
    platform::Platform& platform_;
};

}  // namespace velmora::app

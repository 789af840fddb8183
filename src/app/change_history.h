// The change history in the window: every write to the game files is recorded as a step
// first (core/history), the file menu undoes the newest step, and the history window lists
// the steps and undoes a chosen one with every newer one.
#pragma once

#include <cstddef>
#include <filesystem>
#include <set>

#include "app/game_file_writer.h"
#include "app/session.h"
#include "app/viewer.h"
#include "app/window_controls.h"
#include "forms/history.h"
#include "platform/platform.h"

namespace velmora::app {

class ChangeHistory {
  public:
    ChangeHistory(WindowControls& controls, Session& session, GameFileWriter& writer,
                  Viewer& viewer, forms::frmHistory& historyForm, platform::Platform& platform);

    void UndoLastStep();
    void ShowHistory();
    // Undoes the `count` newest steps, asking first when the files on disk are not the ones
    // the steps left; then reads the lists and the message again. True when the files were
    // put back.
    bool UndoSteps(std::size_t count);
    // Each damaged step folder once, at the load that first finds it; the load goes on.
    void ReportDamagedSteps();

  private:
    WindowControls& controls_;
    Session& session_;
    GameFileWriter& writer_;
    Viewer& viewer_;
    forms::frmHistory& historyForm_;
    platform::Platform& platform_;
    // Damaged step folders already reported, so that each is reported at one load only.
    std::set<std::filesystem::path> reportedDamage_;
};

}  // namespace velmora::app

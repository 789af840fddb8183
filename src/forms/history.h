#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "controls/controls.h"
#include "core/history/history.h"
#include "platform/platform.h"

namespace velmora::forms {

// The change history of the loaded message file, newest first: when each step was recorded
// and what it changed. A chosen step is undone together with every newer one. Damaged or
// missing steps are listed as such; nothing at or before them can be undone.
class frmHistory {
  public:
    explicit frmHistory(platform::Platform& platform) : platform_(platform) {}

    std::u16string Caption = u"변경 기록";
    controls::ListBox lstSteps{"lstSteps"};
    controls::CommandButton cmdUndo{"cmdUndo", u"되돌리기"};
    controls::CommandButton cmdClose{"cmdClose", u"닫기"};

    // The main window undoes the `count` newest steps; true when it did.
    std::function<bool(std::size_t count)> UndoSteps;

    // Lists the steps recorded beside this message file.
    void Form_Load(const std::filesystem::path& msg);
    void cmdUndo_Click();
    void cmdClose_Click() { platform_.Unload(kName); }

    static constexpr const char* kName = "frmHistory";

  private:
    void Tell(const std::u16string& text) { platform_.MsgBox(text, Caption); }

    platform::Platform& platform_;
    std::filesystem::path msg_;
    std::vector<bool> damaged_;  // per entry of lstSteps
};

}  // namespace velmora::forms

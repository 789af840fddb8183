// What the edit panel tells while a message is edited, before anything is written: the new
// length against the room left in the block, and the control codes against the original's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/window_controls.h"
#include "core/edit/control_marks.h"
#include "platform/platform.h"

namespace velmora::app {

class EditChecks {
  public:
    EditChecks(WindowControls& controls, platform::Platform& platform)
        : controls_(controls), platform_(platform) {}

    // The message as read, and the bytes of its block, when the panel opens.
    void Start(const std::u16string& originalText, std::int64_t originalLength,
               std::int64_t blockBytes);
    // Renews the two labels under the edit box from its text.
    void Show();
    // Applying goes on as before when the control codes are the original's; otherwise one
    // question first names the difference.
    bool ConfirmControlMarks();

  private:
    edit::MarkDifference MarksAgainstOriginal() const;

    WindowControls& controls_;
    platform::Platform& platform_;
    std::int64_t blockBytes_ = 0;
    std::int64_t originalLength_ = 0;
    std::vector<std::u16string> originalMarks_;
};

}  // namespace velmora::app

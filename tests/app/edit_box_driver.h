#pragma once

#include <string>

#include "app/main_form.h"
#include "support/scripted_platform.h"

namespace velmora::testing {

// Plays the real text box's part around the edit box handlers: key down,
// key press, the box's own change to the text, the change event, and the
// keystrokes the form sends to the focused box.
class EditBoxDriver {
  public:
    EditBoxDriver(app::MainForm& form, ScriptedPlatform& platform)
        : form_(form), platform_(platform) {}

    void SetText(std::u16string text, int caret);
    void Select(int start, int length);
    void Type(std::u16string_view characters);
    void Backspace();
    void Delete();
    // A navigation key (35-40): moves nothing here, only asks the handlers.
    bool NavigationKeyPasses(int keyCode);
    // Ctrl+V (or another paste key): pastes the clipboard as the box would.
    void Paste(int keyCode = 86, int shift = 2);

    const std::u16string& Text() const { return form_.txtEdit.Text; }
    int Caret() const { return form_.txtEdit.SelStart; }

  private:
    void ReplaceSelection(std::u16string_view with);
    void DeliverSentKeys();

    app::MainForm& form_;
    ScriptedPlatform& platform_;
};

}  // namespace velmora::testing

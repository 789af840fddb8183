// The edit box keeps every {HH} token whole: keys, the mouse and the clipboard may move the
// caret through a token but never cut, paste into or type into one; "{" asks for a code.
#pragma once

#include <string>

#include "app/window_controls.h"
#include "platform/platform.h"

namespace velmora::app {

class EditBox {
  public:
    EditBox(WindowControls& controls, platform::Platform& platform)
        : controls_(controls), platform_(platform) {}

    void KeyDown(int& keyCode, int shift);
    void KeyPress(int& keyAscii);
    void KeyUp();
    // A token's closing backquote becomes "}", the caret kept where it was.
    void CloseTypedTokens();
    void MouseDown(int button);
    void MouseUp();
    void MouseMove();

    bool InsideToken() const;
    // The code input box typed a token; its closing backquote may pass once.
    bool TokenCodeSent() const { return tokenCodeSent_; }

  private:
    bool AskCodeToken();
    std::u16string SelectedText() const;
    void HoldBackClipboard(bool& alreadyHeld);

    WindowControls& controls_;
    platform::Platform& platform_;
    bool tokenCodeSent_ = false;
    std::u16string heldClipboardText_;  // held back from the edit box, put back after the key
};

}  // namespace velmora::app

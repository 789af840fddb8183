/*
 * About window state: a caption shown until Form_Load replaces it, a locked document box with its
 * font, and an OK button that unloads the window by kName.
 */
#pragma once

#include <string>

#include "controls/controls.h"
#include "platform/platform.h"

namespace velmora::forms {

class frmAbout {
  public:
    explicit frmAbout(platform::Platform& platform) : platform_(platform) {}

    // Stays as is when the main caption is empty or ends in a non-digit.
    std::u16string Caption = u"도르벤4PK 메세지 에디터 1은...";
    controls::TextBox txtDocument{"txtDocument"};
    controls::CommandButton cmdOK{"cmdOK", u"확인"};
    static constexpr const char16_t* kDocumentFont = u"굴림체";

    // Fills the text and the caption from the main window's caption.
    void Form_Load(const std::u16string& mainCaption);
    void cmdOK_Click() { platform_.Unload(kName); }

    static constexpr const char* kName = "frmAbout";

  private:
    platform::Platform& platform_;
};

}  // namespace velmora::forms

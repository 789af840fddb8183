#pragma once

#include <string>

#include "controls/controls.h"
#include "platform/platform.h"

namespace velmora::forms {

// The usage notes. The first showing in a run adds a hint on reaching the
// Korean edition's message file.
class Help {
  public:
    explicit Help(platform::Platform& platform) : platform_(platform) {}

    std::u16string Caption = u"사용시 주의사항";
    controls::TextBox txtHelp{"txtHelp"};
    controls::CommandButton cmdHelp{"cmdHelp", u"확인"};
    bool shownBefore = false;  // kept for the whole run

    void Form_Load();
    void cmdHelp_Click() { platform_.Unload(kName); }

    static constexpr const char* kName = "Help";

  private:
    platform::Platform& platform_;
};

}  // namespace velmora::forms

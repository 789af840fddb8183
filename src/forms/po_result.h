#pragma once

#include <string>
#include <vector>

#include "controls/controls.h"
#include "platform/platform.h"

namespace velmora::forms {

// The outcome of applying a translation file: every problem on its own line ("FILE:LINE:
// BLOCK03/MSG005: reason") or what was changed, in a read-only text that can be copied.
class frmPoResult {
  public:
    explicit frmPoResult(platform::Platform& platform) : platform_(platform) {}

    std::u16string Caption = u"번역 파일(PO) 적용 결과";
    controls::TextBox txtResult{"txtResult"};
    controls::CommandButton cmdCopy{"cmdCopy", u"복사"};
    controls::CommandButton cmdClose{"cmdClose", u"닫기"};

    // A heading line, then the lines.
    void Form_Load(const std::u16string& heading, const std::vector<std::u16string>& lines);
    void cmdCopy_Click() { platform_.SetText(txtResult.Text); }
    void cmdClose_Click() { platform_.Unload(kName); }

    static constexpr const char* kName = "frmPoResult";

  private:
    platform::Platform& platform_;
};

}  // namespace velmora::forms

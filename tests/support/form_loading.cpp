/*
 * Fills the main window's two path boxes and start offset box from a GamePair, then presses its
 * load button.
 */
#include "support/form_loading.h"

#include <string>

namespace velmora::testing {

void PointFormAt(app::MainForm& form, const GamePair& pair) {
    form.txtSrc[0].Text = pair.exe.u16string();
    form.txtSrc[1].Text = pair.msg.u16string();
    const std::string offset = std::to_string(pair.startOffset);
    // The offset's decimal digits are ASCII, so widening each char gives the same text in UTF-16.
    form.cmbOfs.Text = std::u16string(offset.begin(), offset.end());
}

void LoadIntoForm(app::MainForm& form, const GamePair& pair) {
    PointFormAt(form, pair);
    form.cmdLoad_Click();
}

}  // namespace velmora::testing

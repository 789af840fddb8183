// The help menu: reading the usage notes offers the Korean edition's start
// offset; reading the About window allows length changes in its message file.
#include "app/form_text.h"
#include "app/velmora.h"

namespace velmora::app {

void velmora::mnuInfo_Click() {
    HelpForm.Form_Load();
    platform_.ShowModal(forms::Help::kName);
    if (cmbOfs.ListCount() == 2) {
        cmbOfs.AddItem(Num(store::kKoreanStartOffset));
    }
}

void velmora::mnuAbout_Click() {
    AboutForm.Form_Load(Caption);
    platform_.ShowModal(forms::frmAbout::kName);
    koreanLengthChangeUnlocked = true;
}

}  // namespace velmora::app

/*
 * Builds the main window from its parts and handles the events that need more than one of them.
 * The base classes and the small forms are built before the parts, and the parts are built in
 * their declared order, so each can take references to the session, writer, viewer and forms that
 * come before it. The constructor then wires the clicks on the block list and message boxes and
 * the session's edition callback. A load runs the session's load, then lists the blocks, enables
 * the menus, remembers the load and reports damaged history steps, in that order.
 */
#include "app/main_form.h"

#include "app/form_text.h"
#include "core/store/block_table.h"
#include "core/store/file_io.h"

namespace velmora::app {

MainForm::MainForm(platform::Platform& platform)
    : HelpForm(platform),
      AboutForm(platform),
      PoResultForm(platform),
      HistoryForm(platform),
      session(*this, platform),
      writer(session),
      viewer(*this, *this, session, writer, platform),
      editPanel(*this, session, viewer, writer, platform),
      editBox(*this, platform),
      search(*this, session, viewer, platform),
      crossEdition(*this, *this, session, writer, viewer, platform),
      shortcutMenu(*this, session, viewer, crossEdition, platform),
      listExports(*this, *this, session, writer, viewer, platform),
      translationFiles(*this, session, writer, viewer, PoResultForm, platform),
      changeHistory(*this, session, writer, viewer, HistoryForm, platform),
      platform_(platform) {
    lstBlock.Click = [this] { lstBlock_Click(); };
    for (std::size_t k = 0; k < cmbItem.size(); ++k) {
        // k is captured by value, so each message box's handler passes its own index.
        cmbItem[k].Click = [this, k] { cmbItem_Click(static_cast<int>(k)); };
    }
    // FollowEdition runs each time the session takes an edition, showing that edition's menus.
    session.editionTaken = [this] { FollowEdition(); };
    BuildMenus();
}

void MainForm::Form_Load() {
    // The caption becomes the design caption followed by " v" and the version text.
    Caption = VersionedCaption(Caption);
    AppTitle = u"VELMORA";
    mnuDtran.Enabled = false;
    mnuDcpy.Enabled = false;
    mnuShortcut.Enabled = false;
    cmbOfs.Clear();
    // Two start offsets are offered, with the second (kPkStartOffset) selected. The third offset
    // is added only by mnuInfo_Click, and that count of three is what list exports check before
    // exporting texts.
    cmbOfs.AddItem(Num(store::kPkAlternateStartOffset));
    cmbOfs.AddItem(Num(store::kPkStartOffset));
    cmbOfs.SetListIndex(1);
    CloseEditPanel();
    session.FillBoxesFromLastLoad();
}

void MainForm::cmdLoad_Click() {
    const auto action = BeginAction();
    if (!session.LoadForShowing()) {
        return;
    }
    viewer.ListBlocks();
    EnableLoadedMenus();
    session.RememberLoad();
    changeHistory.ReportDamagedSteps();
}

void MainForm::EnableLoadedMenus() {
    // The menus named mnuDtran and mnuDcpy are enabled only for an edition that is not Korean.
    if (!session.KoreanEdition()) {
        mnuDtran.Enabled = true;
        mnuDcpy.Enabled = true;
    }
    mnuShortcut.Enabled = true;
    mnuPoExport.Enabled = true;
    mnuPoImport.Enabled = true;
    mnuUndo.Enabled = true;
    mnuHistory.Enabled = true;
}

void MainForm::FollowEdition() {
    const bool korean = session.KoreanEdition();
    shortcutMenu.FollowEdition(korean);
    // Entries 2 and 3, which extract and apply the character list, are hidden for the Korean
    // edition.
    mnuListEXE[2].Visible = !korean;
    mnuListEXE[3].Visible = !korean;
}

void MainForm::cmdEdit_Click(int index) {
    // Index 0 applies the edit and index 1 closes the panel; any other index does nothing.
    if (index == 0) {
        editPanel.Apply();
    } else if (index == 1) {
        editPanel.Close();
    }
}

void MainForm::txtEdit_Change() {
    // The edit box's handler runs before the panel's checks.
    editBox.CloseTypedTokens();
    editPanel.TextChanged();
}

void MainForm::mnuLoad_Click(int index) {
    if (index < 0 || index > 1) {
        return;
    }
    platform::OpenFileRequest request;
    // Index 0 picks the executable and index 1 the message file.
    request.filter = index == 0 ? u"*.exe|*.exe" : u"MESSAGE.DX|message*.?x|";
    request.title = index == 0 ? u"실행파일 경로 검색" : u"메세지 파일 경로 검색";
    request.hideReadOnly = true;
    const std::u16string chosen = platform_.ShowOpen(request);
    // The box keeps its text when the dialog returns an empty path or a path that is not an
    // ordinary file.
    if (!chosen.empty() && store::IsOrdinaryFile(std::filesystem::path(chosen))) {
        txtSrc[static_cast<std::size_t>(index)].Text = chosen;
    }
}

// Reading the usage notes offers the Korean edition's start offset.
void MainForm::mnuInfo_Click() {
    HelpForm.Form_Load();
    platform_.ShowModal(forms::Help::kName);
    // A count of 2 means the Korean offset has not been added yet, so reading the notes again does
    // not add it twice.
    if (cmbOfs.ListCount() == 2) {
        cmbOfs.AddItem(Num(store::kKoreanStartOffset));
    }
}

// Reading the About window allows length changes in the Korean edition's message file.
void MainForm::mnuAbout_Click() {
    AboutForm.Form_Load(Caption);
    platform_.ShowModal(forms::frmAbout::kName);
    // The unlock follows the modal About window, so it takes effect once that window has been
    // shown.
    session.UnlockKoreanLengthChange();
}

}  // namespace velmora::app

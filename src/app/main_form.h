// The main window as a form model: its controls and menus, and the parts that do its work.
// The form wires every control's events to the part that handles them; a view shows it and
// tests drive it, without any toolkit.
#pragma once

#include <vector>

#include "app/action_reads.h"
#include "app/change_history.h"
#include "app/cross_edition_copy.h"
#include "app/direct_copy_plan.h"
#include "app/edit_box.h"
#include "app/edit_panel.h"
#include "app/game_file_writer.h"
#include "app/list_exports.h"
#include "app/main_menu.h"
#include "app/search.h"
#include "app/session.h"
#include "app/shortcut_menu.h"
#include "app/translation_files.h"
#include "app/viewer.h"
#include "app/window_controls.h"
#include "forms/about.h"
#include "forms/help.h"
#include "forms/history.h"
#include "forms/po_result.h"
#include "platform/platform.h"
#include "platform/settings.h"

namespace velmora::app {

class MainForm : public WindowControls, public MainMenu {
  public:
    explicit MainForm(platform::Platform& platform);
    MainForm(const MainForm&) = delete;
    MainForm& operator=(const MainForm&) = delete;

    // ---- the small windows it opens ----
    forms::Help HelpForm;
    forms::frmAbout AboutForm;
    forms::frmPoResult PoResultForm;
    forms::frmHistory HistoryForm;

    // ---- the parts, each owning its state ----
    Session session;  // the open game files, loading
    GameFileWriter writer;
    Viewer viewer;  // viewer and navigation
    EditPanel editPanel;
    EditBox editBox;
    Search search;
    CrossEditionCopy crossEdition;  // Direct Copy and Data Transfer
    ShortcutMenu shortcutMenu;
    ListExports listExports;
    TranslationFiles translationFiles;
    ChangeHistory changeHistory;

    // ---- events of the form and its controls ----
    void Form_Load();
    void cmdLoad_Click();
    void lstBlock_Click() { viewer.ShowSelectedBlock(); }
    void cmbItem_Click(int /*index*/) { viewer.ShowSelectedMessage(); }
    void optEdit_Click() { editPanel.StartEditing(); }
    void cmdEdit_Click(int index);
    void cmdOfs_Click() { editPanel.CorrectOffset(); }
    void cmdFind_Click() { search.FindWord(); }
    void lstBlock_KeyDown(int& KeyCode, int /*Shift*/) { viewer.BlockListKeyDown(KeyCode); }
    void txtView_KeyDown(int& KeyCode, int Shift) { viewer.ViewKeyDown(KeyCode, Shift); }
    void lstBlock_MouseUp(int Button) { listExports.PopUpListMenu(Button); }
    void lstBlock_DblClick() { shortcutMenu.PopUpForBlock(lstBlock.ListIndex()); }
    void txtView_MouseDown(int Button) { viewer.ViewMouseDown(Button); }
    void optEdit_GotFocus() { viewer.KeepFocusOnBlockList(); }
    void optEdit_KeyUp() { viewer.KeepFocusOnBlockList(); }
    void txtEdit_KeyDown(int& KeyCode, int Shift) { editBox.KeyDown(KeyCode, Shift); }
    void txtEdit_KeyPress(int& KeyAscii) { editBox.KeyPress(KeyAscii); }
    void txtEdit_KeyUp() { editBox.KeyUp(); }
    void txtEdit_Change();
    void txtEdit_MouseDown(int Button) { editBox.MouseDown(Button); }
    void txtEdit_MouseUp() { editBox.MouseUp(); }
    void txtEdit_MouseMove() { editBox.MouseMove(); }

    // ---- menu commands ----
    void mnuLoad_Click(int index);
    void mnuEnd_Click() { platform_.Quit(); }
    void mnuPoExport_Click() { translationFiles.ExportCatalogue(); }
    void mnuPoImport_Click() { translationFiles.ImportCatalogue(); }
    void mnuUndo_Click() { changeHistory.UndoLastStep(); }
    void mnuHistory_Click() { changeHistory.ShowHistory(); }
    void mnuDCopy_Click(int index) { crossEdition.DirectCopyItem(index); }
    void mnuDtran_Click() { crossEdition.DataTransfer(); }
    void mnuInfo_Click();
    void mnuAbout_Click();
    void mnuListm_Click(int index) { listExports.ExportMessageList(index); }
    void mnuListEXE_Click(int index) { listExports.ExecutableList(index); }

    // ---- for the view and the tests ----
    // One person's action: the handlers it runs share one reading of each game file. The
    // window opens one around each event.
    [[nodiscard]] ActionReads::Action BeginAction() { return session.BeginAction(); }
    void UseFileSystem(store::FileSystem& files) { session.UseFileSystem(files); }
    void UseSettings(platform::Settings& settings) { session.UseSettings(settings); }
    void FillGameFileBoxes(const platform::GameFileChoice& choice) {
        session.FillGameFileBoxes(choice);
    }
    bool CheckPaths() { return session.CheckPaths(); }
    void OpenEditPanel() { editPanel.Open(); }
    void PlanDirectCopy(const DirectCopyPlan& plan) { crossEdition.PlanDirectCopy(plan); }

  private:
    void BuildMenus();
    void BuildFileMenu();
    void BuildHelpAndListMenus();
    // The menus of the edition the last load found.
    void FollowEdition();
    void EnableLoadedMenus();

    platform::Platform& platform_;
};

}  // namespace velmora::app

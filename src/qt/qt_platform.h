#pragma once

#include <QFileDialog>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>

#include "platform/platform.h"

class QWidget;

namespace velmora::qt {

// "description|pattern|description|pattern" as Qt's name filters:
// "*.exe|*.exe" becomes "*.exe (*.exe)". A trailing "|" is allowed.
QStringList ToNameFilters(const std::u16string& classicFilter);

// A message box as the editor shows every one: modal to `parent` (or to the
// application), without an icon, its text plain. Returns the button chosen.
int ExecMessageBox(QWidget* parent, const QString& text, const QString& title, int buttons);

// The desktop as the form model sees it, through Qt's dialogs and widgets.
class QtPlatform : public platform::Platform {
  public:
    // Dialogs are modal to `window`; focus and pop-up menus are looked up in
    // it by their design names. `showState` runs before any dialog or pop-up
    // opens and before focus moves, so that the window shows the model's
    // current state first. `showForm` shows a small window modally by its
    // form name; the main window knows those forms.
    void Attach(QWidget* window, std::function<void()> showState,
                std::function<void(const std::string&)> showForm);
    void Detach();

    // While a person's action runs, a focus request waits for its end, when the window
    // already shows the model's final state: the window is not brought up to date for
    // every request on the way, and the last request wins. Keys sent meanwhile are
    // queued and reach the control focused at the end.
    class FocusHold {
      public:
        explicit FocusHold(QtPlatform& platform) : platform_(platform) { ++platform_.focusHolds_; }
        ~FocusHold() { platform_.EndFocusHold(); }
        FocusHold(const FocusHold&) = delete;
        FocusHold& operator=(const FocusHold&) = delete;

      private:
        QtPlatform& platform_;
    };
    [[nodiscard]] FocusHold HoldFocus() { return FocusHold(*this); }

    void MsgBox(const std::u16string& text, const std::u16string& title) override;
    bool AskYesNo(const std::u16string& text, const std::u16string& title) override;
    std::u16string InputBox(const platform::InputBoxRequest& request) override;
    std::u16string ShowOpen(const platform::OpenFileRequest& request) override;
    std::u16string ShowSave(const platform::SaveFileRequest& request) override;
    std::u16string GetText() override;
    void SetText(const std::u16string& text) override;
    void Clear() override;
    void SendKeys(const std::u16string& keys) override;
    void SetFocus(const std::string& controlName) override;
    void PopupMenu(const std::string& menuName) override;
    bool IsReadOnly(const std::filesystem::path& path) override;
    bool ClearReadOnly(const std::filesystem::path& path) override;
    void ShowModal(const std::string& formName) override;
    void Unload(const std::string& formName) override;
    void Quit() override;

  private:
    void ShowWindowState();
    void EndFocusHold();
    void FocusControl(const std::string& controlName);
    std::u16string RunFileDialog(QFileDialog::AcceptMode mode, const std::u16string& title,
                                 const std::u16string& fileName, const std::u16string& filter);
    QWidget* KeyboardFocus() const;
    int ShowMessageBox(const std::u16string& text, const std::u16string& title, int buttons);

    QPointer<QWidget> window_;
    std::function<void()> showState_;
    std::function<void(const std::string&)> showForm_;
    int focusHolds_ = 0;
    std::string heldFocus_;  // the last request while held; empty when none
};

}  // namespace velmora::qt

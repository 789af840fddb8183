#include "qt/qt_platform.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <utility>

#include "controls/controls.h"
#include "platform/file_attributes.h"
#include "qt/qt_text.h"

namespace velmora::qt {

namespace {

QString ToFilterText(const QString& description, const QString& pattern) {
    return description + QStringLiteral(" (") + pattern + QStringLiteral(")");
}

// The key a keyboard reports for a typed character, so that the widget's own
// key handling (Enter, Backspace, Tab, shortcuts) applies.
Qt::Key KeyOf(const QString& typed) {
    const char16_t first = typed.front().unicode();
    switch (first) {
        case u'\r':
        case u'\n':
            return Qt::Key_Return;
        case u'\b':
            return Qt::Key_Backspace;
        case u'\t':
            return Qt::Key_Tab;
        default:
            break;
    }
    // Printable ASCII keys are named by their upper-case character.
    if (first >= 0x20 && first < 0x7F) {
        return static_cast<Qt::Key>(QChar(first).toUpper().unicode());
    }
    return Qt::Key_unknown;
}

// One typed character to the given widget, as keys typed on the keyboard.
void TypeInto(QWidget& target, const QString& typed) {
    const Qt::Key key = KeyOf(typed);
    const QString text = key == Qt::Key_Return ? QStringLiteral("\r") : typed;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(&target, &release);
}

// A surrogate pair is one character; CR LF is one Enter.
QStringList TypedCharacters(const QString& keys) {
    QStringList typed;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const bool pair = i + 1 < keys.size() &&
                          (keys[i].isHighSurrogate() || (keys[i] == u'\r' && keys[i + 1] == u'\n'));
        typed.push_back(keys.mid(i, pair ? 2 : 1));
        i += pair ? 1 : 0;
    }
    return typed;
}

}  // namespace

int ExecMessageBox(QWidget* parent, const QString& text, const QString& title, int buttons) {
    QMessageBox box(QMessageBox::NoIcon, title, text,
                    static_cast<QMessageBox::StandardButtons>(buttons), parent);
    box.setTextFormat(Qt::PlainText);  // paths and game text are never markup
    return box.exec();
}

QStringList ToNameFilters(const std::u16string& classicFilter) {
    const QStringList parts = ToQString(classicFilter).split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (!parts[i].isEmpty() || !parts[i + 1].isEmpty()) {
            filters.push_back(ToFilterText(parts[i], parts[i + 1]));
        }
    }
    return filters;
}

void QtPlatform::Attach(QWidget* window, std::function<void()> showState,
                        std::function<void(const std::string&)> showForm) {
    window_ = window;
    showState_ = std::move(showState);
    showForm_ = std::move(showForm);
}

void QtPlatform::Detach() {
    window_ = nullptr;
    showState_ = nullptr;
    showForm_ = nullptr;
}

void QtPlatform::ShowWindowState() {
    if (showState_) {
        showState_();
    }
}

int QtPlatform::ShowMessageBox(const std::u16string& text, const std::u16string& title,
                               int buttons) {
    ShowWindowState();
    return ExecMessageBox(window_, ToViewText(text), ToQString(title), buttons);
}

void QtPlatform::MsgBox(const std::u16string& text, const std::u16string& title) {
    ShowMessageBox(text, title, QMessageBox::Ok);
}

bool QtPlatform::AskYesNo(const std::u16string& text, const std::u16string& title) {
    return ShowMessageBox(text, title, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

std::u16string QtPlatform::InputBox(const platform::InputBoxRequest& request) {
    ShowWindowState();
    QInputDialog dialog(window_);
    dialog.setWindowTitle(ToQString(request.title));
    dialog.setLabelText(ToViewText(request.prompt));
    dialog.setTextValue(ToQString(request.defaultText));
    dialog.move(request.left / controls::kTwipsPerPixel, request.top / controls::kTwipsPerPixel);
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    return ToU16(dialog.textValue());
}

// Both file dialogs: Qt's own dialog, in the file's folder with the file chosen.
std::u16string QtPlatform::RunFileDialog(QFileDialog::AcceptMode mode, const std::u16string& title,
                                         const std::u16string& fileName,
                                         const std::u16string& filter) {
    ShowWindowState();
    const QFileInfo initial(ToQString(fileName));
    QFileDialog dialog(window_, ToQString(title), initial.path());
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    // Qt's own dialog matches name filters without regard to case when the
    // model is not told to be case-sensitive, so MESSAGE.DX passes
    // "message*.?x" as it does on the game's home system.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    dialog.setNameFilters(ToNameFilters(filter));
    if (!fileName.empty()) {
        dialog.selectFile(initial.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    // Qt names files with "/" everywhere; the path box shows the system's own separator
    // (C:\게임\MESSAGE.DX on Windows), as a path typed there would have.
    return ToU16(
        QDir::toNativeSeparators(QFileInfo(dialog.selectedFiles().front()).absoluteFilePath()));
}

std::u16string QtPlatform::ShowOpen(const platform::OpenFileRequest& request) {
    return RunFileDialog(QFileDialog::AcceptOpen, request.title, request.fileName, request.filter);
}

std::u16string QtPlatform::ShowSave(const platform::SaveFileRequest& request) {
    return RunFileDialog(QFileDialog::AcceptSave, request.title, request.fileName, request.filter);
}

std::u16string QtPlatform::GetText() {
    return ToU16(QGuiApplication::clipboard()->text());
}

void QtPlatform::SetText(const std::u16string& text) {
    QGuiApplication::clipboard()->setText(ToQString(text));
}

void QtPlatform::Clear() {
    QGuiApplication::clipboard()->clear();
}

// The keys arrive after the running handler returns, as the classic
// SendKeys queues them, and go through the focused box's own key handling.
void QtPlatform::SendKeys(const std::u16string& keys) {
    for (const QString& typed : TypedCharacters(ToQString(keys))) {
        QTimer::singleShot(0, qApp, [this, typed] {
            if (QWidget* target = KeyboardFocus()) {
                TypeInto(*target, typed);
            }
        });
    }
}

// While the window is being activated again after a dialog, the
// application has no focus widget yet; the keys go where the window's focus
// is, as they would once it is active.
QWidget* QtPlatform::KeyboardFocus() const {
    if (QWidget* focused = QApplication::focusWidget()) {
        return focused;
    }
    return window_ != nullptr ? window_->focusWidget() : nullptr;
}

void QtPlatform::SetFocus(const std::string& controlName) {
    if (window_ == nullptr) {
        return;
    }
    if (focusHolds_ > 0) {
        heldFocus_ = controlName;
        return;
    }
    // The target may only now become visible or enabled in the model.
    ShowWindowState();
    FocusControl(controlName);
}

void QtPlatform::EndFocusHold() {
    if (--focusHolds_ > 0 || heldFocus_.empty()) {
        return;
    }
    const std::string controlName = std::exchange(heldFocus_, {});
    if (window_ != nullptr) {
        FocusControl(controlName);
    }
}

void QtPlatform::FocusControl(const std::string& controlName) {
    if (auto* widget = window_->findChild<QWidget*>(QString::fromStdString(controlName))) {
        widget->setFocus(Qt::OtherFocusReason);
    }
}

void QtPlatform::PopupMenu(const std::string& menuName) {
    if (window_ == nullptr) {
        return;
    }
    auto* menu = window_->findChild<QMenu*>(QString::fromStdString(menuName));
    if (menu != nullptr) {
        ShowWindowState();
        menu->exec(QCursor::pos());
    }
}

bool QtPlatform::IsReadOnly(const std::filesystem::path& path) {
    return platform::IsOwnerReadOnly(path);
}

bool QtPlatform::ClearReadOnly(const std::filesystem::path& path) {
    return platform::MakeOwnerWritable(path);
}

void QtPlatform::ShowModal(const std::string& formName) {
    ShowWindowState();
    if (showForm_) {
        showForm_(formName);
    }
}

void QtPlatform::Unload(const std::string& formName) {
    const QString name = QString::fromStdString(formName);
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        if (dialog != nullptr && dialog->isVisible() && dialog->objectName() == name) {
            dialog->done(QDialog::Accepted);
        }
    }
}

void QtPlatform::Quit() {
    // Leaving the event loop also ends any dialog loop still running, and
    // closing the windows takes the editor off the screen at once.
    QApplication::closeAllWindows();
    QCoreApplication::exit(0);
}

}  // namespace velmora::qt

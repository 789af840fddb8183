/*
 * Starts and guards the editor. EditorApplication catches any exception that escapes an event
 * handler, shows one message and ends with kEditorFailed. RunEditor first sets identity,
 * translations and font, then builds the platform, settings and form model. Settings are attached
 * before Form_Load, and command-line files are filled after it, so they replace the remembered
 * ones. The code page is then checked, and only after that is the window shown and the event loop
 * entered.
 */
#include "qt/editor.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <exception>

#include "app/main_form.h"
#include "core/codec/code_page.h"
#include "qt/desktop_identity.h"
#include "qt/korean_font.h"
#include "qt/main_window.h"
#include "qt/qt_platform.h"
#include "qt/qt_settings.h"
#include "qt/qt_text.h"
#include "qt/qt_translations.h"

namespace velmora::qt {

namespace {

const QString kNoCodePage = QStringLiteral(
    "한글 코드 페이지(CP949)를 열 수 없어 에디터를 시작할 수 없습니다.\n"
    "ICU 라이브러리와 그 데이터가 제대로 설치되어 있는지 확인하세요.");
const QString kUnexpectedError = QStringLiteral("예상하지 못한 오류가 생겨 에디터를 종료합니다.");

QString WithDetail(const QString& message, const QString& detail) {
    return message + QStringLiteral("\n\n(") + detail + u')';
}

// The caption of the editor's window, which every message box carries.
QString MainWindowTitle() {
    // The first QMainWindow found gives the caption. Before any exists, the application name is
    // used instead.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow*>(widget) != nullptr) {
            return widget->windowTitle();
        }
    }
    return QCoreApplication::applicationName();
}

}  // namespace

EditorApplication::EditorApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool EditorApplication::notify(QObject* receiver, QEvent* event) {
    try {
        // Catching here keeps the exception from unwinding through Qt's event dispatch.
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        EndAfterError(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        EndAfterError(QStringLiteral("unknown exception"));
    }
    return false;
}

// One message, even when more handlers fail while it is shown.
void EditorApplication::EndAfterError(const QString& what) {
    // ending_ limits the editor to one message. A handler that fails while this box's own event
    // loop runs comes back here and only asks the loop to exit.
    if (!ending_) {
        ending_ = true;
        ExecMessageBox(nullptr, WithDetail(kUnexpectedError, what), MainWindowTitle(),
                       QMessageBox::Ok);
    }
    exit(kEditorFailed);
}

int RunEditor(const std::optional<platform::GameFileChoice>& files) {
    SetDesktopIdentity();
    UseKoreanQtTranslations();
    const bool koreanFont = UseKoreanFont();
    QtPlatform platform;
    QtSettings settings;
    app::MainForm form(platform);
    form.UseSettings(settings);
    form.Form_Load();
    if (files) {
        form.FillGameFileBoxes(*files);
    }
    // Checked after Form_Load, so form.Caption is available for the message, and before the
    // window, which must never open without the code page.
    if (const auto error = codec::CodePage::OpeningError()) {
        platform.MsgBox(ToU16(WithDetail(kNoCodePage, QString::fromStdString(*error))),
                        form.Caption);
        return kEditorFailed;
    }
    MainWindow window(form, platform);
    window.show();
    if (!koreanFont) {
        std::fprintf(stderr, "velmora: %s\n", NoKoreanFontNotice().toLocal8Bit().constData());
        // A zero-delay timer shows the notice once the event loop runs, over the window that is
        // already shown. The references stay valid because the locals outlive exec.
        QTimer::singleShot(0, &window, [&platform, &form] {
            platform.MsgBox(ToU16(NoKoreanFontNotice()), form.Caption);
        });
    }
    return QApplication::exec();
}

}  // namespace velmora::qt

// The editor's start and its end after an error. CTest runs this program with ICU_DATA
// pointing at a folder whose windows-949-2000 table is damaged: ICU prefers that file to its
// built-in copy and cannot open the converter, as on a machine with broken ICU data.
#include "qt/editor.h"

#include <gtest/gtest.h>
#include <unicode/utypes.h>

#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "qt/qt_test_support.h"

namespace velmora::qt {
namespace {

void ExpectMessage(testing::DialogScript& dialogs, const QString& start, const QString& detail) {
    dialogs.ExpectOnce<QMessageBox>([start, detail](QMessageBox& box) {
        EXPECT_EQ(box.windowTitle(), QStringLiteral("도르벤4PK 메세지 에디터 v1.0"));
        EXPECT_TRUE(box.text().startsWith(start)) << box.text().toStdString();
        EXPECT_TRUE(box.text().contains(detail)) << box.text().toStdString();
        box.button(QMessageBox::Ok)->click();
    });
}

TEST(EditorStart, CodePageThatCannotBeOpenedIsReportedAndTheEditorEndsWithFailure) {
    const char* icuData = std::getenv("ICU_DATA");
    ASSERT_NE(icuData, nullptr);
    ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(icuData) / U_ICUDATA_NAME /
                                        "windows-949-2000.cnv"))
        << "the damaged table is not where this ICU looks for it";
    testing::DialogScript dialogs;
    ExpectMessage(dialogs, QStringLiteral("한글 코드 페이지(CP949)를 열 수 없어"),
                  QStringLiteral("windows-949-2000"));

    EXPECT_EQ(RunEditor(), kEditorFailed);

    EXPECT_TRUE(dialogs.AllAnswered());
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        EXPECT_EQ(qobject_cast<QMainWindow*>(widget), nullptr) << "the window was built";
    }
}

// A handler that throws: the exception ends in the application object, which
// reports it and ends the event loop with failure. The handler throws from its
// own event, so no event that Qt made is unwound through.
class ThrowingHandler : public QObject {
  protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User) {
            throw std::runtime_error("a handler failed");
        }
        return QObject::event(event);
    }
};

TEST(EditorEnd, ExceptionOutOfAHandlerIsReportedAndEndsTheEditorWithFailure) {
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("도르벤4PK 메세지 에디터 v1.0"));
    window.show();
    ThrowingHandler handler;
    testing::DialogScript dialogs;
    ExpectMessage(dialogs, QStringLiteral("예상하지 못한 오류가 생겨 에디터를 종료합니다."),
                  QStringLiteral("a handler failed"));
    QCoreApplication::postEvent(&handler, new QEvent(QEvent::User));

    EXPECT_EQ(QApplication::exec(), kEditorFailed);

    EXPECT_TRUE(dialogs.AllAnswered());
}

}  // namespace
}  // namespace velmora::qt

// The editor on a system without a Korean font. CTest runs this program with a fontconfig
// configuration that lists no font folder, and with a settings folder of its own.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "qt/editor.h"
#include "qt/korean_font.h"
#include "qt/qt_test_support.h"

namespace velmora::qt {
namespace {

TEST(EditorStart, WithoutAKoreanFontTheEditorSaysSoOnceAndOpensItsWindow) {
    ASSERT_FALSE(UseKoreanFont()) << "this program must run without any Korean font";
    testing::DialogScript dialogs;
    dialogs.ExpectOnce<QMessageBox>([](QMessageBox& box) {
        EXPECT_EQ(box.text(), NoKoreanFontNotice());
        EXPECT_TRUE(box.text().contains(QStringLiteral("fonts-nanum")));
        box.button(QMessageBox::Ok)->click();
        // Long enough for a second notice to show up and fail the script.
        QTimer::singleShot(500, [] { QApplication::quit(); });
    });

    // Without the notice nothing would end the editor: a guard does, and the script fails.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QApplication::quit(); });
    guard.start(15000);

    EXPECT_EQ(RunEditor(), 0);

    EXPECT_TRUE(dialogs.AllAnswered());
}

}  // namespace
}  // namespace velmora::qt

// The editor's window on Windows' own platform (under Wine and a virtual display in CI): it
// opens, loads the sample pair from a folder with a Korean name, shows a message in Hangul,
// leaves a screenshot of itself, and closes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cstdlib>

#include "app/main_form.h"
#include "qt/main_window.h"
#include "qt/qt_platform.h"
#include "support/fixtures.h"

namespace velmora::qt {
namespace {

template <class Widget>
Widget& Find(QWidget& window, const char* name) {
    auto* widget = window.findChild<Widget*>(QString::fromLatin1(name));
    if (widget == nullptr) {
        throw std::runtime_error(std::string("no widget named ") + name);
    }
    return *widget;
}

// Replaces the box's text as a person does: Korean comes through the input method, which
// commits whole strings (QTest's key clicks know only ASCII).
void TypeInto(QLineEdit& box, const QString& text) {
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(&box, &commit);
}

QString TextOf(const std::filesystem::path& path) {
    return QString::fromStdU16String(path.u16string());
}

TEST(WindowOnWindows, OpensLoadsTheSamplePairFromAKoreanFolderAndShowsAMessage) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("windows"));
    velmora::testing::TempDir dir;
    const auto pair = velmora::testing::WritePkPair(dir.path() / u8"견본 게임", {}, "game-pk.exe");

    QtPlatform platform;
    app::MainForm form(platform);
    form.Form_Load();
    MainWindow window(form, platform);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    TypeInto(Find<QLineEdit>(window, "txtSrc(0)"), TextOf(pair.exe));
    TypeInto(Find<QLineEdit>(window, "txtSrc(1)"), TextOf(pair.msg));
    TypeInto(*Find<QComboBox>(window, "cmbOfs").lineEdit(), QString::number(pair.startOffset));
    QTest::mouseClick(&Find<QPushButton>(window, "cmdLoad"), Qt::LeftButton);
    QCoreApplication::processEvents();

    const QString shown = Find<QPlainTextEdit>(window, "txtView").toPlainText();
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(),
                            [](QChar c) { return c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3; }))
        << "the first message, in Hangul, is shown: " << shown.toStdString();
    EXPECT_TRUE(Find<QGroupBox>(window, "Frame3").title().contains(QStringLiteral("BLOCK01")))
        << Find<QGroupBox>(window, "Frame3").title().toStdString();

    if (const char* screenshot = std::getenv("VELMORA_SCREENSHOT")) {
        QTest::qWait(200);  // the fonts' first paint
        EXPECT_TRUE(window.grab().save(QString::fromUtf8(screenshot)));
    }
    EXPECT_TRUE(window.close());
}

}  // namespace
}  // namespace velmora::qt

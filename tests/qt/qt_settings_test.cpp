// The window's settings file: what one start writes, the next reads back.
#include "qt/qt_settings.h"

#include <gtest/gtest.h>

#include <QFile>

#include "qt/qt_text.h"
#include "support/fixtures.h"

namespace velmora::qt {
namespace {

// Joins a relative name, which may contain folders, to the temporary folder.
QString FileIn(const testing::TempDir& dir, const char* name) {
    return QString::fromStdString((dir.path() / name).string());
}

TEST(QtSettings, TheLastLoadIsReadBackByTheNextStartKoreanPathsIncluded) {
    const testing::TempDir dir;
    // The file lies in folders that do not exist yet, and reading from it must give nothing.
    const QString file = FileIn(dir, "config/velmora/velmora.conf");
    EXPECT_FALSE(QtSettings(file).LastLoad());

    const platform::GameFileChoice first{u"/게임/삼국.exe", u"/게임/MESSAGE.DX", u"1959712"};
    const platform::GameFileChoice second{u"/g/b.exe", u"/g/message.kx", u"9264892"};
    // Each step uses a fresh QtSettings, so a value can reach the next one only through the file.
    // The second save must replace the first.
    QtSettings(file).RememberLoad(first);
    EXPECT_EQ(QtSettings(file).LastLoad(), first);
    QtSettings(file).RememberLoad(second);
    EXPECT_EQ(QtSettings(file).LastLoad(), second);
}

TEST(QtSettings, AFileWithoutBothPathsGivesNothing) {
    const testing::TempDir dir;
    const QString file = FileIn(dir, "velmora.conf");
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    // The file holds an executable and an offset but no message file path, so LastLoad must be
    // empty.
    written.write("[LastLoad]\nExecutable=/g/a.exe\nStartOffset=1949984\n");
    written.close();
    EXPECT_FALSE(QtSettings(file).LastLoad());
}

}  // namespace
}  // namespace velmora::qt

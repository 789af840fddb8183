// The editor's command line: --version and --help before any window, Qt's own options left
// to Qt, the game files that fill the boxes, anything else refused once Qt has taken its
// options.
#include "qt/command_line.h"

#include <gtest/gtest.h>

#include <QDir>

#include "velmora_version.h"

namespace velmora::qt {
namespace {

TEST(QtCommandLine, VersionAndHelpAreAnsweredWithoutTheWindow) {
    const QString version = QStringLiteral("velmora %1\n").arg(QString::fromUtf8(kVersion.data()));
    for (const bool qtOptionsRemoved : {false, true}) {
        for (const char* option : {"--version", "-v"}) {
            const auto answer = AnswerCommandLine({"velmora", option}, qtOptionsRemoved);
            ASSERT_TRUE(answer.has_value()) << option;
            EXPECT_EQ(answer->exitStatus, 0);
            EXPECT_EQ(answer->text, version);
        }
        for (const char* option : {"--help", "-h"}) {
            const auto answer = AnswerCommandLine({"velmora", option}, qtOptionsRemoved);
            ASSERT_TRUE(answer.has_value()) << option;
            EXPECT_EQ(answer->exitStatus, 0);
            EXPECT_TRUE(answer->text.startsWith(
                QStringLiteral("Usage: velmora [options] [GAME.EXE MESSAGE.DX]\n")));
            EXPECT_TRUE(answer->text.contains(QStringLiteral("--version")));
            EXPECT_TRUE(answer->text.contains(QStringLiteral("도르벤4PK 메세지 에디터")));
        }
    }
    // Qt's options do not hide ours before Qt has taken them.
    EXPECT_TRUE(AnswerCommandLine({"velmora", "-platform", "offscreen", "--version"}, false));
}

// Before Qt has taken its options, any word might still be one of Qt's, so nothing is refused and
// the answer is empty. Once qtOptionsRemoved is true, each leftover mistake gets exit status 2 and
// a message that starts with "velmora: " and ends by pointing to "velmora --help".
TEST(QtCommandLine, QtOptionsPassAndOnlyUnknownWordsAreRefusedAfterQt) {
    EXPECT_FALSE(AnswerCommandLine({"velmora"}, false));
    EXPECT_FALSE(AnswerCommandLine({"velmora"}, true));
    EXPECT_FALSE(AnswerCommandLine({"velmora", "-platform", "offscreen"}, false));
    // The refused shapes are an unknown option, one file alone, a third file, an offset with no
    // files, an offset written in hex, and --start-offset with no value after it.
    const QStringList mistakes[] = {
        {"velmora", "--bogus"},
        {"velmora", "MESSAGE.DX"},
        {"velmora", "a.exe", "MESSAGE.DX", "extra"},
        {"velmora", "--start-offset", "9264892"},
        {"velmora", "a.exe", "MESSAGE.DX", "--start-offset", "0x8D5F7C"},
        {"velmora", "a.exe", "MESSAGE.DX", "--start-offset"},
    };
    for (const QStringList& arguments : mistakes) {
        const auto answer = AnswerCommandLine(arguments, true);
        ASSERT_TRUE(answer.has_value()) << arguments.join(' ').toStdString();
        EXPECT_EQ(answer->exitStatus, 2);
        EXPECT_TRUE(answer->text.startsWith(QStringLiteral("velmora: ")));
        EXPECT_TRUE(answer->text.endsWith(QStringLiteral("velmora --help\n")));
    }
}

// The executable is given as a relative path, so it is expected to come back joined to the current
// folder and in native separators. The message file is already whole, so only its separators may
// change. The offset keeps the exact text it was given.
TEST(QtCommandLine, GameFilesFillTheBoxesAsWholePathsWithTheirStartOffset) {
    // A whole path as this system writes one: Windows' starts with a drive.
    const QString wholePath = QDir::rootPath() + QStringLiteral("games/MESSAGE.DX");
    const QStringList withOffset = {"velmora", "게임.exe", wholePath, "--start-offset", "9264892"};
    // Two game files with a valid offset are a normal start, so AnswerCommandLine gives no answer
    // and the window opens.
    EXPECT_FALSE(AnswerCommandLine(withOffset, true));
    const auto files = GameFilesOf(withOffset);
    ASSERT_TRUE(files.has_value());
    EXPECT_EQ(files->executable,
              QDir::toNativeSeparators(QDir::currentPath() + QStringLiteral("/게임.exe"))
                  .toStdU16String());
    EXPECT_EQ(files->messageFile, QDir::toNativeSeparators(wholePath).toStdU16String());
    EXPECT_EQ(files->startOffset, u"9264892");

    const auto withoutOffset = GameFilesOf({"velmora", "/g/a.exe", "/g/MESSAGE.DX"});
    ASSERT_TRUE(withoutOffset.has_value());
    // With no --start-offset, the offset is an empty string rather than a missing value. With
    // fewer than two files, GameFilesOf gives nothing.
    EXPECT_EQ(withoutOffset->startOffset, u"");
    EXPECT_FALSE(GameFilesOf({"velmora"}));
    EXPECT_FALSE(GameFilesOf({"velmora", "MESSAGE.DX"}));
}

}  // namespace
}  // namespace velmora::qt

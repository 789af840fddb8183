/*
 * Parses the editor's command line with one parser setup, used two ways. AnswerCommandLine decides
 * whether the program prints help, its version or a usage error instead of starting. GameFilesOf
 * turns an accepted line into a GameFileChoice of absolute native paths. Each call builds a fresh
 * EditorCommandLine and parses again. RefusedGameFiles holds the checks both calls share, so
 * GameFilesOf never returns files that AnswerCommandLine would refuse.
 */
#include "qt/command_line.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "qt/qt_text.h"
#include "velmora_version.h"

namespace velmora::qt {

namespace {

// Usage mistakes end with status 2, apart from the 0 returned for help and version.
constexpr int kUsageError = 2;
constexpr auto kUsageLine = "Usage: velmora [options] [GAME.EXE MESSAGE.DX]";

QString VersionLine() {
    return QStringLiteral("velmora ") + FromUtf8(kVersion) + u'\n';
}

// Qt names the program by the application object, which need not exist yet.
QString HelpText(const QCommandLineParser& parser) {
    const QString text = parser.helpText();
    // Keeps Qt's help text from its first newline on, so only Qt's own usage line is swapped for
    // the fixed one.
    return QString::fromLatin1(kUsageLine) + text.mid(text.indexOf(u'\n'));
}

CommandLineAnswer UsageError(const QString& korean, const QString& english) {
    // The message gives the reason in Korean with the English in brackets, then points to --help.
    return {kUsageError, QStringLiteral("velmora: %1 (%2)\nvelmora --help\n").arg(korean, english)};
}

// The editor's options on a parser; parse() tells whether every option was known.
class EditorCommandLine {
  public:
    EditorCommandLine() {
        parser_.setApplicationDescription(QStringLiteral(
            "도르벤4PK 메세지 에디터: 도르벤4와 도르벤4 PK의 메세지 파일 편집기\n"
            "VELMORA, the message file editor of 도르벤4 and its PK edition.\n"
            "Game files given here only fill the window's boxes; nothing is read before\n"
            "데이터 불러오기 is pressed. Without them the boxes hold the last loaded files."));
        // These are added as plain options, not through Qt's help and version helpers.
        // AnswerCommandLine checks them itself and writes their text.
        parser_.addOption(version_);
        parser_.addOption(help_);
        parser_.addOption(startOffset_);
        parser_.addPositionalArgument(QStringLiteral("GAME.EXE"),
                                      QStringLiteral("게임 실행파일. The game's executable."),
                                      QStringLiteral("[GAME.EXE"));
        parser_.addPositionalArgument(
            QStringLiteral("MESSAGE.DX"),
            QStringLiteral("게임의 메세지 파일. The game's message file."),
            QStringLiteral("MESSAGE.DX]"));
    }

    // parse() returns false on an unknown option but keeps what it read. The isSet queries and
    // errorText can still be used afterwards.
    bool Parse(const QStringList& arguments) { return parser_.parse(arguments); }
    const QCommandLineParser& Parser() const { return parser_; }
    bool VersionAsked() const { return parser_.isSet(version_); }
    bool HelpAsked() const { return parser_.isSet(help_); }
    bool StartOffsetGiven() const { return parser_.isSet(startOffset_); }
    QString StartOffset() const { return parser_.value(startOffset_); }

  private:
    QCommandLineParser parser_;
    QCommandLineOption version_{{QStringLiteral("v"), QStringLiteral("version")},
                                QStringLiteral("버전을 보여 줍니다. Shows the version.")};
    QCommandLineOption help_{{QStringLiteral("h"), QStringLiteral("help")},
                             QStringLiteral("이 도움말을 보여 줍니다. Shows this help.")};
    // The value name makes the option take a value, e.g. --start-offset 1949984.
    QCommandLineOption startOffset_{
        QStringLiteral("start-offset"),
        QStringLiteral("시작 오프셋 (1949984, 1959712 또는 9264892). The start offset."),
        QStringLiteral("N")};
};

bool IsDecimalNumber(const QString& text) {
    // The pattern is anchored and needs at least one digit. "1949984" passes; "", "-5", " 12" and
    // "0x10" fail.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return digits.match(text).hasMatch();
}

std::optional<CommandLineAnswer> RefusedGameFiles(const EditorCommandLine& line) {
    const qsizetype files = line.Parser().positionalArguments().size();
    // Game files come as a pair or not at all. A single path, or three, is a usage error.
    if (files != 0 && files != 2) {
        return UsageError(QStringLiteral("실행파일과 메세지파일, 두 경로를 함께 지정하세요"),
                          QStringLiteral("give both GAME.EXE and MESSAGE.DX, or neither"));
    }
    // A start offset alone has no boxes to fill, so it is refused without files.
    if (line.StartOffsetGiven() && files == 0) {
        return UsageError(QStringLiteral("시작 오프셋은 게임 파일과 함께 지정합니다"),
                          QStringLiteral("--start-offset goes with GAME.EXE and MESSAGE.DX"));
    }
    if (line.StartOffsetGiven() && !IsDecimalNumber(line.StartOffset())) {
        return UsageError(QStringLiteral("시작 오프셋은 10진수 숫자입니다"),
                          QStringLiteral("--start-offset takes a decimal number"));
    }
    return std::nullopt;
}

// Written as the system writes paths (backslashes on Windows), as the file dialog fills the
// boxes.
QString WholePath(const QString& argument) {
    // A relative argument is resolved against the current working directory before separators are
    // converted.
    return QDir::toNativeSeparators(QFileInfo(argument).absoluteFilePath());
}

}  // namespace

// Each argv entry is decoded with the system's local 8-bit encoding. argv[0] is kept, since the
// parser takes the first entry as the program name.
QStringList ArgumentsOf(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.push_back(QString::fromLocal8Bit(argv[i]));
    }
    return arguments;
}

std::optional<CommandLineAnswer> AnswerCommandLine(const QStringList& arguments,
                                                   bool qtOptionsRemoved) {
    EditorCommandLine line;
    // Help and version are honoured even when parsing failed. Before Qt removes its options, those
    // options look unknown to this parser.
    const bool understood = line.Parse(arguments);
    if (line.HelpAsked()) {
        return CommandLineAnswer{0, HelpText(line.Parser())};
    }
    if (line.VersionAsked()) {
        return CommandLineAnswer{0, VersionLine()};
    }
    // An unknown option may still belong to Qt at this point, so nothing else is judged yet. The
    // caller asks again once the application object has removed Qt's options.
    if (!qtOptionsRemoved) {
        return std::nullopt;
    }
    if (!understood) {
        return UsageError(QStringLiteral("알 수 없는 옵션입니다"), line.Parser().errorText());
    }
    // No refusal means no answer, and the editor starts.
    return RefusedGameFiles(line);
}

std::optional<platform::GameFileChoice> GameFilesOf(const QStringList& arguments) {
    EditorCommandLine line;
    // Repeats AnswerCommandLine's checks, so a line it would refuse yields no files here either.
    if (!line.Parse(arguments) || RefusedGameFiles(line)) {
        return std::nullopt;
    }
    const QStringList files = line.Parser().positionalArguments();
    // With no files given, nothing is returned and the boxes keep the files of the last load.
    if (files.size() != 2) {
        return std::nullopt;
    }
    // StartOffset is empty text when the option was not given.
    return platform::GameFileChoice{ToU16(WholePath(files[0])), ToU16(WholePath(files[1])),
                                    ToU16(line.StartOffset())};
}

}  // namespace velmora::qt

#include "qt/command_line.h"

#include <QCommandLineParser>

#include "qt/qt_text.h"
#include "velmora_version.h"

namespace velmora::qt {

namespace {

constexpr int kUsageError = 2;

QString VersionLine() {
    return QStringLiteral("velmora ") + FromUtf8(kVersion) + u'\n';
}

// Qt names the program by the application object, which need not exist yet.
QString HelpText(const QCommandLineParser& parser) {
    const QString text = parser.helpText();
    return QStringLiteral("Usage: velmora [options]") + text.mid(text.indexOf(u'\n'));
}

CommandLineAnswer UsageError(const QString& korean, const QString& english) {
    return {kUsageError, QStringLiteral("velmora: %1 (%2)\nvelmora --help\n").arg(korean, english)};
}

}  // namespace

QStringList ArgumentsOf(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.push_back(QString::fromLocal8Bit(argv[i]));
    }
    return arguments;
}

std::optional<CommandLineAnswer> AnswerCommandLine(const QStringList& arguments,
                                                   bool qtOptionsRemoved) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("도르벤4PK 메세지 에디터: 도르벤4와 도르벤4 PK의 메세지 파일 편집기\n"
                       "VELMORA, the message file editor of 도르벤4 and its PK edition.\n"
                       "The game's files are chosen in the window."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("버전을 보여 줍니다. Shows the version."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("이 도움말을 보여 줍니다. Shows this help."));
    parser.addOption(version);
    parser.addOption(help);
    const bool understood = parser.parse(arguments);
    if (parser.isSet(help)) {
        return CommandLineAnswer{0, HelpText(parser)};
    }
    if (parser.isSet(version)) {
        return CommandLineAnswer{0, VersionLine()};
    }
    if (!qtOptionsRemoved) {
        return std::nullopt;
    }
    if (!understood) {
        return UsageError(QStringLiteral("알 수 없는 옵션입니다"), parser.errorText());
    }
    if (!parser.positionalArguments().isEmpty()) {
        return UsageError(QStringLiteral("게임 파일은 창에서 지정합니다"),
                          QStringLiteral("the game's files are chosen in the window"));
    }
    return std::nullopt;
}

}  // namespace velmora::qt

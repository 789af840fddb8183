// The editor: the form model shown in its Qt window.
#include <QApplication>
#include <cstdio>

#include "app/velmora.h"
#include "qt/command_line.h"
#include "qt/desktop_identity.h"
#include "qt/korean_font.h"
#include "qt/main_window.h"
#include "qt/qt_platform.h"

namespace {

int Answer(const velmora::qt::CommandLineAnswer& answer) {
    std::FILE* stream = answer.exitStatus == 0 ? stdout : stderr;
    std::fputs(answer.text.toLocal8Bit().constData(), stream);
    return answer.exitStatus;
}

}  // namespace

int main(int argc, char** argv) {
    using velmora::qt::AnswerCommandLine;
    // --version and --help need no display.
    if (const auto answer = AnswerCommandLine(velmora::qt::ArgumentsOf(argc, argv), false)) {
        return Answer(*answer);
    }
    QApplication application(argc, argv);
    if (const auto answer = AnswerCommandLine(QCoreApplication::arguments(), true)) {
        return Answer(*answer);
    }
    velmora::qt::SetDesktopIdentity();
    velmora::qt::UseKoreanFont();
    velmora::qt::QtPlatform platform;
    velmora::app::velmora form(platform);
    form.Form_Load();
    velmora::qt::MainWindow window(form, platform);
    window.show();
    return QApplication::exec();
}

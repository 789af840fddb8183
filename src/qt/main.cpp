// The editor: the form model shown in its Qt window.
#include <cstdio>
#include <exception>

#include "qt/command_line.h"
#include "qt/editor.h"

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
    // Handlers' exceptions end in the application object; this catches what is thrown
    // outside the event loop, such as while the window is built.
    try {
        velmora::qt::EditorApplication application(argc, argv);
        const QStringList arguments = QCoreApplication::arguments();
        if (const auto answer = AnswerCommandLine(arguments, true)) {
            return Answer(*answer);
        }
        return velmora::qt::RunEditor(velmora::qt::GameFilesOf(arguments));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "velmora: %s\n", error.what());
    } catch (...) {
        std::fputs("velmora: unknown exception\n", stderr);
    }
    return velmora::qt::kEditorFailed;
}

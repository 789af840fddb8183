#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace velmora::qt {

// What the editor answers on its command line instead of opening the window.
struct CommandLineAnswer {
    int exitStatus;
    QString text;  // for standard output when the status is 0, else for standard error
};

// The editor's own options are --version and --help; Qt's options (-platform, -style, ...)
// are Qt's. Before the application object exists `arguments` still holds Qt's options, so
// only --version and --help are answered; afterwards (`qtOptionsRemoved`) anything else is
// a mistake. No answer means: start the editor.
std::optional<CommandLineAnswer> AnswerCommandLine(const QStringList& arguments,
                                                   bool qtOptionsRemoved);

// The program's arguments as Qt sees them, before any application object exists.
QStringList ArgumentsOf(int argc, char** argv);

}  // namespace velmora::qt

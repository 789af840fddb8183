#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "platform/settings.h"

namespace velmora::qt {

// What the editor answers on its command line instead of opening the window.
struct CommandLineAnswer {
    int exitStatus;
    QString text;  // for standard output when the status is 0, else for standard error
};

// The editor's own options are --version, --help, and the game files with --start-offset;
// Qt's options (-platform, -style, ...) are Qt's. Before the application object exists
// `arguments` still holds Qt's options, so only --version and --help are answered; afterwards
// (`qtOptionsRemoved`) an unknown option, a single game file or a start offset that is no
// number is a mistake. No answer means: start the editor.
std::optional<CommandLineAnswer> AnswerCommandLine(const QStringList& arguments,
                                                   bool qtOptionsRemoved);

// The game files and start offset given on a command line that AnswerCommandLine let
// through (with Qt's options removed), made whole paths; nothing when none were given.
std::optional<platform::GameFileChoice> GameFilesOf(const QStringList& arguments);

// The program's arguments as Qt sees them, before any application object exists.
QStringList ArgumentsOf(int argc, char** argv);

}  // namespace velmora::qt

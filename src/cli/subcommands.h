// velmora-cli's command line in CLI11's style: the program, then one setup for each command,
// which adds the command, its options and the action that runs it. An action runs only when
// its own command is given, and records that command's exit status in `status`.
#pragma once

#include <CLI/CLI.hpp>
#include <memory>

#include "cli/commands.h"

namespace velmora::cli {

// The program without its commands: its Korean help and usage errors, --version, and the
// one command it needs.
std::unique_ptr<CLI::App> MakeProgram();

void SetUpInfo(CLI::App& app, Output io, int& status);
void SetUpExport(CLI::App& app, Output io, int& status);
void SetUpImport(CLI::App& app, Output io, int& status);
void SetUpHistory(CLI::App& app, Output io, int& status);
void SetUpUndo(CLI::App& app, Output io, int& status);
// Offers the help of the commands set up before it.
void SetUpHelp(CLI::App& app, Output io, int& status);

// Every command above, help last.
void SetUpCommands(CLI::App& app, Output io, int& status);

// Prints what ended the parse (the help, the version or the Korean usage error) and returns
// the exit status: 0 for the help and the version, else 2.
int AnswerParseError(const CLI::App& app, const CLI::ParseError& error);

}  // namespace velmora::cli

// velmora-cli: the message file's texts from the command line, without a window.
#include <iostream>

#include "cli/console.h"
#include "cli/subcommands.h"

int main(int argc, char** argv) {
    namespace cli = velmora::cli;
    cli::PrepareConsole();
    const auto app = cli::MakeProgram();
    int status = cli::kExitOk;
    cli::SetUpCommands(*app, cli::Output{std::cout, std::cerr}, status);
    try {
        app->parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return cli::AnswerParseError(*app, error);
    }
    return status;
}

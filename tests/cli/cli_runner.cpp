/*
 * Runs a program through the shell inside a given folder and sends its standard output and error
 * into two files there, then reads both back and deletes them. Every argument is single-quoted, so
 * spaces, semicolons or quotes reach the program unchanged. The result's status is the program's
 * own exit code, or -1 when it did not exit normally, for example when a signal ended it. ReadText
 * and WriteText move bytes as they are, with no newline conversion.
 */
#include "cli/cli_runner.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace velmora::testing {

namespace {

std::string Quoted(const std::string& arg) {
    std::string quoted = "'";
    for (const char c : arg) {
        // A single quote cannot appear inside a single-quoted shell word, so each one closes the
        // word, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

}  // namespace

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

RunResult RunTool(const std::string& program, const std::vector<std::string>& args,
                  const std::filesystem::path& folder) {
    const auto out = folder / "run.out";
    const auto err = folder / "run.err";
    std::string command = "cd " + Quoted(folder.string()) + " && " + Quoted(program);
    for (const std::string& arg : args) {
        command += " " + Quoted(arg);
    }
    command += " >" + Quoted(out.string()) + " 2>" + Quoted(err.string());
    const int raw = std::system(command.c_str());
    RunResult result;
    // std::system returns a wait status rather than the exit code, so the code is taken out with
    // WEXITSTATUS only when WIFEXITED says the program ended by itself.
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = ReadText(out);
    result.err = ReadText(err);
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return result;
}

RunResult RunCli(const std::vector<std::string>& args, const std::filesystem::path& folder) {
    return RunTool(VELMORA_CLI_PATH, args, folder);
}

}  // namespace velmora::testing

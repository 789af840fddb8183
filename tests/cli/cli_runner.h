// Runs the real velmora-cli binary and the gettext tools, capturing what they print.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace velmora::testing {

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs `program` with `args` (each quoted for the shell) in `folder`.
RunResult RunTool(const std::string& program, const std::vector<std::string>& args,
                  const std::filesystem::path& folder);
RunResult RunCli(const std::vector<std::string>& args, const std::filesystem::path& folder);

std::string ReadText(const std::filesystem::path& path);
void WriteText(const std::filesystem::path& path, const std::string& text);

}  // namespace velmora::testing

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

// 1-based number of the line on which `needle` first occurs after line `after`; 0 if never.
std::size_t LineOf(const std::string& text, const std::string& needle, std::size_t after = 0);

}  // namespace velmora::testing

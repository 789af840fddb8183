#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

namespace velmora::cli {

// Makes CLI11 speak Korean on `app` and every subcommand added to it afterwards: the help's
// skeleton (사용법, 옵션, 명령, ...), the help and version flags, and the usage errors, each
// followed by the help command to run. Call it before adding the subcommands.
void UseKoreanUsageText(CLI::App& app);

// The Korean text of a usage error, as UseKoreanUsageText makes `app.exit` print it.
std::string KoreanUsageError(const CLI::App& app, const CLI::Error& error);

// A check that the value is one of `choices`, saying so in Korean.
CLI::Validator OneOf(const std::vector<std::string>& choices);

}  // namespace velmora::cli

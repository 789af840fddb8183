// The history folder's names and how a step is read back from it: each step is a folder named by
// its number, holding its manifest and, when the write replaced the message file, the old one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/history/history.h"

namespace velmora::history {

inline constexpr const char* kManifestName = "step";
inline constexpr const char* kOldMessageName = "message.old";
// The most steps a history keeps.
inline constexpr int kMostKeptSteps = 1000;

// A step's folder name: its number in six digits, more once past 999999.
std::string NumberName(std::uint64_t number);

// The number a step's folder is named by; nullopt for any other name.
std::optional<std::uint64_t> NumberOf(const std::filesystem::path& folder);

// The numbers of the steps in the history, smallest first.
std::vector<std::uint64_t> StepNumbers(const std::filesystem::path& history);

// The step in `folder`; nullopt when its manifest is damaged or its kept message file has not
// the length the manifest gives. Its number is left to the caller.
std::optional<Step> ReadStep(const std::filesystem::path& folder);

}  // namespace velmora::history

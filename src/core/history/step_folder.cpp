#include "core/history/step_folder.h"

#include <algorithm>

#include "core/history/step_manifest.h"
#include "core/store/file_io.h"
#include "core/store/path_text.h"

namespace velmora::history {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kNumberDigits = 6;
constexpr std::size_t kMostNumberDigits = 9;

}  // namespace

std::string NumberName(std::uint64_t number) {
    std::string digits = std::to_string(number);
    return std::string(kNumberDigits > digits.size() ? kNumberDigits - digits.size() : 0, '0') +
           digits;
}

std::optional<std::uint64_t> NumberOf(const fs::path& folder) {
    const std::string name = store::Utf8Of(folder.filename());
    if (name.size() < kNumberDigits || name.size() > kMostNumberDigits ||
        !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    return std::stoull(name);
}

// The numbers of the steps in the history: folders named by a number that hold a step's
// manifest (readable or not). Anything else is no step and is left alone: a folder someone
// made, or what an interrupted removal left under a name of its own.
std::vector<std::uint64_t> StepNumbers(const fs::path& history) {
    std::vector<std::uint64_t> numbers;
    std::error_code error;
    for (fs::directory_iterator it(history, error), end; !error && it != end; it.increment(error)) {
        std::error_code missing;
        const auto number = NumberOf(it->path());
        if (number && fs::exists(it->path() / kManifestName, missing)) {
            numbers.push_back(*number);
        }
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

std::optional<Step> ReadStep(const fs::path& folder) {
    const auto bytes = store::ReadWholeFile(folder / kManifestName);
    if (!bytes) {
        return std::nullopt;
    }
    auto step = DecodeManifest(std::string(bytes->begin(), bytes->end()));
    if (!step) {
        return std::nullopt;
    }
    if (step->replacedMessageFile) {
        // The kept file is checked in full only when it is needed; here its length.
        const auto length = store::FileLength(folder / kOldMessageName);
        if (!length || *length != step->msgBefore.length) {
            return std::nullopt;
        }
    }
    step->folder = folder;
    return step;
}

fs::path HistoryFolder(const fs::path& msg) {
    // Beside the real message file, as the journal is: the same history whichever link the
    // file is opened through.
    fs::path folder = store::RealFile(msg);
    folder += ".history";
    return folder;
}

}  // namespace velmora::history

// The history as it is listed: its readable and damaged steps, newest first, and a step's time
// as the list shows it.
#include <algorithm>
#include <ctime>

#include "core/history/history.h"
#include "core/history/step_folder.h"

namespace velmora::history {

namespace fs = std::filesystem;

std::vector<ListedStep> NewestFirst(const Listing& listing) {
    std::vector<ListedStep> entries;
    for (const Step& step : listing.steps) {
        entries.push_back({step.number, &step, nullptr});
    }
    for (const DamagedStep& damaged : listing.damaged) {
        entries.push_back({damaged.number, nullptr, &damaged});
    }
    std::sort(entries.begin(), entries.end(),
              [](const ListedStep& a, const ListedStep& b) { return a.number > b.number; });
    return entries;
}

namespace {

// The thread-safe local time of each system (the C library's localtime shares one buffer).
bool ToLocalTime(std::time_t seconds, std::tm& local) {
#ifdef _WIN32
    return localtime_s(&local, &seconds) == 0;
#else
    return localtime_r(&seconds, &local) != nullptr;
#endif
}

}  // namespace

std::optional<std::string> LocalTimeText(std::int64_t time) {
    std::tm local{};
    char text[32] = {};
    if (!ToLocalTime(static_cast<std::time_t>(time), local) ||
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local) == 0) {
        return std::nullopt;
    }
    return std::string(text);
}

bool HasSteps(const fs::path& msg) {
    return !StepNumbers(HistoryFolder(msg)).empty();
}

Listing ListSteps(const fs::path& msg) {
    Listing listing;
    const fs::path history = HistoryFolder(msg);
    const std::vector<std::uint64_t> numbers = StepNumbers(history);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        // A number skipped between two steps is a step folder that went missing; a jump wider
        // than any history keeps is no run of lost steps.
        const std::uint64_t previous = i > 0 ? numbers[i - 1] : numbers[i];
        if (numbers[i] - previous <= static_cast<std::uint64_t>(kMostKeptSteps)) {
            for (std::uint64_t gap = previous + 1; gap < numbers[i]; ++gap) {
                listing.damaged.push_back({gap, history / NumberName(gap)});
            }
        }
        const fs::path folder = history / NumberName(numbers[i]);
        if (auto step = ReadStep(folder)) {
            step->number = numbers[i];
            listing.steps.push_back(std::move(*step));
        } else {
            listing.damaged.push_back({numbers[i], folder});
        }
    }
    std::reverse(listing.steps.begin(), listing.steps.end());
    std::reverse(listing.damaged.begin(), listing.damaged.end());
    return listing;
}

}  // namespace velmora::history

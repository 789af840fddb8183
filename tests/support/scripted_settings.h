#pragma once

#include <optional>

#include "platform/settings.h"

namespace velmora::testing {

// Settings kept in memory: what a test puts in `kept` is what the window finds at its start,
// and every write lands there and is counted.
class ScriptedSettings : public platform::Settings {
  public:
    std::optional<platform::GameFileChoice> LastLoad() override { return kept; }
    void RememberLoad(const platform::GameFileChoice& choice) override {
        kept = choice;
        ++writes;
    }

    std::optional<platform::GameFileChoice> kept;
    int writes = 0;
};

}  // namespace velmora::testing

#pragma once

#include <optional>
#include <string>

namespace velmora::platform {

// The game files and the start offset as the window's boxes hold them.
struct GameFileChoice {
    std::u16string executable;
    std::u16string messageFile;
    std::u16string startOffset;

    bool operator==(const GameFileChoice&) const = default;
};

// What the window keeps from one start to the next: the choice of the last load that
// succeeded.
class Settings {
  public:
    virtual ~Settings() = default;
    // Nothing when no load has succeeded yet (or what was kept cannot be read).
    virtual std::optional<GameFileChoice> LastLoad() = 0;
    virtual void RememberLoad(const GameFileChoice& choice) = 0;
};

}  // namespace velmora::platform

// What Direct Copy copies: set one value at a time through its menu, or preset whole by a
// shortcut. The menu's first three captions are drawn from it; they are never read back.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace velmora::app {

// A message by its 1-based block and message numbers.
struct MessagePosition {
    int block = 0;
    int message = 0;
};

struct DirectCopyPlan {
    std::optional<MessagePosition> source;  // in the Korean edition's message file
    std::optional<MessagePosition> target;  // in the loaded PK message file
    std::optional<int> count;               // how many messages in a row
};

// The captions of Direct Copy's first three items: "원본 메세지 항목의 시작 위치 : 6-235",
// "대상 … : 6-269", "복사할 항목 갯수 : 60"; a value not set leaves the label alone.
std::array<std::u16string, 3> DirectCopyCaptions(const DirectCopyPlan& plan);

}  // namespace velmora::app

// What the edit panel checks while a message is typed: the control codes and separators of
// the edited text against the original's, so a lost or moved code is seen before Apply.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora::edit {

// The control codes and separators of a display text, in order. A control code is the token
// of a control byte (below 0x20, 0x7F or 0xFF) with the parameter tokens that follow it, so
// that "{01}{43}{11}{00}" is one mark; a token of a printable byte ("{41}") is text. A
// separator is a run of "|" ("|||" closes a message).
std::vector<std::u16string> ControlMarks(std::u16string_view displayText);

struct MarkDifference {
    std::vector<std::u16string> missing;  // the original's marks the edit lost, in order
    std::vector<std::u16string> extra;    // marks the edit added, in order
    bool same() const { return missing.empty() && extra.empty(); }
};

// The edit keeps the original's marks when both lists are equal. Otherwise the marks outside
// a longest common subsequence are the missing and the extra ones: a mark moved elsewhere
// shows as both.
MarkDifference CompareMarks(const std::vector<std::u16string>& original,
                            const std::vector<std::u16string>& edited);

}  // namespace velmora::edit

/*
 * Maps shortcut menu items to block and message positions in the Korean and PK editions. Grouped
 * items sit in constant tables and are looked up by index, and an index outside a table gives
 * nullopt. EditionTarget and EventTarget then pick the Korean or PK position by the edition flag.
 */
#include "core/shortcuts/jump_targets.h"

#include <array>
#include <cstddef>

namespace velmora::shortcuts {

namespace {

// Items hidden under the Korean edition have a single position.
constexpr JumpTarget PkOnly(int block, int message) {
    // Both fields get the same position, so EditionTarget gives the same answer under either
    // edition.
    return JumpTarget{{block, message}, {block, message}};
}

constexpr std::array<JumpTarget, 4> kNewKing = {
    PkOnly(10, 14),
    PkOnly(10, 123),
    PkOnly(11, 642),
    PkOnly(11, 667),
};

constexpr std::array<JumpTarget, 4> kGeneralAppointment = {
    PkOnly(12, 2),
    PkOnly(12, 48),
    PkOnly(12, 99),
    PkOnly(12, 132),
};

// Here the PK position lies further on. Row 6, for example, is 8-365 in Korean and 8-555 in PK,
// which is 190 messages later.
constexpr std::array<JumpTarget, 8> kPersonalLines = {{
    {{2, 76}, {2, 77}},
    {{4, 47}, {4, 55}},
    {{4, 48}, {4, 56}},
    {{4, 93}, {4, 102}},
    {{4, 104}, {4, 113}},
    {{4, 162}, {4, 173}},
    {{8, 365}, {8, 555}},
    {{8, 375}, {8, 565}},
}};

template <std::size_t N>
std::optional<JumpTarget> At(const std::array<JumpTarget, N>& targets, int index) {
    // Both ends are checked before the cast. In kNewKing, index 3 gives 11-667, while index 4 or
    // -1 gives nullopt.
    if (index < 0 || static_cast<std::size_t>(index) >= N) {
        return std::nullopt;
    }
    return targets[static_cast<std::size_t>(index)];
}

}  // namespace

Position EditionTarget(const JumpTarget& target, bool korean) {
    return korean ? target.korean : target.pk;
}

// For a row missing from the Korean edition, the Korean branch returns its 0-0 position unchanged.
Position EventTarget(const EventShortcut& row, bool korean) {
    return korean ? Position{row.koreanBlock, row.koreanMessage}
                  : Position{row.pkBlock, row.pkMessage};
}

std::optional<JumpTarget> NewKingTarget(int index) {
    return At(kNewKing, index);
}

std::optional<JumpTarget> GeneralAppointmentTarget(int index) {
    return At(kGeneralAppointment, index);
}

std::optional<JumpTarget> PersonalLinesTarget(int index) {
    return At(kPersonalLines, index);
}

}  // namespace velmora::shortcuts

#pragma once

#include <optional>

#include "core/shortcuts/shortcut_tables.h"

namespace velmora::shortcuts {

// A 1-based block and message number.
struct Position {
    int block = 0;
    int message = 0;
    friend bool operator==(const Position&, const Position&) = default;
};

// Where a shortcut jumps in each edition. Items that only the PK edition
// shows carry the same position in both fields.
struct JumpTarget {
    Position korean;
    Position pk;
};

Position EditionTarget(const JumpTarget& target, bool korean);

// Row of an event table: the Korean position under the Korean edition, the
// PK position otherwise.
Position EventTarget(const EventShortcut& row, bool korean);

// Indexed groups; an index outside the group gives no target.
std::optional<JumpTarget> NewKingTarget(int index);             // "신국왕", 0..3
std::optional<JumpTarget> GeneralAppointmentTarget(int index);  // "장군임관", 0..3
std::optional<JumpTarget> PersonalLinesTarget(int index);       // "고유 대사", 0..7

// Single items.
inline constexpr JumpTarget kQueenQuizTarget{{9, 197}, {9, 197}};
inline constexpr JumpTarget kBaseBiographyNamesTarget{{8, 1}, {8, 1}};
inline constexpr JumpTarget kBaseBiographyTextsTarget{{7, 1}, {7, 1}};
inline constexpr JumpTarget kPkBiographyNamesTarget{{8, 339}, {8, 339}};
inline constexpr JumpTarget kPkBiographyTextsTarget{{9, 1}, {9, 1}};
inline constexpr JumpTarget kBaseCultureItemsTarget{{6, 1}, {6, 1}};
inline constexpr JumpTarget kPkCultureItemsTarget{{6, 235}, {6, 235}};
// The PK edition has the specialties 34 messages further on.
inline constexpr JumpTarget kSpecialtiesTarget{{6, 235}, {6, 269}};
inline constexpr JumpTarget kTravelRecordsTarget{{10, 194}, {10, 194}};

}  // namespace velmora::shortcuts

/*
 * Checks that each shortcut target resolves through EditionTarget to the expected block and
 * message in the Korean edition and in the PK edition. A target is built from its group function
 * and index or taken as a named constant. Indices outside a group give no target, and an event row
 * resolves to the position of the loaded edition.
 */
#include "core/shortcuts/jump_targets.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace velmora::shortcuts {

// Lets GoogleTest print a Position as block-message when a comparison fails.
void PrintTo(const Position& position, std::ostream* os) {
    *os << position.block << "-" << position.message;
}

namespace {

// One shortcut: a label for the trace, a target that is empty if the group function refused the
// index, and the expected Korean and PK positions.
struct TargetCase {
    const char* item;
    std::optional<JumpTarget> target;
    Position korean;
    Position pk;
};

// Many targets share one position, while the personal lines and the specialties differ between the
// editions.
TEST(JumpTargets, EveryShortcutJumpsToItsMessageInEachEdition) {
    const TargetCase cases[] = {
        {"new king 0 opening", NewKingTarget(0), {10, 14}, {10, 14}},
        {"new king 1 advice on bases", NewKingTarget(1), {10, 123}, {10, 123}},
        {"new king 2 food aid", NewKingTarget(2), {11, 642}, {11, 642}},
        {"new king 3 treasure", NewKingTarget(3), {11, 667}, {11, 667}},
        {"generals 0 goblin", GeneralAppointmentTarget(0), {12, 2}, {12, 2}},
        {"generals 1 joust", GeneralAppointmentTarget(1), {12, 48}, {12, 48}},
        {"generals 2 talent", GeneralAppointmentTarget(2), {12, 99}, {12, 99}},
        {"generals 3 stranger", GeneralAppointmentTarget(3), {12, 132}, {12, 132}},
        {"lines 0 betrayal", PersonalLinesTarget(0), {2, 76}, {2, 77}},
        {"lines 1 war", PersonalLinesTarget(1), {4, 47}, {4, 55}},
        {"lines 2 answering war", PersonalLinesTarget(2), {4, 48}, {4, 56}},
        {"lines 3 trade", PersonalLinesTarget(3), {4, 93}, {4, 102}},
        {"lines 4 archery", PersonalLinesTarget(4), {4, 104}, {4, 113}},
        {"lines 5 prisoner", PersonalLinesTarget(5), {4, 162}, {4, 173}},
        {"lines 6 banquet general", PersonalLinesTarget(6), {8, 365}, {8, 555}},
        {"lines 7 banquet queen", PersonalLinesTarget(7), {8, 375}, {8, 565}},
        {"queen's quiz", kQueenQuizTarget, {9, 197}, {9, 197}},
        {"names, base game", kBaseBiographyNamesTarget, {8, 1}, {8, 1}},
        {"texts, base game", kBaseBiographyTextsTarget, {7, 1}, {7, 1}},
        {"names 2, PK", kPkBiographyNamesTarget, {8, 339}, {8, 339}},
        {"texts 2, PK", kPkBiographyTextsTarget, {9, 1}, {9, 1}},
        {"culture items, base game", kBaseCultureItemsTarget, {6, 1}, {6, 1}},
        {"culture items, PK", kPkCultureItemsTarget, {6, 235}, {6, 235}},
        {"specialties", kSpecialtiesTarget, {6, 235}, {6, 269}},
        {"travel records", kTravelRecordsTarget, {10, 194}, {10, 194}},
    };
    for (const TargetCase& c : cases) {
        SCOPED_TRACE(c.item);
        // Stops this case before an empty target is dereferenced.
        ASSERT_TRUE(c.target.has_value());
        // true selects the Korean edition and false the PK one.
        EXPECT_EQ(EditionTarget(*c.target, true), c.korean);
        EXPECT_EQ(EditionTarget(*c.target, false), c.pk);
    }
}

// The groups take indices 0 to 3, 0 to 3 and 0 to 7, and one past either end gives nothing.
TEST(JumpTargets, IndexOutsideTheGroupHasNoTarget) {
    EXPECT_FALSE(NewKingTarget(-1));
    EXPECT_FALSE(NewKingTarget(4));
    EXPECT_FALSE(GeneralAppointmentTarget(-1));
    EXPECT_FALSE(GeneralAppointmentTarget(4));
    EXPECT_FALSE(PersonalLinesTarget(-1));
    EXPECT_FALSE(PersonalLinesTarget(8));
}

TEST(JumpTargets, EventRowJumpsToTheLoadedEditionsPosition) {
    // Row 5 of the base events, whose PK and Korean positions are 5/107 and 5/101 in the shortcut
    // table test.
    const EventShortcut fallOfSong = BuildShortcutTables().baseEvents[5];
    EXPECT_EQ(EventTarget(fallOfSong, true), (Position{5, 101}));
    EXPECT_EQ(EventTarget(fallOfSong, false), (Position{5, 107}));
}

}  // namespace
}  // namespace velmora::shortcuts

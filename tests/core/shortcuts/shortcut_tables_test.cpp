/*
 * Compares each of the four event tables from BuildShortcutTables with the rows the shortcut menu
 * lists. Each row gives a title, a position in the PK edition, a position in the Korean edition
 * and a count of direct copies. ExpectRows checks the tables row by row. Base tables carry both
 * positions, while PK tables carry zeros for the Korean position and the count.
 */
#include "core/shortcuts/shortcut_tables.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

namespace velmora::shortcuts {
namespace {

// One row as the shortcut menu documents it. A null title marks a caption
// that names persons and is only required to be present.
struct Expected {
    const char16_t* title;
    int pkBlock;
    int pkMsg;
    int korBlock;
    int korMsg;
    // Compared with directCopyCount.
    int count;
};

void ExpectRows(const std::vector<EventShortcut>& table, std::span<const Expected> expected) {
    // The sizes must match before indexing, so a table of the wrong length stops the check here.
    ASSERT_EQ(table.size(), expected.size());
    for (std::size_t row = 0; row < expected.size(); ++row) {
        // Each failure below names its row.
        SCOPED_TRACE("row " + std::to_string(row));
        const Expected& want = expected[row];
        const EventShortcut& got = table[row];
        // A null title only requires the table's title to be nonempty.
        if (want.title != nullptr) {
            EXPECT_EQ(got.title, std::u16string(want.title));
        } else {
            EXPECT_FALSE(got.title.empty());
        }
        EXPECT_EQ(got.pkBlock, want.pkBlock);
        EXPECT_EQ(got.pkMessage, want.pkMsg);
        EXPECT_EQ(got.koreanBlock, want.korBlock);
        EXPECT_EQ(got.koreanMessage, want.korMsg);
        EXPECT_EQ(got.directCopyCount, want.count);
    }
}

TEST(ShortcutTables, BaseEventsHavePositionsAndPresetCounts) {
    // Row 12 counts up to row 14 because row 13 is missing from the Korean
    // edition; rows 18 and 22 have positions in both editions but no preset.
    const Expected expected[] = {
        {u"테무진과 자무카의 결별", 5, 1, 5, 4, 21},
        {u"쿠릴타이 개최", 5, 32, 5, 26, 23},
        {nullptr, 5, 55, 5, 49, 3},
        {nullptr, 5, 58, 5, 52, 31},
        {nullptr, 5, 89, 5, 83, 18},
        {u"남송 멸망", 5, 107, 5, 101, 12},
        {u"가마쿠라 막부 성립", 5, 119, 5, 113, 2},
        {nullptr, 5, 121, 5, 115, 39},
        {u"피리부는 사나이", 5, 160, 5, 154, 31},
        {nullptr, 5, 191, 5, 185, 24},
        {u"신풍", 5, 215, 5, 209, 4},
        {u"몽골 사신 피살", 5, 219, 5, 213, 8},
        {u"삼별초의 궐기", 5, 227, 5, 221, 3},
        {nullptr, 5, 230, 0, 0, 0},
        {u"신학대전", 5, 232, 5, 224, 4},
        {u"동방견문록", 5, 236, 5, 228, 4},
        {u"신곡", 5, 240, 5, 232, 10},
        {nullptr, 5, 250, 5, 242, 8},
        {u"S1 가마쿠라 정권 오프닝", 5, 258, 5, 250, 0},
        {u"S1 몽골 오프닝", 5, 284, 5, 268, 40},
        {u"S1 프랑스 오프닝", 5, 324, 5, 308, 20},
        {u"S1 비잔틴 제국 오프닝", 5, 344, 5, 328, 36},
        {u"S2 가마쿠라 막부 오프닝", 5, 380, 5, 364, 0},
        {u"S2 남송 오프닝", 5, 405, 5, 381, 41},
        {u"S2 원 오프닝", 5, 446, 5, 422, 22},
        {u"S2 영국 오프닝", 5, 468, 5, 444, 14},
    };
    // Row 13 (0-based) has no Korean position, shown as 0/0 with a count of 0, and most Korean
    // positions sit a few messages before the PK ones.
    ExpectRows(BuildShortcutTables().baseEvents, expected);
}

TEST(ShortcutTables, BaseGeneralEventsHavePositionsAndPresetCounts) {
    // The last two rows lie in blocks 6 and 5, outside the block 8 run of the others.
    const Expected expected[] = {
        {u"문화권 동맹", 8, 614, 8, 424, 0},     {u"점성술", 8, 655, 8, 447, 25},
        {nullptr, 8, 680, 8, 472, 28},           {u"다자이후 천만궁", 8, 708, 8, 500, 10},
        {u"생 미셸 수도원", 8, 718, 8, 510, 10}, {u"천일야화", 8, 728, 8, 520, 12},
        {u"앙코르 와트", 8, 740, 8, 532, 15},    {u"르네상스", 8, 755, 8, 547, 15},
        {u"몽골 통일", 8, 770, 8, 562, 9},       {u"유럽 통일", 8, 779, 8, 571, 16},
        {u"세계 통일", 6, 331, 6, 297, 11},      {u"상인/시인/비파", 5, 482, 5, 458, 43},
    };
    ExpectRows(BuildShortcutTables().baseGeneralEvents, expected);
}

TEST(ShortcutTables, PkEventsHaveOnlyPkPositions) {
    // Rows are in menu order, not message order: the S3 and S4 openings at messages 257 to 528
    // follow rows at 557 and 576.
    const Expected expected[] = {
        {u"쿠빌라이의 대칸 즉위", 11, 4, 0, 0, 0},
        {nullptr, 11, 24, 0, 0, 0},
        {nullptr, 11, 42, 0, 0, 0},
        {nullptr, 11, 64, 0, 0, 0},
        {u"소르본 대학 설립", 11, 89, 0, 0, 0},
        {nullptr, 11, 113, 0, 0, 0},
        {u"네바강 전투", 11, 134, 0, 0, 0},
        {nullptr, 11, 158, 0, 0, 0},
        {u"정난의 변", 11, 171, 0, 0, 0},
        {u"가터기사단의 설립", 11, 205, 0, 0, 0},
        {nullptr, 11, 232, 0, 0, 0},
        {nullptr, 11, 255, 0, 0, 0},
        {u"금각사 건립", 11, 557, 0, 0, 0},
        {u"데카메론", 11, 576, 0, 0, 0},
        {u"S3 몽골 제국 오프닝", 11, 257, 0, 0, 0},
        {u"S3 금 오프닝", 11, 300, 0, 0, 0},
        {u"S3 신성 로마 제국 오프닝", 11, 331, 0, 0, 0},
        {u"S3 프랑스 오프닝", 11, 365, 0, 0, 0},
        {nullptr, 11, 407, 0, 0, 0},
        {u"S4 원 오프닝", 11, 451, 0, 0, 0},
        {u"S4 비잔틴 제국 오프닝", 11, 489, 0, 0, 0},
        {u"S4 프랑스 오프닝", 11, 528, 0, 0, 0},
    };
    // Every Korean position and every count in this table is zero.
    ExpectRows(BuildShortcutTables().pkEvents, expected);
}

TEST(ShortcutTables, PkGeneralEventsHaveOnlyPkPositions) {
    // One row lies in block 5 and the rest in block 11.
    const Expected expected[] = {
        {u"원령 출현", 11, 590, 0, 0, 0},
        {u"후궁들의 자작극", 11, 607, 0, 0, 0},
        {u"제왕의 신탁", 11, 629, 0, 0, 0},
        {u"연명의 비약", 5, 525, 0, 0, 0},
    };
    ExpectRows(BuildShortcutTables().pkGeneralEvents, expected);
}

}  // namespace
}  // namespace velmora::shortcuts

/*
 * Builds the four event tables of the shortcut menu from constant rows. Only the two base tables
 * then get directCopyCount: a fixed count when the row is listed among the overrides, otherwise
 * the distance in Korean messages to the next row that has a Korean position. The PK tables keep a
 * count of 0. The counts are computed from the finished tables, so MakeTable must run before
 * StoreCounts.
 */
#include "core/shortcuts/shortcut_tables.h"

#include <cstddef>
#include <optional>
#include <span>

namespace velmora::shortcuts {

namespace {

// korBlock and korMsg default to 0, so a row written with only its PK position counts as missing
// from the Korean edition.
struct Row {
    const char16_t* title;
    std::int16_t pkBlock;
    std::int16_t pkMsg;
    std::int16_t korBlock = 0;
    std::int16_t korMsg = 0;
};

// A count that is not the distance to the next event: the run is shorter,
// the row ends its table or its block, or the row has no preset.
struct FixedCount {
    // Index of the row within its table.
    std::size_t row;
    std::int16_t count;
};

constexpr Row kBaseEvents[] = {
    {u"테무진과 자무카의 결별", 5, 1, 5, 4},
    {u"쿠릴타이 개최", 5, 32, 5, 26},
    {u"제베의 귀순", 5, 55, 5, 49},
    {u"리처드 1세의 십자군", 5, 58, 5, 52},
    {u"존 왕의 대헌장", 5, 89, 5, 83},
    {u"남송 멸망", 5, 107, 5, 101},
    {u"가마쿠라 막부 성립", 5, 119, 5, 113},
    {u"바투의 유럽 원정", 5, 121, 5, 115},
    {u"피리부는 사나이", 5, 160, 5, 154},
    {u"의적 로빈 후드", 5, 191, 5, 185},
    {u"신풍", 5, 215, 5, 209},
    {u"몽골 사신 피살", 5, 219, 5, 213},
    {u"삼별초의 궐기", 5, 227, 5, 221},
    {u"니치렌의 입정안국론", 5, 230},  // not in the Korean edition
    {u"신학대전", 5, 232, 5, 224},
    {u"동방견문록", 5, 236, 5, 228},
    {u"신곡", 5, 240, 5, 232},
    {u"파스파 문자", 5, 250, 5, 242},
    {u"S1 가마쿠라 정권 오프닝", 5, 258, 5, 250},
    {u"S1 몽골 오프닝", 5, 284, 5, 268},
    {u"S1 프랑스 오프닝", 5, 324, 5, 308},
    {u"S1 비잔틴 제국 오프닝", 5, 344, 5, 328},
    {u"S2 가마쿠라 막부 오프닝", 5, 380, 5, 364},
    {u"S2 남송 오프닝", 5, 405, 5, 381},
    {u"S2 원 오프닝", 5, 446, 5, 422},
    {u"S2 영국 오프닝", 5, 468, 5, 444},
};
// Rows 18 and 22 are Goryeo openings in the Korean edition, so they have
// nothing to copy.
constexpr FixedCount kBaseEventCounts[] = {{0, 21}, {18, 0}, {22, 0}, {25, 14}};

constexpr Row kBaseGeneralEvents[] = {
    {u"문화권 동맹", 8, 614, 8, 424},    {u"점성술", 8, 655, 8, 447},
    {u"가사도의 음모", 8, 680, 8, 472},  {u"다자이후 천만궁", 8, 708, 8, 500},
    {u"생 미셸 수도원", 8, 718, 8, 510}, {u"천일야화", 8, 728, 8, 520},
    {u"앙코르 와트", 8, 740, 8, 532},    {u"르네상스", 8, 755, 8, 547},
    {u"몽골 통일", 8, 770, 8, 562},      {u"유럽 통일", 8, 779, 8, 571},
    {u"세계 통일", 6, 331, 6, 297},      {u"상인/시인/비파", 5, 482, 5, 458},
};
// Row 0 is fixed at 0, meaning no preset. Rows 9 to 11 are fixed because the next row lies in
// another block or there is none. Rows 1 to 8 are derived; row 1, for example, runs from 8-447 to
// 8-472, giving 25.
constexpr FixedCount kBaseGeneralEventCounts[] = {{0, 0}, {9, 16}, {10, 11}, {11, 43}};

constexpr Row kPkEvents[] = {
    {u"쿠빌라이의 대칸 즉위", 11, 4},
    {u"쿠빌라이와 아리크 부카의 대립", 11, 24},
    {u"훌라구의 바그다드 공략", 11, 42},
    {u"루이 9세의 십자군", 11, 64},
    {u"소르본 대학 설립", 11, 89},
    {u"프리드리히 2세의 파문", 11, 113},
    {u"네바강 전투", 11, 134},
    {u"주원장의 황제 즉위", 11, 158},
    {u"정난의 변", 11, 171},
    {u"가터기사단의 설립", 11, 205},
    {u"흑태자와 장 2세의 결전", 11, 232},
    {u"티무르의 탄생", 11, 255},
    {u"금각사 건립", 11, 557},
    {u"데카메론", 11, 576},
    {u"S3 몽골 제국 오프닝", 11, 257},
    {u"S3 금 오프닝", 11, 300},
    {u"S3 신성 로마 제국 오프닝", 11, 331},
    {u"S3 프랑스 오프닝", 11, 365},
    {u"S4 차가타이 한국 오프닝", 11, 407},
    {u"S4 원 오프닝", 11, 451},
    {u"S4 비잔틴 제국 오프닝", 11, 489},
    {u"S4 프랑스 오프닝", 11, 528},
};

constexpr Row kPkGeneralEvents[] = {
    {u"원령 출현", 11, 590},
    {u"후궁들의 자작극", 11, 607},
    {u"제왕의 신탁", 11, 629},
    {u"연명의 비약", 5, 525},
};

// Copies each row field by field, turning the title into a u16string. The count starts at its
// default of 0.
std::vector<EventShortcut> MakeTable(std::span<const Row> rows) {
    std::vector<EventShortcut> table;
    table.reserve(rows.size());
    for (const Row& row : rows) {
        table.push_back(EventShortcut{row.title, row.pkBlock, row.pkMsg, row.korBlock, row.korMsg});
    }
    return table;
}

bool HasKoreanPosition(const EventShortcut& row) {
    return row.koreanBlock != 0;
}

// This is a linear search, and the first matching entry wins.
std::optional<std::int16_t> FixedCountOf(std::size_t row, std::span<const FixedCount> fixed) {
    for (const FixedCount& entry : fixed) {
        if (entry.row == row) {
            return entry.count;
        }
    }
    return std::nullopt;
}

// An event runs up to the message before the next event that the Korean
// edition has; events missing there are skipped over.
std::int16_t DistanceToNextKoreanEvent(const std::vector<EventShortcut>& table, std::size_t row) {
    // A row missing from the Korean edition has no Korean run, so it gets 0.
    if (!HasKoreanPosition(table[row])) {
        return 0;
    }
    // Rows without a Korean position are skipped. Row 12 (Korean 5-221) passes over row 13, which
    // has no Korean position, and reaches row 14 at 5-224, giving 3.
    for (std::size_t next = row + 1; next < table.size(); ++next) {
        if (HasKoreanPosition(table[next])) {
            // Only message numbers are subtracted and blocks are never compared. That is why rows
            // whose next event lies in another block carry fixed counts.
            return static_cast<std::int16_t>(table[next].koreanMessage - table[row].koreanMessage);
        }
    }
    // The last row that has a Korean position gets 0 unless it has a fixed count.
    return 0;
}

void StoreCounts(std::vector<EventShortcut>& table, std::span<const FixedCount> fixed) {
    for (std::size_t row = 0; row < table.size(); ++row) {
        // A fixed count replaces the derived one. Base row 0, for example, gets 21 even though the
        // next event lies 22 messages on (4 to 26).
        table[row].directCopyCount =
            FixedCountOf(row, fixed).value_or(DistanceToNextKoreanEvent(table, row));
    }
}

}  // namespace

ShortcutTables BuildShortcutTables() {
    ShortcutTables tables{MakeTable(kBaseEvents), MakeTable(kBaseGeneralEvents),
                          MakeTable(kPkEvents), MakeTable(kPkGeneralEvents)};
    StoreCounts(tables.baseEvents, kBaseEventCounts);
    StoreCounts(tables.baseGeneralEvents, kBaseGeneralEventCounts);
    return tables;
}

}  // namespace velmora::shortcuts

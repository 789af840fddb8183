/*
 * Tests that city and character lists pack into a region holding an address table and a text area,
 * that a packed region extracts back into a list file, and that list files are read by their
 * quoting and number rules. The helpers build lists whose sizes and field values are known in
 * advance. PackedAs rebuilds the expected text area from the texts alone and compares it with the
 * packer's bytes. The extract tests start from regions the packer made, and one read test starts
 * from the extractor's output, so each stage is checked against the one before it.
 */
#include "core/export/exe_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fixtures.h"

namespace velmora::lists {
namespace {

using testing::Cp949;

// Names are compared as CP949 bytes, so UTF-8 literals go through the fixture's conversion and
// come back as a std::string of those bytes.
std::string Text(std::string_view utf8) {
    const store::Bytes bytes = Cp949(utf8);
    return std::string(bytes.begin(), bytes.end());
}

ListPlace Cities(std::int32_t startOffset) {
    return ListsForStartOffset(startOffset)->cities;
}
ListPlace Characters(std::int32_t startOffset) {
    return *ListsForStartOffset(startOffset)->characters;
}

// `count` ASCII texts of `total` bytes together, as even as they come.
std::vector<std::string> TextsOfTotal(std::size_t count, std::size_t total) {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < count; ++i) {
        // The first total % count texts get one byte more: 3 texts of 10 bytes are 4, 3 and 3
        // long. Letters cycle a to z.
        const std::size_t length = total / count + (i < total % count ? 1 : 0);
        texts.emplace_back(length, static_cast<char>('a' + i % 26));
    }
    return texts;
}

// City i gets x = 7 * i and y = -1, so city 3 holds x 21 and a y stored as 0xFFFF.
std::vector<City> CityList(const std::vector<std::string>& names) {
    std::vector<City> cities;
    for (std::size_t i = 0; i < names.size(); ++i) {
        cities.push_back(
            {names[i], static_cast<std::int16_t>(i * 7), static_cast<std::int16_t>(-1)});
    }
    return cities;
}

std::vector<Character> CharacterList(const std::vector<std::string>& texts) {
    std::vector<Character> characters;
    // Texts pair up as name then title; the character from texts 2k and 2k+1 gets face 2k - 3, so
    // character 0 has -3 and character 71 has 139. An odd last text is left out.
    for (std::size_t i = 0; i + 1 < texts.size(); i += 2) {
        characters.push_back({texts[i], texts[i + 1], static_cast<std::int32_t>(i) - 3});
    }
    return characters;
}

std::uint32_t AddressAt(const store::Bytes& region, std::size_t pos) {
    return static_cast<std::uint32_t>(store::Int32At(region, static_cast<std::int64_t>(pos)));
}

// The area as it must come out: each text at the address its table entry holds, closed by
// `nuls` NULs, the next one right after, NULs to the end.
::testing::AssertionResult PackedAs(const store::Bytes& region, const ListPlace& place,
                                    const std::vector<std::string>& texts,
                                    const std::vector<std::size_t>& addressPositions,
                                    std::size_t nuls) {
    if (region.size() != place.RegionLength()) {
        return ::testing::AssertionFailure() << "region of " << region.size() << " bytes";
    }
    store::Bytes area;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // A text's address is addressDelta + areaStart plus the bytes laid down before it: with
        // one NUL each, texts of 4 and 3 bytes get area offsets 0 and 5.
        const std::uint32_t expected =
            static_cast<std::uint32_t>(place.addressDelta + place.areaStart + area.size());
        if (AddressAt(region, addressPositions[i]) != expected) {
            return ::testing::AssertionFailure() << "address of text " << i;
        }
        area.insert(area.end(), texts[i].begin(), texts[i].end());
        area.insert(area.end(), nuls, 0);
    }
    // Unused area must be NUL through areaLength; the fit cases never exceed it, so this only
    // pads.
    area.resize(place.areaLength, 0);
    // The region starts at the table, so the area begins areaStart - tableStart bytes into it.
    const auto areaInRegion = static_cast<std::ptrdiff_t>(place.areaStart - place.tableStart);
    if (!std::equal(area.begin(), area.end(), region.begin() + areaInRegion)) {
        return ::testing::AssertionFailure() << "area bytes differ";
    }
    return ::testing::AssertionSuccess();
}

struct EdgeCase {
    const char* what;
    ListPlace place;
    bool characters;
    std::size_t total;  // bytes of all texts
    std::size_t nuls;   // after each text; 0 when the list is refused
};

// The packer puts two NULs after each text when they fit, one when only that fits, and refuses the
// list when not even one does.
TEST(PackTest, FitsTextsWithOneOrTwoNulsUpToTheAreaLength) {
    // Totals sit on each threshold: 794 city bytes plus 80 NULs fill an 874-byte area, as do 714
    // plus 160. Korean cities fill 750 bytes either way, and 144 character texts fill 2128.
    const std::vector<EdgeCase> cases = {
        {"PK cities, fullest fit", Cities(1949984), false, 794, 1},
        {"PK cities, one byte over", Cities(1949984), false, 795, 0},
        {"PK cities, two NULs", Cities(1959712), false, 714, 2},
        {"PK cities, one past two NULs", Cities(1959712), false, 715, 1},
        {"Korean cities, fullest fit", Cities(9264892), false, 670, 1},
        {"Korean cities, one byte over", Cities(9264892), false, 671, 0},
        {"Korean cities, two NULs", Cities(9264892), false, 590, 2},
        {"Korean cities, one past two NULs", Cities(9264892), false, 591, 1},
        {"characters, fullest fit", Characters(1949984), true, 1984, 1},
        {"characters, one byte over", Characters(1959712), true, 1985, 0},
        {"characters, two NULs", Characters(1949984), true, 1840, 2},
        {"characters, one past two NULs", Characters(1959712), true, 1841, 1},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t count = c.characters ? 2 * kCharacterCount : kCityCount;
        const std::vector<std::string> texts = TextsOfTotal(count, c.total);
        std::vector<std::size_t> addressPositions;
        for (std::size_t i = 0; i < count; ++i) {
            // City addresses are 4 bytes apart; character entries are 12 bytes, with the name's
            // address at +0 and the title's at +4.
            addressPositions.push_back(c.characters ? 12 * (i / 2) + 4 * (i % 2) : 4 * i);
        }
        const auto region = c.characters ? PackCharacters(CharacterList(texts), c.place)
                                         : PackCities(CityList(texts), c.place);
        if (c.nuls == 0) {
            EXPECT_FALSE(region.has_value());
            continue;
        }
        ASSERT_TRUE(region.has_value());
        EXPECT_TRUE(PackedAs(*region, c.place, texts, addressPositions, c.nuls));
    }
}

TEST(PackTest, StoresCoordinatesAndFacesBesideTheAddresses) {
    const auto cities = CityList(TextsOfTotal(kCityCount, 300));
    const auto cityRegion = PackCities(cities, Cities(1949984));
    ASSERT_TRUE(cityRegion.has_value());
    // Coordinates follow the 80 addresses: X then Y, 16 bits each.
    EXPECT_EQ(store::WordAt(*cityRegion, 320 + 4 * 3), 21);
    EXPECT_EQ(store::WordAt(*cityRegion, 320 + 4 * 3 + 2), 0xFFFF);

    const auto characters = CharacterList(TextsOfTotal(2 * kCharacterCount, 600));
    const auto characterRegion = PackCharacters(characters, Characters(1959712));
    ASSERT_TRUE(characterRegion.has_value());
    // Each 12-byte character entry holds its face at +8: -3 for character 0, 139 for character 71.
    EXPECT_EQ(store::Int32At(*characterRegion, 8), -3);
    EXPECT_EQ(store::Int32At(*characterRegion, 12 * 71 + 8), 139);

    // Seventy-nine cities, one short, are refused.
    EXPECT_FALSE(PackCities(std::vector<City>(79), Cities(1949984)).has_value());
}

struct FaultCase {
    const char* what;
    std::size_t addressPos;  // where the bad address goes
    std::int64_t inArea;     // where it points, relative to the area start
    bool unterminatedArea;   // the area's last byte is not NUL
    bool characters;
    ExtractFault fault;
    // 1-based: the address at byte 4 * 4 belongs to the fifth city, and 12 * 6 + 4 to the seventh
    // character's title.
    int entry;
    StringField field;
};

TEST(ExtractTest, StopsAtAddressesOutsideTheAreaAndStringsRunningOutOfIt) {
    // -1 and 874 point one byte before and one past the 874-byte city area, and 2128 one past the
    // character area; 873 and 2127 are each area's last byte.
    const std::vector<FaultCase> cases = {
        {"just before the area", 4 * 4, -1, false, false, ExtractFault::PointsOutside, 5,
         StringField::Name},
        {"just past the area", 4 * 79, 874, false, false, ExtractFault::PointsOutside, 80,
         StringField::Name},
        {"no NUL before the end", 4 * 2, 873, true, false, ExtractFault::Unterminated, 3,
         StringField::Name},
        {"a title outside", 12 * 6 + 4, 2128, false, true, ExtractFault::PointsOutside, 7,
         StringField::Title},
        {"a name without its NUL", 12 * 71, 2127, true, true, ExtractFault::Unterminated, 72,
         StringField::Name},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ListPlace place = c.characters ? Characters(1949984) : Cities(1949984);
        // These totals leave NUL padding at the area's end, so overwriting the last byte alters no
        // packed text.
        auto region = c.characters ? *PackCharacters(CharacterList(TextsOfTotal(144, 500)), place)
                                   : *PackCities(CityList(TextsOfTotal(80, 300)), place);
        if (c.unterminatedArea) {
            region.back() = 'x';
        }
        // The bad address is built from addressDelta + areaStart just as the packer builds good
        // ones, so only inArea decides where it points.
        store::PutInt32(
            region, c.addressPos,
            static_cast<std::int32_t>(
                static_cast<std::int64_t>(place.addressDelta + place.areaStart) + c.inArea));
        const Extracted extracted =
            c.characters ? ExtractCharacters(region, place) : ExtractCities(region, place);
        ASSERT_FALSE(extracted.ok());
        EXPECT_EQ(extracted.error().fault, c.fault);
        EXPECT_EQ(extracted.error().entry, c.entry);
        EXPECT_EQ(extracted.error().field, c.field);
    }
}

TEST(ExtractTest, NamesWithCommasAndQuotesReadBackAsTheyWere) {
    // The first four names hold a comma with inner quotes, quotes alone, leading and trailing
    // blanks, and nothing at all; all must come back unchanged through extraction and reading.
    std::vector<std::string> names = TextsOfTotal(80, 300);
    names[0] = Text("한성, \"옛 서울\"");
    names[1] = "\"quoted\"";
    names[2] = "  blanks kept  ";
    names[3] = "";
    const ListPlace place = Cities(1959712);
    const auto region = PackCities(CityList(names), place);
    ASSERT_TRUE(region.has_value());
    const Extracted extracted = ExtractCities(*region, place);
    ASSERT_TRUE(extracted.ok());

    // The extracted bytes are a list file, so this checks that the extractor wrote each name in a
    // form the reader takes back whole.
    const ListFile<City> read = ReadCityFile(*extracted);
    ASSERT_TRUE(read.ok());
    ASSERT_EQ(read->size(), 80u);
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ((*read)[i].name, names[i]) << "entry " << i;
        EXPECT_EQ((*read)[i].x, static_cast<std::int16_t>(i * 7));
        EXPECT_EQ((*read)[i].y, -1);
    }
}

store::Bytes Lines(const std::vector<store::Bytes>& lines, std::string_view end = "\r\n") {
    store::Bytes file;
    for (const store::Bytes& line : lines) {
        file.insert(file.end(), line.begin(), line.end());
        file.insert(file.end(), end.begin(), end.end());
    }
    return file;
}

std::vector<store::Bytes> CityLines() {
    // lines[0] is the header and lines[k] is entry k, whose name ends in k - 1, with x k - 1 and y
    // 1 - k.
    std::vector<store::Bytes> lines = {Cp949("[이름 | X좌표 | Y좌표]")};
    for (int i = 0; i < 80; ++i) {
        lines.push_back(Cp949("\"도시" + std::to_string(i) + "\", " + std::to_string(i) + ", " +
                              std::to_string(-i)));
    }
    return lines;
}

TEST(ReadListTest, ReadsFieldsByTheQuotingRules) {
    std::vector<store::Bytes> lines = CityLines();
    // A quoted name keeps the commas and quotes inside it; only the outer quotes and the blanks
    // around fields go.
    lines[1] = Cp949("\"한성, \"옛 서울\"\" , 12 ,-34");
    // An unquoted name is trimmed, and a tab or a leading + before a number is accepted.
    lines[2] = Cp949("  맨 이름  ,\t+7, 8");
    // An empty quoted name and both ends of the 16-bit range are accepted.
    lines[3] = Cp949("\"\",-32768,32767");
    // A blank line is skipped, so the entries still come to 80 and the extra last line is never
    // reached.
    lines.insert(lines.begin() + 40, Cp949("   "));
    lines.push_back(Cp949("81번째 줄은 읽지 않는다"));
    // Lines ended by LF alone read as well.
    const ListFile<City> read = ReadCityFile(Lines(lines, "\n"));
    ASSERT_TRUE(read.ok());
    ASSERT_EQ(read->size(), 80u);
    EXPECT_EQ((*read)[0].name, Text("한성, \"옛 서울\""));
    EXPECT_EQ((*read)[0].x, 12);
    EXPECT_EQ((*read)[0].y, -34);
    EXPECT_EQ((*read)[1].name, Text("맨 이름"));
    EXPECT_EQ((*read)[1].x, 7);
    EXPECT_EQ((*read)[2].name, "");
    EXPECT_EQ((*read)[2].x, -32768);
    EXPECT_EQ((*read)[2].y, 32767);
    EXPECT_EQ((*read)[79].name, Text("도시79"));
    EXPECT_EQ((*read)[79].y, -79);
}

struct RefusalCase {
    const char* what;
    std::size_t line;  // 1 is the first entry
    store::Bytes replacement;
    ReadFault fault;
    std::u16string problem;
};

TEST(ReadListTest, RefusesShortListsBadNumbersAndTextsWithProblems) {
    // Bytes that are not CP949 text; the refusal shows them with U+FFFD in their place.
    const store::Bytes unmappable = {'"', 0xC8, '!', '"', ',', '1', ',', '2'};
    // The first five lines cannot be parsed and carry no problem text; the last two parse, but
    // their decoded name is refused and reported.
    const std::vector<RefusalCase> cases = {
        {"not a number", 10, Cp949("\"도시\", 1O, 2"), ReadFault::Unreadable, u""},
        {"out of 16 bits", 10, Cp949("\"도시\", 32768, 2"), ReadFault::Unreadable, u""},
        {"missing field", 10, Cp949("\"도시\", 1"), ReadFault::Unreadable, u""},
        {"extra field", 10, Cp949("\"도시\", 1, 2, 3"), ReadFault::Unreadable, u""},
        {"quote never closed", 10, Cp949("\"도시, 1, 2"), ReadFault::Unreadable, u""},
        {"question mark", 10, Cp949("\"물음?표\", 1, 2"), ReadFault::Problem, u"물음?표"},
        {"no CP949 text", 10, unmappable, ReadFault::Problem, u"\uFFFD!"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<store::Bytes> lines = CityLines();
        lines[c.line] = c.replacement;
        const ListFile<City> read = ReadCityFile(Lines(lines));
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.error().fault, c.fault);
        EXPECT_EQ(read.error().problemText, c.problem);
    }
    // Seventy-nine entries make the whole file unreadable.
    std::vector<store::Bytes> shortList = CityLines();
    shortList.pop_back();
    EXPECT_EQ(ReadCityFile(Lines(shortList)).error().fault, ReadFault::Unreadable);
}

TEST(ReadListTest, ChecksTitlesAndFaceNumbersOfCharacters) {
    std::vector<store::Bytes> lines = {Cp949("[이름 | 칭호 | 얼굴번호]")};
    for (int i = 0; i < 72; ++i) {
        // Faces run from -1 to 70, so negative faces are read.
        lines.push_back(Cp949("\"인물\", \"칭호\", " + std::to_string(i - 1)));
    }
    const ListFile<Character> good = ReadCharacterFile(Lines(lines));
    ASSERT_TRUE(good.ok());
    EXPECT_EQ((*good)[0].title, Text("칭호"));
    EXPECT_EQ((*good)[0].face, -1);

    std::vector<store::Bytes> badTitle = lines;
    badTitle[5] = Cp949("\"인물\", \"칭?호\", 1");
    const ListFile<Character> refused = ReadCharacterFile(Lines(badTitle));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().fault, ReadFault::Problem);
    EXPECT_EQ(refused.error().problemText, u"칭?호");

    std::vector<store::Bytes> badFace = lines;
    // One past the largest 32-bit signed value is unreadable, as 32768 is for a city coordinate.
    badFace[5] = Cp949("\"인물\", \"칭호\", 2147483648");
    EXPECT_EQ(ReadCharacterFile(Lines(badFace)).error().fault, ReadFault::Unreadable);
}

}  // namespace
}  // namespace velmora::lists

/*
 * Converts the city and character lists stored in the executable to and from an editable CP949
 * text file. Extraction reads a region that begins at the pointer table: each address, less the
 * place's delta, must fall inside the string area, and each string ends at a NUL. TextWriter
 * writes a header line and one CR LF line per entry. Reading splits lines into comma fields,
 * honouring quotes, and needs exactly kCityCount or kCharacterCount entries. Packing lays every
 * text afresh into the string area and writes addresses and numbers into a zeroed region.
 */
#include "core/export/exe_lists.h"

#include "core/store/decimal.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include "core/codec/code_page.h"
#include "core/store/block_table.h"
#include "core/store/trim.h"

namespace velmora::lists {
namespace {

constexpr std::size_t kWordBytes = 4;
// The coordinate table follows the pointer table: one 4-byte slot per city, x then y as 16-bit
// words.
constexpr std::size_t kCoordinateTableStart = kCityCount * kWordBytes;  // after the pointers
constexpr std::size_t kRecordBytes = 3 * kWordBytes;  // name address, title address, face
constexpr std::u16string_view kCityHeader = u"[이름 | X좌표 | Y좌표]";
constexpr std::u16string_view kCharacterHeader = u"[이름 | 칭호 | 얼굴번호]";

// ---- extraction ----

// The NUL-terminated string an address points to, never looking outside the area.
Result<store::ByteSpan, ExtractFault> StringAt(store::ByteSpan region, const ListPlace& place,
                                               std::uint32_t address) {
    // The string area's offset inside the region; a region too short to reach it gives an empty
    // area, and every address then reports PointsOutside.
    const std::size_t areaInRegion = static_cast<std::size_t>(place.areaStart - place.tableStart);
    const store::ByteSpan area =
        region.size() > areaInRegion
            ? region.subspan(areaInRegion, std::min(place.areaLength, region.size() - areaInRegion))
            : store::ByteSpan();
    // Turns an address into an offset in the area: address minus addressDelta minus areaStart. An
    // address equal to delta + areaStart + 5 reads from area byte 5.
    const std::int64_t inArea = static_cast<std::int64_t>(address) - place.addressDelta -
                                static_cast<std::int64_t>(place.areaStart);
    if (inArea < 0 || inArea >= static_cast<std::int64_t>(area.size())) {
        return Unexpected(ExtractFault::PointsOutside);
    }
    const store::ByteSpan rest = area.subspan(static_cast<std::size_t>(inArea));
    // The string must end at a NUL inside the area; reaching the area's end without one is
    // Unterminated.
    const auto nul = std::find(rest.begin(), rest.end(), std::uint8_t{0});
    if (nul == rest.end()) {
        return Unexpected(ExtractFault::Unterminated);
    }
    return rest.first(static_cast<std::size_t>(nul - rest.begin()));
}

std::uint32_t AddressAt(store::ByteSpan region, std::size_t pos) {
    return static_cast<std::uint32_t>(store::Int32At(region, static_cast<std::int64_t>(pos)));
}

// A city's coordinate: a signed 16-bit word.
std::int16_t CoordinateAt(store::ByteSpan region, std::size_t pos) {
    return static_cast<std::int16_t>(store::WordAt(region, static_cast<std::int64_t>(pos)));
}

// The text file as it is written: CP949 lines ended by CR LF, texts in double quotes.
class TextWriter {
  public:
    explicit TextWriter(std::u16string_view header) {
        // A header that cannot be encoded leaves the first line empty, yet the line break is still
        // written.
        const std::string encoded = codec::EncodeCp949(header).value_or(std::string());
        bytes_.insert(bytes_.end(), encoded.begin(), encoded.end());
        EndLine();
    }
    void Quoted(store::ByteSpan text) {
        bytes_.push_back('"');
        bytes_.insert(bytes_.end(), text.begin(), text.end());
        bytes_.push_back('"');
    }
    void Number(std::int64_t value) {
        const std::string digits = std::to_string(value);
        bytes_.insert(bytes_.end(), digits.begin(), digits.end());
    }
    void Separator() {
        bytes_.push_back(',');
        bytes_.push_back(' ');
    }
    void EndLine() {
        bytes_.push_back('\r');
        bytes_.push_back('\n');
    }
    // Callable only on an rvalue; the bytes are moved out, leaving the writer empty.
    store::Bytes Take() && { return std::move(bytes_); }

  private:
    store::Bytes bytes_;
};

Unexpected<ExtractFailure> Fault(ExtractFault fault, std::size_t index, StringField field) {
    // Entries are reported from 1, so index 0 becomes entry 1.
    return Unexpected(ExtractFailure{fault, static_cast<int>(index + 1), field});
}

// ---- reading ----

using store::IsBlank;
using store::TrimBlanks;

// The lines after the header that hold anything.
std::vector<std::u16string> EntryLines(store::ByteSpan file) {
    const std::u16string text = codec::DecodeCp949(file);
    std::vector<std::u16string> lines;
    std::size_t from = 0;
    bool header = true;
    // Using <= also visits the text after the last newline, so a final line without CR LF is kept.
    while (from <= text.size()) {
        std::size_t end = text.find(u'\n', from);
        if (end == std::u16string::npos) {
            end = text.size();
        }
        std::u16string_view line = std::u16string_view(text).substr(from, end - from);
        if (!line.empty() && line.back() == u'\r') {
            line.remove_suffix(1);
        }
        // Only the first line is skipped as the header, whatever it holds; blank lines after it
        // are dropped.
        if (!header && !TrimBlanks(line).empty()) {
            lines.emplace_back(line);
        }
        header = false;
        from = end + 1;
    }
    return lines;
}

// Where a quoted field closes: the first quote followed, blanks aside, by a comma or the end
// of the line. So commas and quotes inside a text read back as they were written.
std::optional<std::size_t> ClosingQuote(std::u16string_view line, std::size_t open) {
    // In "a"b", 3 the quote after a is followed by b and is passed over; the quote after b is
    // followed by a comma, so the field is a"b.
    for (std::size_t k = line.find(u'"', open + 1); k != std::u16string_view::npos;
         k = line.find(u'"', k + 1)) {
        std::size_t after = k + 1;
        while (after < line.size() && IsBlank(line[after])) {
            ++after;
        }
        if (after == line.size() || line[after] == u',') {
            return k;
        }
    }
    return std::nullopt;
}

// Comma-separated fields; a field in double quotes is taken without them, blanks around an
// unquoted field go. nullopt for a quote that never closes.
std::optional<std::vector<std::u16string>> SplitFields(std::u16string_view line) {
    std::vector<std::u16string> fields;
    std::size_t pos = 0;
    while (true) {
        while (pos < line.size() && IsBlank(line[pos])) {
            ++pos;
        }
        if (pos < line.size() && line[pos] == u'"') {
            const auto close = ClosingQuote(line, pos);
            if (!close) {
                return std::nullopt;
            }
            fields.emplace_back(line.substr(pos + 1, *close - pos - 1));
            // Skips to the next comma; ClosingQuote already guarantees only blanks lie between the
            // quote and the comma.
            pos = std::min(line.find(u',', *close), line.size());
        } else {
            const std::size_t end = std::min(line.find(u',', pos), line.size());
            fields.emplace_back(TrimBlanks(line.substr(pos, end - pos)));
            pos = end;
        }
        // A trailing comma gives one more empty field: "a," yields "a" and "".
        if (pos == line.size()) {
            return fields;
        }
        // Steps over the comma so the next pass starts reading the next field.
        ++pos;  // over the comma
    }
}

std::optional<std::int64_t> ParseNumber(std::u16string_view text, std::int64_t min,
                                        std::int64_t max) {
    // Blanks around the number are trimmed; text that does not parse, or a value outside [min,
    // max], gives nullopt.
    const auto value = store::ParseDecimal(TrimBlanks(text));
    if (!value || *value < min || *value > max) {
        return std::nullopt;
    }
    return value;
}

template <typename T>
std::optional<T> ParseNumberOf(std::u16string_view text) {
    const auto value =
        ParseNumber(text, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
    return value ? std::optional<T>(static_cast<T>(*value)) : std::nullopt;
}

// A text goes into the executable only when it has no "?" (what a failed conversion leaves)
// and no NUL (which would cut it short) and every character has a CP949 code.
bool TakeText(std::u16string_view text, std::string& bytes, std::u16string& problem) {
    // The two-character view is needed so the NUL is part of the set searched for.
    const bool plain = text.find_first_of(std::u16string_view(u"?\0", 2)) == std::u16string::npos;
    const auto encoded = plain ? codec::EncodeCp949(text) : std::nullopt;
    if (!encoded) {
        // Any rejected text is named in full in problem.
        problem = std::u16string(text);
        return false;
    }
    bytes = *encoded;
    return true;
}

// One entry's fields read into `entry`, or why not (`problem` naming the text at fault).
using EntryRead = Result<void, ReadFault>;

EntryRead ParseCity(const std::vector<std::u16string>& fields, City& city,
                    std::u16string& problem) {
    // Exactly three fields: name, x, y.
    if (fields.size() != 3) {
        return Unexpected(ReadFault::Unreadable);
    }
    if (!TakeText(fields[0], city.name, problem)) {
        return Unexpected(ReadFault::Problem);
    }
    // Coordinates must fit a signed 16-bit word: 40000 is refused as Unreadable.
    const auto x = ParseNumberOf<std::int16_t>(fields[1]);
    const auto y = ParseNumberOf<std::int16_t>(fields[2]);
    if (!x || !y) {
        return Unexpected(ReadFault::Unreadable);
    }
    city.x = *x;
    city.y = *y;
    return {};
}

EntryRead ParseCharacter(const std::vector<std::u16string>& fields, Character& character,
                         std::u16string& problem) {
    if (fields.size() != 3) {
        return Unexpected(ReadFault::Unreadable);
    }
    // The title is tried only when the name passes, so problem names the first text refused.
    if (!TakeText(fields[0], character.name, problem) ||
        !TakeText(fields[1], character.title, problem)) {
        return Unexpected(ReadFault::Problem);
    }
    // The face number must fit a signed 32-bit value.
    const auto face = ParseNumberOf<std::int32_t>(fields[2]);
    if (!face) {
        return Unexpected(ReadFault::Unreadable);
    }
    character.face = *face;
    return {};
}

template <typename Entry>
using EntryParser = EntryRead (*)(const std::vector<std::u16string>&, Entry&, std::u16string&);

// Reads the first `count` entries; lines after them are not looked at.
template <typename Entry>
ListFile<Entry> ReadList(store::ByteSpan file, std::size_t count, EntryParser<Entry> parse) {
    std::vector<Entry> entries;
    for (const std::u16string& line : EntryLines(file)) {
        // Once count entries are read, further lines are ignored, even if they could not be read.
        if (entries.size() == count) {
            break;
        }
        const auto fields = SplitFields(line);
        Entry entry;
        std::u16string problem;
        const EntryRead read =
            fields ? parse(*fields, entry, problem) : EntryRead(Unexpected(ReadFault::Unreadable));
        if (!read) {
            return Unexpected(ListFileFault{read.error(), std::move(problem)});
        }
        entries.push_back(std::move(entry));
    }
    if (entries.size() < count) {
        // Fewer lines than the list holds is Unreadable with no text to name.
        return Unexpected(ListFileFault{ReadFault::Unreadable, {}});
    }
    return entries;
}

// ---- repacking ----

struct PackedStrings {
    store::Bytes area;
    std::vector<std::uint32_t> addresses;
};

// The texts one after another from the start of the area, each closed by two NULs when
// there is room for that throughout, else by one; NULs fill the rest.
std::optional<PackedStrings> PackStrings(const std::vector<const std::string*>& texts,
                                         const ListPlace& place) {
    std::size_t total = 0;
    for (const std::string* text : texts) {
        total += text->size();
    }
    const std::size_t count = texts.size();
    // Each text needs at least one NUL; if even that does not fit, packing fails.
    if (total + count > place.areaLength) {
        return std::nullopt;
    }
    // One choice for all texts. With a 100-byte area and 25 texts totalling 60 bytes, 60 + 50 =
    // 110 exceeds 100, so every text gets one NUL (85 bytes).
    const std::size_t nuls = total + 2 * count <= place.areaLength ? 2 : 1;
    PackedStrings packed;
    for (const std::string* text : texts) {
        packed.addresses.push_back(
            static_cast<std::uint32_t>(place.addressDelta + place.areaStart + packed.area.size()));
        packed.area.insert(packed.area.end(), text->begin(), text->end());
        packed.area.insert(packed.area.end(), nuls, std::uint8_t{0});
    }
    // The bytes after the last text are filled with NUL up to areaLength.
    packed.area.resize(place.areaLength, 0);
    return packed;
}

void PutAddress(store::Bytes& region, std::size_t pos, std::uint32_t address) {
    store::PutInt32(region, pos, static_cast<std::int32_t>(address));
}

// The region with its new table room left zero and the packed area in place.
store::Bytes RegionWithArea(const ListPlace& place, const store::Bytes& area) {
    // The table bytes are left zero here; the callers then write every slot.
    store::Bytes region(place.RegionLength(), 0);
    std::copy(area.begin(), area.end(),
              region.begin() + static_cast<std::ptrdiff_t>(place.areaStart - place.tableStart));
    return region;
}

}  // namespace

std::optional<ExeLists> ListsForStartOffset(std::int32_t startOffset) {
    // Each known start offset has fixed places. The Korean offset has no second place, and an
    // unknown offset gives nullopt.
    switch (startOffset) {
        case store::kKoreanStartOffset:
            return ExeLists{{1676176, 1676816, 750, 0x402200}, std::nullopt};
        case store::kPkStartOffset:
            return ExeLists{{1940488, 1941128, 874, 0x401C00},
                            {{1965264, 1966128, 2128, 0x401C00}}};
        case store::kPkAlternateStartOffset:
            return ExeLists{{1950216, 1950856, 874, 0x401600},
                            {{1975008, 1975872, 2128, 0x401600}}};
        default:
            return std::nullopt;
    }
}

Extracted ExtractCities(store::ByteSpan region, const ListPlace& place) {
    TextWriter out(kCityHeader);
    for (std::size_t i = 0; i < kCityCount; ++i) {
        // City i's name pointer is the 4-byte word at slot i of the pointer table.
        const auto name = StringAt(region, place, AddressAt(region, i * kWordBytes));
        if (!name) {
            return Fault(name.error(), i, StringField::Name);
        }
        const std::size_t coordinates = kCoordinateTableStart + i * kWordBytes;
        out.Quoted(*name);
        out.Separator();
        // Written as signed numbers, so a word of 0xFFFF is written as -1.
        out.Number(CoordinateAt(region, coordinates));
        out.Separator();
        out.Number(CoordinateAt(region, coordinates + 2));
        out.EndLine();
    }
    return std::move(out).Take();
}

Extracted ExtractCharacters(store::ByteSpan region, const ListPlace& place) {
    TextWriter out(kCharacterHeader);
    for (std::size_t i = 0; i < kCharacterCount; ++i) {
        // Each record is three 4-byte words: the name address, the title address and the face.
        const std::size_t record = i * kRecordBytes;
        const auto name = StringAt(region, place, AddressAt(region, record));
        if (!name) {
            return Fault(name.error(), i, StringField::Name);
        }
        const auto title = StringAt(region, place, AddressAt(region, record + kWordBytes));
        if (!title) {
            return Fault(title.error(), i, StringField::Title);
        }
        out.Quoted(*name);
        out.Separator();
        out.Quoted(*title);
        out.Separator();
        // The face is written as a signed 32-bit number.
        out.Number(store::Int32At(region, static_cast<std::int64_t>(record + 2 * kWordBytes)));
        out.EndLine();
    }
    return std::move(out).Take();
}

ListFile<City> ReadCityFile(store::ByteSpan file) {
    return ReadList<City>(file, kCityCount, ParseCity);
}

ListFile<Character> ReadCharacterFile(store::ByteSpan file) {
    return ReadList<Character>(file, kCharacterCount, ParseCharacter);
}

std::optional<store::Bytes> PackCities(const std::vector<City>& cities, const ListPlace& place) {
    // The list must have exactly kCityCount entries; any other size gives nullopt.
    if (cities.size() != kCityCount) {
        return std::nullopt;
    }
    std::vector<const std::string*> names;
    for (const City& city : cities) {
        names.push_back(&city.name);
    }
    const auto packed = PackStrings(names, place);
    if (!packed) {
        return std::nullopt;
    }
    store::Bytes region = RegionWithArea(place, packed->area);
    for (std::size_t i = 0; i < kCityCount; ++i) {
        PutAddress(region, i * kWordBytes, packed->addresses[i]);
        const std::size_t coordinates = kCoordinateTableStart + i * kWordBytes;
        // The cast keeps the bit pattern, so -1 is stored as 0xFFFF, which CoordinateAt reads back
        // as -1.
        store::PutWord(region, coordinates, static_cast<std::uint16_t>(cities[i].x));
        store::PutWord(region, coordinates + 2, static_cast<std::uint16_t>(cities[i].y));
    }
    return region;
}

std::optional<store::Bytes> PackCharacters(const std::vector<Character>& characters,
                                           const ListPlace& place) {
    if (characters.size() != kCharacterCount) {
        return std::nullopt;
    }
    std::vector<const std::string*> texts;
    for (const Character& character : characters) {
        // Texts alternate name, title, so character i's addresses are at 2i and 2i + 1.
        texts.push_back(&character.name);
        texts.push_back(&character.title);
    }
    const auto packed = PackStrings(texts, place);
    if (!packed) {
        return std::nullopt;
    }
    store::Bytes region = RegionWithArea(place, packed->area);
    for (std::size_t i = 0; i < kCharacterCount; ++i) {
        const std::size_t record = i * kRecordBytes;
        PutAddress(region, record, packed->addresses[2 * i]);
        PutAddress(region, record + kWordBytes, packed->addresses[2 * i + 1]);
        store::PutInt32(region, record + 2 * kWordBytes, characters[i].face);
    }
    return region;
}

}  // namespace velmora::lists

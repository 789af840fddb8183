#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/result/result.h"
#include "core/store/file_io.h"
#include "core/store/words.h"

// The two lists the game keeps in its executable rather than in the message file: the
// migration cities (name and map position) and the scenario main characters (name, title
// and face). Everything here works on byte buffers; the window reads and writes the files.
namespace velmora::lists {

inline constexpr std::size_t kCityCount = 80;
inline constexpr std::size_t kCharacterCount = 72;

// Where one list lies in the executable (0-based file offsets). The table comes first (for
// the cities the pointer table directly followed by the coordinate table) and the string
// area follows it, so a whole list is one region from tableStart to the end of the area.
struct ListPlace {
    std::uint64_t tableStart = 0;
    std::uint64_t areaStart = 0;
    std::size_t areaLength = 0;
    // Added to a file offset, gives the address the executable's pointers hold.
    std::uint32_t addressDelta = 0;

    std::uint64_t RegionEnd() const { return areaStart + areaLength; }
    std::size_t RegionLength() const { return static_cast<std::size_t>(RegionEnd() - tableStart); }
};

// The lists of one executable, known by its start offset; the Korean edition has no
// character list.
struct ExeLists {
    ListPlace cities;
    std::optional<ListPlace> characters;
};

// Only the three executables the lists were found in; nullopt for any other start offset.
std::optional<ExeLists> ListsForStartOffset(std::int32_t startOffset);

// ---- extraction: a region of the executable to the text file's bytes ----

enum class ExtractFault {
    PointsOutside,  // the address is not inside the string area
    Unterminated,   // no NUL before the end of the string area
};
enum class StringField { Name, Title };

// Why a list could not be extracted: the entry and the string of it at fault.
struct ExtractFailure {
    ExtractFault fault = ExtractFault::PointsOutside;
    int entry = 0;  // 1-based
    StringField field = StringField::Name;
};

// The whole text file, or why there is none.
using Extracted = Result<store::Bytes, ExtractFailure>;

// `region` holds the place's bytes from tableStart to the end of the area.
Extracted ExtractCities(store::ByteSpan region, const ListPlace& place);
Extracted ExtractCharacters(store::ByteSpan region, const ListPlace& place);

// ---- reading an edited text file ----

struct City {
    std::string name;  // CP949 bytes
    std::int16_t x = 0;
    std::int16_t y = 0;
};
struct Character {
    std::string name;  // CP949 bytes
    std::string title;
    std::int32_t face = 0;
};

enum class ReadFault {
    Unreadable,  // too few entries, a malformed line, or no number where one belongs
    Problem,     // a text holds "?" or a character CP949 cannot hold
};

struct ListFileFault {
    ReadFault fault = ReadFault::Unreadable;
    std::u16string problemText;  // the text at fault, for ReadFault::Problem
};

// The list's entries, or why the file was refused.
template <typename Entry>
using ListFile = Result<std::vector<Entry>, ListFileFault>;

ListFile<City> ReadCityFile(store::ByteSpan file);
ListFile<Character> ReadCharacterFile(store::ByteSpan file);

// ---- repacking: the new bytes of the whole region; nullopt when the texts do not fit (or
// the number of entries is not the list's) ----

std::optional<store::Bytes> PackCities(const std::vector<City>& cities, const ListPlace& place);
std::optional<store::Bytes> PackCharacters(const std::vector<Character>& characters,
                                           const ListPlace& place);

}  // namespace velmora::lists

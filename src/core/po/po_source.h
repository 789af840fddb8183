// The catalogue's own text, looked at before and beside libgettextpo: the byte order mark a
// Windows editor puts first, whether every byte is UTF-8, the charset the header names, and
// where in the file each entry's msgstr and each of its characters lie (libgettextpo keeps
// only the line an entry starts on).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::po {

// Larger catalogues are refused unread: every message of the largest message file the format
// allows makes a catalogue of about 3 MB.
inline constexpr std::uint64_t kMaxCatalogueBytes = std::uint64_t{64} << 20;

// 1-based line and column of a place in the text; the column counts characters, not bytes.
struct TextPosition {
    std::size_t line = 0;
    std::size_t column = 0;
};

// 3 when the text starts with the UTF-8 byte order mark, else 0.
std::size_t ByteOrderMarkLength(std::string_view text);

// Where the first byte that is no part of a UTF-8 character lies; nullopt when every one is.
std::optional<TextPosition> FirstInvalidUtf8(std::string_view text);

// The charset the text's first Content-Type names ("CP949"), empty when it names none.
std::string NamedCharset(std::string_view text);

// One entry of the text, in file order: the header and obsolete (#~) entries included.
struct EntryPlace {
    std::size_t msgidLine = 0;
    std::size_t msgstrLine = 0;
    std::size_t msgstrOffset = 0;  // of the msgstr keyword
};
std::vector<EntryPlace> EntryPlaces(std::string_view text);

// Where character `index` (0-based, in characters) of the msgstr whose keyword is at `place`
// lies in the file; nullopt when the msgstr has fewer characters.
std::optional<TextPosition> MsgstrCharacterAt(std::string_view text, const EntryPlace& place,
                                              std::size_t index);

}  // namespace velmora::po

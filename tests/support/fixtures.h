// Builds sample game files (executable + message file) for tests and first tries.
//
// Everything here is deterministic: the same call always yields the same bytes, so tests
// can compare what the editor reads or writes against these images byte for byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/game_paths.h"

namespace velmora::testing {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::int32_t kPkStartOffsetA = 1949984;  // the default choice
inline constexpr std::int32_t kPkStartOffsetB = 1959712;
inline constexpr std::int32_t kKoreanStartOffset = 9264892;
inline constexpr std::size_t kKoreanMessageFileSize = 281553;

inline constexpr std::size_t kBlockCount = 12;
inline constexpr std::size_t kKoreanBlockCount = 9;
inline constexpr std::size_t kTableBytes = kBlockCount * 4;
inline constexpr std::size_t kTrailerBytes = 20;
inline constexpr std::array<std::uint8_t, 4> kTrailerMark = {0x1A, 0x44, 0x58, 0x1B};
// The PK executable's string lists reach up to here, so a PK image is never shorter.
inline constexpr std::size_t kPkExecutableSize = 1978000;
inline constexpr std::size_t kKoreanExecutableSize = kKoreanStartOffset + 64;

// One block = its messages' bytes in order.
using BlockMessages = std::vector<Bytes>;

// Encodes UTF-8 Korean text as CP949 bytes (throws std::runtime_error if unmappable).
Bytes Cp949(std::string_view utf8);
// The deterministic sample message k-i (k block 1-based, i message 1-based), ending in 05 05 05.
Bytes SampleMessage(int block, int message);
// SampleMessage padded with Korean text (and one ASCII space when odd) to exactly `length`
// bytes, still ending in 05 05 05. Throws std::invalid_argument if `length` is too short.
Bytes SampleMessageOfLength(int block, int message, std::size_t length);

// Lays blocks out contiguously; returns the file bytes and the 12 block starts.
// Fewer than 12 blocks: the missing table entries equal the file length without trailer
// (empty blocks are not written, so do not pass fewer than 12 for PK). withTrailer appends
// the 20-byte trailer. Throws std::length_error if a message start does not fit 16 bits.
struct MessageFileImage {
    Bytes bytes;
    std::array<std::int32_t, 12> blockStarts{};
};
MessageFileImage BuildMessageFile(const std::vector<BlockMessages>& blocks, bool withTrailer);
// The 20-byte trailer for a table: entries 5..8 (blocks 6 to 9), then the mark.
Bytes Trailer(const std::array<std::int32_t, 12>& table);

// An executable image of `size` bytes with the 12 entries written at startOffset.
// Throws std::invalid_argument if the table does not fit.
Bytes BuildExecutable(std::int32_t startOffset, const std::array<std::int32_t, 12>& table,
                      std::size_t size);

struct PkOptions {
    std::int32_t startOffset = kPkStartOffsetA;
    bool withTrailer = true;
    // message counts of blocks 1..12; defaults cover every well-known message position of the
    // game
    std::array<int, 12> counts = {20, 80, 12, 175, 530, 345, 345, 800, 200, 200, 670, 135};
};
using GamePair = store::GamePaths;
inline constexpr std::string_view kDefaultExeName = "game.exe";
inline constexpr std::string_view kMessageFileName = "MESSAGE.DX";

// Writes "game.exe" (or exeName) and "MESSAGE.DX" into dir (created if missing).
GamePair WritePkPair(const std::filesystem::path& dir, const PkOptions& options = {});
GamePair WritePkPair(const std::filesystem::path& dir, const PkOptions& options,
                     std::string_view exeName);
// Korean edition: exactly kKoreanMessageFileSize bytes, 9 blocks with the starts and counts of
// KoreanBlockStarts()/KoreanBlockCounts(), block 9 running to the end of the file, no trailer.
// The executable's table holds the nine starts, then {-1, 0x7FFF0000, 0x12345678}: the data
// that follows the table in the real executable, making entry 9 fall below entry 8.
GamePair WriteKoreanPair(const std::filesystem::path& dir);
GamePair WriteKoreanPair(const std::filesystem::path& dir, std::string_view exeName);

std::array<std::int32_t, 9> KoreanBlockStarts();
std::array<int, 9> KoreanBlockCounts();
// The table the Korean executable holds (nine starts, then the three following values).
std::array<std::int32_t, 12> KoreanExecutableTable();
// The blocks of the Korean message file (9 blocks) as messages, so tests can compare bytes.
std::vector<BlockMessages> KoreanBlocks();
std::vector<BlockMessages> PkBlocks(const PkOptions& options = {});

// ---- the two string lists of the executable ----

// Where an executable keeps its lists (0-based file offsets); addresses in the tables are
// file offsets plus addressDelta. The Korean edition has no character list (length 0).
struct ExeListPositions {
    std::size_t cityPointers = 0;     // 80 addresses
    std::size_t cityCoordinates = 0;  // 80 pairs of 16-bit X, Y
    std::size_t cityArea = 0;
    std::size_t cityAreaLength = 0;
    std::size_t characterTable = 0;  // 72 records: name address, title address, face
    std::size_t characterArea = 0;
    std::size_t characterAreaLength = 0;
    std::uint32_t addressDelta = 0;
};
// For the three start offsets the lists are known at; nullopt for any other.
std::optional<ExeListPositions> ExeListPositionsFor(std::int32_t startOffset);

// Texts in UTF-8; the executables hold them in CP949.
struct SampleCity {
    std::string name;
    std::int16_t x = 0;
    std::int16_t y = 0;
};
struct SampleCharacter {
    std::string name;
    std::string title;
    std::int32_t face = 0;
};
// 80 Korean cities (some with negative coordinates) and 72 historical persons (some with face
// -1), the same for every executable.
const std::vector<SampleCity>& SampleCities();
const std::vector<SampleCharacter>& SampleCharacters();

// Writes the sample lists at the positions that belong to startOffset: the strings one after
// another from the start of each area, followed by one or two NULs in turn, NULs up to the
// area's end. Any other start offset leaves the image as it is. WritePkPair and
// WriteKoreanPair call this. Throws std::invalid_argument if the image is too short.
void PutExecutableLists(Bytes& image, std::int32_t startOffset);

// File helpers for tests; both throw std::runtime_error on I/O failure.
Bytes ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const Bytes& bytes);

// A fresh temporary folder removed on destruction (unique name under
// std::filesystem::temp_directory_path()).
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const;

  private:
    std::filesystem::path path_;
};

// A symbolic link `link` to `target`; false where this system makes none for the test (Windows
// without the right to make them, Wine), which then skips its case.
bool MakeSymlink(const std::filesystem::path& target, const std::filesystem::path& link);

// Sets or removes a variable of this process's environment (POSIX and Windows alike).
void SetEnvironment(const char* name, const char* value);
void UnsetEnvironment(const char* name);

}  // namespace velmora::testing

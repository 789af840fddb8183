/*
 * Builds the sample game files the tests read and write: message bodies with a colour control, an
 * ASCII tag and CP949 words, blocks with 16-bit offset headers, a message file whose block starts
 * feed an executable's offset table, and optional city and character lists placed in that
 * executable. Text goes from UTF-8 to UTF-16 to CP949 through ICU, and a conversion failure
 * throws. WritePkPair and WriteKoreanPair combine these pieces and put both files in one folder;
 * TempDir, ReadFile, WriteFile and the environment helpers are the file and process plumbing
 * around them. Every sample is derived from block and message numbers, so the same arguments give
 * the same bytes.
 */
#include "support/fixtures.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>
#include <cstdlib>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <limits>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

namespace velmora::testing {
namespace {

// Every message ends with three of this byte; SampleMessageOfLength and BlockOfSize count these
// three bytes in each message's length.
constexpr std::uint8_t kEndByte = 0x05;
constexpr std::size_t kEndRunLength = 3;
constexpr int kMaxBlockNumber = 99;     // the tag prints the block with two digits
constexpr int kMaxMessageNumber = 999;  // and the message with three

// Start offsets of the nine Korean blocks in the message file; each block's size is the gap to the
// next start, and the last block runs to kKoreanMessageFileSize.
constexpr std::array<std::int32_t, 9> kKoreanStarts = {0,      10192,  48258,  56690, 85895,
                                                       121794, 166959, 207810, 247121};
// Number of messages in each of those nine blocks, in the same order.
constexpr std::array<int, 9> kKoreanCounts = {77, 296, 56, 183, 500, 307, 348, 586, 177};
// What follows the nine real entries in the Korean executable; -1 makes the table fall.
constexpr std::array<std::int32_t, 3> kKoreanTableTail = {-1, 0x7FFF0000, 0x12345678};

// Lets unique_ptr close an ICU converter on every exit path, including a throw from ThrowIfFailed.
struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

void ThrowIfFailed(UErrorCode status, const char* what) {
    if (U_FAILURE(status)) {
        throw std::runtime_error(std::string(what) + ": " + u_errorName(status));
    }
}

std::u16string ToUtf16(std::string_view utf8) {
    const auto inputLength = static_cast<std::int32_t>(utf8.size());
    UErrorCode status = U_ZERO_ERROR;
    std::int32_t length = 0;
    // This first call only measures: with no buffer ICU reports the needed length and a
    // buffer-overflow status, which is the expected outcome here.
    u_strFromUTF8(nullptr, 0, &length, utf8.data(), inputLength, &status);
    // Any other status goes to ThrowIfFailed, so invalid UTF-8 throws here while a mere warning
    // passes.
    if (status != U_BUFFER_OVERFLOW_ERROR) {
        ThrowIfFailed(status, "invalid UTF-8");
    }
    std::u16string text(static_cast<std::size_t>(length), u'\0');
    status = U_ZERO_ERROR;
    // The second call fills exactly length units; the string keeps its own terminator, so ICU's
    // not-terminated warning is no failure.
    u_strFromUTF8(text.data(), length, nullptr, utf8.data(), inputLength, &status);
    ThrowIfFailed(status, "invalid UTF-8");
    return text;
}

// The game's code page is Microsoft's CP949; "cp949" in ICU names a different table.
ConverterPtr OpenCp949Converter() {
    UErrorCode status = U_ZERO_ERROR;
    ConverterPtr converter(ucnv_open("windows-949-2000", &status));
    ThrowIfFailed(status, "cannot open the CP949 converter");
    // Stop instead of writing a substitute byte, so unmappable text is an error.
    ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                          &status);
    ThrowIfFailed(status, "cannot configure the CP949 converter");
    return converter;
}

void Append(Bytes& out, const Bytes& more) {
    out.insert(out.end(), more.begin(), more.end());
}

void AppendAscii(Bytes& out, std::string_view text) {
    out.insert(out.end(), text.begin(), text.end());
}

// Little-endian: 0x1234 becomes the bytes 0x34, 0x12.
void AppendU16(Bytes& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Overwrites four bytes in place, low byte first; the caller must have made position + 4 fit
// inside out.
void StoreI32(Bytes& out, std::size_t position, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i) {
        out[position + i] = static_cast<std::uint8_t>((bits >> (8 * i)) & 0xFF);
    }
}

void StoreI16(Bytes& out, std::size_t position, std::int16_t value) {
    const auto bits = static_cast<std::uint16_t>(value);
    out[position] = static_cast<std::uint8_t>(bits & 0xFF);
    out[position + 1] = static_cast<std::uint8_t>(bits >> 8);
}

// Grows the buffer by four and fills the new tail, so -1 appends FF FF FF FF.
void AppendI32(Bytes& out, std::int32_t value) {
    out.resize(out.size() + 4);
    StoreI32(out, out.size() - 4, value);
}

const std::vector<Bytes>& KoreanWords() {
    // Encoded once, on first use, and shared by every sample message.
    static const std::vector<Bytes> words = [] {
        const std::vector<std::string_view> utf8 = {
            "나라", "장군", "백성", "군사", "성",   "바다", "하늘", "산",   "강",   "전쟁",
            "평화", "동맹", "영웅", "계략", "식량", "황금", "기병", "궁수", "신하", "도읍"};
        std::vector<Bytes> encoded;
        for (const auto word : utf8) {
            encoded.push_back(Cp949(word));
        }
        return encoded;
    }();
    return words;
}

// Whole two-byte syllables, so padding never splits a character.
const Bytes& PaddingText() {
    static const Bytes text = Cp949("옛날옛적에여러나라가천하를다투었다");
    return text;
}

// Block numbers 1 to 99 and message numbers 1 to 999 keep the B%02dM%03d tag at its fixed seven
// characters.
void CheckMessageId(int block, int message) {
    if (block < 1 || block > kMaxBlockNumber || message < 1 || message > kMaxMessageNumber) {
        throw std::invalid_argument("sample message number out of range");
    }
}

// Only the last decimal digit: 12 gives '2', so this byte alone does not tell a block above 9
// apart.
std::uint8_t DigitByte(int value) {
    return static_cast<std::uint8_t>('0' + value % 10);
}

// A message without its closing run: a colour control, an ASCII tag, a line feed and a few
// Korean words; the word count and the optional pause control vary the length.
Bytes SampleBody(int block, int message) {
    CheckMessageId(block, message);
    Bytes body = {0x01, 0x43, DigitByte(block), DigitByte(message)};
    char tag[16];
    std::snprintf(tag, sizeof tag, "B%02dM%03d", block, message);
    AppendAscii(body, tag);
    body.push_back(0x0A);
    const auto& words = KoreanWords();
    // For block 1, message 1: (7 + 1) % 3 = 2, so three words, taken at indices 20 % 20 = 0, 25 %
    // 20 = 5 and 30 % 20 = 10.
    const int wordCount = 1 + (block * 7 + message) % 3;
    for (int w = 0; w < wordCount; ++w) {
        if (w > 0) {
            body.push_back(' ');
        }
        Append(body,
               words[static_cast<std::size_t>(block * 13 + message * 7 + w * 5) % words.size()]);
    }
    // Messages where block + message is a multiple of four get a 0x02 control and a digit from 1
    // to 5, e.g. block 1, message 3 gets '4'.
    if ((block + message) % 4 == 0) {
        body.push_back(0x02);
        body.push_back(DigitByte(1 + message % 5));
    }
    return body;
}

void AppendEndRun(Bytes& out) {
    out.insert(out.end(), kEndRunLength, kEndByte);
}

void AppendPadding(Bytes& out, std::size_t count) {
    // An odd count first takes one ASCII space, leaving an even count of text bytes; the text's
    // length is even too, so the cycle never ends inside a character. For 5 bytes: a space and two
    // syllables.
    if (count % 2 != 0) {
        out.push_back(' ');
        --count;
    }
    const Bytes& text = PaddingText();
    for (std::size_t i = 0; i < count; ++i) {
        out.push_back(text[i % text.size()]);
    }
}

void AppendBlock(Bytes& out, const BlockMessages& messages) {
    // The count and each start are 16-bit, so both are checked before narrowing.
    if (messages.size() > std::numeric_limits<std::uint16_t>::max()) {
        throw std::length_error("too many messages for a block header");
    }
    AppendU16(out, static_cast<std::uint16_t>(messages.size()));
    // Starts are relative to the block: with two messages of 29 and 30 bytes the header is 6 bytes
    // and the starts are 6 and 35.
    std::size_t offset = 2 + 2 * messages.size();
    for (const auto& message : messages) {
        // Only starts are checked; the last message may run past 65535 as long as it starts below
        // it.
        if (offset > std::numeric_limits<std::uint16_t>::max()) {
            throw std::length_error("message start does not fit the 16-bit block header");
        }
        AppendU16(out, static_cast<std::uint16_t>(offset));
        offset += message.size();
    }
    for (const auto& message : messages) {
        Append(out, message);
    }
}

// Block starts in the tables are signed 32-bit, so a file longer than INT32_MAX bytes throws
// instead of wrapping.
std::int32_t CheckedOffset(std::size_t value) {
    if (value > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        throw std::length_error("message file too large for 32-bit offsets");
    }
    return static_cast<std::int32_t>(value);
}

// Spreads the bytes left after the header over the block's messages, so the block is exactly
// `size` bytes long.
BlockMessages BlockOfSize(int block, int count, std::size_t size) {
    const auto n = static_cast<std::size_t>(count);
    std::vector<std::size_t> lengths;
    // used begins with the header and adds each message at its minimum length, the sample body
    // plus the end run.
    std::size_t used = 2 + 2 * n;
    for (int i = 1; i <= count; ++i) {
        lengths.push_back(SampleBody(block, i).size() + kEndRunLength);
        used += lengths.back();
    }
    if (used > size) {
        throw std::logic_error("sample messages do not fit the block");
    }
    const std::size_t spare = size - used;
    BlockMessages messages;
    for (std::size_t i = 0; i < n; ++i) {
        // The spare bytes are shared out with the remainder going to the first messages: 10 spare
        // over 3 messages gives 4, 3, 3.
        const std::size_t extra = spare / n + (i < spare % n ? 1 : 0);
        messages.push_back(
            SampleMessageOfLength(block, static_cast<int>(i + 1), lengths[i] + extra));
    }
    return messages;
}

GamePair WritePair(const std::filesystem::path& dir, std::string_view exeName,
                   const Bytes& exeBytes, const Bytes& messageBytes, std::int32_t startOffset) {
    // The folder is created if missing; both files are overwritten, and the message file always
    // gets kMessageFileName whatever the executable is called.
    std::filesystem::create_directories(dir);
    GamePair pair{dir / exeName, dir / kMessageFileName, startOffset};
    WriteFile(pair.exe, exeBytes);
    WriteFile(pair.msg, messageBytes);
    return pair;
}

constexpr std::array<std::string_view, 80> kCityNames = {
    "위례성", "개경",   "평양", "경주", "공주", "부여", "전주",   "광주",   "나주", "상주",
    "충주",   "청주",   "원주", "강릉", "춘천", "철원", "해주",   "황주",   "안주", "의주",
    "정주",   "영변",   "강계", "함흥", "경성", "길주", "회령",   "종성",   "경원", "온성",
    "부령",   "북청",   "단천", "원산", "안변", "통천", "고성",   "양양",   "삼척", "울진",
    "영해",   "안동",   "영주", "예천", "문경", "성주", "대구",   "밀양",   "김해", "진주",
    "하동",   "남원",   "순천", "여수", "진도", "제주", "완산주", "사비성", "목포", "영광",
    "고부",   "익산",   "논산", "홍주", "서산", "당진", "아산",   "천안",   "수원", "인천",
    "강화",   "국내성", "파주", "양주", "포천", "가평", "여주",   "이천",   "용인", "안성"};

struct PersonText {
    std::string_view name;
    std::string_view title;
};
constexpr std::array<PersonText, 72> kPersons = {{
    {"광개토왕", "고구려 국왕"},
    {"장수왕", "고구려 국왕"},
    {"을지문덕", "대장군"},
    {"연개소문", "대막리지"},
    {"양만춘", "안시성주"},
    {"온달", "장군"},
    {"을파소", "국상"},
    {"명림답부", "국상"},
    {"고국천왕", "고구려 국왕"},
    {"소수림왕", "고구려 국왕"},
    {"근초고왕", "백제 국왕"},
    {"무령왕", "백제 국왕"},
    {"성왕", "백제 국왕"},
    {"의자왕", "백제 국왕"},
    {"계백", "달솔"},
    {"흑치상지", "장군"},
    {"도침", "승려"},
    {"복신", "장군"},
    {"왕인", "박사"},
    {"아직기", "학자"},
    {"진흥왕", "신라 국왕"},
    {"김유신", "태대각간"},
    {"김춘추", "신라 국왕"},
    {"선덕여왕", "신라 여왕"},
    {"이사부", "장군"},
    {"거칠부", "재상"},
    {"관창", "화랑"},
    {"김인문", "장군"},
    {"원효", "승려"},
    {"설총", "학자"},
    {"장보고", "청해진 대사"},
    {"최치원", "문장가"},
    {"견훤", "후백제 국왕"},
    {"궁예", "후고구려 국왕"},
    {"왕건", "고려 태조"},
    {"신숭겸", "장군"},
    {"유금필", "장군"},
    {"복지겸", "장군"},
    {"배현경", "장군"},
    {"홍유", "장군"},
    {"대조영", "발해 국왕"},
    {"대무예", "발해 국왕"},
    {"걸사비우", "말갈 추장"},
    {"서희", "외교가"},
    {"강감찬", "상원수"},
    {"양규", "장군"},
    {"하공진", "장군"},
    {"윤관", "원수"},
    {"척준경", "장군"},
    {"김부식", "재상"},
    {"정중부", "무신 집정"},
    {"이의방", "무신 집정"},
    {"경대승", "무신 집정"},
    {"이의민", "무신 집정"},
    {"최충헌", "무신 집정"},
    {"최우", "무신 집정"},
    {"김준", "무신 집정"},
    {"배중손", "삼별초 장군"},
    {"김통정", "삼별초 장군"},
    {"이규보", "문장가"},
    {"최영", "팔도도통사"},
    {"이성계", "조선 태조"},
    {"정몽주", "시중"},
    {"정도전", "재상"},
    {"이방원", "왕자"},
    {"최무선", "화약 장인"},
    {"박위", "장군"},
    {"이색", "학자"},
    {"길재", "학자"},
    {"조준", "재상"},
    {"권근", "학자"},
    {"하륜", "재상"},
}};

// Packs the strings from the start of the area, one NUL after even-numbered strings and
// two after odd ones, the way the game's own area mixes them; returns their addresses.
std::vector<std::uint32_t> PutStrings(Bytes& image, std::size_t area, std::size_t areaLength,
                                      std::uint32_t delta, const std::vector<Bytes>& strings) {
    // The whole area is zeroed first, so the NULs after each string are already there and only the
    // text is copied.
    std::fill_n(image.begin() + static_cast<std::ptrdiff_t>(area), areaLength, 0);
    std::vector<std::uint32_t> addresses;
    std::size_t pos = area;
    for (std::size_t i = 0; i < strings.size(); ++i) {
        // Strings of 6 and 4 bytes from area start 100 take 7 and 6 bytes, at 100 and 107, with
        // the next at 113.
        const std::size_t used = strings[i].size() + 1 + i % 2;
        if (pos + used > area + areaLength) {
            throw std::logic_error("sample strings do not fit their area");
        }
        addresses.push_back(static_cast<std::uint32_t>(pos + delta));
        std::copy(strings[i].begin(), strings[i].end(),
                  image.begin() + static_cast<std::ptrdiff_t>(pos));
        pos += used;
    }
    return addresses;
}

// Writes each city's name into the city area, its address into a table of 4-byte pointers and its
// x and y into a parallel table of 16-bit pairs, both indexed by city order.
void PutCityList(Bytes& image, const ExeListPositions& at) {
    std::vector<Bytes> names;
    for (const SampleCity& city : SampleCities()) {
        names.push_back(Cp949(city.name));
    }
    const auto addresses =
        PutStrings(image, at.cityArea, at.cityAreaLength, at.addressDelta, names);
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        const SampleCity& city = SampleCities()[i];
        StoreI32(image, at.cityPointers + 4 * i, static_cast<std::int32_t>(addresses[i]));
        StoreI16(image, at.cityCoordinates + 4 * i, city.x);
        StoreI16(image, at.cityCoordinates + 4 * i + 2, city.y);
    }
}

// Names and titles alternate in texts, so person i's name address is entry 2i and the title's 2i +
// 1; each 12-byte record holds name pointer, title pointer and face.
void PutCharacterList(Bytes& image, const ExeListPositions& at) {
    std::vector<Bytes> texts;
    for (const SampleCharacter& person : SampleCharacters()) {
        texts.push_back(Cp949(person.name));
        texts.push_back(Cp949(person.title));
    }
    const auto addresses =
        PutStrings(image, at.characterArea, at.characterAreaLength, at.addressDelta, texts);
    for (std::size_t i = 0; i < SampleCharacters().size(); ++i) {
        const std::size_t record = at.characterTable + 12 * i;
        StoreI32(image, record, static_cast<std::int32_t>(addresses[2 * i]));
        StoreI32(image, record + 4, static_cast<std::int32_t>(addresses[2 * i + 1]));
        StoreI32(image, record + 8, SampleCharacters()[i].face);
    }
}

}  // namespace

// Empty text returns at once, without opening a converter; every other call opens its own.
Bytes Cp949(std::string_view utf8) {
    const std::u16string text = ToUtf16(utf8);
    if (text.empty()) {
        return {};
    }
    const ConverterPtr converter = OpenCp949Converter();
    // CP949 needs at most two bytes per UTF-16 unit; one more for the terminator ICU adds.
    std::string out(2 * text.size() + 1, '\0');
    UErrorCode status = U_ZERO_ERROR;
    const std::int32_t length =
        ucnv_fromUChars(converter.get(), out.data(), static_cast<std::int32_t>(out.size()),
                        text.data(), static_cast<std::int32_t>(text.size()), &status);
    ThrowIfFailed(status, "text not representable in CP949");
    // length is the byte count without ICU's terminator, so only the encoded text is kept.
    return Bytes(out.begin(), out.begin() + length);
}

Bytes SampleMessage(int block, int message) {
    Bytes bytes = SampleBody(block, message);
    AppendEndRun(bytes);
    return bytes;
}

Bytes SampleMessageOfLength(int block, int message, std::size_t length) {
    Bytes bytes = SampleBody(block, message);
    // The length must hold the body and the end run; for a 26-byte body and length 40, 11 padding
    // bytes are added: one space and 10 text bytes.
    if (length < bytes.size() + kEndRunLength) {
        throw std::invalid_argument("requested message length shorter than the sample");
    }
    AppendPadding(bytes, length - bytes.size() - kEndRunLength);
    AppendEndRun(bytes);
    return bytes;
}

MessageFileImage BuildMessageFile(const std::vector<BlockMessages>& blocks, bool withTrailer) {
    if (blocks.size() > kBlockCount) {
        throw std::invalid_argument("a message file has at most 12 blocks");
    }
    MessageFileImage image;
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        // Starts are absolute positions in the file, taken before each block is appended.
        image.blockStarts[k] = CheckedOffset(image.bytes.size());
        AppendBlock(image.bytes, blocks[k]);
    }
    // The end excludes the trailer, which is appended after all blocks.
    const std::int32_t end = CheckedOffset(image.bytes.size());
    // Fewer blocks are allowed: every missing block's start is set to the end of the last real
    // block.
    std::fill(image.blockStarts.begin() + static_cast<std::ptrdiff_t>(blocks.size()),
              image.blockStarts.end(), end);
    if (withTrailer) {
        Append(image.bytes, Trailer(image.blockStarts));
    }
    return image;
}

// Sixteen bytes of four little-endian starts, entries 5 to 8 counted from zero, then kTrailerMark.
Bytes Trailer(const std::array<std::int32_t, 12>& table) {
    Bytes trailer;
    // The trailer repeats the starts of blocks 6 to 9.
    for (std::size_t entry = 5; entry <= 8; ++entry) {
        AppendI32(trailer, table[entry]);
    }
    trailer.insert(trailer.end(), kTrailerMark.begin(), kTrailerMark.end());
    return trailer;
}

Bytes BuildExecutable(std::int32_t startOffset, const std::array<std::int32_t, 12>& table,
                      std::size_t size) {
    // The whole table, starting at startOffset, must fit in size; a negative offset is refused.
    if (startOffset < 0 || static_cast<std::size_t>(startOffset) + kTableBytes > size) {
        throw std::invalid_argument("block offset table does not fit the executable");
    }
    // A non-zero, non-monotonic filler so no other position reads as a plausible table.
    Bytes image(size);
    for (std::size_t i = 0; i < size; ++i) {
        // Position 0 holds 7, 1 holds 38, 2 holds 69; values wrap at 256.
        image[i] = static_cast<std::uint8_t>((i * 31 + 7) & 0xFF);
    }
    // A buffer of at least two bytes starts with MZ, so it begins like a DOS or Windows
    // executable.
    if (size >= 2) {
        image[0] = 'M';
        image[1] = 'Z';
    }
    // The kBlockCount entries go at startOffset, four bytes each, low byte first.
    for (std::size_t k = 0; k < kBlockCount; ++k) {
        StoreI32(image, static_cast<std::size_t>(startOffset) + 4 * k, table[k]);
    }
    return image;
}

std::vector<BlockMessages> PkBlocks(const PkOptions& options) {
    std::vector<BlockMessages> blocks;
    for (std::size_t k = 0; k < kBlockCount; ++k) {
        BlockMessages messages;
        // Block k + 1 gets messages 1 to counts[k]; a zero count leaves the block empty, with only
        // its count header.
        for (int i = 1; i <= options.counts[k]; ++i) {
            messages.push_back(SampleMessage(static_cast<int>(k + 1), i));
        }
        blocks.push_back(std::move(messages));
    }
    return blocks;
}

GamePair WritePkPair(const std::filesystem::path& dir, const PkOptions& options) {
    return WritePkPair(dir, options, kDefaultExeName);
}

GamePair WritePkPair(const std::filesystem::path& dir, const PkOptions& options,
                     std::string_view exeName) {
    const MessageFileImage image = BuildMessageFile(PkBlocks(options), options.withTrailer);
    // A start offset near or past kPkExecutableSize enlarges the executable so the table still
    // fits.
    const std::size_t exeSize =
        std::max(kPkExecutableSize, static_cast<std::size_t>(options.startOffset) + kTableBytes);
    Bytes exe = BuildExecutable(options.startOffset, image.blockStarts, exeSize);
    // Lists are placed only for start offsets ExeListPositionsFor knows; other offsets leave the
    // filler.
    PutExecutableLists(exe, options.startOffset);
    return WritePair(dir, exeName, exe, image.bytes, options.startOffset);
}

std::array<std::int32_t, 9> KoreanBlockStarts() {
    return kKoreanStarts;
}

std::array<int, 9> KoreanBlockCounts() {
    return kKoreanCounts;
}

std::array<std::int32_t, 12> KoreanExecutableTable() {
    // Nine real starts followed by the three tail values fill all twelve entries.
    std::array<std::int32_t, 12> table{};
    std::copy(kKoreanStarts.begin(), kKoreanStarts.end(), table.begin());
    std::copy(kKoreanTableTail.begin(), kKoreanTableTail.end(),
              table.begin() + static_cast<std::ptrdiff_t>(kKoreanStarts.size()));
    return table;
}

std::vector<BlockMessages> KoreanBlocks() {
    std::vector<BlockMessages> blocks;
    for (std::size_t k = 0; k < kKoreanBlockCount; ++k) {
        // Each block's size is the next start minus its own, and the last runs to
        // kKoreanMessageFileSize; since the first start is 0, BuildMessageFile then puts every
        // block at its listed start.
        const std::size_t end = k + 1 < kKoreanBlockCount
                                    ? static_cast<std::size_t>(kKoreanStarts[k + 1])
                                    : kKoreanMessageFileSize;
        blocks.push_back(BlockOfSize(static_cast<int>(k + 1), kKoreanCounts[k],
                                     end - static_cast<std::size_t>(kKoreanStarts[k])));
    }
    return blocks;
}

GamePair WriteKoreanPair(const std::filesystem::path& dir) {
    return WriteKoreanPair(dir, kDefaultExeName);
}

GamePair WriteKoreanPair(const std::filesystem::path& dir, std::string_view exeName) {
    const MessageFileImage image = BuildMessageFile(KoreanBlocks(), false);
    Bytes exe = BuildExecutable(kKoreanStartOffset, KoreanExecutableTable(), kKoreanExecutableSize);
    PutExecutableLists(exe, kKoreanStartOffset);
    return WritePair(dir, exeName, exe, image.bytes, kKoreanStartOffset);
}

std::optional<ExeListPositions> ExeListPositionsFor(std::int32_t startOffset) {
    // Known start offsets map to fixed positions of the lists in the matching executable; any
    // other offset yields no layout.
    switch (startOffset) {
        case kKoreanStartOffset:
            return ExeListPositions{1676176, 1676496, 1676816, 750, 0, 0, 0, 0x402200};
        case kPkStartOffsetA:
            return ExeListPositions{1940488, 1940808, 1941128, 874,
                                    1965264, 1966128, 2128,    0x401C00};
        case kPkStartOffsetB:
            return ExeListPositions{1950216, 1950536, 1950856, 874,
                                    1975008, 1975872, 2128,    0x401600};
        default:
            return std::nullopt;
    }
}

const std::vector<SampleCity>& SampleCities() {
    static const std::vector<SampleCity> cities = [] {
        std::vector<SampleCity> list;
        for (std::size_t i = 0; i < kCityNames.size(); ++i) {
            const auto step = static_cast<std::int16_t>(i);
            // City 0 sits at (40, 30); city 19 at 40 + 703 % 560 = 183 and 30 + 1007 % 400 = 237,
            // then negated to (-183, -237).
            auto x = static_cast<std::int16_t>(40 + (step * 37) % 560);
            auto y = static_cast<std::int16_t>(30 + (step * 53) % 400);
            // Every twentieth city lies off the map, as hidden cities do.
            if (i % 20 == 19) {
                x = static_cast<std::int16_t>(-x);
                y = static_cast<std::int16_t>(-y);
            }
            list.push_back({std::string(kCityNames[i]), x, y});
        }
        return list;
    }();
    return cities;
}

const std::vector<SampleCharacter>& SampleCharacters() {
    static const std::vector<SampleCharacter> characters = [] {
        std::vector<SampleCharacter> list;
        for (std::size_t i = 0; i < kPersons.size(); ++i) {
            // A few persons have no face of their own.
            const std::int32_t face = i % 17 == 16 ? -1 : static_cast<std::int32_t>(3 + 5 * i);
            list.push_back({std::string(kPersons[i].name), std::string(kPersons[i].title), face});
        }
        return list;
    }();
    return characters;
}

void PutExecutableLists(Bytes& image, std::int32_t startOffset) {
    const auto at = ExeListPositionsFor(startOffset);
    if (!at) {
        return;
    }
    // The image must reach the end of both text areas before any byte is written.
    const std::size_t end =
        std::max(at->cityArea + at->cityAreaLength, at->characterArea + at->characterAreaLength);
    if (image.size() < end) {
        throw std::invalid_argument("executable image too short for its lists");
    }
    PutCityList(image, *at);
    // A zero character-area length means this layout has no character list.
    if (at->characterAreaLength > 0) {
        PutCharacterList(image, *at);
    }
}

Bytes ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot open " + path.string());
    }
    // The buffer is sized from file_size and read in one call; a short read leaves the stream
    // failed and throws.
    Bytes bytes(static_cast<std::size_t>(std::filesystem::file_size(path)));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    return bytes;
}

void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Checked after close, so a failure while flushing also throws.
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

TempDir::TempDir() {
    std::random_device device;
    // Two 32-bit draws make one 64-bit seed.
    std::mt19937_64 generator((static_cast<std::uint64_t>(device()) << 32) ^ device());
    const auto base = std::filesystem::temp_directory_path();
    // Up to 100 random names are tried; a name already taken moves on to the next, while other
    // errors throw from create_directory.
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[40];
        std::snprintf(name, sizeof name, "velmora-test-%016llx",
                      static_cast<unsigned long long>(generator()));
        // create_directory returns false when the name is taken: try another one.
        if (std::filesystem::create_directory(base / name)) {
            path_ = base / name;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    // Removal errors are swallowed rather than thrown.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

const std::filesystem::path& TempDir::path() const {
    return path_;
}

bool MakeSymlink(const std::filesystem::path& target, const std::filesystem::path& link) {
    std::error_code error;
    // Outside Windows a failure throws; on Windows it is returned as false for the caller to act
    // on.
    std::filesystem::create_symlink(target, link, error);
#ifndef _WIN32
    if (error) {
        throw std::filesystem::filesystem_error("cannot make a symbolic link", target, link, error);
    }
#endif
    return !error;
}

// Replaces any existing value on both platforms.
void SetEnvironment(const char* name, const char* value) {
#ifdef _WIN32
    ::_putenv_s(name, value);
#else
    ::setenv(name, value, 1);
#endif
}

void UnsetEnvironment(const char* name) {
#ifdef _WIN32
    ::_putenv_s(name, "");  // an empty value removes the variable
#else
    ::unsetenv(name);
#endif
}

}  // namespace velmora::testing

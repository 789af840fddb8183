// Writes the fuzzers' starting inputs: small game files from the fixture builder, in the
// shapes the fuzz targets read, a few hundred bytes each.
#include <algorithm>
#include <exception>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/export/exe_lists.h"
#include "core/store/block_table.h"
#include "core/store/layout.h"
#include "game_input.h"
#include "support/fixtures.h"

namespace {

using namespace velmora;
using testing::BlockMessages;
using testing::Bytes;
namespace stdfs = std::filesystem;

using Blocks = std::vector<BlockMessages>;

struct GameFile {
    Bytes bytes;
    store::BlockTable table{};
};

Blocks SmallBlocks(int blocks) {
    testing::PkOptions options;
    options.counts = {2, 3, 2, 1, 2, 2, 1, 2, 2, 1, 2, 3};
    Blocks all = testing::PkBlocks(options);
    all.resize(static_cast<std::size_t>(blocks));
    return all;
}

GameFile Lay(const Blocks& blocks, bool trailer) {
    const testing::MessageFileImage image = testing::BuildMessageFile(blocks, trailer);
    return {image.bytes, image.blockStarts};
}

// Nine blocks, then what follows the Korean table in the executable.
GameFile KoreanFile() {
    GameFile file = Lay(SmallBlocks(store::kKoreanBlockCount), false);
    const auto exeTable = testing::KoreanExecutableTable();
    std::copy(exeTable.begin() + store::kKoreanBlockCount, exeTable.end(),
              file.table.begin() + store::kKoreanBlockCount);
    return file;
}

void PutEntry(GameFile& file, int block, int entry, std::uint16_t value) {
    const auto at = static_cast<std::size_t>(file.table[static_cast<std::size_t>(block - 1)]) +
                    2 * static_cast<std::size_t>(entry);
    store::PutWord(file.bytes, at, value);
}

std::uint16_t Entry(const GameFile& file, int block, int entry) {
    return store::WordAt(file.bytes, file.table[static_cast<std::size_t>(block - 1)] + 2 * entry);
}

// Block 2's second entry falls below its first, and block 3's first message is empty.
GameFile FallenEntries() {
    GameFile file = Lay(SmallBlocks(store::kBlockCount), true);
    PutEntry(file, 2, 2, static_cast<std::uint16_t>(Entry(file, 2, 1) - 1));
    PutEntry(file, 3, 2, Entry(file, 3, 1));
    return file;
}

// Block 1's second message starts with Hangul, and its entry is one byte too far, so the
// first message ends in a separator and a lead byte: the viewer's repair.
GameFile StolenLeadByte() {
    Blocks blocks = SmallBlocks(store::kBlockCount);
    Bytes hangul = testing::Cp949("나라");
    hangul.insert(hangul.end(), 3, store::kSeparator);
    blocks[0][1] = hangul;
    GameFile file = Lay(blocks, true);
    PutEntry(file, 1, 2, static_cast<std::uint16_t>(Entry(file, 1, 2) + 1));
    return file;
}

Bytes AsGameInput(const GameFile& file) {
    return fuzz::JoinGameInput(file.table, file.bytes);
}

Bytes Utf16Le(std::u16string_view text) {
    Bytes bytes;
    for (const char16_t c : text) {
        bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    return bytes;
}

Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

void Write(const stdfs::path& folder, const std::string& name, const Bytes& bytes) {
    stdfs::create_directories(folder);
    testing::WriteFile(folder / name, bytes);
}

void WriteLoadSeeds(const stdfs::path& folder) {
    Write(folder, "pk-trailer", AsGameInput(Lay(SmallBlocks(store::kBlockCount), true)));
    Write(folder, "pk-plain", AsGameInput(Lay(SmallBlocks(store::kBlockCount), false)));
    Write(folder, "korean", AsGameInput(KoreanFile()));
    Write(folder, "fallen-entries", AsGameInput(FallenEntries()));
    Write(folder, "stolen-lead-byte", AsGameInput(StolenLeadByte()));
}

void WriteCodecSeeds(const stdfs::path& folder) {
    Write(folder, "message", testing::SampleMessage(1, 1));
    Write(folder, "message-pause", testing::SampleMessage(4, 4));
    Write(folder, "message-padded", testing::SampleMessageOfLength(3, 2, 48));
    // A long 0x01 parameter, single bytes of their own, a user-defined pair, a cut-off pair.
    Write(folder, "controls", {0x01, 0x45, 0x10, 0x20, 0x80, 0xFF, 0xC9, 0xA1, 0x1B, 0x00, 0xB0});
    Write(folder, "display-text", Utf16Le(u"{41}나라 B01|||_$\uE000{zz}}"));
}

void WriteRewriteSeeds(const stdfs::path& folder) {
    // Block 3, message 2, the 20-byte message that follows; Korean block 2 messages 1 to 3.
    const Bytes request = {2, 1, 0, 20, 0, 1, 0, 2};
    Bytes message(20, 'x');
    std::fill(message.end() - 3, message.end(), store::kSeparator);
    const Bytes edit = Concat(request, message);
    Write(folder, "pk", Concat(edit, AsGameInput(Lay(SmallBlocks(store::kBlockCount), true))));
    Write(folder, "korean", Concat(edit, AsGameInput(KoreanFile())));
}

// The two list files as the editor writes them from a PK executable.
void WriteListSeeds(const stdfs::path& folder) {
    Bytes exe(testing::kPkExecutableSize);
    testing::PutExecutableLists(exe, testing::kPkStartOffsetA);
    const auto places = lists::ListsForStartOffset(testing::kPkStartOffsetA);
    const auto region = [&](const lists::ListPlace& place) {
        return store::ByteSpan(exe).subspan(place.tableStart, place.RegionLength());
    };
    const lists::Extracted cities = lists::ExtractCities(region(places->cities), places->cities);
    const lists::Extracted characters =
        lists::ExtractCharacters(region(*places->characters), *places->characters);
    if (!cities || !characters) {
        throw std::runtime_error("the sample lists do not extract");
    }
    Write(folder, "cities", *cities);
    Write(folder, "characters", *characters);
}

// A catalogue with what the import's own scan steps through: a header, comments, a context,
// keywords on one line, escapes, a msgstr over several lines, a previous msgid, an obsolete
// entry and a byte order mark.
void WriteCatalogueSeeds(const stdfs::path& folder) {
    const std::string catalogue =
        "\xEF\xBB\xBF# comment\nmsgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; "
        "charset=UTF-8\\n\"\n\n#. 길이 29바이트\n#: BLOCK01/MSG001\nmsgctxt "
        "\"BLOCK01/MSG001\"\nmsgid \"{01}{43}나라|||\" msgstr \"\\\"바다\\n\\101\"\n\n#, fuzzy\n"
        "#| msgid \"옛\"\nmsgid \"b|||\"\nmsgstr \"\"\n  \"가ก\"\n\"|||\"\n\n#~ msgid \"old\"\n"
        "#~ msgstr \"gone\"\n";
    Write(folder, "catalogue", Bytes(catalogue.begin(), catalogue.end()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: velmora_fuzz_seeds <folder>\n";
        return 2;
    }
    try {
        const stdfs::path folder = argv[1];
        WriteLoadSeeds(folder / "load");
        WriteCodecSeeds(folder / "codec");
        WriteRewriteSeeds(folder / "rewrite");
        WriteListSeeds(folder / "lists");
        WriteCatalogueSeeds(folder / "catalogue");
    } catch (const std::exception& error) {
        std::cerr << "velmora_fuzz_seeds: " << error.what() << '\n';
        return 1;
    }
    return 0;
}

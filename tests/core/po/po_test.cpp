// The catalogue and the import checks on small message files built in memory and written
// as real PO files.
#include <gtest/gtest.h>

#include "core/codec/unicode_text.h"
#include "core/po/catalogue.h"
#include "core/po/import_check.h"
#include "core/po/po_file.h"
#include "core/po/po_source.h"
#include "core/store/layout.h"
#include "support/fault_injecting_file_system.h"
#include "support/fixtures.h"

namespace velmora::po {
namespace {

using testing::Bytes;
using testing::Cp949;

// CP949 bytes of the text followed by the three 0x05 bytes that end a message. The catalogue shows
// those bytes as "|||", so Message("가") is five bytes: two for the syllable and three separators.
Bytes Message(const std::string& utf8) {
    Bytes bytes = Cp949(utf8);
    bytes.insert(bytes.end(), {0x05, 0x05, 0x05});
    return bytes;
}

// Twelve blocks of small messages; the test changes what it needs.
struct Game {
    // The message file bytes as BuildMessageFile lays them out. A test may edit them, but must
    // call Reindex afterwards.
    store::Bytes image;
    store::BlockTable table{};
    // Derived from image and table, so it is stale after any edit to image until Reindex runs.
    store::MessageIndex index;
    // Passed both to IndexMessageFile and to GameText, so it must not change between Reindex and
    // Text.
    bool korean = false;

    explicit Game(const std::vector<testing::BlockMessages>& blocks) {
        const auto built = testing::BuildMessageFile(blocks, true);
        image = built.bytes;
        table = built.blockStarts;
        Reindex();
    }
    void Reindex() { index = store::IndexMessageFile(image, table, korean); }
    // The table and the index are handed over by address, so the Game must outlive the GameText
    // and anything built from it.
    GameText Text() const { return {image, &table, &index, korean}; }
};

// Block 1 gets the given messages and each of the other eleven blocks gets one Message("가"). A
// catalogue of all blocks therefore has first.size() + 11 entries.
std::vector<testing::BlockMessages> Blocks(testing::BlockMessages first) {
    std::vector<testing::BlockMessages> blocks(12, {Message("가")});
    blocks[0] = std::move(first);
    return blocks;
}

// The block number is padded to two digits and the message number to three, and wider numbers keep
// every digit. Parsing accepts only that exact spelling: no shorter padding, sign, missing slash,
// lower case or trailing space.
TEST(ContextNameTest, OnlyTheWrittenSpellingNamesAMessage) {
    EXPECT_EQ(ContextName(3, 5), "BLOCK03/MSG005");
    EXPECT_EQ(ContextName(12, 1000), "BLOCK12/MSG1000");
    const auto parsed = ParseContextName("BLOCK12/MSG999");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->block, 12);
    EXPECT_EQ(parsed->message, 999);
    for (const char* other : {"BLOCK3/MSG005", "BLOCK03/MSG5", "BLOCK03/MSG-05", "BLOCK03MSG005",
                              "block03/msg005", "BLOCK03/MSG005 ", ""}) {
        EXPECT_FALSE(ParseContextName(other)) << other;
    }
}

class CatalogueFileTest : public ::testing::Test {
  protected:
    // Writes the catalogue of every block to out.po and parses it back. fill goes through to
    // WritePoFile as given.
    std::vector<PoEntry> RoundTrip(const Game& game, bool fill) {
        const auto path = dir_.path() / "out.po";
        const auto written =
            WritePoFile(path, {game.korean, 1949984}, ReadCatalogue(game.Text(), {}), fill);
        EXPECT_TRUE(written.ok()) << written.error();
        const auto read = ReadPoFile(path);
        // On a refused read the failure is recorded and an empty list is returned, so the callers'
        // size assertions fail rather than index past the end.
        if (!read) {
            ADD_FAILURE() << read.error().text;
            return {};
        }
        EXPECT_TRUE(read->ok()) << (read->errors.empty() ? "" : read->errors.front());
        return read->entries;
    }
    testing::TempDir dir_;
};

TEST_F(CatalogueFileTest, AnEmptyMessageIsWrittenAsItsMarkAndReadBack) {
    const Game game(Blocks({Message("가"), {}, Message("나")}));
    // With {1} only block 1 is read, which gives its three messages.
    const auto catalogue = ReadCatalogue(game.Text(), {1});
    ASSERT_EQ(catalogue.size(), 3u);
    EXPECT_EQ(catalogue[1].text, u"");
    EXPECT_EQ(catalogue[1].byteLength, 0u);
    EXPECT_FALSE(catalogue[1].editable);
    // The three 0x05 separators of the message read as "|||".
    EXPECT_EQ(catalogue[2].text, u"나|||");

    const auto entries = RoundTrip(game, true);
    // Three entries come from block 1, plus one for each of the other eleven blocks.
    ASSERT_EQ(entries.size(), 14u);
    EXPECT_EQ(entries[1].context, "BLOCK01/MSG002");
    // An empty message is written with this mark in place of an empty msgid, and it reads back as
    // the same message.
    EXPECT_EQ(entries[1].msgid, "{EMPTY}");
    // With fill on, all 14 entries read back as unchanged and none of them gives a change.
    const ImportPlan plan = PlanImport(game.Text(), entries, {});
    EXPECT_TRUE(plan.ok()) << plan.problems.front().reason;
    EXPECT_EQ(plan.unchanged, 14);
    EXPECT_TRUE(plan.changes.empty());
}

// Changes come sorted by message number, although entry 2 is edited before entry 0.
TEST_F(CatalogueFileTest, ChangesComeInMessageOrderWithTheirBytes) {
    const Game game(Blocks({Message("가"), Message("나"), Message("다")}));
    auto entries = RoundTrip(game, false);
    entries[2].msgstr = "다라마|||";
    // A brace pair holds one byte in hex, so "{41}|||" encodes as 0x41 followed by three
    // separators.
    entries[0].msgstr = "{41}|||";  // a token for the letter A
    // A msgstr equal to its msgid counts as unchanged, not as a change.
    entries[12].msgstr = "가|||";   // BLOCK12: unchanged
    const ImportPlan plan = PlanImport(game.Text(), entries, {});
    ASSERT_TRUE(plan.ok()) << plan.problems.front().reason;
    ASSERT_EQ(plan.changes.size(), 2u);
    EXPECT_EQ(plan.changes[0].message, 1);
    EXPECT_EQ(plan.changes[0].bytes, Bytes({0x41, 0x05, 0x05, 0x05}));
    EXPECT_EQ(plan.changes[1].message, 3);
    EXPECT_EQ(plan.changes[1].bytes, Message("다라마"));
    // oldLength is the byte length before the edit: 2 bytes of CP949 for one syllable plus 3
    // separators.
    EXPECT_EQ(plan.changes[1].oldLength, 5u);
    EXPECT_EQ(plan.unchanged, 1);
    // The other eleven entries keep the empty msgstr written with fill off, which gives 2 changes
    // + 1 unchanged + 11 untranslated = 14.
    EXPECT_EQ(plan.untranslated, 11);
    // Both changed messages lie in block 1, and their lengths change (5 to 4 bytes and 5 to 9
    // bytes), so block 1 is listed once.
    EXPECT_EQ(plan.resizedBlocks, std::vector<int>{1});
}

TEST_F(CatalogueFileTest, MessagesNextToAnOffsetFallAreNotEditedAndTheBlockKeepsItsLength) {
    Game game(Blocks({Message("가"), Message("나"), Message("다"), Message("라")}));
    auto entries = RoundTrip(game, false);
    // Entry 3 falls below entry 2: message 2 and message 3 cannot be edited, and no length in
    // block 1 may change.
    store::PutWord(game.image, 2 * 3, store::WordAt(game.image, 2 * 2) - 1);
    // The index is rebuilt so that it records the fall. The entries read before this still hold
    // the old text.
    game.Reindex();
    ASSERT_EQ(game.index.anomalies.size(), 1u);
    // Message 3's start moved, so its old text now differs from what it reads as, and this msgstr
    // counts as an edit.
    entries[2].msgstr = "다|||";  // the text of message 3 as it was, but it moved
    // The msgids of messages 2 and 3 are reread from the changed image, so they match the messages
    // as they now read.
    entries[1].msgid = codec::Utf8Of(ReadCatalogue(game.Text(), {1})[1].text);
    entries[1].msgstr = "나나|||";
    entries[2].msgid = codec::Utf8Of(ReadCatalogue(game.Text(), {1})[2].text);
    // Message 4 lies outside the fall, yet a new length for it is refused because block 1's header
    // holds the fall.
    entries[3].msgstr = "라라|||";
    const ImportPlan plan = PlanImport(game.Text(), entries, {});
    std::vector<std::string> reasons;
    for (const Problem& p : plan.problems) {
        reasons.push_back(p.context + ": " + p.reason);
    }
    // Problems come in message order, each with its context name.
    EXPECT_EQ(reasons, (std::vector<std::string>{
                           "BLOCK01/MSG002: 오프셋에 문제가 있는 메세지라 편집할 수 없습니다",
                           "BLOCK01/MSG003: 오프셋에 문제가 있는 메세지라 편집할 수 없습니다",
                           "BLOCK01/MSG004: BLOCK01의 헤더에 문제가 있어 메세지 길이 변경을 할 "
                           "수가 없습니다",
                       }));
}

TEST_F(CatalogueFileTest, ACatalogueInAnotherCharsetIsRefused) {
    const auto path = dir_.path() / "euc.po";
    testing::WriteFile(path, Cp949("msgid \"\"\nmsgstr \"Content-Type: text/plain; "
                                   "charset=EUC-KR\\n\"\n\nmsgctxt \"BLOCK01/MSG001\"\n"
                                   "msgid \"가|||\"\nmsgstr \"나|||\"\n"));
    const auto read = ReadPoFile(path);
    ASSERT_FALSE(read.ok());
    const PoRefusal& refusal = read.error();
    // opened is set, so the file could be read and the refusal concerns its content.
    EXPECT_TRUE(refusal.opened);
    EXPECT_NE(refusal.text.find("문자 집합이 EUC-KR입니다"), std::string::npos) << refusal.text;
    EXPECT_NE(refusal.text.find("msgconv -t UTF-8"), std::string::npos) << refusal.text;
}

TEST_F(CatalogueFileTest, AFailingWriteNamesItsCauseAndLeavesTheOldCatalogueWhole) {
    const Game game(Blocks({Message("가"), Message("나")}));
    const auto path = dir_.path() / "game.po";
    const auto entries = ReadCatalogue(game.Text(), {});
    // A filled catalogue is written first. Its bytes are the ones every failed write below must
    // leave in place.
    const auto written = WritePoFile(path, {false, 1949984}, entries, true);
    ASSERT_TRUE(written.ok()) << written.error();
    const Bytes translated = testing::ReadFile(path);
    store::RealFileSystem real;
    for (const auto kind : {store::FaultInjectingFileSystem::Operation::Write,
                            store::FaultInjectingFileSystem::Operation::Sync,
                            store::FaultInjectingFileSystem::Operation::Rename}) {
        store::FaultInjectingFileSystem full(real);
        full.FailFirst(kind, ENOSPC);
        const auto write = WriteCatalogue(full, path, {false, 1949984}, entries, false);
        ASSERT_FALSE(write.ok());
        // For each of the three failing steps unmade stays false and the errno reaches the caller
        // in write.error.code.
        EXPECT_FALSE(write.error().unmade);
        EXPECT_EQ(write.error().write.error.code, ENOSPC);
        EXPECT_EQ(testing::ReadFile(path), translated);
        // No temporary file is left beside the target after a failure at any of the three steps.
        EXPECT_FALSE(std::filesystem::exists(dir_.path() / "game.po.tmp"));
    }
    store::RealFileSystem files;
    ASSERT_TRUE(WriteCatalogue(files, path, {false, 1949984}, entries, false).ok());
    // With fill off, the new file has no translated entries, which shows that it replaced the
    // filled one.
    EXPECT_EQ(TranslatedEntries(path), 0u);
}

TEST(CatalogueTextTest, Utf8IsCheckedByteForByteWithItsPlace) {
    const std::vector<std::pair<std::string, std::optional<std::pair<std::size_t, std::size_t>>>>
        cases = {
            {"msgid \"가나\"\n", std::nullopt},      {"a\n가\xB0\xA1", std::pair(2u, 2u)},  // CP949
            {"\xC0\x80", std::pair(1u, 1u)},          // an overlong NUL
            {"x\xED\xA0\x80", std::pair(1u, 2u)},     // a surrogate
            {"\xF4\x90\x80\x80", std::pair(1u, 1u)},  // above U+10FFFF
            {"가\xEA\xB0", std::pair(1u, 2u)},        // cut short
        };
    for (const auto& [text, where] : cases) {
        const auto found = FirstInvalidUtf8(text);
        ASSERT_EQ(found.has_value(), where.has_value()) << text;
        if (where) {
            EXPECT_EQ(found->line, where->first) << text;
            EXPECT_EQ(found->column, where->second) << text;
        }
    }
    // A UTF-8 byte order mark is three bytes long, and text without one gives 0.
    EXPECT_EQ(ByteOrderMarkLength("\xEF\xBB\xBFmsgid"), 3u);
    EXPECT_EQ(ByteOrderMarkLength("msgid"), 0u);
    // The charset is taken from the Content-Type line in the header's msgstr.
    EXPECT_EQ(NamedCharset("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=CP949\\n\"\n"),
              "CP949");
}

TEST(CatalogueTextTest, EntriesAndTheCharactersOfAMsgstrAreFoundWhereverTheyAre) {
    const std::string text =
        "# msgid \"a comment\"\n"
        "msgid \"\"\nmsgstr \"header\"\n\n"
        "msgctxt \"A\" msgid \"msgstr \\\" in a string\" msgstr \"x\"\n\n"
        "#| msgid \"previous\"\n"
        "msgid \"b\"\nmsgstr \"\\\"가\\n\"\n  \"나ก\"\n\n"
        "#~ msgid \"old\"\n#~ msgstr \"gone\"\n";
    // Plain comments and "#|" lines are skipped, while the "#~" entry at the end is found. That
    // gives four places: the header, "A", "b" and the "#~" entry.
    const std::vector<EntryPlace> places = EntryPlaces(text);
    ASSERT_EQ(places.size(), 4u);
    EXPECT_EQ(places[0].msgstrLine, 3u);
    EXPECT_EQ(places[1].msgidLine, 5u);
    EXPECT_EQ(places[1].msgstrLine, 5u);
    // The offset points at the msgstr keyword itself, not at the "msgstr" inside the escaped msgid
    // string before it.
    EXPECT_EQ(text.substr(places[1].msgstrOffset, 10), "msgstr \"x\"");
    EXPECT_EQ(places[2].msgidLine, 8u);
    EXPECT_EQ(places[2].msgstrLine, 9u);
    EXPECT_EQ(places[3].msgstrLine, 13u);
    // msgstr "\"가\n"
    //   "나ก"
    const std::vector<std::pair<std::size_t, std::pair<std::size_t, std::size_t>>> characters = {
        {0, {9, 9}}, {1, {9, 11}}, {2, {9, 12}}, {3, {10, 4}}, {4, {10, 5}}};
    for (const auto& [index, where] : characters) {
        const auto at = MsgstrCharacterAt(text, places[2], index);
        ASSERT_TRUE(at) << index;
        EXPECT_EQ(at->line, where.first) << index;
        EXPECT_EQ(at->column, where.second) << index;
    }
    // The msgstr holds five characters in all, so index 5 has no place.
    EXPECT_FALSE(MsgstrCharacterAt(text, places[2], 5));
}

}  // namespace
}  // namespace velmora::po

// The catalogue and the import checks on small message files built in memory and written
// as real PO files.
#include <gtest/gtest.h>

#include "core/codec/unicode_text.h"
#include "core/po/catalogue.h"
#include "core/po/import_check.h"
#include "core/po/po_file.h"
#include "core/store/layout.h"
#include "support/fixtures.h"

namespace velmora::po {
namespace {

using testing::Bytes;
using testing::Cp949;

Bytes Message(const std::string& utf8) {
    Bytes bytes = Cp949(utf8);
    bytes.insert(bytes.end(), {0x05, 0x05, 0x05});
    return bytes;
}

// Twelve blocks of small messages; the test changes what it needs.
struct Game {
    store::Bytes image;
    store::BlockTable table{};
    store::MessageIndex index;
    bool korean = false;

    explicit Game(const std::vector<testing::BlockMessages>& blocks) {
        const auto built = testing::BuildMessageFile(blocks, true);
        image = built.bytes;
        table = built.blockStarts;
        Reindex();
    }
    void Reindex() { index = store::IndexMessageFile(image, table, korean); }
    GameText Text() const { return {image, &table, &index, korean}; }
};

std::vector<testing::BlockMessages> Blocks(testing::BlockMessages first) {
    std::vector<testing::BlockMessages> blocks(12, {Message("가")});
    blocks[0] = std::move(first);
    return blocks;
}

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
    std::vector<PoEntry> RoundTrip(const Game& game, bool fill) {
        const auto path = dir_.path() / "out.po";
        EXPECT_EQ(WritePoFile(path, {game.korean, 1949984}, ReadCatalogue(game.Text(), {}), fill),
                  "");
        const PoRead read = ReadPoFile(path);
        EXPECT_TRUE(read.ok()) << (read.errors.empty() ? "" : read.errors.front());
        return read.entries;
    }
    testing::TempDir dir_;
};

TEST_F(CatalogueFileTest, AnEmptyMessageIsWrittenAsItsMarkAndReadBack) {
    const Game game(Blocks({Message("가"), {}, Message("나")}));
    const auto catalogue = ReadCatalogue(game.Text(), {1});
    ASSERT_EQ(catalogue.size(), 3u);
    EXPECT_EQ(catalogue[1].text, u"");
    EXPECT_EQ(catalogue[1].byteLength, 0u);
    EXPECT_FALSE(catalogue[1].editable);
    EXPECT_EQ(catalogue[2].text, u"나|||");

    const auto entries = RoundTrip(game, true);
    ASSERT_EQ(entries.size(), 14u);
    EXPECT_EQ(entries[1].context, "BLOCK01/MSG002");
    EXPECT_EQ(entries[1].msgid, "{EMPTY}");
    const ImportPlan plan = PlanImport(game.Text(), entries, {});
    EXPECT_TRUE(plan.ok()) << plan.problems.front().reason;
    EXPECT_EQ(plan.unchanged, 14);
    EXPECT_TRUE(plan.changes.empty());
}

TEST_F(CatalogueFileTest, ChangesComeInMessageOrderWithTheirBytes) {
    const Game game(Blocks({Message("가"), Message("나"), Message("다")}));
    auto entries = RoundTrip(game, false);
    entries[2].msgstr = "다라마|||";
    entries[0].msgstr = "{41}|||";  // a token for the letter A
    entries[12].msgstr = "가|||";   // BLOCK12: unchanged
    const ImportPlan plan = PlanImport(game.Text(), entries, {});
    ASSERT_TRUE(plan.ok()) << plan.problems.front().reason;
    ASSERT_EQ(plan.changes.size(), 2u);
    EXPECT_EQ(plan.changes[0].message, 1);
    EXPECT_EQ(plan.changes[0].bytes, Bytes({0x41, 0x05, 0x05, 0x05}));
    EXPECT_EQ(plan.changes[1].message, 3);
    EXPECT_EQ(plan.changes[1].bytes, Message("다라마"));
    EXPECT_EQ(plan.changes[1].oldLength, 5u);
    EXPECT_EQ(plan.unchanged, 1);
    EXPECT_EQ(plan.untranslated, 11);
    EXPECT_EQ(plan.resizedBlocks, std::vector<int>{1});
}

TEST_F(CatalogueFileTest, MessagesNextToAnOffsetFallAreNotEditedAndTheBlockKeepsItsLength) {
    Game game(Blocks({Message("가"), Message("나"), Message("다"), Message("라")}));
    auto entries = RoundTrip(game, false);
    // Entry 3 falls below entry 2: message 2 and message 3 cannot be edited, and no length in
    // block 1 may change.
    store::PutWord(game.image, 2 * 3, store::WordAt(game.image, 2 * 2) - 1);
    game.Reindex();
    ASSERT_EQ(game.index.anomalies.size(), 1u);
    entries[2].msgstr = "다|||";  // the text of message 3 as it was, but it moved
    entries[1].msgid = codec::Utf8Of(ReadCatalogue(game.Text(), {1})[1].text);
    entries[1].msgstr = "나나|||";
    entries[2].msgid = codec::Utf8Of(ReadCatalogue(game.Text(), {1})[2].text);
    entries[3].msgstr = "라라|||";
    const ImportPlan plan = PlanImport(game.Text(), entries, {});
    std::vector<std::string> reasons;
    for (const Problem& p : plan.problems) {
        reasons.push_back(p.context + ": " + p.reason);
    }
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
    const PoRead read = ReadPoFile(path);
    EXPECT_TRUE(read.opened);
    ASSERT_FALSE(read.errors.empty());
    EXPECT_NE(read.errors.front().find("EUC-KR"), std::string::npos) << read.errors.front();
}

}  // namespace
}  // namespace velmora::po

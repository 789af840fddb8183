/*
 * Checks the shortcut menu: each event group mirrors its table row by row, and each fixed or event
 * shortcut selects the right block and message in both the PK and the Korean edition. Jump pairs
 * an item label with a click callback and expected 1-based targets for each edition, with {0, 0}
 * marking an item hidden in that edition. FixedJumps builds the jumps, and each callback looks its
 * group or item up by name on the form when clicked. Shown turns the list index and that block's
 * combo into a 1-based block/message pair. A target missing from the loaded file is reported in a
 * box, and the selection does not move.
 */
#include "app/message_names.h"
#include "form_test_support.h"

namespace velmora::testing {
namespace {

class ShortcutTest : public FormTest {
  protected:
    std::pair<int, int> Shown() {
        const int block = form.lstBlock.ListIndex();
        return {block + 1, form.cmbItem[static_cast<std::size_t>(block)].ListIndex() + 1};
    }
};

// Each group must have one item per table row, with the row's title as its caption and the row
// number as its Index.
TEST_F(ShortcutTest, EventGroupsHaveOneItemPerTableRow) {
    const std::vector<
        std::pair<const controls::MenuGroup*, const std::vector<shortcuts::EventShortcut>*>>
        groups = {
            {&form.shortcutMenu.Group("mnuS_EvOrgi"), &form.shortcutMenu.EventTables().baseEvents},
            {&form.shortcutMenu.Group("mnuS_EvOrgiC"),
             &form.shortcutMenu.EventTables().baseGeneralEvents},
            {&form.shortcutMenu.Group("mnuS_EvePK"), &form.shortcutMenu.EventTables().pkEvents},
            {&form.shortcutMenu.Group("mnuS_EvePKC"),
             &form.shortcutMenu.EventTables().pkGeneralEvents}};
    std::vector<std::size_t> sizes;
    for (const auto& [menu, rows] : groups) {
        sizes.push_back(menu->size());
        // This stops before indexing if the menu and the table differ in size.
        ASSERT_EQ(menu->size(), rows->size());
        for (std::size_t r = 0; r < rows->size(); ++r) {
            EXPECT_EQ((*menu)[r].Caption, (*rows)[r].title);
            EXPECT_EQ((*menu)[r].Index, static_cast<int>(r));
        }
    }
    EXPECT_EQ(sizes, (std::vector<std::size_t>{26, 12, 22, 4}));
}

// A fixed shortcut: a label for failure output, how to click it, and its 1-based block/message
// target in each edition.
struct Jump {
    const char* item;
    std::function<void(app::MainForm&)> click;
    std::pair<int, int> korean;  // {0, 0}: hidden in the Korean edition
    std::pair<int, int> pk;
};

std::vector<Jump> FixedJumps() {
    // Builds a callback that clicks the given index of a named group; the captured name points at
    // a string literal.
    const auto group = [](const char* name, int index) {
        return [name, index](app::MainForm& f) {
            f.shortcutMenu.Group(name)[static_cast<std::size_t>(index)].Click();
        };
    };
    // Builds a callback that clicks a single named item.
    const auto item = [](const char* name) {
        return [name](app::MainForm& f) { f.shortcutMenu.Item(name).Click(); };
    };
    // Each row gives the label, the click, the Korean target and the PK target; for example, OS(6)
    // reaches block 8 message 365 in Korean but 555 in PK.
    return {
        {"EvNK(0)", group("mnuS_EvNK", 0), {0, 0}, {10, 14}},
        {"EvNK(1)", group("mnuS_EvNK", 1), {0, 0}, {10, 123}},
        {"EvNK(2)", group("mnuS_EvNK", 2), {0, 0}, {11, 642}},
        {"EvNK(3)", group("mnuS_EvNK", 3), {0, 0}, {11, 667}},
        {"EvNKMM(0)", group("mnuS_EvNKMM", 0), {0, 0}, {12, 2}},
        {"EvNKMM(1)", group("mnuS_EvNKMM", 1), {0, 0}, {12, 48}},
        {"EvNKMM(2)", group("mnuS_EvNKMM", 2), {0, 0}, {12, 99}},
        {"EvNKMM(3)", group("mnuS_EvNKMM", 3), {0, 0}, {12, 132}},
        {"EvQuiz", item("mnuS_EvQuiz"), {0, 0}, {9, 197}},
        {"MName", item("mnuS_MName"), {8, 1}, {8, 1}},
        {"MDoc", item("mnuS_MDoc"), {7, 1}, {7, 1}},
        {"MName2", item("mnuS_MName2"), {0, 0}, {8, 339}},
        {"MDoc2", item("mnuS_MDoc2"), {0, 0}, {9, 1}},
        {"OS(0)", group("mnuS_OS", 0), {2, 76}, {2, 77}},
        {"OS(1)", group("mnuS_OS", 1), {4, 47}, {4, 55}},
        {"OS(2)", group("mnuS_OS", 2), {4, 48}, {4, 56}},
        {"OS(3)", group("mnuS_OS", 3), {4, 93}, {4, 102}},
        {"OS(4)", group("mnuS_OS", 4), {4, 104}, {4, 113}},
        {"OS(5)", group("mnuS_OS", 5), {4, 162}, {4, 173}},
        {"OS(6)", group("mnuS_OS", 6), {8, 365}, {8, 555}},
        {"OS(7)", group("mnuS_OS", 7), {8, 375}, {8, 565}},
        {"Item1", item("mnuS_Item1"), {6, 1}, {6, 1}},
        {"Item2", item("mnuS_Item2"), {0, 0}, {6, 235}},
        {"SItem", item("mnuSItem"), {6, 235}, {6, 269}},
        {"PlayText", item("mnuPlayText"), {0, 0}, {10, 194}},
    };
}

TEST_F(ShortcutTest, EveryFixedShortcutLandsOnItsMessageInBothEditions) {
    for (bool korean : {false, true}) {
        korean ? LoadKorean() : LoadPk();
        for (const Jump& jump : FixedJumps()) {
            const auto expected = korean ? jump.korean : jump.pk;
            if (expected.first == 0) {
                continue;  // the item is hidden in this edition
            }
            // The list is reset to block 1 before each click, so every jump must move the
            // selection itself.
            form.lstBlock.SetListIndex(0);
            jump.click(form);
            EXPECT_EQ(Shown(), expected) << jump.item << (korean ? " Korean" : " PK");
            // The frame caption names the target message, followed by the particle 의.
            EXPECT_NE(form.Frame3.Caption.find(app::MessageName(expected.second) + u"의"),
                      std::u16string::npos);
        }
        EXPECT_EQ(platform.boxes.size(), korean ? 1u : 0u);  // only the Korean notice
        platform.boxes.clear();
    }
}

TEST_F(ShortcutTest, EventShortcutsFollowTheirTableRowsInBothEditions) {
    // The flag marks whether the group is shown in the Korean edition.
    const std::vector<std::pair<const char*, bool>> groups = {{"mnuS_EvOrgi", true},
                                                              {"mnuS_EvOrgiC", true},
                                                              {"mnuS_EvePK", false},
                                                              {"mnuS_EvePKC", false}};
    const std::vector<const std::vector<shortcuts::EventShortcut>*> tables = {
        &form.shortcutMenu.EventTables().baseEvents,
        &form.shortcutMenu.EventTables().baseGeneralEvents,
        &form.shortcutMenu.EventTables().pkEvents,
        &form.shortcutMenu.EventTables().pkGeneralEvents};
    for (bool korean : {false, true}) {
        korean ? LoadKorean() : LoadPk();
        for (std::size_t g = 0; g < groups.size(); ++g) {
            if (korean && !groups[g].second) {
                continue;  // PK events are hidden in the Korean edition
            }
            const auto& rows = *tables[g];
            for (std::size_t r = 0; r < rows.size(); ++r) {
                const auto& row = rows[r];
                if (korean && row.koreanBlock == 0) {
                    continue;  // hidden under the Korean edition
                }
                form.shortcutMenu.Group(groups[g].first)[r].Click();
                const std::pair<int, int> expected =
                    korean ? std::pair<int, int>{row.koreanBlock, row.koreanMessage}
                           : std::pair<int, int>{row.pkBlock, row.pkMessage};
                EXPECT_EQ(Shown(), expected) << g << "/" << r;
            }
        }
    }
    // Spot checks against the game's positions.
    LoadPk();
    // Row 5 of the base events lands on 5/107 in PK and on 5/101 in Korean.
    form.shortcutMenu.Group("mnuS_EvOrgi")[5].Click();
    EXPECT_EQ(Shown(), (std::pair<int, int>{5, 107}));
    LoadKorean();
    form.shortcutMenu.Group("mnuS_EvOrgi")[5].Click();
    EXPECT_EQ(Shown(), (std::pair<int, int>{5, 101}));
}

TEST_F(ShortcutTest, EditionRenamesAndHidesEventItems) {
    LoadKorean();
    // Captions and visibility are set again at each load, to suit the edition.
    EXPECT_FALSE(form.shortcutMenu.Group("mnuS_EvOrgi")[13].Visible);
    EXPECT_EQ(form.shortcutMenu.Group("mnuS_EvOrgi")[18].Caption, u"S1 고려 오프닝");
    EXPECT_EQ(form.shortcutMenu.Group("mnuS_EvOrgi")[22].Caption, u"S2 고려 오프닝");
    LoadPk();
    EXPECT_TRUE(form.shortcutMenu.Group("mnuS_EvOrgi")[13].Visible);
    EXPECT_EQ(form.shortcutMenu.Group("mnuS_EvOrgi")[18].Caption, u"S1 가마쿠라 정권 오프닝");
    EXPECT_EQ(form.shortcutMenu.Group("mnuS_EvOrgi")[22].Caption, u"S2 가마쿠라 막부 오프닝");
}

TEST_F(ShortcutTest, TargetMissingFromTheFileIsReportedAndNothingMoves) {
    // Before any load, the target is reported missing and the list stays at -1.
    form.shortcutMenu.Item("mnuS_MName").Click();  // nothing loaded
    EXPECT_EQ(Boxes(),
              std::vector<std::u16string>{u"이 메세지파일에는 BLOCK08/MSG001 메세지가 없습니다."});
    EXPECT_EQ(form.lstBlock.ListIndex(), -1);

    PkOptions options;
    // Block 5 is cut to 100 messages, so row 5's target, 5/107, is missing, and the selection
    // stays on 2/3.
    options.counts[4] = 100;
    LoadPk(options);
    SelectMessage(2, 3);
    platform.boxes.clear();
    form.shortcutMenu.Group("mnuS_EvOrgi")[5].Click();  // 5-107
    EXPECT_EQ(Boxes(),
              std::vector<std::u16string>{u"이 메세지파일에는 BLOCK05/MSG107 메세지가 없습니다."});
    EXPECT_EQ(Shown(), (std::pair<int, int>{2, 3}));
}

}  // namespace
}  // namespace velmora::testing

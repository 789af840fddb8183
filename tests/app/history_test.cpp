// The change history in the window: every kind of write is recorded and can be undone, and the
// undo itself undone; the questions and refusals around it.
#include <algorithm>
#include <cerrno>
#include <functional>

#include "core/history/history.h"
#include "core/history/undo.h"
#include "core/po/catalogue.h"
#include "core/store/block_table.h"
#include "core/store/file_system.h"
#include "core/store/words.h"
#include "core/store/write_lock.h"
#include "form_test_support.h"
#include "support/fault_injecting_file_system.h"
#include "support/po_text.h"

namespace velmora::testing {
namespace {

using Texts = std::vector<std::u16string>;

// Prefix of the box shown after an undo; the test expects it followed by the step's description,
// and an undo of an undo adds one more "되돌리기: " ahead of the original description.
const std::u16string kUndone = u"변경을 되돌렸습니다.\r\n되돌리기: ";

// Snapshot of the bytes of both game files. The defaulted == compares both, which is how the tests
// tell whether a change wrote anything and whether an undo put everything back.
struct Files {
    Bytes exe;
    Bytes msg;
    friend bool operator==(const Files&, const Files&) = default;
};

// Returns the file's bytes as a std::string with no conversion, so PO text keeps its encoding when
// edited with string searches.
std::string Text(const std::filesystem::path& path) {
    const Bytes bytes = ReadFile(path);
    return std::string(bytes.begin(), bytes.end());
}

// The city list with its first city renamed to a longer name: the strings after it move.
Bytes RenamedCityList() {
    // Starts from the sample cities so every row except the first keeps its value. Only the longer
    // first name shifts the strings after it.
    std::vector<SampleCity> cities = SampleCities();
    cities[0].name = "새로 이름을 지은 첫 도시";
    Bytes file;
    // Header row, then one row per city.
    std::vector<std::string> lines = {"[이름 | X좌표 | Y좌표]"};
    for (const SampleCity& city : cities) {
        // Each row is a quoted name followed by the x and y coordinates, separated by commas.
        lines.push_back("\"" + city.name + "\", " + std::to_string(city.x) + ", " +
                        std::to_string(city.y));
    }
    for (const std::string& line : lines) {
        // Each line is encoded to CP949 and ended with CR LF, so the file is the bytes the list
        // command reads, not UTF-8 text.
        const Bytes bytes = Cp949(line);
        file.insert(file.end(), bytes.begin(), bytes.end());
        file.insert(file.end(), {'\r', '\n'});
    }
    return file;
}

// Fixture for the history tests. At construction it writes a Korean pair under dir/"korean", which
// direct copy and data transfer pick as their source. `pair` stays empty until a test loads one.
class WindowHistoryTest : public FormTest {
  protected:
    WindowHistoryTest() : korean(WriteKoreanPair(dir.path() / "korean")) {}

    Files OnDisk() const { return {ReadFile(pair.exe), ReadFile(pair.msg)}; }
    // Steps recorded for the currently loaded message file, with the ones the history could not
    // read listed under `damaged`.
    history::Listing Steps() const { return history::ListSteps(pair.msg); }
    void ReplaceInEditText(std::u16string_view from, std::u16string_view to) {
        auto& text = form.txtEdit.Text;
        // ASSERT_NE in a void helper only returns from this helper, so a missing `from` fails the
        // test but the caller's next steps still run.
        const auto at = text.find(from);
        ASSERT_NE(at, std::u16string::npos);
        text.replace(at, from.size(), to);
    }
    // A same-length edit of one message of block 2: its tag "B02M005" becomes `tag`.
    void EditInPlace(int message, std::u16string_view tag) {
        // The tag built here has one digit after "B02M00", so only messages 1 to 9 can be named.
        // Unlike a length change, no yes/no answer is queued before the click.
        OpenEditPanel(2, message);
        ReplaceInEditText(u"B02M00" + U(message), tag);
        form.cmdEdit_Click(0);
    }
    void LoadWithStolenLeadByte() {
        // Builds a pair whose offset table needs a repair: the message file is made by hand and
        // the executable is built from that file's block starts.
        std::vector<BlockMessages> blocks = PkBlocks();
        const Bytes close = {0x05, 0x05, 0x05};
        // The message is given Korean text followed by three 0x05 bytes.
        blocks[2][3] = Cp949("가나다");
        blocks[2][3].insert(blocks[2][3].end(), close.begin(), close.end());
        pair = WritePkPair(dir.path());
        const MessageFileImage image = BuildMessageFile(blocks, true);
        Bytes msg = image.bytes;
        // Message 4's entry is one too far: message 3 ends in 05 B0.
        const std::int64_t entry4 = image.blockStarts[2] + 2 * 4;
        // Moving the entry one byte later gives the preceding message one extra byte, and the
        // shown message is left with an entry the viewer repairs.
        store::PutWord(msg, static_cast<std::size_t>(entry4),
                       static_cast<std::uint16_t>(store::WordAt(msg, entry4) + 1));
        WriteFile(pair.msg, msg);
        // The executable's table is built from the same block starts as the edited message file,
        // so the load accepts the pair and only the in-block entry is off.
        WriteFile(pair.exe,
                  BuildExecutable(pair.startOffset, image.blockStarts, kPkExecutableSize));
        PointAt(pair);
        form.cmdLoad_Click();
    }
    void DirectCopyValues() {
        // The queued answers 6, 5, 6, 3 and 4 match the numbers in the DirectCopy row's expected
        // description. The three clicks consume them before DirectCopy clicks item 4.
        platform.inputAnswers = {u"6", u"5", u"6", u"3", u"4"};
        form.mnuDCopy_Click(0);
        form.mnuDCopy_Click(1);
        form.mnuDCopy_Click(2);
    }
    // Queues the Korean pair's message file as the answer to the next open-file dialog.
    void PickKorean() { platform.openAnswers.push_back(korean.msg.u16string()); }
    void ImportOneLongerText() {
        // Exports through the save dialog, replaces the msgstr of context (4, 7) with a longer
        // text, and imports that file. The single yes answer confirms the import, so the step
        // records one message.
        const auto exported = dir.path() / "game.po";
        platform.saveAnswers = {exported.u16string()};
        form.mnuPoExport_Click();
        std::string po = Text(exported);
        const std::string ctx = po::ContextName(4, 7);
        SetMsgstr(po, ctx, Lengthened(po, ctx, "바다 건너"));
        const auto translated = dir.path() / "in.po";
        WriteFile(translated, Bytes(po.begin(), po.end()));
        platform.openAnswers = {translated.u16string()};
        platform.yesNoAnswers = {true};
        form.mnuPoImport_Click();
    }

    GamePair pair{};
    GamePair korean;
};

// Declared ahead so Change can hold a pointer to one of its member functions.
class EveryWriteTest;

// One kind of write: the pair it starts from is loaded, then the change is made as a person
// makes it.
struct Change {
    const char* name;
    std::u16string description;
    // When true, the test loads through LoadWithStolenLeadByte instead of LoadPk.
    bool stolenLeadByte;  // the pair has an offset entry for the viewer to repair
    // Member function run on the test's own fixture to make the change after the load.
    void (EveryWriteTest::*make)();
};

// Each row of kChanges runs as its own test, made with that row's `make`.
class EveryWriteTest : public WindowHistoryTest, public ::testing::WithParamInterface<Change> {
  public:
    // The changes of the table.
    void LengthChange() {
        OpenEditPanel(3, 4);
        // Adding one character changes the message's length, so the window asks a yes/no question
        // and the queued true answers it.
        ReplaceInEditText(u"B03M004", u"B03M004가");
        platform.yesNoAnswers = {true};
        form.cmdEdit_Click(0);
    }
    void SameLength() { EditInPlace(5, u"X{41}Y0005"); }
    void OffsetCorrection() {
        SelectMessage(2, 3);
        platform.inputAnswers = {u"40"};
        form.cmdOfs_Click();
    }
    // SelectMessage(3, 3): showing message 3 triggers the repair of message 4's entry.
    void Repair() { SelectMessage(3, 3); }  // shows message 3, repairs message 4's entry
    void DirectCopy() {
        DirectCopyValues();
        PickKorean();
        // Item 4 runs the copy with the values set by DirectCopyValues, from the Korean file
        // picked just before.
        form.mnuDCopy_Click(4);
    }
    void DataTransfer() {
        PickKorean();
        form.mnuDtran_Click();
    }
    void ExeList() {
        // The list file sits next to the executable, named after it with "-b1.txt" appended, and
        // item 1 applies it.
        WriteFile(std::filesystem::path(pair.exe.string() + "-b1.txt"), RenamedCityList());
        form.mnuListEXE_Click(1);
    }
    void PoImport() { ImportOneLongerText(); }
};

// Change, undo: both files as before; undo again (the undo was a step): both as after.
TEST_P(EveryWriteTest, UndoPutsBothFilesBackAndItsUndoPutsTheChangeBack) {
    const Change& change = GetParam();
    if (change.stolenLeadByte) {
        LoadWithStolenLeadByte();
    } else {
        pair = LoadPk();
    }
    const Files before = OnDisk();
    (this->*change.make)();
    const Files after = OnDisk();
    ASSERT_FALSE(after == before) << "the change wrote nothing";
    const history::Listing listing = Steps();
    // A change adds exactly one step, and its description is the one the row names.
    ASSERT_EQ(listing.steps.size(), 1u);
    EXPECT_EQ(listing.steps[0].description, change.description);
    EXPECT_TRUE(listing.damaged.empty());

    // Boxes are cleared so that front() is the undo's own message, not one left over from the
    // change.
    platform.boxes.clear();
    form.mnuUndo_Click();
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(Boxes().front(), kUndone + change.description);
    EXPECT_TRUE(OnDisk() == before);

    platform.boxes.clear();
    // The first undo was recorded as a step itself, so this undo reverses it. Its description is
    // the first undo's description, which is why the prefix appears twice.
    form.mnuUndo_Click();
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(Boxes().front(), kUndone + u"되돌리기: " + change.description);
    EXPECT_TRUE(OnDisk() == after);
    // The undos add steps rather than removing them: the change plus two undos makes three.
    EXPECT_EQ(Steps().steps.size(), 3u);
}

// One row per kind of write: the test name, the step description the history must show, whether
// the stolen-lead-byte pair is needed, and the change itself.
const Change kChanges[] = {
    {"LengthChange", u"BLOCK03/MSG004 편집", false, &EveryWriteTest::LengthChange},
    {"SameLength", u"BLOCK02/MSG005 같은 길이 편집", false, &EveryWriteTest::SameLength},
    {"OffsetCorrection", u"BLOCK02/MSG003 오프셋 수정", false, &EveryWriteTest::OffsetCorrection},
    {"Repair", u"BLOCK03/MSG004 오프셋 자동 수정", true, &EveryWriteTest::Repair},
    {"DirectCopy", u"Direct Copy 한글판 BLOCK06/MSG005 → BLOCK06/MSG003 (4개)", false,
     &EveryWriteTest::DirectCopy},
    {"DataTransfer", u"Data Transfer: 인물열전과 문화아이템 설명", false,
     &EveryWriteTest::DataTransfer},
    {"ExeList", u"이주도시 목록 적용", false, &EveryWriteTest::ExeList},
    {"PoImport", u"PO 적용: 메세지 1개", false, &EveryWriteTest::PoImport},
};

std::string ChangeName(const ::testing::TestParamInfo<Change>& change) {
    // The name becomes part of the gtest name, so it must be a valid identifier and unique among
    // the rows.
    return change.param.name;
}

INSTANTIATE_TEST_SUITE_P(Writes, EveryWriteTest, ::testing::ValuesIn(kChanges), ChangeName);

TEST_F(WindowHistoryTest, FileMenuHasBothItemsAfterTheTranslationItemsOnceLoaded) {
    const auto& children = form.mnuFile.Children;
    ASSERT_GE(children.size(), 5u);
    // Undo and history follow the three items before them in the File menu, and both stay disabled
    // until a pair is loaded.
    EXPECT_EQ(children[3].item, &form.mnuUndo);
    EXPECT_EQ(children[4].item, &form.mnuHistory);
    EXPECT_EQ(form.mnuUndo.Caption, u"마지막 변경 되돌리기");
    EXPECT_EQ(form.mnuHistory.Caption, u"변경 기록…");
    EXPECT_FALSE(form.mnuUndo.Enabled);
    EXPECT_FALSE(form.mnuHistory.Enabled);
    pair = LoadPk();
    EXPECT_TRUE(form.mnuUndo.Enabled);
    EXPECT_TRUE(form.mnuHistory.Enabled);
}

TEST_F(WindowHistoryTest, UndoOfFilesChangedSinceAsksAndNoChangesNothing) {
    pair = LoadPk();
    const Files before = OnDisk();
    OpenEditPanel(3, 4);
    ReplaceInEditText(u"B03M004", u"B03M004가");
    platform.yesNoAnswers = {true};
    form.cmdEdit_Click(0);
    // Another program changes a byte of the new message file.
    Bytes msg = ReadFile(pair.msg);
    // Flipping the lowest bit of the middle byte changes the content but not the size, so the
    // window must compare content to notice it.
    msg[msg.size() / 2] ^= 0x01;
    WriteFile(pair.msg, msg);
    const Files changed = OnDisk();

    platform.boxes.clear();
    // Answering no to the warning about the other program leaves the changed bytes and the step as
    // they are.
    platform.yesNoAnswers = {false};
    form.mnuUndo_Click();
    ASSERT_FALSE(platform.boxes.empty());
    EXPECT_TRUE(platform.boxes[0].yesNo);
    EXPECT_NE(platform.boxes[0].text.find(u"다른 프로그램"), std::u16string::npos);
    EXPECT_TRUE(OnDisk() == changed);
    EXPECT_EQ(Steps().steps.size(), 1u);

    // Answering yes undoes anyway, overwriting the outside change with the files from before the
    // edit.
    platform.yesNoAnswers = {true};
    form.mnuUndo_Click();
    EXPECT_TRUE(OnDisk() == before);
}

TEST_F(WindowHistoryTest, NothingToUndoOrNothingToPutBackIsSaid) {
    pair = LoadPk();
    form.mnuUndo_Click();
    // Nothing has been written since the load, so there is no step to undo.
    EXPECT_EQ(Boxes(), Texts{u"되돌릴 변경이 없습니다."});

    // A step and its undo together leave the files as they are.
    EditInPlace(5, u"XXXX005");
    // An edit and its undo make two steps.
    form.mnuUndo_Click();
    const Files undone = OnDisk();
    platform.yesNoAnswers = {true};
    platform.onShowModal = [&](const std::string&) {
        // The list is newest first, so index 1 is the edit. Undoing it together with the newer
        // undo step would change nothing, so the window reports this and records no step.
        form.HistoryForm.lstSteps.SetListIndex(1);
        platform.boxes.clear();
        form.HistoryForm.cmdUndo_Click();
    };
    form.mnuHistory_Click();
    EXPECT_EQ(Boxes().back(), u"두 파일이 이미 그 변경 전과 같아 바꿀 것이 없습니다.");
    EXPECT_TRUE(OnDisk() == undone);
    // No step is added by the refused undo.
    EXPECT_EQ(Steps().steps.size(), 2u);
}

TEST_F(WindowHistoryTest, WindowListsNewestFirstAndUndoesTheChosenStepWithTheNewerOnes) {
    pair = LoadPk();
    EditInPlace(5, u"XXXX005");
    const Files afterFirst = OnDisk();
    EditInPlace(6, u"YYYY006");
    EditInPlace(7, u"ZZZZ007");
    EXPECT_TRUE(form.mnuHistory.Enabled);
    EXPECT_TRUE(form.mnuUndo.Enabled);

    Texts listed, relisted;
    platform.yesNoAnswers = {true};
    platform.onShowModal = [&](const std::string& name) {
        ASSERT_EQ(name, "frmHistory");
        forms::frmHistory& window = form.HistoryForm;
        for (int i = 0; i < window.lstSteps.ListCount(); ++i) {
            listed.push_back(window.lstSteps.List(i));
        }
        // Index 1 is the MSG006 edit; undoing it together with the newer MSG007 edit covers two
        // steps, which brings the files back to how they were after the first edit.
        window.lstSteps.SetListIndex(1);
        platform.boxes.clear();
        window.cmdUndo_Click();
        ASSERT_FALSE(platform.boxes.empty());
        EXPECT_EQ(platform.boxes[0].title, u"변경 기록");
        EXPECT_EQ(platform.boxes[0].text,
                  u"고른 변경과 그보다 새 변경, 모두 2개를 되돌립니다.\r\n계속 진행하겠습니까?");
        for (int i = 0; i < window.lstSteps.ListCount(); ++i) {
            relisted.push_back(window.lstSteps.List(i));
        }
        window.cmdClose_Click();
    };
    form.mnuHistory_Click();
    ASSERT_EQ(listed.size(), 3u);
    const Texts descriptions = {u"BLOCK02/MSG007 같은 길이 편집", u"BLOCK02/MSG006 같은 길이 편집",
                                u"BLOCK02/MSG005 같은 길이 편집"};
    for (std::size_t i = 0; i < listed.size(); ++i) {
        // "2026-12-13 01:02:03  BLOCK02/MSG007 같은 길이 편집"
        EXPECT_EQ(listed[i].size(), 21 + descriptions[i].size()) << i;
        EXPECT_TRUE(listed[i].ends_with(u"  " + descriptions[i])) << i;
        EXPECT_EQ(listed[i][4], u'-');
        EXPECT_EQ(listed[i][13], u':');
    }
    EXPECT_TRUE(OnDisk() == afterFirst);
    // The undo added one step, shown first. It names the undone steps newest first, joined by ",
    // ".
    ASSERT_EQ(relisted.size(), 4u);
    EXPECT_TRUE(relisted[0].ends_with(u"되돌리기: " + descriptions[0] + u", " + descriptions[1]));
    // Closing the window unloads it exactly once.
    EXPECT_EQ(platform.unloadedForms, std::vector<std::string>{"frmHistory"});
    // The lists and the message shown were read again: message 7 shows its old text.
    EXPECT_NE(form.txtView.Text.find(u"B02M007"), std::u16string::npos);
}

TEST_F(WindowHistoryTest, DamagedStepIsReportedOnceAndNeverStopsALoad) {
    pair = LoadPk();
    EditInPlace(5, u"XXXX005");
    EditInPlace(6, u"YYYY006");
    // In the newest-first window this folder appears second, so it is the older of the two edits.
    const std::filesystem::path damaged = history::HistoryFolder(pair.msg) / "000001";
    // Overwrites the step's record with text the history cannot read.
    WriteFile(damaged / "step", Cp949("망가진 기록"));

    platform.boxes.clear();
    // The damaged step is reported on the first load, but the lists are still filled and editing
    // stays enabled.
    form.cmdLoad_Click();
    EXPECT_EQ(Boxes(), Texts{u"변경 기록에 손상되었거나 없어진 단계가 있습니다. 그 단계와 그보다 "
                             u"오래된 변경은 되돌릴 수 없습니다.\r\n" +
                             damaged.u16string()});
    EXPECT_EQ(form.lstBlock.ListCount(), 12);
    EXPECT_TRUE(form.optEdit.Enabled);
    platform.boxes.clear();
    // A second load does not repeat the report.
    form.cmdLoad_Click();
    EXPECT_TRUE(Boxes().empty());

    // The step after it can be undone, the damaged one cannot; the window marks it.
    SelectMessage(2, 6);
    EXPECT_NE(form.txtView.Text.find(u"YYYY006"), std::u16string::npos);
    const Files afterBoth = OnDisk();
    platform.yesNoAnswers = {true};
    platform.onShowModal = [&](const std::string&) {
        forms::frmHistory& window = form.HistoryForm;
        ASSERT_EQ(window.lstSteps.ListCount(), 2);
        // A damaged step is listed under its folder name, with a marker, at its place in the
        // order.
        EXPECT_TRUE(window.lstSteps.List(1).starts_with(u"[손상된 기록] 000001"));
        window.lstSteps.SetListIndex(1);
        platform.boxes.clear();
        // Undoing from the damaged step down is refused with a plain box; no yes/no question is
        // asked.
        window.cmdUndo_Click();  // refused without a question
        EXPECT_EQ(platform.boxes.size(), 1u);
        EXPECT_FALSE(platform.boxes[0].yesNo);
        window.lstSteps.SetListIndex(0);
        window.cmdUndo_Click();
    };
    form.mnuHistory_Click();
    // The undo of the newer edit still went through, so the files differ from afterBoth.
    EXPECT_FALSE(OnDisk() == afterBoth);
    EXPECT_NE(form.txtView.Text.find(u"B02M006"), std::u16string::npos);
}

// Recording comes first and a write that fails leaves no step; a step that cannot be recorded
// stops the write.
TEST_F(WindowHistoryTest, FailedWritesLeaveNoStepAndAnUnrecordableStepWritesNothing) {
    pair = LoadPk();
    const Files before = OnDisk();
    store::RealFileSystem real;
    // A same-length edit whose nth write reports a full disk.
    const auto editFailingAtWrite = [&](int nth) {
        store::FaultInjectingFileSystem files(real);
        files.FailNth(store::FaultInjectingFileSystem::Operation::Write, nth, ENOSPC);
        form.UseFileSystem(files);
        EditInPlace(5, u"XXXX005");
        form.UseFileSystem(real);
        EXPECT_TRUE(files.failed());
    };
    // The first write is the step's record, so its failure stops the edit before either game file
    // is touched.
    editFailingAtWrite(1);
    EXPECT_EQ(Boxes(), Texts{u"변경 기록을 남길 수 없어 아무것도 쓰지 않았습니다. 기록 폴더에 쓸 "
                             u"수 있는지, 디스크 공간이 충분한지 확인하세요.\r\n" +
                             history::HistoryFolder(pair.msg).u16string()});
    EXPECT_TRUE(OnDisk() == before);
    EXPECT_TRUE(Steps().steps.empty());

    // The message file's write failing (the step's manifest is write 1).
    editFailingAtWrite(2);
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_TRUE(Boxes().back().starts_with(u"메세지파일에 쓸 수 없습니다."));
    EXPECT_TRUE(OnDisk() == before);
    EXPECT_TRUE(Steps().steps.empty());

    // A length change failing at any file operation leaves no step either; once the new pair
    // is in place, its step is there.
    bool written = false;
    int failures = 0;
    // Fails the length change at operation 1, 2, 3 and onwards until an attempt changes the files.
    // After each failed attempt the edit is cancelled with cmdEdit_Click(1), so the next attempt
    // opens the panel fresh.
    for (int failAt = 1; !written && failAt < 80; ++failAt) {
        SCOPED_TRACE(failAt);
        OpenEditPanel(3, 4);
        ReplaceInEditText(u"B03M004", u"B03M004XY");
        platform.yesNoAnswers = {true};
        store::FaultInjectingFileSystem files(real, failAt);
        form.UseFileSystem(files);
        form.cmdEdit_Click(0);
        form.UseFileSystem(real);
        failures += files.failed() ? 1 : 0;
        written = !(OnDisk() == before);
        // A step exists exactly when the files changed; no failure point leaves a step without its
        // write, or a write without its step.
        EXPECT_EQ(Steps().steps.size(), written ? 1u : 0u);
        if (!written) {
            form.cmdEdit_Click(1);
        }
    }
    EXPECT_TRUE(written);
    // More than ten failing operations means the length change was checked at many points, not
    // just one or two.
    EXPECT_GT(failures, 10);
}

// Another writer (a second window, velmora-cli) holding the lock: the window's write waits a
// moment, then writes nothing and says why; a load that finds a journal waits for its writer
// and never settles it under its feet.
TEST_F(WindowHistoryTest, AnotherWriterHoldingTheLockStopsAWriteAndTheSettlingOfItsJournal) {
    pair = LoadPk();
    const Files before = OnDisk();
    // Shortens how long a write waits for the lock, so the refusal comes quickly.
    velmora::testing::SetEnvironment("VELMORA_LOCK_WAIT_MS", "100");
    store::RealFileSystem real;
    {
        // Held until the end of this block; every write and load inside it meets a lock held by
        // another writer.
        const store::WriteLock other(real, pair.msg);
        ASSERT_TRUE(other.held());
        EditInPlace(5, u"XXXX005");
        EXPECT_EQ(Boxes(), Texts{u"파일을 쓰는 중에 문제가 생겨 작업을 취소했습니다. 두 파일은 "
                                 u"바뀌지 않았습니다.\r\n" +
                                 store::LockPath(pair.msg).u16string() +
                                 u"\r\n다른 프로그램이 이 파일을 쓰고 있습니다. 그 작업이 끝난 "
                                 u"뒤 다시 시도하세요."});
        EXPECT_TRUE(OnDisk() == before);
        EXPECT_TRUE(Steps().steps.empty());

        platform.boxes.clear();
        const std::filesystem::path journal = pair.msg.string() + ".journal";
        // A journal with arbitrary bytes makes the load find an unsettled write while the lock is
        // still held.
        WriteFile(journal, {1, 2, 3});
        form.cmdLoad_Click();
        EXPECT_EQ(Boxes(), Texts{u"다른 프로그램이 이 파일을 쓰고 있어 불러오지 않았습니다. 그 "
                                 u"작업이 끝난 뒤 다시 시도하세요.\r\n" +
                                 pair.msg.u16string()});
        // The load neither settled nor removed the journal, because its writer still holds the
        // lock.
        EXPECT_EQ(ReadFile(journal), (Bytes{1, 2, 3}));
        std::filesystem::remove(journal);
    }
    velmora::testing::UnsetEnvironment("VELMORA_LOCK_WAIT_MS");
    platform.boxes.clear();
    // With the lock released at the end of the block and the wait reset, the same edit now writes.
    EditInPlace(5, u"XXXX005");
    EXPECT_FALSE(OnDisk() == before) << "the lock let go, the write goes through";
}

// With a full history, a length change failing at any file operation keeps every older step
// undoable: the oldest goes only once the new write happened, and nothing half-made stays.
TEST_F(WindowHistoryTest, AWriteFailingAnywhereWithAFullHistoryKeepsEveryOlderStepUndoable) {
    // Keeps at most three steps, so any new write must drop the oldest.
    velmora::testing::SetEnvironment("VELMORA_HISTORY_STEPS", "3");
    pair = LoadPk();
    store::RealFileSystem real;
    std::vector<Files> states = {OnDisk()};
    const auto lengthen = [&](int message, std::u16string_view extra) {
        OpenEditPanel(3, message);
        ReplaceInEditText(u"B03M00" + U(message), u"B03M00" + U(message) + std::u16string(extra));
        platform.yesNoAnswers = {true};
        form.cmdEdit_Click(0);
    };
    // Three length changes fill the history; states[k] holds the files after k changes.
    for (int message = 1; message <= 3; ++message) {
        lengthen(message, u"XY");
        states.push_back(OnDisk());
    }
    ASSERT_EQ(Steps().steps.size(), 3u);
    const std::filesystem::path history = history::HistoryFolder(pair.msg);
    const std::filesystem::path kept = dir.path() / "kept-history";
    // A copy of the full history, so every attempt can start over from it.
    std::filesystem::copy(history, kept, std::filesystem::copy_options::recursive);
    const Files full = OnDisk();

    int failures = 0;
    for (int failAt = 1;; ++failAt) {
        ASSERT_LT(failAt, 200);
        SCOPED_TRACE(failAt);
        // Every attempt starts from the full history and the files it leaves.
        WriteFile(pair.exe, full.exe);
        WriteFile(pair.msg, full.msg);
        std::filesystem::remove_all(history);
        std::filesystem::copy(kept, history, std::filesystem::copy_options::recursive);
        store::FaultInjectingFileSystem files(real, failAt);
        form.UseFileSystem(files);
        lengthen(4, u"ZZ");
        form.UseFileSystem(real);
        const Files found = OnDisk();
        // The attempt counts as written only if the files differ from the full state.
        const bool written = !(found == full);
        // No older step goes before the write happened; a removal that fails after it only
        // keeps one step more, until the next write.
        const history::Listing listing = Steps();
        EXPECT_TRUE(listing.damaged.empty());
        const std::size_t count = listing.steps.size();
        // Three steps remain if nothing was written, or if the write happened and the oldest step
        // was dropped. Four remain only when the write happened but removing the oldest failed.
        ASSERT_TRUE(count == 3 || (written && count == 4)) << count << " steps";
        const history::UndoPlanResult planned =
            history::PlanUndo(listing, count, {found.exe, found.msg});
        ASSERT_TRUE(planned.ok());
        EXPECT_FALSE(planned->filesChanged);
        EXPECT_TRUE(
            (Files{planned->before.exe, planned->before.msg} == states[(written ? 4 : 3) - count]))
            << "undoing every step kept";
        if (!written) {
            form.cmdEdit_Click(1);
        }
        ASSERT_FALSE(HasFailure());
        // The first attempt with no injected failure ends the loop, and that attempt must have
        // written.
        if (!files.failed()) {
            EXPECT_TRUE(written);
            break;
        }
        ++failures;
    }
    velmora::testing::UnsetEnvironment("VELMORA_HISTORY_STEPS");
    EXPECT_GT(failures, 10);
}

}  // namespace
}  // namespace velmora::testing

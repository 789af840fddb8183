/*
 * Checks what the edit panel's apply button, cmdEdit_Click(0), does to the message file and the
 * block table in the executable. A same-length edit is written in place without a question, while
 * a length change asks first, then rewrites the message file and the table. Malformed text, a "No"
 * answer, offset falls in a block, the two paths being one file, a file cut short, the Korean
 * pair's lock and a file past the size limit each lead to a refusal. In every refusal both files
 * stay byte for byte as before, with no temporary or journal file left. The tests also cover
 * offset correction through cmdOfs_Click and edits made by another program. Each test builds its
 * files with the FormTest helpers and reads them back to compare.
 */
#include "core/edit/journal.h"
#include "core/store/block_table.h"
#include "core/store/file_system.h"
#include "core/store/words.h"
#include "form_test_support.h"
#include "support/fault_injecting_file_system.h"

namespace velmora::testing {
namespace {

// The last box of every successful write.
const std::u16string kDone = u"작업이 완료되었습니다.";

class EditTest : public FormTest {
  protected:
    // Loads a PK pair, shows block/message and opens the edit panel.
    void Edit(int block, int message) { OpenEditPanel(block, message); }
    // A failed ASSERT here returns only from this helper; the calling test keeps running.
    void ReplaceInEditText(std::u16string_view from, std::u16string_view to) {
        auto& text = form.txtEdit.Text;
        // Only the first occurrence is replaced.
        const auto at = text.find(from);
        ASSERT_NE(at, std::u16string::npos);
        text.replace(at, from.size(), to);
    }
    // Lengthens block 3's message 4 by two bytes and applies it, answering "Yes".
    void ApplyLongerMessage() {
        Edit(3, 4);
        ReplaceInEditText(u"B03M004", u"B03M004XY");
        // One "Yes" answers the single length-change question.
        platform.yesNoAnswers = {true};
        form.cmdEdit_Click(0);
    }
    store::BlockTable TableOnDisk(const GamePair& pair) {
        // Reads the table straight from the executable at the pair's start offset, independent of
        // the form.
        return *store::ReadBlockTableAt(pair.exe, pair.startOffset);
    }
};

TEST_F(EditTest, EditModeShowsTheDisplayTextAndGrowsTheWindow) {
    LoadPk();
    Edit(2, 5);
    const std::u16string& text = form.txtEdit.Text;
    // rfind(x, 0) == 0 tests for a prefix. The narrowing copy to std::string only feeds the
    // failure message.
    EXPECT_EQ(text.rfind(u"{01}{43}", 0), 0u) << std::string(text.begin(), text.end());
    EXPECT_EQ(text.substr(text.size() - 3), u"|||");
    EXPECT_NE(text.find(u"B02M005_"), std::u16string::npos);
    // 8850 is the height with the edit panel open; 5645 is the height after the panel closes.
    EXPECT_EQ(form.Height, 8850);
    EXPECT_EQ(form.Frame4.Caption,
              u"MSG005 편집(" +
                  U(static_cast<std::int64_t>(MessageBytes(PkBlocks(), 2, 5).size())) + u" byte)");
    EXPECT_EQ(platform.LastFocus(), "txtEdit");
}

TEST_F(EditTest, SameLengthEditIsWrittenInPlaceWithoutAQuestion) {
    const GamePair pair = LoadPk();
    const Bytes before = ReadFile(pair.msg);
    Edit(2, 5);
    // "{41}" stands for one byte, so the replacement is 7 bytes like "B02M005" and no question is
    // asked.
    ReplaceInEditText(u"B02M005", u"X{41}Y0005");  // the token is one byte: 7 as before
    form.cmdEdit_Click(0);
    EXPECT_EQ(Boxes(), std::vector<std::u16string>{kDone});
    Bytes expected = before;
    const std::string tag = "B02M005";
    const auto at = std::search(expected.begin(), expected.end(), tag.begin(), tag.end());
    ASSERT_NE(at, expected.end());
    // The expected file puts 'A' (0x41) where the token was, at the tag's first occurrence.
    std::copy_n(std::string("XAY0005").begin(), 7, at);
    EXPECT_EQ(ReadFile(pair.msg), expected);
    EXPECT_EQ(form.Height, 5645);
    EXPECT_NE(form.txtView.Text.find(u"XAY0005"), std::u16string::npos);
    // After a write the panel closes and focus returns to the block list.
    EXPECT_EQ(platform.LastFocus(), "lstBlock");
}

TEST_F(EditTest, LengthChangeAsksAndRewritesTheFileAndTheTable) {
    const GamePair pair = LoadPk();
    Edit(3, 4);
    const std::size_t oldLength = form.viewer.Message().bytes.size();
    // "가" is two bytes in CP949, so the question shows the old length and that length plus 2.
    ReplaceInEditText(u"B03M004", u"B03M004가");  // two more bytes
    platform.yesNoAnswers = {true};
    form.cmdEdit_Click(0);
    ASSERT_EQ(platform.boxes.size(), 2u);
    EXPECT_TRUE(platform.boxes[0].yesNo);
    EXPECT_EQ(platform.boxes[0].text,
              u"메세지 길이가 변경되었습니다.(" + U(static_cast<std::int64_t>(oldLength)) + u"-->" +
                  U(static_cast<std::int64_t>(oldLength + 2)) + u")\r\n계속 진행하겠습니까?");
    EXPECT_EQ(platform.boxes[1].text, kDone);

    std::vector<BlockMessages> blocks = PkBlocks();
    Bytes& edited = blocks[2][3];
    const Bytes tag = {'B', '0', '3', 'M', '0', '0', '4'};
    const auto at = std::search(edited.begin(), edited.end(), tag.begin(), tag.end()) + 7;
    const Bytes ga = Cp949("가");
    // The expected bytes insert "가" right after the 7-byte tag.
    edited.insert(at, ga.begin(), ga.end());
    // The expected file is rebuilt from the blocks, so every later block start moves by 2, and the
    // table on disk must match.
    const MessageFileImage expected = BuildMessageFile(blocks, true);
    EXPECT_EQ(ReadFile(pair.msg), expected.bytes);
    EXPECT_EQ(TableOnDisk(pair), expected.blockStarts);
    // The temporary copy used for the rewrite must be gone afterwards.
    EXPECT_FALSE(std::filesystem::exists(pair.msg.string() + ".tmp"));
    EXPECT_EQ(form.viewer.Message().bytes, edited);
    EXPECT_EQ(form.Height, 5645);
}

TEST_F(EditTest, AnsweringNoOrRefusalsLeaveTheFilesAndThePanel) {
    const GamePair pair = LoadPk();
    const Bytes msgBefore = ReadFile(pair.msg);
    const Bytes exeBefore = ReadFile(pair.exe);
    Edit(3, 4);
    ReplaceInEditText(u"B03M004", u"B03M004A");
    const std::u16string edited = form.txtEdit.Text;
    // "No" keeps the panel open with the edited text and focus on txtEdit.
    platform.yesNoAnswers = {false};
    form.cmdEdit_Click(0);
    EXPECT_EQ(platform.boxes.size(), 1u);
    EXPECT_EQ(form.Height, 8850);
    EXPECT_EQ(form.txtEdit.Text, edited);
    EXPECT_EQ(platform.LastFocus(), "txtEdit");

    // Without the closing separators nothing is even reloaded.
    form.txtEdit.Text = u"abc||";
    platform.boxes.clear();
    form.cmdEdit_Click(0);
    EXPECT_EQ(Boxes(), std::vector<std::u16string>{u"최소 1개의 |||가 존재해야 합니다."});

    // A malformed token puts the caret in front of it.
    form.txtEdit.Text = u"ab{0a}cd|||";
    platform.boxes.clear();
    form.cmdEdit_Click(0);
    EXPECT_EQ(Boxes(), std::vector<std::u16string>{u"아스키 코드 표현에 문제가 있습니다."});
    EXPECT_EQ(form.txtEdit.SelStart, 2);
    // A lone '}' at index 3 is malformed too.
    form.txtEdit.Text = u"abc}|||";
    form.cmdEdit_Click(0);
    EXPECT_EQ(form.txtEdit.SelStart, 3);

    // A character the code page cannot hold is refused, not written as garbage.
    form.txtEdit.Text = u"caf\u00e9|||";
    platform.boxes.clear();
    form.cmdEdit_Click(0);
    EXPECT_EQ(Boxes(),
              std::vector<std::u16string>{u"한글 코드(CP949)로 나타낼 수 없는 문자가 있습니다."});
    EXPECT_EQ(form.txtEdit.SelStart, 3);

    // None of these refusals touched either file.
    EXPECT_EQ(ReadFile(pair.msg), msgBefore);
    EXPECT_EQ(ReadFile(pair.exe), exeBefore);
    EXPECT_EQ(form.Height, 8850);
}

TEST_F(EditTest, BlockWithAnyOffsetFallRefusesLengthChanges) {
    const GamePair pair = WritePk();
    // Falls in blocks 2 and 3: block 3's is not the first of the list.
    Bytes msg = ReadFile(pair.msg);
    const store::BlockTable table = TableOnDisk(pair);
    for (const std::size_t block : {1u, 2u}) {
        // The table entry gives the block's start, and word 9 of its offset list sits 18 bytes in.
        // Writing it one below word 8 makes the list fall.
        const std::int64_t entry9 = table[block] + 2 * 9;
        store::PutWord(msg, static_cast<std::size_t>(entry9),
                       static_cast<std::uint16_t>(store::WordAt(msg, entry9 - 2) - 1));
    }
    WriteFile(pair.msg, msg);
    form.cmdLoad_Click();
    // The anomaly report begins with block 2, the first block that has a fall.
    ASSERT_EQ(form.session.OffsetAnomalies().substr(0, 2), "2:");

    Edit(3, 2);
    ReplaceInEditText(u"B03M002", u"B03M002A");
    platform.yesNoAnswers = {true};
    form.cmdEdit_Click(0);
    // Block 3 has a fall, so its length change is refused, and the file is still the one written
    // above.
    EXPECT_EQ(Boxes().back(), u"BLOCK03의 헤더에 문제가 있어 메세지 길이 변경을 할 수가 없습니다.");
    EXPECT_EQ(ReadFile(pair.msg), msg);

    // Block 4 has no fall: the change goes through.
    form.cmdEdit_Click(1);
    Edit(4, 2);
    ReplaceInEditText(u"B04M002", u"B04M002A");
    platform.yesNoAnswers = {true};
    form.cmdEdit_Click(0);
    EXPECT_EQ(Boxes().back(), kDone);
    // table[4] ends block 4, so one byte more in that block moves it by 1.
    EXPECT_EQ(TableOnDisk(pair)[4], table[4] + 1);
}

TEST_F(EditTest, FailureAtAnyFileOperationLeavesBothFilesAsTheyWere) {
    const GamePair pair = LoadPk();
    const Bytes msgBefore = ReadFile(pair.msg);
    const Bytes exeBefore = ReadFile(pair.exe);
    // The box names the failed file by its real path, in the pair's folder.
    const std::u16string folder = std::filesystem::canonical(pair.msg.parent_path()).u16string();
    store::RealFileSystem real;
    bool succeeded = false;
    // failAt rises until an apply completes; 59 caps the loop.
    for (int failAt = 1; !succeeded && failAt < 60; ++failAt) {
        SCOPED_TRACE(failAt);
        Edit(3, 4);
        ReplaceInEditText(u"B03M004", u"B03M004XY");
        platform.yesNoAnswers = {true};
        // The form performs its file operations through this wrapper over the real file system.
        store::FaultInjectingFileSystem files(real, failAt);
        form.UseFileSystem(files);
        form.cmdEdit_Click(0);
        succeeded = Boxes().back() == kDone;
        if (!succeeded) {
            // At most the question, then one box naming the file that failed.
            EXPECT_LE(platform.boxes.size(), 2u);
            // A failure shows its file on a second line, starting with the folder.
            EXPECT_NE(Boxes().back().find(u"\r\n" + folder), std::u16string::npos);
            EXPECT_EQ(ReadFile(pair.msg), msgBefore);
            EXPECT_EQ(ReadFile(pair.exe), exeBefore);
            EXPECT_FALSE(std::filesystem::exists(pair.msg.string() + ".tmp"));
            EXPECT_FALSE(std::filesystem::exists(pair.msg.string() + ".journal"));
            // The panel is left before the next pass opens it again.
            form.cmdEdit_Click(1);
        }
        // The real file system is restored for the next pass and for the final checks.
        form.UseFileSystem(real);
    }
    EXPECT_TRUE(succeeded);
    // The successful pass wrote "XY", two bytes more.
    EXPECT_EQ(ReadFile(pair.msg).size(), msgBefore.size() + 2);
}

// The executable and the message file as one file, reached by a hard link or a symbolic link:
// a PK message file whose last message runs past the start offset and holds the block table
// there. A change of length is refused before anything is written.
TEST_F(EditTest, LengthChangeIsRefusedWhenTheExecutableAndTheMessageFileAreOneFile) {
    for (const bool symbolic : {false, true}) {
        SCOPED_TRACE(symbolic ? "symbolic link" : "hard link");
        TempDir folder;
        PkOptions options;
        options.withTrailer = false;
        const MessageFileImage image = BuildMessageFile(PkBlocks(options), false);
        Bytes both = image.bytes;
        // The one file holds the messages, then room up to the start offset for the table and 16
        // more bytes. The table's int32 entries go at the start offset.
        both.resize(static_cast<std::size_t>(kPkStartOffsetA) + kTableBytes + 16);
        for (std::size_t k = 0; k < image.blockStarts.size(); ++k) {
            store::PutInt32(both, static_cast<std::size_t>(kPkStartOffsetA) + 4 * k,
                            image.blockStarts[k]);
        }
        const GamePair pair{folder.path() / "game.exe", folder.path() / "MESSAGE.DX",
                            kPkStartOffsetA};
        WriteFile(pair.msg, both);
        if (symbolic) {
            if (!MakeSymlink(pair.msg, pair.exe)) {
                // GTEST_SKIP ends the whole test, including the hard-link case if it already ran.
                GTEST_SKIP() << "this system makes no symbolic links for the test";
            }
        } else {
            std::filesystem::create_hard_link(pair.msg, pair.exe);
        }
        PointAt(pair);
        form.cmdLoad_Click();
        ApplyLongerMessage();
        // The refusal names the canonical path of the one shared file.
        EXPECT_EQ(Boxes().back(),
                  u"실행파일과 메세지파일이 같은 파일입니다. 두 경로를 확인하세요. 아무 파일도 "
                  u"바뀌지 않았습니다.\r\n" +
                      std::filesystem::canonical(pair.msg).u16string());
        EXPECT_EQ(ReadFile(pair.msg), both);
        // Nothing was staged before the refusal.
        EXPECT_FALSE(std::filesystem::exists(edit::TempPath(pair.msg)));
        EXPECT_FALSE(std::filesystem::exists(edit::JournalPath(pair.msg)));
        form.cmdEdit_Click(1);
    }
}

// A message file cut short inside block 11: a change of length in block 3, which is whole,
// cannot be checked, and the refusal says where the file is cut.
TEST_F(EditTest, LengthChangeOnAMessageFileCutShortNamesTheCut) {
    const GamePair pair = WritePk();
    // 5000 bytes come off the end, inside block 11 per the test's premise.
    const auto size = std::filesystem::file_size(pair.msg) - 5000;
    std::filesystem::resize_file(pair.msg, size);
    const Bytes msg = ReadFile(pair.msg);
    const Bytes exe = ReadFile(pair.exe);
    form.cmdLoad_Click();
    ApplyLongerMessage();
    // Every block up to 11 is checked, not only block 3: the file must reach table[11], the end of
    // block 11.
    EXPECT_EQ(Boxes().back(),
              u"메세지파일이 잘려 있어 길이를 변경할 수 없습니다. BLOCK11까지 "
              u"읽으려면 파일이 " +
                  U(TableOnDisk(pair)[11]) + u"바이트는 되어야 하는데 " +
                  U(static_cast<std::int64_t>(size)) +
                  u"바이트입니다. 파일은 바뀌지 않았습니다.\r\n" + pair.msg.u16string());
    EXPECT_EQ(ReadFile(pair.msg), msg);
    EXPECT_EQ(ReadFile(pair.exe), exe);
}

TEST_F(EditTest, KoreanEditionChangesLengthsOnlyOnceUnlocked) {
    const GamePair pair = LoadKorean();
    const Bytes before = ReadFile(pair.msg);
    Edit(2, 3);
    ReplaceInEditText(u"B02M003", u"B02M003A");
    platform.yesNoAnswers = {true};
    form.cmdEdit_Click(0);
    // The Korean pair refuses length changes until the session's lock is lifted.
    EXPECT_EQ(Boxes().back(), u"도르벤4 한글판 메세지 파일의 길이 변경은 지원하지 않습니다.");
    EXPECT_EQ(ReadFile(pair.msg), before);

    // The panel is still open with the same edit, so the second apply retries it.
    form.session.UnlockKoreanLengthChange();
    platform.yesNoAnswers = {true};
    form.cmdEdit_Click(0);
    EXPECT_EQ(Boxes().back(), kDone);
    const Bytes after = ReadFile(pair.msg);
    EXPECT_EQ(after.size(), before.size() + 1);
    const store::BlockTable table = TableOnDisk(pair);
    // Block 2 grew by one byte, so its end entry moves by 1.
    EXPECT_EQ(table[2], KoreanBlockStarts()[2] + 1);
    // The -1 past the nine entries is the value the test's Korean table holds there.
    EXPECT_EQ(table[9], -1);  // what follows the nine entries is left alone
}

TEST_F(EditTest, KoreanSameLengthEditNeedsNoUnlock) {
    const GamePair pair = LoadKorean();
    Edit(2, 3);
    // The same 7 characters, so the file keeps its size and no unlock is needed.
    ReplaceInEditText(u"B02M003", u"B02M00Z");
    form.cmdEdit_Click(0);
    EXPECT_EQ(Boxes(), std::vector<std::u16string>{kDone});
    EXPECT_EQ(ReadFile(pair.msg).size(), kKoreanMessageFileSize);
}

TEST_F(EditTest, OffsetCorrectionWritesOneEntryWithinItsRange) {
    const GamePair pair = LoadPk();
    SelectMessage(2, 3);
    const store::BlockTable table = TableOnDisk(pair);
    // The offset word for message 3 is 2 * 3 bytes after block 2's start.
    const std::uint16_t entry = store::WordAt(ReadFile(pair.msg), table[1] + 2 * 3);

    // An empty answer cancels: no box, and the buttons are enabled again.
    platform.inputAnswers = {u""};  // cancelled
    form.cmdOfs_Click();
    ASSERT_EQ(platform.inputBoxes.size(), 1u);
    const auto& box = platform.inputBoxes[0];
    EXPECT_EQ(box.prompt, u"BLOCK02/MSG003의 현재 오프셋 값은 " + U(entry) +
                              u"입니다.\r\n새로운 값을 입력하십시오.");
    EXPECT_EQ(box.title, u"오프셋 입력 대화상자");
    EXPECT_EQ(box.defaultText, U(entry));
    // The input box sits a third across the form and halfway down it.
    EXPECT_EQ(box.left, form.Left + form.Width / 3);
    EXPECT_EQ(box.top, form.Top + form.Height / 2);
    EXPECT_TRUE(form.cmdOfs.Enabled);
    EXPECT_TRUE(form.cmdFind.Enabled);
    EXPECT_TRUE(form.optEdit.Enabled);
    EXPECT_TRUE(platform.boxes.empty());

    const Bytes before = ReadFile(pair.msg);
    // Too large, negative, not a number, trailing text: each is refused and nothing is written.
    for (const char16_t* refused : {u"65536", u"-1", u"abc", u"12x"}) {
        platform.inputAnswers = {refused};
        form.cmdOfs_Click();
        EXPECT_EQ(Boxes().back(), u"값이 허용 범위를 초과하였습니다.");
    }
    EXPECT_EQ(ReadFile(pair.msg), before);

    // Surrounding spaces are trimmed and 40 is accepted.
    platform.inputAnswers = {u"  40 "};
    platform.boxes.clear();
    form.cmdOfs_Click();
    // The entry now falls below message 2's, which the next showing reports.
    EXPECT_EQ(Boxes(), (std::vector<std::u16string>{
                           kDone, u"메세지 블록2의 3번째 오프셋에 문제가 있습니다."}));
    EXPECT_EQ(store::WordAt(ReadFile(pair.msg), table[1] + 2 * 3), 40);
    // The frame caption shows the new offset value.
    EXPECT_NE(form.Frame3.Caption.find(u"(bofs:40,"), std::u16string::npos);

    platform.inputAnswers = {u"65535"};
    form.cmdOfs_Click();
    const Bytes after = ReadFile(pair.msg);
    // 65535 is stored little-endian at table[1] + 6 and + 7, so both bytes are 0xFF.
    EXPECT_EQ(after[static_cast<std::size_t>(table[1] + 6)], 0xFF);
    EXPECT_EQ(after[static_cast<std::size_t>(table[1] + 7)], 0xFF);
}

// Another program lengthens the message being edited by three bytes: the same-length apply
// writes nothing and reads the message again.
TEST_F(EditTest, SameLengthApplyRefusesWhenAnotherProgramChangedTheMessage) {
    const GamePair pair = LoadPk();
    Edit(2, 5);
    ReplaceInEditText(u"B02M005", u"X{41}Y0005");
    std::vector<BlockMessages> blocks = PkBlocks();
    Bytes& changed = blocks[1][4];
    // Three bytes go in at index 2 of the message being edited. Both files are rebuilt
    // consistently, so only this message differs from what the panel was opened on.
    changed.insert(changed.begin() + 2, {'a', 'b', 'c'});
    const MessageFileImage image = BuildMessageFile(blocks, true);
    WriteFile(pair.msg, image.bytes);
    WriteFile(pair.exe, BuildExecutable(pair.startOffset, image.blockStarts, kPkExecutableSize));
    const Bytes before = ReadFile(pair.msg);
    form.cmdEdit_Click(0);
    ASSERT_FALSE(Boxes().empty());
    // The refusal box must begin with this sentence.
    EXPECT_EQ(Boxes().front().rfind(u"다른 프로그램이 메세지파일의 이 부분을 바꾸었습니다.", 0),
              0u);
    EXPECT_EQ(ReadFile(pair.msg), before);
    // The viewer now holds the message as the other program left it.
    EXPECT_EQ(form.viewer.Message().bytes, MessageBytes(blocks, 2, 5));
}

TEST_F(EditTest, AMessageFileLargerThanTheFormatCanHoldIsRefusedAtLoad) {
    const GamePair pair = WritePk();
    // One byte over kMaxMessageFileBytes is enough to be refused.
    std::filesystem::resize_file(pair.msg, store::kMaxMessageFileBytes + 1);
    PointAt(pair);
    form.cmdLoad_Click();
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(Boxes().back().rfind(u"메세지파일이 너무 큽니다(16 MB 초과).", 0), 0u);
    // A refused load leaves the block list empty.
    EXPECT_EQ(form.lstBlock.ListCount(), 0);
}

}  // namespace
}  // namespace velmora::testing

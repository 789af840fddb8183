// One person's action reads each game file once and keeps nothing for the next one.
#include <fstream>
#include <functional>
#include <string>

#include "core/codec/view_text.h"
#include "form_test_support.h"

namespace velmora::testing {
namespace {

constexpr int kRight = 39;

// The read system calls this process has made so far, as the kernel counts them.
long ReadCallsSoFar() {
    std::ifstream io("/proc/self/io");
    std::string key;
    long value = 0;
    while (io >> key >> value) {
        if (key == "syscr:") {
            return value;
        }
    }
    return -1;
}

class ActionReadsTest : public FormTest {
  protected:
    // The read calls `act` makes, not counting those of the counting itself.
    long ReadCallsOf(const std::function<void()>& act) {
        const long idle = ReadCallsSoFar();
        const long counting = ReadCallsSoFar() - idle;
        const long before = ReadCallsSoFar();
        act();
        return ReadCallsSoFar() - before - counting;
    }
    void PressRight() {
        int key = kRight;
        form.lstBlock_KeyDown(key, 0);
    }
};

// The block table and the message file are one read call each; an action that writes reads
// them again afterwards for the message it shows.
TEST_F(ActionReadsTest, EachActionReadsTheTableAndTheMessageFileOnce) {
    WritePk();
    ASSERT_GE(ReadCallsSoFar(), 0) << "the kernel does not count this process's reads";
    struct Case {
        const char* action;
        std::function<void()> act;
        long reads;
    };
    const Case cases[] = {
        {"load", [&] { form.cmdLoad_Click(); }, 2},
        {"Right key", [&] { PressRight(); }, 2},
        {"a block chosen", [&] { form.lstBlock.SetListIndex(3); }, 2},
        {"a message chosen", [&] { form.cmbItem[3].SetListIndex(7); }, 2},
        {"a search through every block without a hit",
         [&] {
             platform.inputAnswers = {u"없는말"};
             form.cmdFind_Click();
         },
         2},
        {"edit mode",
         [&] {
             form.optEdit.Value = true;
             form.optEdit_Click();
         },
         2},
        // The write reads the bytes at its place first, to find another program's change;
        // under the writers' lock both files are read again, to check that they are still
        // the ones the action read (the executable whole is also the step's fingerprint).
        {"a same-length apply: read, lock and check, record the step, check the place, write, "
         "read again",
         [&] { form.cmdEdit_Click(0); }, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        platform.boxes.clear();
        EXPECT_EQ(ReadCallsOf(c.act), c.reads);
    }
    EXPECT_EQ(Boxes(), std::vector<std::u16string>{u"작업이 완료되었습니다."});
}

// Another program rewrites both files (a longer message 2 moves everything after it) while
// the window shows message 1; the next key shows the new message 2 from the new layout.
TEST_F(ActionReadsTest, FilesChangedByAnotherProgramAreSeenAtTheNextAction) {
    const GamePair pair = LoadPk();
    EXPECT_EQ(form.txtView.Text, codec::ViewText(MessageBytes(PkBlocks(), 1, 1)));

    std::vector<BlockMessages> blocks = PkBlocks();
    blocks[0][1] = SampleMessageOfLength(1, 2, MessageBytes(blocks, 1, 2).size() + 40);
    const MessageFileImage image = BuildMessageFile(blocks, true);
    WriteFile(pair.msg, image.bytes);
    WriteFile(pair.exe, BuildExecutable(pair.startOffset, image.blockStarts, kPkExecutableSize));

    PressRight();
    EXPECT_EQ(form.viewer.Message().bytes, MessageBytes(blocks, 1, 2));
    EXPECT_EQ(form.txtView.Text, codec::ViewText(MessageBytes(blocks, 1, 2)));
    EXPECT_TRUE(Boxes().empty());

    // And back: the old pair again, as another program's undo would leave it.
    const GamePair old = WritePkPair(dir.path());
    PressRight();
    EXPECT_EQ(form.viewer.Message().bytes, MessageBytes(PkBlocks(), 1, 3));
    EXPECT_EQ(ReadFile(old.msg), BuildMessageFile(PkBlocks(), true).bytes);
}

}  // namespace
}  // namespace velmora::testing

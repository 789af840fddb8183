// The two translation items of the file menu, driven through the scripted platform.
#include <algorithm>

#include "core/codec/unicode_text.h"
#include "core/po/catalogue.h"
#include "core/po/po_file.h"
#include "form_test_support.h"
#include "support/fault_injecting_file_system.h"
#include "support/po_text.h"

namespace velmora::testing {
namespace {

// Copies the file's bytes unchanged into a string, so a catalogue can be edited with ordinary
// std::string searches.
std::string Text(const std::filesystem::path& path) {
    const Bytes bytes = ReadFile(path);
    return std::string(bytes.begin(), bytes.end());
}

// The inverse of Text: writes the string's bytes as they are, with no conversion.
void WriteText(const std::filesystem::path& path, const std::string& text) {
    WriteFile(path, Bytes(text.begin(), text.end()));
}

// LoadAndExport must run before Import and ExpectFilesUnchanged in a test, since it sets the pair
// and records both game files' bytes.
class PoMenuTest : public FormTest {
  protected:
    // Loads a PK pair and exports it through the menu, as a person would.
    std::string LoadAndExport() {
        pair_ = LoadPk();
        exported_ = dir.path() / "game.po";
        // The scripted save dialog answers with this path.
        platform.saveAnswers = {exported_.u16string()};
        form.mnuPoExport_Click();
        // Drops the export's report so that Boxes() later shows only what the import says.
        platform.boxes.clear();
        // Snapshots are taken after the export, so any later write to either game file is caught.
        exeBefore_ = ReadFile(pair_.exe);
        msgBefore_ = ReadFile(pair_.msg);
        return Text(exported_);
    }
    void Import(const std::string& po) {
        // The file is named in.po, and problem lines quote that name as their source.
        const auto path = dir.path() / "in.po";
        WriteText(path, po);
        platform.openAnswers = {path.u16string()};
        form.mnuPoImport_Click();
    }
    void ExpectFilesUnchanged() const {
        EXPECT_EQ(ReadFile(pair_.exe), exeBefore_);
        EXPECT_EQ(ReadFile(pair_.msg), msgBefore_);
    }

    // Set by LoadAndExport or by a test's own LoadPk call.
    GamePair pair_{};
    std::filesystem::path exported_;
    Bytes exeBefore_, msgBefore_;
};

TEST_F(PoMenuTest, ItemsFollowThePathItemsAndWaitForALoad) {
    const auto& children = form.mnuFile.Children;
    // The menu order is the load group, then export, then import; three children are required
    // before indexing.
    ASSERT_GE(children.size(), 3u);
    EXPECT_EQ(children[0].group, &form.mnuLoad);
    EXPECT_EQ(children[1].item, &form.mnuPoExport);
    EXPECT_EQ(children[2].item, &form.mnuPoImport);
    EXPECT_EQ(form.mnuPoExport.Caption, u"번역 파일(PO)로 내보내기…");
    EXPECT_EQ(form.mnuPoImport.Caption, u"번역 파일(PO) 적용…");
    // Both items stay disabled until a pair is loaded.
    EXPECT_FALSE(form.mnuPoExport.Enabled);
    EXPECT_FALSE(form.mnuPoImport.Enabled);
    LoadPk();
    EXPECT_TRUE(form.mnuPoExport.Enabled);
    EXPECT_TRUE(form.mnuPoImport.Enabled);
}

TEST_F(PoMenuTest, ExportWritesEveryMessageWhereThePersonChose) {
    pair_ = LoadPk();
    const auto path = dir.path() / "번역.po";
    platform.saveAnswers = {path.u16string()};
    form.mnuPoExport_Click();

    ASSERT_EQ(platform.saveDialogs.size(), 1u);
    EXPECT_EQ(platform.saveDialogs[0].title, u"번역 파일(PO)로 내보내기");
    // The dialog proposes MESSAGE.po in the test folder, even though the answer names another
    // file.
    EXPECT_EQ(platform.saveDialogs[0].fileName, (dir.path() / "MESSAGE.po").u16string());
    const auto read = po::ReadPoFile(path);
    ASSERT_TRUE(read.ok());
    EXPECT_TRUE(read->ok());
    const PkOptions options;
    int total = 0;
    // The default counts are summed, because the export writes one entry per message.
    for (const int count : options.counts) {
        total += count;
    }
    EXPECT_EQ(read->entries.size(), static_cast<std::size_t>(total));
    // The report gives the count, then the chosen path on its second line.
    EXPECT_EQ(Boxes().back(),
              u"메세지 " + U(total) + u"개를 번역 파일로 내보냈습니다.\r\n" + path.u16string());
}

TEST_F(PoMenuTest, ExportNeverOverwritesAGameFileAndCancelWritesNothing) {
    pair_ = LoadPk();
    const Bytes before = ReadFile(pair_.msg);
    // The first answer names the message file itself and is refused; the second, an empty answer,
    // is a cancel that writes nothing and shows nothing, so exactly one box follows.
    platform.saveAnswers = {pair_.msg.u16string(), u""};
    form.mnuPoExport_Click();
    form.mnuPoExport_Click();
    EXPECT_EQ(ReadFile(pair_.msg), before);
    EXPECT_EQ(Boxes(),
              std::vector<std::u16string>{u"번역 파일을 게임 파일 위에 쓸 수 없습니다.\r\n" +
                                          pair_.msg.u16string()});
}

TEST_F(PoMenuTest, ProblemsAreListedInACopyableWindowAndNothingIsWritten) {
    std::string po = LoadAndExport();
    // Two entries are spoiled: one msgstr gains a leading brace token, and a lengthened msgstr has
    // its msgid replaced with other text.
    SetMsgstr(po, "BLOCK02/MSG003", "가{4x}" + MsgidOf(po, "BLOCK02/MSG003"));
    SetMsgstr(po, "BLOCK05/MSG010", Lengthened(po, "BLOCK05/MSG010", "산"));
    SetField(po, "BLOCK05/MSG010", "msgid", "옛 원문|||");
    Import(po);

    ASSERT_EQ(platform.shownForms, std::vector<std::string>{"frmPoResult"});
    const std::u16string& text = form.PoResultForm.txtResult.Text;
    // The first line of the result gives the problem count and says both game files are kept.
    EXPECT_EQ(text.substr(0, text.find(u"\r\n")),
              u"문제가 2개 있어 아무것도 쓰지 않았습니다. 두 파일은 그대로입니다.");
    for (const std::string ctx : {"BLOCK02/MSG003", "BLOCK05/MSG010"}) {
        // Each problem is located as file name, msgstr line and context, for example in.po:LINE:
        // BLOCK02/MSG003.
        const std::string where = "in.po:" + std::to_string(MsgstrLine(po, ctx)) + ": " + ctx;
        EXPECT_NE(text.find(U(where)), std::u16string::npos) << where;
    }
    // The result box is read-only, and its copy button puts the whole text on the clipboard.
    EXPECT_TRUE(form.PoResultForm.txtResult.Locked);
    form.PoResultForm.cmdCopy_Click();
    EXPECT_EQ(platform.clipboard, text);
    EXPECT_TRUE(platform.yesNoAnswers.empty());
    ExpectFilesUnchanged();
}

TEST_F(PoMenuTest, AnUntouchedCatalogueChangesNothingAndNoMeansNothing) {
    std::string po = LoadAndExport();
    // Importing the export unchanged reports that there is nothing to change, and writes nothing.
    Import(po);
    ASSERT_FALSE(Boxes().empty());
    EXPECT_TRUE(Boxes().back().starts_with(u"바꿀 메세지가 없어 아무것도 쓰지 않았습니다.\r\n"))
        << Boxes().back().size();

    SetMsgstr(po, "BLOCK03/MSG001", Lengthened(po, "BLOCK03/MSG001", "바다"));
    // Answering No at the confirmation keeps both files; the question sums up one changed message
    // and one block whose size changes.
    platform.yesNoAnswers = {false};
    Import(po);
    ASSERT_FALSE(platform.boxes.empty());
    EXPECT_TRUE(platform.boxes.back().yesNo);
    EXPECT_TRUE(platform.boxes.back().text.starts_with(
        u"메세지 1개가 바뀌고, 블록 1개의 크기가 바뀝니다.\r\n바뀐 메세지 1개,"));
    EXPECT_TRUE(platform.boxes.back().text.ends_with(u"\r\n계속 진행하겠습니까?"));
    ExpectFilesUnchanged();
}

// Every message of every block changes length: the import writes the same two files as
// applying the same texts one message at a time in the edit box.
TEST_F(PoMenuTest, ImportEqualsApplyingTheSameTextsOneAtATime) {
    PkOptions options;
    // Three messages in each of the 12 blocks, 36 in all, are each lengthened, so every block
    // changes size.
    options.counts.fill(3);
    pair_ = LoadPk(options);
    platform.saveAnswers = {(dir.path() / "game.po").u16string()};
    form.mnuPoExport_Click();
    platform.boxes.clear();
    std::string po = Text(dir.path() / "game.po");
    std::vector<std::pair<std::string, std::u16string>> texts;
    for (int block = 1; block <= 12; ++block) {
        for (int message = 1; message <= 3; ++message) {
            const std::string ctx = po::ContextName(block, message);
            // Message 2 of each block gets one suffix and the others a longer one, so the lengths
            // vary within a block.
            const std::string text = Lengthened(po, ctx, message == 2 ? "산" : "바다 건너");
            SetMsgstr(po, ctx, text);
            // The text is kept as UTF-16, to be typed into the edit box later.
            texts.emplace_back(ctx, *codec::Utf16Of(text));
        }
    }
    platform.yesNoAnswers = {true};
    Import(po);

    ASSERT_EQ(platform.shownForms, std::vector<std::string>{"frmPoResult"});
    EXPECT_TRUE(
        form.PoResultForm.txtResult.Text.starts_with(u"작업이 완료되었습니다. 바뀐 메세지 36개, "));
    // After the import, the shown message is read again from the rewritten files.
    EXPECT_NE(form.txtView.Text.find(u"바다 건너"), std::u16string::npos)
        << "the message shown is read again";
    const Bytes importedMsg = ReadFile(pair_.msg);
    const Bytes importedExe = ReadFile(pair_.exe);

    // A second fresh pair built with the same options is edited message by message through the
    // edit panel and must end byte-for-byte equal to the imported files.
    TempDir other;
    const GamePair second = WritePkPair(other.path(), options);
    PointAt(second);
    form.cmdLoad_Click();
    for (const auto& [ctx, text] : texts) {
        const auto address = po::ParseContextName(ctx);
        SelectMessage(address->block, address->message);
        form.optEdit.Value = true;
        form.optEdit_Click();
        form.txtEdit.Text = text;
        // Each apply asks a yes/no question, so a fresh Yes is scripted every time.
        platform.yesNoAnswers = {true};
        form.cmdEdit_Click(0);
    }
    EXPECT_EQ(ReadFile(second.msg), importedMsg);
    EXPECT_EQ(ReadFile(second.exe), importedExe);
}

// The export asks before it writes over translations, and a failed write keeps them.
TEST_F(PoMenuTest, ExportAsksBeforeWritingOverTranslationsAndAFullDiskKeepsThem) {
    std::string po = LoadAndExport();
    // Writing one translated entry back into the exported file makes the next export ask before
    // overwriting it.
    SetMsgstr(po, "BLOCK03/MSG001", Lengthened(po, "BLOCK03/MSG001", "바다"));
    WriteText(exported_, po);
    platform.saveAnswers = {exported_.u16string()};
    platform.yesNoAnswers = {false};
    // Answered No, so the catalogue with its translation must stay as it was.
    form.mnuPoExport_Click();
    ASSERT_EQ(platform.boxes.size(), 1u);
    EXPECT_TRUE(platform.boxes[0].yesNo);
    EXPECT_TRUE(platform.boxes[0].text.starts_with(u"이 번역 파일에 번역된 항목이 1개 있습니다."))
        << platform.boxes[0].text.size();
    EXPECT_EQ(Text(exported_), po);

    store::RealFileSystem real;
    // The first write fails with ENOSPC, as on a full disk; the Yes answer lets the export get as
    // far as that write.
    store::FaultInjectingFileSystem full(real);
    full.FailFirst(store::FaultInjectingFileSystem::Operation::Write, ENOSPC);
    form.UseFileSystem(full);
    platform.boxes.clear();
    platform.saveAnswers = {exported_.u16string()};
    platform.yesNoAnswers = {true};
    form.mnuPoExport_Click();
    ASSERT_FALSE(Boxes().empty());
    // The report says the existing catalogue is kept, names the file, and explains that the disk
    // is full.
    EXPECT_EQ(Boxes().back(),
              u"번역 파일을 쓸 수 없습니다. 이미 있던 번역 파일은 그대로입니다.\r\n" +
                  exported_.u16string() +
                  u"\r\n디스크 공간이 부족합니다. 공간을 확보한 뒤 다시 시도하세요.");
    EXPECT_EQ(Text(exported_), po);
    form.UseFileSystem(real);
}

TEST_F(PoMenuTest, ACatalogueOfAnotherStartOffsetIsOneRefusal) {
    std::string po = LoadAndExport();
    SetMsgstr(po, "BLOCK03/MSG001", Lengthened(po, "BLOCK03/MSG001", "바다"));
    // 31 is the length of the whole header text, so only its number changes, from the loaded
    // file's offset to a different one.
    po.replace(po.find("X-Velmora-Start-Offset: 1949984"), 31, "X-Velmora-Start-Offset: 1959712");
    Import(po);
    EXPECT_EQ(Boxes(),
              std::vector<std::u16string>{
                  u"이 번역 파일은 도르벤4PK 메세지 파일(시작 오프셋 1959712)에서 내보낸 "
                  u"것이라 도르벤4PK 메세지 파일(시작 오프셋 1949984)에 적용할 수 "
                  u"없습니다. 그 게임 파일에서 내보낸 번역 파일을 쓰세요.\r\n아무것도 쓰지 "
                  u"않았습니다."});
    // There is no result window: a refusal is a single box, and nothing is written.
    EXPECT_TRUE(platform.shownForms.empty());
    ExpectFilesUnchanged();
}

TEST_F(PoMenuTest, TheResultShowsEachChangesOldAndNewText) {
    std::string po = LoadAndExport();
    const std::string ctx = "BLOCK03/MSG001";
    const std::string before = MsgidOf(po, ctx);
    SetMsgstr(po, ctx, Lengthened(po, ctx, "바다"));
    platform.yesNoAnswers = {true};
    Import(po);
    ASSERT_EQ(platform.shownForms, std::vector<std::string>{"frmPoResult"});
    const std::u16string& text = form.PoResultForm.txtResult.Text;
    // Finds this entry's line in the result, which starts with the context and a colon and goes on
    // to a byte count.
    const std::size_t line = text.find(u"\r\n" + U(ctx) + u": ");
    ASSERT_NE(line, std::u16string::npos);
    // The old text, prefixed with four spaces and a minus, and the new text, prefixed with a plus,
    // must follow directly after the first byte count on the entry's line. On failure, the first
    // 300 UTF-16 units are printed.
    EXPECT_EQ(text.find(u" 바이트\r\n" + *codec::Utf16Of("    - " + before) + u"\r\n" +
                        *codec::Utf16Of("    + " + Lengthened(po, ctx, "바다"))),
              text.find(u" 바이트", line))
        << codec::Utf8Of(form.PoResultForm.txtResult.Text.substr(0, 300));
}

}  // namespace
}  // namespace velmora::testing

// Every command of the window that writes a file, against a file system that fails one
// operation: what the person is told, word for word, and the files they are left with, each
// either exactly as before or wholly the new one.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>

#include "core/codec/unicode_text.h"
#include "core/edit/journal.h"
#include "core/history/history.h"
#include "core/po/catalogue.h"
#include "core/store/file_system.h"
#include "core/store/write_lock.h"
#include "form_test_support.h"
#include "support/fault_injecting_file_system.h"
#include "support/form_loading.h"
#include "support/po_text.h"

namespace velmora::testing {
namespace {

namespace stdfs = std::filesystem;
using Op = store::FaultInjectingFileSystem::Operation;
using Texts = std::vector<std::u16string>;

const std::u16string kDiskFull = u"\r\n디스크 공간이 부족합니다. 공간을 확보한 뒤 다시 시도하세요.";
const std::u16string kQuota =
    u"\r\n디스크 사용 한도(쿼터)를 넘었습니다. 공간을 확보한 뒤 다시 시도하세요.";
const std::u16string kNoPermission = u"\r\n파일이나 폴더에 쓸 권한이 없습니다.";

// One command in a fresh folder: the window, its dialogs and the game files, plus the list
// file the command writes or reads, if any.
struct Scene {
    Scene() { form.Form_Load(); }
    void Load(const GamePair& loaded) {
        pair = loaded;
        LoadIntoForm(form, pair);
    }
    void Select(int block, int message) {
        form.lstBlock.SetListIndex(block - 1);
        form.cmbItem[static_cast<std::size_t>(block - 1)].SetListIndex(message - 1);
    }
    void OpenEditPanel(int block, int message) {
        Select(block, message);
        form.optEdit.Value = true;
        form.optEdit_Click();
    }
    void ReplaceInEditText(std::u16string_view from, std::u16string_view to) {
        std::u16string& text = form.txtEdit.Text;
        const auto at = text.find(from);
        ASSERT_NE(at, std::u16string::npos);
        text.replace(at, from.size(), to);
    }
    // What the person was told, questions aside; a result window's heading counts too.
    Texts Said() const {
        Texts said;
        for (const ShownBox& box : platform.boxes) {
            if (!box.yesNo) {
                said.push_back(box.text);
            }
        }
        if (!platform.shownForms.empty()) {
            const std::u16string& result = form.PoResultForm.txtResult.Text;
            said.push_back(result.substr(0, result.find(u"\r\n")));
        }
        return said;
    }
    // The text with {exe}, {msg}, {tmp}, {journal}, {folder}, {list} and {history} standing for
    // paths.
    std::u16string Expand(std::u16string text) const {
        const std::map<std::u16string, stdfs::path> names = {
            {u"{exe}", pair.exe},
            {u"{msg}", pair.msg},
            {u"{tmp}", edit::TempPath(pair.msg)},
            {u"{journal}", edit::JournalPath(pair.msg)},
            {u"{folder}", pair.msg.parent_path()},
            {u"{list}", list},
            {u"{history}", history::HistoryFolder(pair.msg)}};
        for (const auto& [name, path] : names) {
            for (auto at = text.find(name); at != std::u16string::npos; at = text.find(name)) {
                text.replace(at, name.size(), path.u16string());
            }
        }
        return text;
    }
    // Every file of the folder by name; the Korean pair's folder is not the command's to write.
    // The files in the folder, less the writers' lock file: it holds nothing, and its
    // appearance at the first write changes nothing of the game.
    std::map<std::string, Bytes> Files() const {
        std::map<std::string, Bytes> files;
        for (const auto& entry : stdfs::directory_iterator(dir.path())) {
            if (entry.is_regular_file() && entry.path() != store::LockPath(pair.msg)) {
                files[entry.path().filename().string()] = ReadFile(entry.path());
            }
        }
        return files;
    }

    TempDir dir;
    ScriptedPlatform platform;
    app::MainForm form{platform};
    GamePair pair{};
    stdfs::path list;
};

// A command that writes: how to bring the window to it (files, load, the values and answers
// it needs), the command itself, what it says when it is done, and the family of file
// operations it goes through.
enum class Path { Commit, InPlace, ListApply, ListFile };
struct Writer {
    const char* name;
    Path path;
    std::function<void(Scene&)> prepare;
    std::function<void(Scene&)> run;
    std::u16string done;
};

// Message 4 of block 3 begins with a lead byte whose entry is one too far, so showing message 3
// repairs it.
GamePair WriteRepairablePair(const stdfs::path& dir) {
    std::vector<BlockMessages> blocks = PkBlocks();
    blocks[2][3] = Cp949("가나다");
    blocks[2][3].insert(blocks[2][3].end(), {0x05, 0x05, 0x05});
    const MessageFileImage image = BuildMessageFile(blocks, true);
    const std::int64_t entry = image.blockStarts[2] + 2 * 4;
    Bytes msg = image.bytes;
    store::PutWord(msg, static_cast<std::size_t>(entry),
                   static_cast<std::uint16_t>(store::WordAt(msg, entry) + 1));
    const GamePair pair{dir / kDefaultExeName, dir / kMessageFileName, kPkStartOffsetA};
    WriteFile(pair.exe, BuildExecutable(kPkStartOffsetA, image.blockStarts, kPkExecutableSize));
    WriteFile(pair.msg, msg);
    return pair;
}

// The city list with the first city moved, as the person edited it.
Bytes EditedCityList() {
    Bytes text = Cp949("[이름 | X좌표 | Y좌표]\r\n");
    std::vector<SampleCity> cities = SampleCities();
    cities[0].x = 1234;
    for (const SampleCity& city : cities) {
        const Bytes line = Cp949("\"" + city.name + "\", " + std::to_string(city.x) + ", " +
                                 std::to_string(city.y) + "\r\n");
        text.insert(text.end(), line.begin(), line.end());
    }
    return text;
}

void PrepareTranslation(Scene& s) {
    s.Load(WritePkPair(s.dir.path()));
    const stdfs::path exported = s.dir.path() / "game.po";
    s.platform.saveAnswers = {exported.u16string()};
    s.form.mnuPoExport_Click();
    const Bytes bytes = ReadFile(exported);
    std::string po(bytes.begin(), bytes.end());
    const std::string ctx = po::ContextName(2, 3);
    SetMsgstr(po, ctx, Lengthened(po, ctx, "바다 건너"));
    // The same catalogue in every scene, whatever minute the export says it was made in.
    const std::size_t date = po.find("POT-Creation-Date: ");
    po.replace(date, po.find('\\', date) - date, "POT-Creation-Date: 2026-01-01 00:00+0000");
    stdfs::remove(exported);
    s.list = s.dir.path() / "in.po";
    WriteFile(s.list, Bytes(po.begin(), po.end()));
    s.platform.openAnswers = {s.list.u16string()};
    s.platform.yesNoAnswers = {true};
}

void PrepareDirectCopy(Scene& s) {
    s.Load(WritePkPair(s.dir.path()));
    WriteKoreanPair(s.dir.path() / "korean");
    for (const auto& [item, answers] :
         std::vector<std::pair<int, Texts>>{{0, {u"6", u"5"}}, {1, {u"6", u"3"}}, {2, {u"4"}}}) {
        s.platform.inputAnswers.assign(answers.begin(), answers.end());
        s.form.mnuDCopy_Click(item);
    }
    s.platform.openAnswers = {(s.dir.path() / "korean" / kMessageFileName).u16string()};
}

std::vector<Writer> Writers() {
    const std::u16string done = u"작업이 완료되었습니다.";
    return {
        {"length-changing apply", Path::Commit,
         [](Scene& s) {
             s.Load(WritePkPair(s.dir.path()));
             s.OpenEditPanel(3, 4);
             s.ReplaceInEditText(u"B03M004", u"B03M004XY");
             s.platform.yesNoAnswers = {true};
         },
         [](Scene& s) { s.form.cmdEdit_Click(0); }, done},
        {"Direct Copy", Path::Commit, PrepareDirectCopy, [](Scene& s) { s.form.mnuDCopy_Click(4); },
         u"지정한 범위의 복사가 완료되었습니다."},
        {"Data Transfer", Path::Commit,
         [](Scene& s) {
             s.Load(WritePkPair(s.dir.path()));
             WriteKoreanPair(s.dir.path() / "korean");
             s.platform.openAnswers = {(s.dir.path() / "korean" / kMessageFileName).u16string()};
         },
         [](Scene& s) { s.form.mnuDtran_Click(); },
         u"인물열전과 문화아이템 설명 데이터의 전송이 완료되었습니다."},
        {"PO import", Path::Commit, PrepareTranslation,
         [](Scene& s) { s.form.mnuPoImport_Click(); },
         u"작업이 완료되었습니다. 바뀐 메세지 1개, 그대로인 메세지 0개, 건너뛴 메세지 0개, "
         u"번역되지 않은 항목 3511개, 크기가 바뀐 블록 1개"},
        {"same-length apply", Path::InPlace,
         [](Scene& s) {
             s.Load(WritePkPair(s.dir.path()));
             s.OpenEditPanel(3, 4);
             s.ReplaceInEditText(u"B03M004", u"X03M004");
         },
         [](Scene& s) { s.form.cmdEdit_Click(0); }, done},
        {"offset correction", Path::InPlace,
         [](Scene& s) {
             s.Load(WritePkPair(s.dir.path()));
             s.Select(2, 3);
             s.platform.inputAnswers = {U(store::WordValue(s.form.viewer.Message().entryWord) + 1)};
         },
         [](Scene& s) { s.form.cmdOfs_Click(); }, done},
        {"viewer's repair", Path::InPlace,
         [](Scene& s) {
             s.Load(WriteRepairablePair(s.dir.path()));
             s.Select(3, 1);
         },
         [](Scene& s) { s.form.cmbItem[2].SetListIndex(2); },
         u"MSG004의 오프셋에서 문제를 발견하여 값을 수정하였습니다."},
        {"executable list apply", Path::ListApply,
         [](Scene& s) {
             s.Load(WritePkPair(s.dir.path()));
             s.list = s.pair.exe.u16string() + u"-b1.txt";
             WriteFile(s.list, EditedCityList());
         },
         [](Scene& s) { s.form.mnuListEXE_Click(1); }, u"{exe}로의 적용이 완료되었습니다."},
        {"message list export", Path::ListFile,
         [](Scene& s) {
             s.Load(WritePkPair(s.dir.path()));
             s.list = s.pair.msg.u16string() + u".txt";
             WriteFile(s.list, Cp949("지난번 목록\r\n"));
         },
         [](Scene& s) { s.form.mnuListm_Click(0); }, u"{list}로 추출 완료되었습니다."},
        {"executable list extract", Path::ListFile,
         [](Scene& s) {
             s.Load(WritePkPair(s.dir.path()));
             s.list = s.pair.exe.u16string() + u"-b1.txt";
             WriteFile(s.list, Cp949("지난번 목록\r\n"));
         },
         [](Scene& s) { s.form.mnuListEXE_Click(0); }, u"{list}로 추출 완료되었습니다."},
    };
}

// One failing operation: the nth of its kind on the game files and list files fails with the
// error (with `inHistory`, counting the history step the window records first as well); or,
// with `choppy`, every write is cut short or interrupted, which a writer must ride out.
struct Fault {
    Op op = Op::Write;
    int nth = 0;
    int error = 0;
    bool choppy = false;
    bool inHistory = false;
};

struct WriterRun {
    std::unique_ptr<Scene> scene = std::make_unique<Scene>();
    std::map<std::string, Bytes> before;
    std::map<std::string, Bytes> after;
    bool faulted = false;
};

// Prepares the writer in a fresh folder and runs it on a file system whose operation number
// `failAt` (0: none) fails, and that fails as `fault` says.
WriterRun RunWriter(const Writer& writer, int failAt, const Fault& fault) {
    WriterRun run;
    Scene& s = *run.scene;
    writer.prepare(s);
    s.platform.boxes.clear();
    s.platform.shownForms.clear();
    run.before = s.Files();
    store::RealFileSystem real;
    store::FaultInjectingFileSystem faults(real, failAt);
    faults.SetChoppyWrites(fault.choppy);
    if (fault.nth > 0) {
        faults.FailNth(fault.op, fault.nth, fault.error);
    }
    if (!fault.inHistory) {
        faults.CountNothingUnder(history::HistoryFolder(s.pair.msg));
    }
    s.form.UseFileSystem(faults);
    writer.run(s);
    s.form.UseFileSystem(real);
    run.faulted = faults.failed();
    run.after = s.Files();
    return run;
}

// The messages as readable text, for the test's output.
std::vector<std::string> Readable(const Texts& texts) {
    std::vector<std::string> lines;
    std::transform(texts.begin(), texts.end(), std::back_inserter(lines), codec::Utf8Of);
    return lines;
}

// The names of the files whose bytes differ between the two states, or that only one has.
std::vector<std::string> Differing(const std::map<std::string, Bytes>& a,
                                   const std::map<std::string, Bytes>& b) {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : a) {
        const auto other = b.find(name);
        if (other == b.end() || other->second != bytes) {
            names.push_back(name);
        }
    }
    for (const auto& [name, bytes] : b) {
        if (!a.contains(name)) {
            names.push_back(name);
        }
    }
    return names;
}

// The files a clean run of the writer leaves.
std::map<std::string, Bytes> Written(const Writer& writer) {
    const WriterRun clean = RunWriter(writer, 0, {});
    EXPECT_EQ(Readable(clean.scene->Said()), Readable({clean.scene->Expand(writer.done)}))
        << writer.name;
    EXPECT_NE(Differing(clean.after, clean.before), std::vector<std::string>{})
        << writer.name << " wrote nothing";
    return clean.after;
}

// The failures each family of writers can meet, the message for each ("" when the command
// must still finish), with {…} standing for the paths.
struct Expected {
    Fault fault;
    std::u16string message;
};

std::vector<Expected> FaultsOf(Path path) {
    const std::u16string commit =
        u"파일을 쓰는 중에 문제가 생겨 작업을 취소했습니다. 두 파일은 바뀌지 않았습니다.\r\n";
    const std::u16string inPlace = u"메세지파일에 쓸 수 없습니다.\r\n{msg}";
    const std::u16string journal =
        u"기록 파일을 쓸 수 없어 목록을 적용하지 못했습니다. 실행파일은 바뀌지 "
        u"않았습니다.\r\n{journal}";
    const std::u16string exe = u"실행파일에 쓸 수 없습니다.\r\n{exe}";
    const std::u16string list = u"파일에 쓸 수 없습니다.\r\n{list}";
    // Nothing is written without its step in the change history.
    const Expected noHistory = {{Op::Write, 1, ENOSPC, false, true},
                                u"변경 기록을 남길 수 없어 아무것도 쓰지 않았습니다. 기록 폴더에 "
                                u"쓸 수 있는지, 디스크 공간이 충분한지 확인하세요.\r\n{history}"};
    switch (path) {
        case Path::Commit:
            return {
                noHistory,
                {{Op::CheckFolderWritable, 1, EACCES},
                 u"메세지파일이 있는 폴더에 새 파일을 만들 수 없어 길이를 변경할 수 없습니다. 아무 "
                 u"파일도 바뀌지 않았습니다.\r\n{folder}" +
                     kNoPermission},
                {{Op::CheckFolderWritable, 1, EROFS},
                 u"메세지파일이 있는 폴더에 새 파일을 만들 수 없어 길이를 변경할 수 없습니다. 아무 "
                 u"파일도 바뀌지 않았습니다.\r\n{folder}" +
                     kNoPermission},
                {{Op::Remove, 1, EIO}, commit + u"{tmp}"},
                {{Op::Open, 1, EACCES}, commit + u"{tmp}" + kNoPermission},
                {{Op::CopyAttributes, 1, EPERM}, commit + u"{tmp}" + kNoPermission},
                {{Op::Write, 1, ENOSPC}, commit + u"{tmp}" + kDiskFull},
                {{Op::Write, 1, store::kQuotaExceeded}, commit + u"{tmp}" + kQuota},
                {{Op::Write, 1, EIO}, commit + u"{tmp}"},
                {{Op::Sync, 1, EIO}, commit + u"{tmp}"},
                {{Op::Close, 1, EIO}, commit + u"{tmp}"},
                {{Op::Write, 2, ENOSPC}, commit + u"{journal}" + kDiskFull},
                {{Op::Rename, 1, EIO}, commit + u"{journal}"},
                {{Op::SyncFolder, 1, EIO}, commit + u"{journal}"},
                {{Op::Write, 3, store::kQuotaExceeded}, commit + u"{exe}" + kQuota},
                {{Op::Sync, 3, EIO}, commit + u"{exe}"},
                {{Op::Rename, 2, EIO}, commit + u"{msg}"},
                // The new pair is in place: only the clean-up after it failed.
                {{Op::SyncFolder, 2, EIO}, u""},
                {{Op::Remove, 3, EIO}, u""},
                {{Op::Write, 0, 0, true}, u""},
            };
        case Path::InPlace:
            return {
                noHistory,
                {{Op::ReadAt, 1, EIO}, inPlace},
                {{Op::Open, 1, EACCES}, inPlace + kNoPermission},
                {{Op::Write, 1, ENOSPC}, inPlace + kDiskFull},
                {{Op::Write, 1, store::kQuotaExceeded}, inPlace + kQuota},
                {{Op::Write, 1, EIO}, inPlace},
                {{Op::Sync, 1, EIO}, inPlace},
                {{Op::Close, 1, EIO}, inPlace},
                {{Op::Write, 0, 0, true}, u""},
            };
        case Path::ListApply:
            return {
                noHistory,
                {{Op::Remove, 1, EIO}, journal},
                {{Op::Open, 1, EACCES}, journal + kNoPermission},
                {{Op::Write, 1, ENOSPC}, journal + kDiskFull},
                {{Op::Write, 1, store::kQuotaExceeded}, journal + kQuota},
                {{Op::Sync, 1, EIO}, journal},
                {{Op::Rename, 1, EIO}, journal},
                {{Op::SyncFolder, 1, EIO}, journal},
                {{Op::Open, 2, EACCES}, exe + kNoPermission},
                {{Op::Write, 2, ENOSPC}, exe + kDiskFull},
                {{Op::Write, 2, store::kQuotaExceeded}, exe + kQuota},
                {{Op::Sync, 2, EIO}, exe},
                {{Op::Close, 2, EIO}, exe},
                // The list is in the executable, but its journal would undo it at the next load.
                {{Op::Remove, 2, EIO}, journal},
                {{Op::SyncFolder, 2, EIO}, u""},
                {{Op::Write, 0, 0, true}, u""},
            };
        case Path::ListFile:
            return {
                {{Op::Remove, 1, EIO}, list},
                {{Op::Open, 1, EACCES}, list + kNoPermission},
                {{Op::CopyAttributes, 1, EPERM}, list + kNoPermission},
                {{Op::Write, 1, ENOSPC}, list + kDiskFull},
                {{Op::Write, 1, store::kQuotaExceeded}, list + kQuota},
                {{Op::Sync, 1, EIO}, list},
                {{Op::Close, 1, EIO}, list},
                {{Op::Rename, 1, EIO}, list},
                {{Op::SyncFolder, 1, EIO}, u""},
                {{Op::Write, 0, 0, true}, u""},
            };
    }
    return {};
}

std::string Describe(const Writer& writer, const Fault& fault) {
    std::ostringstream text;
    text << writer.name << ": ";
    if (fault.choppy) {
        text << "short and interrupted writes";
    } else {
        static constexpr const char* kNames[] = {
            "Open",     "Write",          "Sync",
            "Close",    "CopyAttributes", "Rename",
            "Remove",   "SyncFolder",     "CheckFolderWritable",
            "ReadFile", "ReadAt",         "Exists"};
        text << kNames[static_cast<int>(fault.op)] << " #" << fault.nth
             << (fault.inHistory ? " counting the history step" : "") << " fails with "
             << std::strerror(fault.error);
    }
    return text.str();
}

// No temporary file, journal or draft is left beside the files.
bool NoLeftovers(const std::map<std::string, Bytes>& files) {
    return std::none_of(files.begin(), files.end(), [](const auto& file) {
        return file.first.ends_with(".tmp") || file.first.find(".journal") != std::string::npos;
    });
}

TEST(WriteFaults, EveryWriterSaysWhatFailedAndLeavesItsFilesOldOrWhollyNew) {
    for (const Writer& writer : Writers()) {
        const std::map<std::string, Bytes> written = Written(writer);
        for (const Expected& expected : FaultsOf(writer.path)) {
            const Fault& fault = expected.fault;
            SCOPED_TRACE(Describe(writer, fault));
            const WriterRun run = RunWriter(writer, 0, fault);
            const Scene& s = *run.scene;
            EXPECT_TRUE(run.faulted || fault.choppy) << "the operation was never reached";
            const std::u16string message =
                s.Expand(expected.message.empty() ? writer.done : expected.message);
            EXPECT_EQ(Readable(s.Said()), Readable({message}));
            EXPECT_EQ(Differing(run.after, expected.message.empty() ? written : run.before),
                      std::vector<std::string>{});
            EXPECT_TRUE(NoLeftovers(run.after));
        }
    }
}

// The same for every single operation in turn, the reads and checks included: whatever
// fails, the person is told once, naming the file, and the files are the old or the new ones.
TEST(WriteFaults, AFailureAtAnyOperationOfAnyWriterLeavesTheOldOrTheNewFiles) {
    for (const Writer& writer : Writers()) {
        const std::map<std::string, Bytes> written = Written(writer);
        int failures = 0;
        for (int n = 1;; ++n) {
            ASSERT_LT(n, 200) << writer.name << " never finished";
            SCOPED_TRACE(::testing::Message() << writer.name << ", operation " << n);
            WriterRun run = RunWriter(writer, n, {});
            Scene& s = *run.scene;
            // A failure may stop the command before the dialogs it would have asked.
            s.platform.openAnswers.clear();
            s.platform.yesNoAnswers.clear();
            s.platform.inputAnswers.clear();
            const Texts said = s.Said();
            ASSERT_FALSE(said.empty());
            if (std::find(said.begin(), said.end(), s.Expand(writer.done)) != said.end()) {
                EXPECT_EQ(Differing(run.after, written), std::vector<std::string>{});
            } else {
                ++failures;
                ASSERT_EQ(said.size(), 1u) << Readable(said).back();
                EXPECT_NE(said.front().find(u"\r\n" + s.dir.path().u16string()),
                          std::u16string::npos)
                    << Readable(said).front();
                EXPECT_EQ(Differing(run.after, run.before), std::vector<std::string>{});
            }
            EXPECT_TRUE(NoLeftovers(run.after));
            if (!run.faulted) {
                break;
            }
        }
        EXPECT_GT(failures, 3) << writer.name;
    }
}

}  // namespace
}  // namespace velmora::testing

// The main window's form model on the largest file, each beside the least work it could do:
// the load against a raw read of the bytes it needs, a search without a hit, and a
// length-changing apply against one write and flush of the whole message file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/main_form.h"
#include "core/codec/display_text.h"
#include "largest_pair.h"
#include "support/answering_platform.h"

namespace velmora::bench {
namespace {

constexpr std::u16string_view kAbsentWord = u"없는말";
constexpr std::u16string_view kDone = u"작업이 완료되었습니다.";
constexpr std::u16string_view kSearchDone = u"모든 검색이 완료되었습니다.";
constexpr int kEditedBlock = 6;
constexpr int kEditedMessage = 250;

// The window after start-up, pointed at a pair of files.
struct Window {
    testing::AnsweringPlatform platform;
    app::MainForm form{platform};

    explicit Window(const testing::GamePair& pair) {
        form.Form_Load();
        form.txtSrc[0].Text = pair.exe.u16string();
        form.txtSrc[1].Text = pair.msg.u16string();
        form.cmbOfs.Text = std::u16string(u"1949984");
    }
    bool LastBoxIs(std::u16string_view text) const {
        return !platform.boxes.empty() && platform.boxes.back().text == text;
    }
};

bool Loaded(const Window& window) {
    return window.form.lstBlock.ListCount() == store::kBlockCount && window.platform.boxes.empty();
}

// Each runs at 500 and at 999 messages a block (the argument).
const LargestPair& PairOf(const benchmark::State& state) {
    return FullPair(static_cast<int>(state.range(0)));
}
void AtBothSizes(benchmark::internal::Benchmark* b) {
    b->Arg(500)->Arg(999)->Unit(benchmark::kMillisecond)->UseRealTime();
}

void BM_FormLoad(benchmark::State& state) {
    Window window(PairOf(state).files);
    for (auto _ : state) {
        window.form.cmdLoad_Click();
    }
    if (!Loaded(window)) {
        state.SkipWithError("the load did not succeed");
    }
}
BENCHMARK(BM_FormLoad)->Apply(AtBothSizes);

// What a load cannot do without: the table from the executable and the whole message file.
void BM_RawRead(benchmark::State& state) {
    const auto& files = PairOf(state).files;
    std::uint8_t table[store::kTableBytes];
    store::Bytes msg;
    for (auto _ : state) {
        const int exe = ::open(files.exe.c_str(), O_RDONLY);
        benchmark::DoNotOptimize(::pread(exe, table, sizeof table, files.startOffset));
        ::close(exe);
        const int fd = ::open(files.msg.c_str(), O_RDONLY);
        struct stat info {};
        ::fstat(fd, &info);
        msg.resize(static_cast<std::size_t>(info.st_size));
        benchmark::DoNotOptimize(::read(fd, msg.data(), msg.size()));
        ::close(fd);
    }
}
BENCHMARK(BM_RawRead)->Apply(AtBothSizes);

void BM_FormSearchMiss(benchmark::State& state) {
    Window window(PairOf(state).files);
    window.form.cmdLoad_Click();
    const auto searchFromTheStart = [&] {
        window.form.lstBlock.SetListIndex(0);
        window.form.cmbItem[0].SetListIndex(0);
        window.platform.boxes.clear();
        window.platform.inputAnswers = {std::u16string(kAbsentWord)};
    };
    searchFromTheStart();
    window.form.cmdFind_Click();  // every block's list has its selection from now on
    for (auto _ : state) {
        state.PauseTiming();
        searchFromTheStart();
        state.ResumeTiming();
        window.form.cmdFind_Click();
    }
    // One "not found" a block, then the end of the search.
    if (!window.LastBoxIs(kSearchDone) || window.platform.boxes.size() != store::kBlockCount + 1) {
        state.SkipWithError("the search did not run through every block");
    }
}
BENCHMARK(BM_FormSearchMiss)->Apply(AtBothSizes);

// What a search cannot do without: every message decoded to its display text once.
void BM_DecodeEveryMessage(benchmark::State& state) {
    const LargestPair& pair = PairOf(state);
    for (auto _ : state) {
        for (const store::ByteSpan message : pair.messages) {
            benchmark::DoNotOptimize(codec::DecodeMsg(message));
        }
    }
}
BENCHMARK(BM_DecodeEveryMessage)->Apply(AtBothSizes);

// Its own copy of the pair: the applies change the files.
testing::GamePair CopyOfLargest() {
    const auto folder = ScratchFolder() / "apply";
    std::filesystem::create_directories(folder);
    testing::GamePair copy{folder / testing::kDefaultExeName, folder / testing::kMessageFileName,
                           Largest().files.startOffset};
    std::filesystem::copy_file(Largest().files.exe, copy.exe,
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(Largest().files.msg, copy.msg,
                               std::filesystem::copy_options::overwrite_existing);
    return copy;
}

// Opens the edit panel on the edited message and makes it one byte longer or, the next
// time, one byte shorter again.
bool PrepareEdit(Window& window, bool longer) {
    window.form.lstBlock.SetListIndex(kEditedBlock - 1);
    window.form.cmbItem[kEditedBlock - 1].SetListIndex(kEditedMessage - 1);
    window.form.optEdit.Value = true;
    window.form.optEdit_Click();
    if (!window.form.Frame4.Visible) {
        return false;
    }
    if (longer) {
        window.form.txtEdit.Text.insert(window.form.txtEdit.Text.begin(), u'A');
    } else {
        window.form.txtEdit.Text.erase(window.form.txtEdit.Text.begin());
    }
    window.platform.boxes.clear();
    window.platform.yesNoAnswers = {true};
    return true;
}

void BM_FormApplyLengthChange(benchmark::State& state) {
    Window window(CopyOfLargest());
    window.form.cmdLoad_Click();
    bool longer = true;
    for (auto _ : state) {
        state.PauseTiming();
        if (!PrepareEdit(window, longer)) {
            state.SkipWithError("the message cannot be edited");
            break;
        }
        longer = !longer;
        state.ResumeTiming();
        window.form.cmdEdit_Click(0);
    }
    if (!window.LastBoxIs(kDone)) {
        state.SkipWithError("the apply did not finish");
    }
}
BENCHMARK(BM_FormApplyLengthChange)->Unit(benchmark::kMillisecond)->UseRealTime();

// The least a safe write of the message file costs: all its bytes written once and flushed.
void BM_WriteAndFlush(benchmark::State& state) {
    const auto path = ScratchFolder() / "flushed";
    const store::Bytes& bytes = Largest().msg;
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
        ::fsync(fd);
        ::close(fd);
    }
}
BENCHMARK(BM_WriteAndFlush)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace velmora::bench

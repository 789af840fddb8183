// Start-up to the first shown window, timed over the whole process, the load button to the
// first message shown in the window, and a keystroke in the edit box to its labels shown.
#include "window_bench.h"

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QWindow>
#include <chrono>
#include <cstdlib>
#include <memory>

#include "app/main_form.h"
#include "largest_pair.h"
#include "qt/korean_font.h"
#include "qt/main_window.h"
#include "qt/qt_platform.h"

namespace velmora::bench {
namespace {

constexpr int kPatienceMs = 5000;

// Runs the event loop until `done` or the patience runs out.
template <typename Condition>
bool ProcessEventsUntil(Condition done) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > kPatienceMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    QCoreApplication::processEvents();  // the paint that follows
    return true;
}

bool Exposed(const QWidget& window) {
    return window.windowHandle() != nullptr && window.windowHandle()->isExposed();
}

void BM_WindowStart(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::execl("/proc/self/exe", "velmora_bench", kFirstWindowArgument, nullptr);
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the window did not show");
            break;
        }
        state.SetIterationTime(took.count());
    }
}
BENCHMARK(BM_WindowStart)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// The real window on a full pair of `messagesPerBlock` messages a block, shown offscreen.
struct ShownWindow {
    qt::QtPlatform platform;
    app::MainForm form{platform};
    std::unique_ptr<qt::MainWindow> window;
    QPushButton* load = nullptr;
    QListWidget* blocks = nullptr;
    QPlainTextEdit* view = nullptr;

    explicit ShownWindow(int messagesPerBlock) {
        const testing::GamePair& files = FullPair(messagesPerBlock).files;
        form.Form_Load();
        form.txtSrc[0].Text = files.exe.u16string();
        form.txtSrc[1].Text = files.msg.u16string();
        form.cmbOfs.Text = u"1949984";
        window = std::make_unique<qt::MainWindow>(form, platform);
        window->show();
        load = window->findChild<QPushButton*>("cmdLoad");
        blocks = window->findChild<QListWidget*>("lstBlock");
        view = window->findChild<QPlainTextEdit*>("txtView");
    }
    bool Ready() const {
        return load != nullptr && blocks != nullptr && view != nullptr &&
               ProcessEventsUntil([this] { return Exposed(*window); });
    }
    // Clears the view, so that the next shown message can be waited for.
    void ClearView() {
        form.txtView.Text.clear();
        window->Sync();
        QCoreApplication::processEvents();
    }
    bool MessageShown() const {
        return ProcessEventsUntil([this] { return !view->toPlainText().isEmpty(); });
    }
    // Loads the pair and chooses the last block; its message list.
    controls::ComboBox& LoadLastBlock() {
        load->click();
        form.lstBlock.SetListIndex(store::kBlockCount - 1);
        return form.cmbItem.back();
    }
};

void BM_WindowLoadToFirstMessage(benchmark::State& state) {
    ShownWindow shown(static_cast<int>(state.range(0)));
    if (!shown.Ready()) {
        state.SkipWithError("the window has no load button or message view");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        shown.ClearView();
        state.ResumeTiming();
        shown.load->click();
        if (!shown.MessageShown()) {
            state.SkipWithError("no message was shown");
            break;
        }
    }
}
BENCHMARK(BM_WindowLoadToFirstMessage)
    ->Arg(500)
    ->Arg(999)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One Right key on the block list, from the first message of the last block to the second.
void BM_WindowRightKey(benchmark::State& state) {
    ShownWindow shown(static_cast<int>(state.range(0)));
    if (!shown.Ready()) {
        state.SkipWithError("the window has no block list or message view");
        return;
    }
    controls::ComboBox& messages = shown.LoadLastBlock();
    for (auto _ : state) {
        state.PauseTiming();
        messages.SetListIndex(0);
        shown.ClearView();
        QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        state.ResumeTiming();
        QCoreApplication::sendEvent(shown.blocks, &right);
        if (!shown.MessageShown()) {
            state.SkipWithError("the next message was not shown");
            break;
        }
    }
    if (messages.ListIndex() != 1) {
        state.SkipWithError("the key did not move to the next message");
    }
}
BENCHMARK(BM_WindowRightKey)->Arg(500)->Arg(999)->Unit(benchmark::kMillisecond)->UseRealTime();

// A key pressed and released in a widget, with the text it types.
void SendKey(QWidget* widget, Qt::Key key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &press);
    QCoreApplication::sendEvent(widget, &release);
}

// One keystroke in the edit box, with the budget label and the token check following it:
// a letter typed before the closing "|||" of a message in the middle of the last block, then
// Backspace taking it out again, each timed from the key to the labels shown.
void BM_WindowEditKeystroke(benchmark::State& state) {
    ShownWindow shown(static_cast<int>(state.range(0)));
    if (!shown.Ready()) {
        state.SkipWithError("the window has no load button or block list");
        return;
    }
    shown.LoadLastBlock().SetListIndex(static_cast<int>(state.range(0)) / 2);
    shown.window->Sync();
    auto* edit = shown.window->findChild<QRadioButton*>("optEdit");
    auto* box = shown.window->findChild<QPlainTextEdit*>("txtEdit");
    auto* budget = shown.window->findChild<QLabel*>("lblBudget");
    if (edit == nullptr || box == nullptr || budget == nullptr) {
        state.SkipWithError("the window has no edit panel");
        return;
    }
    edit->click();
    QCoreApplication::processEvents();
    box->setFocus();
    QTextCursor caret = box->textCursor();
    caret.movePosition(QTextCursor::End);
    caret.movePosition(QTextCursor::Left, QTextCursor::MoveAnchor, 3);
    box->setTextCursor(caret);
    QCoreApplication::processEvents();
    const QString original = box->toPlainText();
    bool typed = false;
    for (auto _ : state) {
        state.PauseTiming();
        const QString before = budget->text();
        state.ResumeTiming();
        if (typed) {
            SendKey(box, Qt::Key_Backspace, QStringLiteral("\b"));
        } else {
            SendKey(box, Qt::Key_A, QStringLiteral("a"));
        }
        // Both labels are set by the same change; the budget's length changes with every key.
        if (!ProcessEventsUntil([&] { return budget->text() != before; })) {
            state.SkipWithError("the budget label did not follow the key");
            break;
        }
        typed = !typed;
    }
    if (typed) {
        SendKey(box, Qt::Key_Backspace, QStringLiteral("\b"));
    }
    if (box->toPlainText() != original) {
        state.SkipWithError("the keys did not type the letter and take it out again");
    }
}
BENCHMARK(BM_WindowEditKeystroke)->Arg(999)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int ShowFirstWindow(int argc, char** argv) {
    QApplication application(argc, argv);
    qt::UseKoreanFont();
    qt::QtPlatform platform;
    app::MainForm form(platform);
    form.Form_Load();
    qt::MainWindow window(form, platform);
    window.show();
    const bool shown = ProcessEventsUntil([&] { return Exposed(window); });
    std::_Exit(shown ? 0 : 1);  // nothing after the first window is timed
}

}  // namespace velmora::bench

// Start-up to the first shown window, timed over the whole process, and the load button to
// the first message shown in the window.
#include "window_bench.h"

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWindow>
#include <chrono>
#include <cstdlib>

#include "app/velmora.h"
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

void BM_WindowLoadToFirstMessage(benchmark::State& state) {
    qt::QtPlatform platform;
    app::velmora form(platform);
    form.Form_Load();
    form.txtSrc[0].Text = Largest().files.exe.u16string();
    form.txtSrc[1].Text = Largest().files.msg.u16string();
    form.cmbOfs.Text = u"1949984";
    qt::MainWindow window(form, platform);
    window.show();
    auto* load = window.findChild<QPushButton*>("cmdLoad");
    auto* view = window.findChild<QPlainTextEdit*>("txtView");
    if (load == nullptr || view == nullptr ||
        !ProcessEventsUntil([&] { return Exposed(window); })) {
        state.SkipWithError("the window has no load button or message view");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        form.txtView.Text.clear();
        window.Sync();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        load->click();
        if (!ProcessEventsUntil([&] { return !view->toPlainText().isEmpty(); })) {
            state.SkipWithError("no message was shown");
            break;
        }
    }
}
BENCHMARK(BM_WindowLoadToFirstMessage)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int ShowFirstWindow(int argc, char** argv) {
    QApplication application(argc, argv);
    qt::UseKoreanFont();
    qt::QtPlatform platform;
    app::velmora form(platform);
    form.Form_Load();
    qt::MainWindow window(form, platform);
    window.show();
    const bool shown = ProcessEventsUntil([&] { return Exposed(window); });
    std::_Exit(shown ? 0 : 1);  // nothing after the first window is timed
}

}  // namespace velmora::bench

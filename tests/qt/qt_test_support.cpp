#include "qt/qt_test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "qt/editor.h"
#include "qt/korean_font.h"
#include "qt/qt_translations.h"

namespace velmora::qt::testing {

namespace {

constexpr std::chrono::seconds kDialogTimeout{10};
constexpr int kPollMilliseconds = 20;

// The window tests need one application object, the editor's own, on Qt's
// offscreen platform (or the one VELMORA_TEST_PLATFORM names: the Windows build's window
// tests ask for "windows"), made after GoogleTest has parsed its arguments and
// gone before the program ends.
class QtApplicationEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        if (const char* wanted = std::getenv("VELMORA_TEST_PLATFORM")) {
            std::snprintf(platform_, sizeof platform_, "%s", wanted);
        }
        application_ = std::make_unique<EditorApplication>(argc_, argv_);
        UseKoreanFont();
        UseKoreanQtTranslations();
    }
    void TearDown() override { application_.reset(); }

  private:
    int argc_ = 3;
    char name_[9] = "qt_tests";
    char platformOption_[10] = "-platform";
    char platform_[16] = "offscreen";
    char* argv_[4] = {name_, platformOption_, platform_, nullptr};
    std::unique_ptr<QApplication> application_;
};

[[maybe_unused]] ::testing::Environment* const kQtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

QString Describe(QWidget& dialog) {
    QString text = dialog.windowTitle();
    if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
        text += QStringLiteral(": ") + box->text();
    }
    return text;
}

}  // namespace

void FailAndClose(QWidget& dialog, const char* why) {
    ADD_FAILURE() << why << ": " << Describe(dialog).toStdString();
    if (auto* modal = qobject_cast<QDialog*>(&dialog)) {
        modal->reject();
    } else {
        dialog.close();
    }
}

DialogScript::DialogScript() {
    timer_.setInterval(kPollMilliseconds);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
}

DialogScript::~DialogScript() {
    EXPECT_TRUE(steps_.empty()) << steps_.size() << " expected dialog(s) never opened";
}

void DialogScript::Expect(Step step) {
    steps_.push_back(std::move(step));
}

void DialogScript::Poll() {
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog == nullptr) {
        return;
    }
    if (steps_.empty()) {
        FailAndClose(*dialog, "unexpected dialog");
        return;
    }
    if (dialog != current_) {
        current_ = dialog;
        since_ = std::chrono::steady_clock::now();
    }
    if (std::chrono::steady_clock::now() - since_ > kDialogTimeout) {
        steps_.pop_front();
        FailAndClose(*dialog, "the dialog was not answered in time");
        return;
    }
    // The step runs while the timer is stopped: it may wait on its own.
    timer_.stop();
    const Step step = steps_.front();
    if (step(*dialog)) {
        steps_.pop_front();
        current_ = nullptr;
    }
    timer_.start();
}

}  // namespace velmora::qt::testing

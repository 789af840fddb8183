// Shared pieces of the window tests: one QApplication for the test program
// and a script that answers the modal dialogs a test expects.
#pragma once

#include <QTimer>
#include <QWidget>
#include <chrono>
#include <deque>
#include <functional>

namespace velmora::qt::testing {

// Answers modal dialogs in the order they open, one step per dialog. A step
// returns true when it is done with its dialog (it has closed it) and false
// to be asked again shortly (a file list still loading). A dialog nobody
// expected fails the test and is closed, so the test cannot hang on it.
class DialogScript {
  public:
    using Step = std::function<bool(QWidget& dialog)>;

    DialogScript();
    ~DialogScript();
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    void Expect(Step step);
    // Typed steps: the dialog must be a Dialog; the step closes it.
    template <class Dialog>
    void ExpectOnce(std::function<void(Dialog&)> answer);

    bool AllAnswered() const { return steps_.empty(); }

  private:
    void Poll();

    QTimer timer_;
    std::deque<Step> steps_;
    QWidget* current_ = nullptr;
    std::chrono::steady_clock::time_point since_;
};

void FailAndClose(QWidget& dialog, const char* why);

template <class Dialog>
void DialogScript::ExpectOnce(std::function<void(Dialog&)> answer) {
    Expect([answer](QWidget& dialog) {
        if (auto* typed = qobject_cast<Dialog*>(&dialog)) {
            answer(*typed);
        } else {
            FailAndClose(dialog, "a dialog of another kind opened");
        }
        return true;
    });
}

}  // namespace velmora::qt::testing

#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "app/main_form.h"

class QContextMenuEvent;
class QEvent;
class QInputMethodEvent;
class QKeyEvent;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;

namespace velmora::qt {

// Hands the key, mouse and focus events of the window's controls to the form
// model's classic handlers before the control's own handling. A key handler
// that sets the key code (or the typed character) to 0 swallows the key;
// otherwise the control goes on as usual. Text committed by the input method
// goes through the edit box's KeyPress like typed keys, so Hangul typed into
// a {HH} token is refused the same way.
class ControlEvents : public QObject {
  public:
    using HandlerRunner = std::function<void(const std::function<void()>&)>;
    struct Widgets {
        QListWidget* lstBlock;
        QPlainTextEdit* txtView;
        QPlainTextEdit* txtEdit;
        QRadioButton* optEdit;
    };

    // `runHandler` runs a handler and shows the model afterwards.
    ControlEvents(app::MainForm& form, const Widgets& widgets, HandlerRunner runHandler);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    using KeyDownHandler = void (app::MainForm::*)(int&, int);

    bool KeyDown(QKeyEvent& key, KeyDownHandler handler);
    bool EditBoxKey(QKeyEvent& key);
    bool EditBoxInput(QInputMethodEvent& input);
    bool EditBoxMouse(QEvent& event);
    bool BlockListMouse(QEvent& event);
    bool BlockListMenuKey(QContextMenuEvent& event);
    bool ViewBoxMouse(QEvent& event);
    bool OptionEvent(QEvent& event);
    // The characters KeyPress lets through, each possibly replaced.
    QString PassTyped(const QString& typed);
    void Run(const std::function<void()>& handler);

    app::MainForm& form_;
    Widgets widgets_;
    HandlerRunner runHandler_;
    bool replaying_ = false;  // an event rewritten by KeyPress goes straight through
};

}  // namespace velmora::qt

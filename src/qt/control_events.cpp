/*
 * Passes the key, mouse, focus and input-method events of four controls to the MainForm's classic
 * handlers through runHandler_, before each control handles them itself. Key handlers receive the
 * code by reference and may set it to 0 to swallow the key. Typed text goes through
 * txtEdit_KeyPress one character at a time. When the model changes that text, the original event
 * is eaten and a rewritten one is sent to the edit box. replaying_ is set while it is sent, so the
 * filter lets it through unseen. Tab and Shift+Tab skip the model, so they always move focus.
 */
#include "qt/control_events.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "qt/classic_keys.h"

namespace velmora::qt {

namespace {

constexpr char16_t kDeleteCharacter = 0x7F;  // Delete reports it as text; it types nothing

bool IsFocusKey(const QKeyEvent& key) {
    return key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab;
}

// The characters a key types, as the classic KeyPress sees them.
QString TypedText(const QKeyEvent& key) {
    const QString text = key.text();
    // Delete reports its own character as text. Returning empty text keeps it from reaching
    // KeyPress, so only KeyDown sees that key.
    return text == QString(QChar(kDeleteCharacter)) ? QString() : text;
}

}  // namespace

ControlEvents::ControlEvents(app::MainForm& form, const Widgets& widgets, HandlerRunner runHandler)
    : form_(form), widgets_(widgets), runHandler_(std::move(runHandler)) {
    // Each scroll-area control gets its key events on itself but its mouse events on its viewport,
    // so both are watched.
    for (QObject* watched : {static_cast<QObject*>(widgets_.lstBlock),
                             static_cast<QObject*>(widgets_.lstBlock->viewport()),
                             static_cast<QObject*>(widgets_.txtView),
                             static_cast<QObject*>(widgets_.txtView->viewport()),
                             static_cast<QObject*>(widgets_.txtEdit),
                             static_cast<QObject*>(widgets_.txtEdit->viewport()),
                             static_cast<QObject*>(widgets_.optEdit)}) {
        watched->installEventFilter(this);
    }
    // The edit box's tooltip follows the selection under the mouse.
    widgets_.txtEdit->viewport()->setMouseTracking(true);
    // Tab moves between controls, as in the classic window.
    widgets_.txtView->setTabChangesFocus(true);
    widgets_.txtEdit->setTabChangesFocus(true);
}

void ControlEvents::Run(const std::function<void()>& handler) {
    runHandler_(handler);
}

bool ControlEvents::eventFilter(QObject* watched, QEvent* event) {
    // A rewritten event has already been through KeyPress. Filtering it again would run the
    // handlers a second time.
    if (replaying_) {
        return false;
    }
    const bool keyPress = event->type() == QEvent::KeyPress;
    auto* key = keyPress ? static_cast<QKeyEvent*>(event) : nullptr;
    // Focus keys are let through untouched, so the model cannot hold focus in a box.
    if (key != nullptr && IsFocusKey(*key)) {
        return false;
    }
    if (watched == widgets_.lstBlock) {
        if (event->type() == QEvent::ContextMenu) {
            return BlockListMenuKey(*static_cast<QContextMenuEvent*>(event));
        }
        // Events other than key presses and the context-menu request go on to the list unfiltered.
        return key != nullptr && KeyDown(*key, &app::MainForm::lstBlock_KeyDown);
    }
    if (watched == widgets_.txtView) {
        return key != nullptr && KeyDown(*key, &app::MainForm::txtView_KeyDown);
    }
    if (watched == widgets_.txtEdit) {
        if (key != nullptr) {
            return EditBoxKey(*key);
        }
        if (event->type() == QEvent::KeyRelease) {
            // KeyUp only informs the model; the release always reaches the control.
            Run([this] { form_.txtEdit_KeyUp(); });
        } else if (event->type() == QEvent::InputMethod) {
            return EditBoxInput(*static_cast<QInputMethodEvent*>(event));
        }
        return false;
    }
    if (watched == widgets_.lstBlock->viewport()) {
        return BlockListMouse(*event);
    }
    if (watched == widgets_.txtView->viewport()) {
        return ViewBoxMouse(*event);
    }
    if (watched == widgets_.txtEdit->viewport()) {
        return EditBoxMouse(*event);
    }
    // Focus and key-release events of the option button are reported to the model; none is
    // consumed.
    return watched == widgets_.optEdit && OptionEvent(*event);
}

bool ControlEvents::KeyDown(QKeyEvent& key, KeyDownHandler handler) {
    int code = ClassicKeyCode(key.key());
    // Keys with no classic code never reach the handler.
    if (code == 0) {
        return false;
    }
    const int shift = ClassicShift(key.modifiers());
    // code is captured by reference, so the handler's change is visible once Run returns. If the
    // handler sets Enter's 13 to 0, the key is consumed; if it leaves 13, the control handles the
    // key. Changing it to some other nonzero value changes nothing for the control.
    Run([this, handler, &code, shift] { (form_.*handler)(code, shift); });
    return code == 0;
}

bool ControlEvents::EditBoxKey(QKeyEvent& key) {
    // A key swallowed by KeyDown never reaches KeyPress.
    if (KeyDown(key, &app::MainForm::txtEdit_KeyDown)) {
        return true;
    }
    const QString typed = TypedText(key);
    if (typed.isEmpty()) {
        return false;
    }
    const QString passed = PassTyped(typed);
    // Unchanged text lets the original event continue.
    if (passed == typed) {
        return false;
    }
    // Otherwise the original is consumed. If the model replaced "a" with "A", a copy carrying "A"
    // is sent. If the model zeroed every character, nothing is sent and the key simply vanishes.
    if (!passed.isEmpty()) {
        QKeyEvent rewritten(key.type(), key.key(), key.modifiers(), passed, key.isAutoRepeat());
        // The flag lets the copy through the filter, which is installed on this same widget.
        replaying_ = true;
        QCoreApplication::sendEvent(widgets_.txtEdit, &rewritten);
        replaying_ = false;
    }
    return true;
}

bool ControlEvents::EditBoxInput(QInputMethodEvent& input) {
    const QString committed = input.commitString();
    if (committed.isEmpty()) {
        return false;  // a syllable still being composed is not typed yet
    }
    const QString passed = PassTyped(committed);
    if (passed == committed) {
        return false;
    }
    // The preedit text and attributes are copied, so a syllable still being composed stays on
    // screen. Only the committed text is replaced.
    QInputMethodEvent rewritten(input.preeditString(), input.attributes());
    rewritten.setCommitString(passed, input.replacementStart(), input.replacementLength());
    replaying_ = true;
    QCoreApplication::sendEvent(widgets_.txtEdit, &rewritten);
    replaying_ = false;
    return true;
}

QString ControlEvents::PassTyped(const QString& typed) {
    QString passed;
    for (const QChar character : typed) {
        // Each UTF-16 unit goes through KeyPress on its own. A handler that sets keyAscii to 0
        // drops that character; any other value replaces it.
        int keyAscii = character.unicode();
        Run([this, &keyAscii] { form_.txtEdit_KeyPress(keyAscii); });
        if (keyAscii != 0) {
            passed += QChar(static_cast<char16_t>(keyAscii));
        }
    }
    return passed;
}

// A right click leaves the block list's selection alone, as the classic list
// box does; the release may open the pop-up menu.
bool ControlEvents::BlockListMouse(QEvent& event) {
    if (event.type() != QEvent::MouseButtonPress && event.type() != QEvent::MouseButtonRelease) {
        return false;
    }
    const auto& mouse = static_cast<QMouseEvent&>(event);
    // A release of any button reports MouseUp and still reaches the list.
    if (event.type() == QEvent::MouseButtonRelease) {
        const int button = ClassicButton(mouse.button());
        Run([this, button] { form_.lstBlock_MouseUp(button); });
        return false;
    }
    // Only the right button's press is consumed. Left and middle presses still select as usual.
    return mouse.button() == Qt::RightButton;
}

// The menu key (or Shift+F10) opens the block list's pop-up menu as the
// right button does, so that the list's commands need no mouse.
bool ControlEvents::BlockListMenuKey(QContextMenuEvent& event) {
    // A mouse-triggered menu request is left alone, since that button's release has already run
    // MouseUp.
    if (event.reason() != QContextMenuEvent::Keyboard) {
        return false;
    }
    // Acts as a right-button release, code 2, so the model opens the same menu.
    const int button = ClassicButton(Qt::RightButton);
    Run([this, button] { form_.lstBlock_MouseUp(button); });
    return true;
}

bool ControlEvents::ViewBoxMouse(QEvent& event) {
    // The press is reported and always passed on, so clicking still places the cursor.
    if (event.type() == QEvent::MouseButtonPress) {
        const int button = ClassicButton(static_cast<QMouseEvent&>(event).button());
        Run([this, button] { form_.txtView_MouseDown(button); });
    }
    return false;
}

bool ControlEvents::EditBoxMouse(QEvent& event) {
    switch (event.type()) {
        case QEvent::MouseButtonPress: {
            const int button = ClassicButton(static_cast<QMouseEvent&>(event).button());
            Run([this, button] { form_.txtEdit_MouseDown(button); });
            break;
        }
        case QEvent::MouseButtonRelease:
            Run([this] { form_.txtEdit_MouseUp(); });
            break;
        // Move events arrive even with no button held, because mouse tracking is switched on for
        // this viewport in the constructor.
        case QEvent::MouseMove:
            Run([this] { form_.txtEdit_MouseMove(); });
            break;
        default:
            break;
    }
    return false;
}

bool ControlEvents::OptionEvent(QEvent& event) {
    if (event.type() == QEvent::FocusIn) {
        Run([this] { form_.optEdit_GotFocus(); });
    } else if (event.type() == QEvent::KeyRelease) {
        Run([this] { form_.optEdit_KeyUp(); });
    }
    return false;
}

}  // namespace velmora::qt

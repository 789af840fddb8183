/*
 * Keeps a controls::TextBox model and a QPlainTextEdit in step in both directions. Show pushes the
 * model's text and selection to the widget, but only the parts that differ from what was last
 * shown or taken. It does this under a signal blocker, so the push does not come back through the
 * widget's own signals. The widget's signals run TakeText and TakeSelection, which convert the
 * widget's text and positions to the model's form. They also record the result as already shown.
 * The three shown* fields are the shared state that lets Show skip anything unchanged.
 */
#include "qt/text_box_view.h"

#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextCursor>
#include <algorithm>

#include "qt/qt_text.h"

namespace velmora::qt {

TextBoxView::TextBoxView(controls::TextBox& model, QPlainTextEdit& widget,
                         std::function<void()> changed)
    : model_(model), widget_(widget), changed_(std::move(changed)) {
    // The widget is the connection's context object, so Qt drops these connections when the widget
    // is destroyed.
    QObject::connect(&widget_, &QPlainTextEdit::textChanged, &widget_, [this] { TakeText(); });
    QObject::connect(&widget_, &QPlainTextEdit::cursorPositionChanged, &widget_,
                     [this] { TakeSelection(); });
    QObject::connect(&widget_, &QPlainTextEdit::selectionChanged, &widget_,
                     [this] { TakeSelection(); });
    // shownText_ starts empty, so a non-empty model text is pushed here; with empty text and a 0/0
    // selection nothing is pushed.
    Show();
}

void TextBoxView::Show() {
    // Without the blocker, setPlainText and setTextCursor would fire TakeText and changed_ for
    // values the model already holds.
    const QSignalBlocker blocker(&widget_);
    if (model_.Text != shownText_) {
        ShowText();
        // New text leaves the widget's cursor unrelated to the model's selection, so the selection
        // is always applied after it.
        ShowSelection();
    } else if (model_.SelStart != shownStart_ || model_.SelLength != shownLength_) {
        ShowSelection();
    }
}

void TextBoxView::ShowText() {
    widget_.setPlainText(ToViewText(model_.Text));
    shownText_ = model_.Text;
}

void TextBoxView::ShowSelection() {
    // Out-of-range values are clamped: with 5 characters, SelStart 7 and SelLength 2 give start 5
    // and end 5; SelStart 3 and SelLength -2 give end 3.
    const int start = std::clamp(model_.SelStart, 0, static_cast<int>(model_.Text.size()));
    const int end =
        std::clamp(model_.SelStart + model_.SelLength, start, static_cast<int>(model_.Text.size()));
    QTextCursor cursor = widget_.textCursor();
    cursor.setPosition(ToViewPosition(model_.Text, start));
    cursor.setPosition(ToViewPosition(model_.Text, end), QTextCursor::KeepAnchor);
    widget_.setTextCursor(cursor);
    // The unclamped values are stored, so Show does not keep pushing the same out-of-range
    // selection.
    shownStart_ = model_.SelStart;
    shownLength_ = model_.SelLength;
}

void TextBoxView::TakeText() {
    model_.Text = ToModelText(widget_.toPlainText());
    // Marking the text as shown stops the next Show from resetting the widget under the user's
    // typing.
    shownText_ = model_.Text;
    // The selection is taken after the text, so its positions are converted against the new model
    // text before changed_ sees both.
    TakeSelection();
    if (changed_) {
        changed_();
    }
}

void TextBoxView::TakeSelection() {
    const QTextCursor cursor = widget_.textCursor();
    const int start = ToModelPosition(model_.Text, cursor.selectionStart());
    model_.SelStart = start;
    model_.SelLength = ToModelPosition(model_.Text, cursor.selectionEnd()) - start;
    shownStart_ = model_.SelStart;
    shownLength_ = model_.SelLength;
}

}  // namespace velmora::qt

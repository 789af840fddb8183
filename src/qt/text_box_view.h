#pragma once

#include <functional>
#include <string>

#include "controls/controls.h"

class QPlainTextEdit;

namespace velmora::qt {

// Keeps a multi-line text box and its model in step: Show() pushes the
// model's text and selection when they changed since last shown or typed;
// typing and caret moves write Text, SelStart and SelLength back (CR LF line
// ends in the model, positions counted in the model's text), and `changed`
// then runs, as the classic Change event does.
class TextBoxView {
  public:
    TextBoxView(controls::TextBox& model, QPlainTextEdit& widget,
                std::function<void()> changed = nullptr);

    void Show();

  private:
    void ShowText();
    void ShowSelection();
    void TakeText();
    void TakeSelection();

    controls::TextBox& model_;
    QPlainTextEdit& widget_;
    std::function<void()> changed_;
    std::u16string shownText_;
    int shownStart_ = 0;
    int shownLength_ = 0;
};

}  // namespace velmora::qt

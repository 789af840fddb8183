#pragma once

#include <QSize>
#include <QStringList>
#include <functional>
#include <string>

#include "controls/controls.h"

class QDialog;
class QPushButton;
class QWidget;

namespace velmora::qt {

// A small modal window of one read-only text and one or two buttons, built from its
// form model (the usage notes, the About window). The dialog carries the
// form's name, so the platform's Unload finds and closes it.
struct FormDialogParts {
    std::string name;
    std::u16string caption;
    const controls::TextBox* text = nullptr;
    const controls::CommandButton* button = nullptr;
    std::function<void()> buttonClick;
    QStringList fontFamilies;  // first installed one wins; empty for the application font
    QSize size;
};

// A further button before the window's own (the result window's copy button).
struct FormDialogButton {
    const controls::CommandButton* button = nullptr;
    std::function<void()> click;
};

void ShowFormDialog(QWidget* parent, const FormDialogParts& parts,
                    const FormDialogButton& before = {});

// A button of a form's window: its design name, its caption read aloud, its click.
QPushButton* MakeFormButton(QDialog& dialog, const controls::CommandButton& model,
                            const std::function<void()>& click);

}  // namespace velmora::qt

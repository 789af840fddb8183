/*
 * Builds a modal QDialog from form-model parts. A text box fills the space above a right-aligned
 * row of one or two buttons, and the form's own button is the default. Widgets are parented to the
 * stack-held dialog, so they are destroyed with it once exec returns.
 */
#include "qt/form_dialog.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "qt/qt_text.h"

namespace velmora::qt {

namespace {

QPlainTextEdit* MakeTextBox(QDialog& dialog, const FormDialogParts& parts) {
    auto* box = new QPlainTextEdit(&dialog);
    box->setObjectName(QString::fromStdString(parts.text->Name));
    box->setAccessibleName(ToQString(parts.caption));
    // The box is read-only exactly when the model's TextBox is Locked.
    box->setReadOnly(parts.text->Locked);
    box->setPlainText(ToViewText(parts.text->Text));
    // The application font keeps its size and style, and only its families change, so the first
    // installed family is used.
    if (!parts.fontFamilies.isEmpty()) {
        QFont font = QApplication::font();
        font.setFamilies(parts.fontFamilies);
        box->setFont(font);
    }
    return box;
}

}  // namespace

QPushButton* MakeFormButton(QDialog& dialog, const controls::CommandButton& model,
                            const std::function<void()>& click) {
    auto* button = new QPushButton(ToQString(model.Caption), &dialog);
    button->setObjectName(QString::fromStdString(model.Name));
    button->setAccessibleName(SpokenName(model.Caption));
    // The dialog is the connection's context, so the click handler is disconnected when the dialog
    // is destroyed.
    QObject::connect(button, &QPushButton::clicked, &dialog, click);
    return button;
}

void ShowFormDialog(QWidget* parent, const FormDialogParts& parts, const FormDialogButton& before) {
    QDialog dialog(parent);
    dialog.setObjectName(QString::fromStdString(parts.name));
    dialog.setWindowTitle(ToQString(parts.caption));
    auto* buttons = new QHBoxLayout;
    // The stretch pushes the buttons to the right edge.
    buttons->addStretch(1);
    if (before.button != nullptr) {
        buttons->addWidget(MakeFormButton(dialog, *before.button, before.click));
    }
    QPushButton* main = MakeFormButton(dialog, *parts.button, parts.buttonClick);
    // As the default button, it is pressed by Enter from anywhere in the dialog.
    main->setDefault(true);
    buttons->addWidget(main);
    auto* page = new QVBoxLayout(&dialog);
    // Stretch factor 1 gives the text box all the extra height when the dialog grows.
    page->addWidget(MakeTextBox(dialog, parts), 1);
    page->addLayout(buttons);
    dialog.resize(parts.size);
    // Blocks until the dialog closes, whether by a button's handler, the window's close button, or
    // the platform's Unload.
    dialog.exec();
}

}  // namespace velmora::qt

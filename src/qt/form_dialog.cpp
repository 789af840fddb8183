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
    box->setReadOnly(parts.text->Locked);
    box->setPlainText(ToViewText(parts.text->Text));
    if (!parts.fontFamilies.isEmpty()) {
        QFont font = QApplication::font();
        font.setFamilies(parts.fontFamilies);
        box->setFont(font);
    }
    return box;
}

QPushButton* MakeButton(QDialog& dialog, const FormDialogParts& parts) {
    auto* button = new QPushButton(ToQString(parts.button->Caption), &dialog);
    button->setObjectName(QString::fromStdString(parts.button->Name));
    button->setAccessibleName(SpokenName(parts.button->Caption));
    button->setDefault(true);
    QObject::connect(button, &QPushButton::clicked, &dialog, parts.buttonClick);
    return button;
}

}  // namespace

void ShowFormDialog(QWidget* parent, const FormDialogParts& parts) {
    QDialog dialog(parent);
    dialog.setObjectName(QString::fromStdString(parts.name));
    dialog.setWindowTitle(ToQString(parts.caption));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(MakeButton(dialog, parts));
    auto* page = new QVBoxLayout(&dialog);
    page->addWidget(MakeTextBox(dialog, parts), 1);
    page->addLayout(buttons);
    dialog.resize(parts.size);
    dialog.exec();
}

}  // namespace velmora::qt

/*
 * Shows the change-history form model as a modal dialog: a list of the model's steps, plus undo
 * and close buttons built from the model's controls. A row the person picks is written back to the
 * model's list index. After each undo, the list and the undo button's enabled state are rebuilt
 * from the model.
 */
#include "qt/history_dialog.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "qt/form_dialog.h"
#include "qt/qt_text.h"

namespace velmora::qt {

namespace {

const QString kStepListName = QStringLiteral("변경 기록 목록");
constexpr int kWidth = 560;
constexpr int kHeight = 360;

void ShowSteps(QListWidget& list, QPushButton& undo, const forms::frmHistory& form) {
    // Without the blocker, clear() and setCurrentRow would emit currentRowChanged and write -1 or
    // a stale row back into the model's list index.
    const QSignalBlocker blocker(&list);
    list.clear();
    for (int i = 0; i < form.lstSteps.ListCount(); ++i) {
        list.addItem(ToQString(form.lstSteps.List(i)));
    }
    list.setCurrentRow(form.lstSteps.ListIndex());
    undo.setEnabled(form.cmdUndo.Enabled);
}

}  // namespace

void ShowHistoryDialog(QWidget* parent, forms::frmHistory& form) {
    QDialog dialog(parent);
    dialog.setObjectName(QString::fromLatin1(forms::frmHistory::kName));
    dialog.setWindowTitle(ToQString(form.Caption));
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QString::fromStdString(form.lstSteps.Name));
    list->setAccessibleName(kStepListName);
    QObject::connect(list, &QListWidget::currentRowChanged, &dialog,
                     [&form](int row) { form.lstSteps.SetListIndex(row); });
    // The pointer is declared first and captured by reference because the click lambda needs the
    // button, which exists only once MakeFormButton returns; clicks can only come after the
    // assignment.
    QPushButton* undo = nullptr;
    undo = MakeFormButton(dialog, form.cmdUndo, [&form, list, &undo] {
        form.cmdUndo_Click();
        ShowSteps(*list, *undo, form);
    });
    QPushButton* close = MakeFormButton(dialog, form.cmdClose, [&form] { form.cmdClose_Click(); });
    close->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(undo);
    buttons->addWidget(close);
    auto* page = new QVBoxLayout(&dialog);
    page->addWidget(list, 1);
    page->addLayout(buttons);
    // Fills the list once before exec(), with the model's current row and undo state.
    ShowSteps(*list, *undo, form);
    dialog.resize(kWidth, kHeight);
    dialog.exec();
}

}  // namespace velmora::qt

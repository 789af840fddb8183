// The main window showing the form model: after every handler, and before every dialog, the
// model's captions, texts, lists, tooltips and common properties are put on the widgets with
// their signals blocked, so that showing never raises a handler; the model's other forms are
// shown as dialogs.
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>

#include "app/message_names.h"
#include "qt/form_dialog.h"
#include "qt/history_dialog.h"
#include "qt/main_window.h"
#include "qt/menu_view.h"
#include "qt/qt_text.h"
#include "qt/text_box_view.h"

namespace velmora::qt {

namespace {

// There are three overloads so that SyncCaptions' one generic lambda can caption labels, buttons
// and group boxes; a group box takes its caption as a title.
void SetCaption(QLabel* widget, const QString& caption) {
    widget->setText(caption);
}
void SetCaption(QAbstractButton* widget, const QString& caption) {
    widget->setText(caption);
}
void SetCaption(QGroupBox* widget, const QString& caption) {
    widget->setTitle(caption);
}

// Copies every entry of the list model in order; an empty model gives an empty list.
QStringList Entries(const controls::ListControl& list) {
    QStringList entries;
    entries.reserve(list.ListCount());
    for (int i = 0; i < list.ListCount(); ++i) {
        entries.push_back(ToQString(list.List(i)));
    }
    return entries;
}

void FillCombo(QComboBox* box, const controls::ListControl& list, std::uint64_t& filled) {
    // An equal revision means the widget already holds these entries. A counter starting at
    // kNeverFilled makes the first call fill the box.
    if (filled == list.Revision()) {
        return;
    }
    // Clearing and adding change the current index, so callers block the box's signals and select
    // afterwards.
    box->clear();
    box->addItems(Entries(list));
    filled = list.Revision();
}

// A message list holds "MSG001" up to its count, so it is refilled only when
// its count changed, from one table of the names built once.
void FillMessageCombo(QComboBox* box, const controls::ListControl& list) {
    // Equal counts mean the box already holds the same names, since its entries are always taken
    // from the start of one table.
    if (box->count() == list.ListCount()) {
        return;
    }
    // Built on first use and shared by every message box.
    static const QStringList names = [] {
        QStringList built;
        for (const std::u16string& name : app::MessageNames()) {
            built.push_back(ToQString(name));
        }
        return built;
    }();
    box->clear();
    // mid(0, n) takes the first n names; a table shorter than n gives the box only as many names
    // as it holds.
    box->addItems(names.mid(0, list.ListCount()));
}

void SelectInCombo(QComboBox* box, const controls::ListControl& list) {
    // Sets the index only when it differs, so an unchanged box is left alone; an index of -1
    // clears the selection.
    if (box->currentIndex() != list.ListIndex()) {
        box->setCurrentIndex(list.ListIndex());
    }
}

// Puts the model's tooltips on the entries when the tips or the entries changed since.
template <class SetTip>
void ShowTips(const controls::ListControl& list, int count,
              std::pair<std::uint64_t, std::uint64_t>& shown, const SetTip& setTip) {
    // Keyed on both revisions, because new entries need their tips put on again even when the tips
    // themselves did not change.
    const std::pair<std::uint64_t, std::uint64_t> current{list.TipRevision(), list.Revision()};
    if (shown == current) {
        return;
    }
    const std::vector<std::u16string>& tips = list.ItemToolTips();
    // count is the widget's entry count, so rows beyond the model's tips get an empty tooltip,
    // which clears an old one: three rows and two tips leave the third row with an empty tip.
    for (int i = 0; i < count; ++i) {
        const auto index = static_cast<std::size_t>(i);
        setTip(i, index < tips.size() ? ToQString(tips[index]) : QString());
    }
    shown = current;
}

}  // namespace

// The About window shows its text in the classic fixed-width Korean font, or
// the nearest one installed here.
void MainWindow::ShowForm(const std::string& formName) {
    // Each branch hands ShowFormDialog the form's caption, its text box and its closing button
    // with that button's click handler; a name that matches no form shows nothing.
    if (formName == forms::Help::kName) {
        forms::Help& help = form_.HelpForm;
        ShowFormDialog(this, {formName,
                              help.Caption,
                              &help.txtHelp,
                              &help.cmdHelp,
                              [&help] { help.cmdHelp_Click(); },
                              {},
                              QSize(560, 440)});
    } else if (formName == forms::frmAbout::kName) {
        forms::frmAbout& about = form_.AboutForm;
        const QStringList fonts{ToQString(forms::frmAbout::kDocumentFont),
                                QStringLiteral("NanumGothicCoding")};
        ShowFormDialog(this, {formName, about.Caption, &about.txtDocument, &about.cmdOK,
                              [&about] { about.cmdOK_Click(); }, fonts, QSize(420, 300)});
    } else if (formName == forms::frmPoResult::kName) {
        forms::frmPoResult& result = form_.PoResultForm;
        // The trailing pair adds the copy button and its handler to the result dialog.
        ShowFormDialog(this,
                       {formName,
                        result.Caption,
                        &result.txtResult,
                        &result.cmdClose,
                        [&result] { result.cmdClose_Click(); },
                        {},
                        QSize(640, 400)},
                       {&result.cmdCopy, [&result] { result.cmdCopy_Click(); }});
    } else if (formName == forms::frmHistory::kName) {
        ShowHistoryDialog(this, form_.HistoryForm);
    }
}

// Called after each handler and again from the zero-delay timer; every step either compares first
// or blocks signals, so a repeated call raises no handler.
void MainWindow::Sync() {
    SyncForm();
    SyncLists();
    SyncPathBoxes();
    for (const auto& box : textBoxes_) {
        box->Show();
    }
    SyncCaptions();
    SyncEditChecks();
    SyncCommonProperties();
    {
        // The option is not auto-exclusive, so only this line sets or clears its check; the
        // blocker keeps the change from emitting the button's signals.
        const QSignalBlocker blocker(optEdit_);
        optEdit_->setChecked(form_.optEdit.Value);
    }
    menus_->Sync();
}

void MainWindow::SyncForm() {
    setWindowTitle(ToQString(form_.Caption));
    const QString appName = ToQString(form_.AppTitle);
    // The name is set only when the model's title is non-empty and differs from it, so an empty
    // title leaves the current application name in place.
    if (!appName.isEmpty() && QCoreApplication::applicationName() != appName) {
        QCoreApplication::setApplicationName(appName);
    }
    // The model's size is in twips and integer division turns it into pixels: with 15 twips per
    // pixel, 9000 becomes 600. A fixed size also stops the person from resizing the window.
    setFixedSize(form_.Width / controls::kTwipsPerPixel, form_.Height / controls::kTwipsPerPixel);
}

void MainWindow::SyncCommonProperties() {
    for (const auto& [control, widget] : bound_) {
        widget->setEnabled(control->Enabled);
        widget->setVisible(control->Visible);
        widget->setToolTip(ToQString(control->ToolTipText));
    }
    for (std::size_t i = 0; i < txtSrc_.size(); ++i) {
        // Locked becomes read-only, so a locked box can still be selected and copied but not typed
        // into.
        txtSrc_[i]->setReadOnly(form_.txtSrc[i].Locked);
    }
    txtEdit_->setReadOnly(form_.txtEdit.Locked);
}

void MainWindow::SyncCaptions() {
    const auto show = [](const auto& captioned) {
        for (const auto& [model, widget] : captioned) {
            SetCaption(widget, ToQString(model->Caption));
            // The accessible name goes through SpokenName instead of being the raw caption.
            widget->setAccessibleName(SpokenName(model->Caption));
        }
    };
    show(labels_);
    show(buttons_);
    show(frameCaptions_);
    // A box is announced by the label that names it.
    for (const auto& [model, label] : labels_) {
        // Every label was given a buddy when the window was built, so the buddy is used here
        // without a null check.
        label->buddy()->setAccessibleName(SpokenName(model->Caption));
    }
}

// Read out with the label's fixed name, the text as its description.
void MainWindow::SyncEditChecks() {
    for (const auto& [model, label] :
         {std::pair{&form_.lblBudget, lblBudget_}, std::pair{&form_.lblTokens, lblTokens_}}) {
        const QString text = ToQString(model->Caption);
        // Only a changed text is set, so an unchanged label is not repainted.
        if (label->text() != text) {
            label->setText(text);
            label->setAccessibleDescription(text);
        }
    }
}

void MainWindow::SyncListToolTips() {
    // Row tips go on the list items; the message boxes keep their tips as item data in the tooltip
    // role, each box with its own shown pair.
    ShowTips(form_.lstBlock, lstBlock_->count(), lstBlockTips_,
             [this](int row, const QString& tip) { lstBlock_->item(row)->setToolTip(tip); });
    for (std::size_t k = 0; k < cmbItem_.size(); ++k) {
        QComboBox* box = cmbItem_[k];
        ShowTips(form_.cmbItem[k], box->count(), cmbItemTips_[k],
                 [box](int i, const QString& tip) { box->setItemData(i, tip, Qt::ToolTipRole); });
    }
}

void MainWindow::SyncLists() {
    {
        const QSignalBlocker blocker(lstBlock_);
        // The list is filled before selecting, so the model's row exists in the widget.
        FillBlockList();
        const int row = form_.lstBlock.ListIndex();
        const QList<QListWidgetItem*> selected = lstBlock_->selectedItems();
        // The row is reselected unless it is already current and the only row selected; for a
        // negative model row, only an empty selection counts. For example, with model row 2 and
        // current row 2 but rows 1 and 2 selected, setCurrentRow(2) still runs.
        const bool onlyRowSelected =
            row < 0 ? selected.isEmpty()
                    : selected.size() == 1 && lstBlock_->row(selected[0]) == row;
        if (lstBlock_->currentRow() != row || !onlyRowSelected) {
            lstBlock_->setCurrentRow(row);
        }
    }
    for (std::size_t k = 0; k < cmbItem_.size(); ++k) {
        // Blocked so that refilling and selecting emit nothing toward the model.
        const QSignalBlocker blocker(cmbItem_[k]);
        FillMessageCombo(cmbItem_[k], form_.cmbItem[k]);
        SelectInCombo(cmbItem_[k], form_.cmbItem[k]);
    }
    // Runs after the lists are filled, since ShowTips walks the widgets' current counts.
    SyncListToolTips();
    // Refilling the list passes other texts through the box; the model's
    // own text is shown last.
    const QSignalBlocker blocker(cmbOfs_);
    // The line edit is blocked too, because its textChanged writes to cmbOfs.Text; otherwise the
    // entry texts that refilling passes through would overwrite the model's text.
    const QSignalBlocker textBlocker(cmbOfs_->lineEdit());
    FillCombo(cmbOfs_, form_.cmbOfs, cmbOfsFilled_);
    SelectInCombo(cmbOfs_, form_.cmbOfs);
    // Done last so the text the model holds wins over whatever entry text selecting left in the
    // box.
    if (cmbOfs_->currentText() != ToQString(form_.cmbOfs.Text)) {
        cmbOfs_->setEditText(ToQString(form_.cmbOfs.Text));
    }
}

void MainWindow::FillBlockList() {
    if (lstBlockFilled_ == form_.lstBlock.Revision()) {
        return;
    }
    lstBlock_->clear();
    lstBlock_->addItems(Entries(form_.lstBlock));
    // Rows of a known height, so that exactly the designed number shows.
    for (int row = 0; row < lstBlock_->count(); ++row) {
        QListWidgetItem* item = lstBlock_->item(row);
        // Each row gets the text's advance as its width and BlockRowHeight as its height, the same
        // height that sized the list to show kVisibleBlockRows rows.
        item->setSizeHint(
            QSize(lstBlock_->fontMetrics().horizontalAdvance(item->text()), BlockRowHeight()));
    }
    lstBlockFilled_ = form_.lstBlock.Revision();
}

void MainWindow::SyncPathBoxes() {
    for (std::size_t i = 0; i < txtSrc_.size(); ++i) {
        const QString text = ToQString(form_.txtSrc[i].Text);
        // Only a differing text is set, so an unchanged box keeps its cursor and undo history; the
        // blocker keeps setText from writing back through textChanged.
        if (txtSrc_[i]->text() != text) {
            const QSignalBlocker blocker(txtSrc_[i]);
            txtSrc_[i]->setText(text);
        }
    }
}

}  // namespace velmora::qt

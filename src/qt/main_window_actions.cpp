// The main window's event wiring: a person's actions (typing, clicks, list choices, the edit
// option's key, moving the window) become model updates and handler calls, each run with one
// reading of the game files and followed by a showing of the model.
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTimer>

#include "qt/main_window.h"
#include "qt/qt_platform.h"
#include "qt/qt_text.h"

namespace velmora::qt {

namespace {

const QKeySequence kEditOptionKey(Qt::ALT | Qt::Key_E);
const QString kEditOptionKeyText = QStringLiteral("단축키 Alt+E");

}  // namespace

void MainWindow::ConnectPersonActions() {
    // Every change of the text reaches the model: typed, pasted, undone,
    // dropped or set by an assistive tool. Showing the model blocks these.
    for (std::size_t i = 0; i < txtSrc_.size(); ++i) {
        connect(txtSrc_[i], &QLineEdit::textChanged, this,
                [this, i](const QString& text) { form_.txtSrc[i].Text = ToU16(text); });
    }
    connect(cmbOfs_->lineEdit(), &QLineEdit::textChanged, this,
            [this](const QString& text) { form_.cmbOfs.Text = ToU16(text); });
    const std::pair<QAbstractButton*, std::function<void()>> clicks[] = {
        {cmdLoad_, [this] { form_.cmdLoad_Click(); }},
        {cmdOfs_, [this] { form_.cmdOfs_Click(); }},
        {cmdFind_, [this] { form_.cmdFind_Click(); }},
        // A click sets an option button; the model then decides whether the
        // edit panel opens, and the button shows the model's value.
        {optEdit_,
         [this] {
             form_.optEdit.Value = true;
             form_.optEdit_Click();
         }},
        {cmdEdit_[0], [this] { form_.cmdEdit_Click(0); }},
        {cmdEdit_[1], [this] { form_.cmdEdit_Click(1); }},
    };
    for (const auto& [button, handler] : clicks) {
        // Captured by copy: clang 14 cannot capture a structured binding.
        connect(button, &QAbstractButton::clicked, this,
                [this, handler = handler] { RunHandler(handler); });
    }
    ConnectEditOption();
    ConnectListChoices();
}

// Its key ticks the option, which never keeps the keyboard focus; an
// assistive tool sees an option button (AccessibleOptionButton).
void MainWindow::ConnectEditOption() {
    auto* key = new QShortcut(kEditOptionKey, this);
    connect(key, &QShortcut::activated, optEdit_, &QAbstractButton::click);
    optEdit_->setAccessibleDescription(kEditOptionKeyText);
}

void MainWindow::ConnectListChoices() {
    connect(cmbOfs_, &QComboBox::activated, this,
            [this](int index) { RunHandler([this, index] { form_.cmbOfs.SetListIndex(index); }); });
    connect(lstBlock_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) {
            RunHandler([this, row] { form_.lstBlock.SetListIndex(row); });
        }
    });
    connect(lstBlock_, &QListWidget::itemDoubleClicked, this,
            [this] { RunHandler([this] { form_.lstBlock_DblClick(); }); });
    for (std::size_t k = 0; k < cmbItem_.size(); ++k) {
        connect(cmbItem_[k], &QComboBox::activated, this, [this, k](int index) {
            RunHandler([this, k, index] { form_.cmbItem[k].SetListIndex(index); });
        });
    }
}

// A widget may go on with its own handling of the event after the handler
// (a list selects the row that was clicked), so the model is shown once more
// when the event is done. Every handler the event runs shares one reading of
// the game files.
void MainWindow::RunHandler(const std::function<void()>& handler) {
    const auto action = form_.BeginAction();
    const auto focus = platform_.HoldFocus();  // moves once the window below is up to date
    handler();
    Sync();
    SyncSoon();
}

void MainWindow::SyncSoon() {
    if (syncPending_) {
        return;
    }
    syncPending_ = true;
    QTimer::singleShot(0, this, [this] {
        syncPending_ = false;
        Sync();
    });
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    form_.Left = frameGeometry().x() * controls::kTwipsPerPixel;
    form_.Top = frameGeometry().y() * controls::kTwipsPerPixel;
}

}  // namespace velmora::qt

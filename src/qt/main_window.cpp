#include "qt/main_window.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include "qt/accessible_option.h"
#include "qt/control_events.h"
#include "qt/desktop_identity.h"
#include "qt/form_controls.h"
#include "qt/form_dialog.h"
#include "qt/history_dialog.h"
#include "qt/menu_view.h"
#include "qt/qt_platform.h"
#include "qt/qt_text.h"
#include "qt/text_box_view.h"

namespace velmora::qt {

namespace {

constexpr int kVisibleBlockRows = 12;
constexpr int kLeftColumnWidth = 150;
constexpr int kStartOffsetWidth = 110;
constexpr int kSpacing = 3;

// What a screen reader says for the controls that have no caption of their own.
const QString kBlockListName = QStringLiteral("메세지 블록 선택");
const QString kItemBoxName = QStringLiteral("메세지 항목 선택");
const QString kViewBoxName = QStringLiteral("메세지 내용 보기");
const QString kEditBoxName = QStringLiteral("메세지 편집");
const QKeySequence kEditOptionKey(Qt::ALT | Qt::Key_E);
const QString kEditOptionKeyText = QStringLiteral("단축키 Alt+E");
const QString kBudgetName = QStringLiteral("메세지 길이와 블록 남은 공간");
const QString kTokensName = QStringLiteral("제어 코드 확인");

template <class Widget>
Widget* Named(QWidget* parent, const std::string& name) {
    auto* widget = new Widget(parent);
    widget->setObjectName(QString::fromStdString(name));
    return widget;
}

// A label of a fixed number of lines, wrapped at the width its layout gives it, whose size
// never follows its text: the edit panel's labels change with every key, and a change then
// repaints the label alone instead of laying the whole window out again.
class SteadyLabel : public QLabel {
  public:
    static constexpr int kLines = 2;
    explicit SteadyLabel(QWidget* parent) : QLabel(parent) {
        setWordWrap(true);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override {
        const QMargins margins = contentsMargins();
        return {0, fontMetrics().lineSpacing() * kLines + margins.top() + margins.bottom() +
                       2 * margin()};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }
    bool hasHeightForWidth() const override { return false; }
    int heightForWidth(int /*width*/) const override { return -1; }
};

void SetCaption(QLabel* widget, const QString& caption) {
    widget->setText(caption);
}
void SetCaption(QAbstractButton* widget, const QString& caption) {
    widget->setText(caption);
}
void SetCaption(QGroupBox* widget, const QString& caption) {
    widget->setTitle(caption);
}

QStringList Entries(const controls::ListControl& list) {
    QStringList entries;
    entries.reserve(list.ListCount());
    for (int i = 0; i < list.ListCount(); ++i) {
        entries.push_back(ToQString(list.List(i)));
    }
    return entries;
}

void FillCombo(QComboBox* box, const controls::ListControl& list, std::uint64_t& filled) {
    if (filled == list.Revision()) {
        return;
    }
    box->clear();
    box->addItems(Entries(list));
    filled = list.Revision();
}

// A message list holds "MSG001" up to its count, so it is refilled only when
// its count changed, from one table of the names built once.
void FillMessageCombo(QComboBox* box, const controls::ListControl& list) {
    if (box->count() == list.ListCount()) {
        return;
    }
    static const QStringList names = [] {
        QStringList built;
        for (const std::u16string& name : app::MessageNames()) {
            built.push_back(ToQString(name));
        }
        return built;
    }();
    box->clear();
    box->addItems(names.mid(0, list.ListCount()));
}

void SelectInCombo(QComboBox* box, const controls::ListControl& list) {
    if (box->currentIndex() != list.ListIndex()) {
        box->setCurrentIndex(list.ListIndex());
    }
}

// Puts the model's tooltips on the entries when the tips or the entries changed since.
template <class SetTip>
void ShowTips(const controls::ListControl& list, int count,
              std::pair<std::uint64_t, std::uint64_t>& shown, const SetTip& setTip) {
    const std::pair<std::uint64_t, std::uint64_t> current{list.TipRevision(), list.Revision()};
    if (shown == current) {
        return;
    }
    const std::vector<std::u16string>& tips = list.ItemToolTips();
    for (int i = 0; i < count; ++i) {
        const auto index = static_cast<std::size_t>(i);
        setTip(i, index < tips.size() ? ToQString(tips[index]) : QString());
    }
    shown = current;
}

void SetMargins(QLayout* layout, int margin) {
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(kSpacing);
}

}  // namespace

MainWindow::MainWindow(app::velmora& form, QtPlatform& platform)
    : form_(form), platform_(platform) {
    AnnounceOptionButtons();
    setWindowIcon(EditorIcon());  // the dialogs it owns show it too
    CreateControls();
    setCentralWidget(CreateCentralWidget());
    BindControls();
    SetTabOrder();
    ConnectPersonActions();
    const auto runner = [this](const std::function<void()>& handler) { RunHandler(handler); };
    menus_ = std::make_unique<MenuView>(*this, form_.TopLevelMenus(), runner);
    events_ = std::make_unique<ControlEvents>(
        form_, ControlEvents::Widgets{lstBlock_, txtView_, txtEdit_, optEdit_}, runner);
    platform_.Attach(
        this, [this] { Sync(); }, [this](const std::string& name) { ShowForm(name); });
    Sync();
}

MainWindow::~MainWindow() {
    platform_.Detach();
}

// ---------------------------------------------------------------- building

void MainWindow::CreateControls() {
    for (std::size_t i = 0; i < lblSrc_.size(); ++i) {
        lblSrc_[i] = Named<QLabel>(this, form_.lblSrc[i].Name);
    }
    for (std::size_t i = 0; i < txtSrc_.size(); ++i) {
        txtSrc_[i] = Named<QLineEdit>(this, form_.txtSrc[i].Name);
    }
    cmbOfs_ = Named<QComboBox>(this, form_.cmbOfs.Name);
    cmbOfs_->setEditable(true);
    cmbOfs_->setInsertPolicy(QComboBox::NoInsert);  // typed offsets are not list entries
    cmbOfs_->setCompleter(nullptr);                 // nor completed into one
    cmdLoad_ = Named<QPushButton>(this, form_.cmdLoad.Name);
    const std::array<const controls::Frame*, 4> frames{&form_.Frame1, &form_.Frame2, &form_.Frame3,
                                                       &form_.Frame4};
    for (std::size_t i = 0; i < frames_.size(); ++i) {
        frames_[i] = Named<QGroupBox>(this, frames[i]->Name);
    }
    lstBlock_ = Named<QListWidget>(this, form_.lstBlock.Name);
    for (const controls::ComboBox& box : form_.cmbItem) {
        cmbItem_.push_back(Named<QComboBox>(this, box.Name));
        cmbItem_.back()->setAccessibleName(kItemBoxName);
    }
    cmbItemTips_.assign(cmbItem_.size(), {kNeverFilled, kNeverFilled});
    txtView_ = Named<QPlainTextEdit>(this, form_.txtView.Name);
    txtView_->setReadOnly(true);
    // A caret shows that the view box has the focus.
    txtView_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    txtEdit_ = Named<QPlainTextEdit>(this, form_.txtEdit.Name);
    cmdOfs_ = Named<QPushButton>(this, form_.cmdOfs.Name);
    cmdFind_ = Named<QPushButton>(this, form_.cmdFind.Name);
    optEdit_ = Named<QRadioButton>(this, form_.optEdit.Name);
    optEdit_->setAutoExclusive(false);  // the model alone sets and clears it
    // The option hands the focus on as soon as it gets it (optEdit_GotFocus),
    // so Tab passes it by; its key ticks it from anywhere in the window.
    optEdit_->setFocusPolicy(Qt::ClickFocus);
    optEdit_->setAccessibleDescription(kEditOptionKeyText);
    for (std::size_t i = 0; i < cmdEdit_.size(); ++i) {
        cmdEdit_[i] = Named<QPushButton>(this, form_.cmdEdit[i].Name);
    }
    lblBudget_ = Named<SteadyLabel>(this, form_.lblBudget.Name);
    lblTokens_ = Named<SteadyLabel>(this, form_.lblTokens.Name);
    for (QLabel* label : {lblBudget_, lblTokens_}) {
        label->setTextFormat(Qt::PlainText);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    lblBudget_->setAccessibleName(kBudgetName);
    lblTokens_->setAccessibleName(kTokensName);
    lstBlock_->setAccessibleName(kBlockListName);
    txtView_->setAccessibleName(kViewBoxName);
    txtEdit_->setAccessibleName(kEditBoxName);
}

QWidget* MainWindow::CreateCentralWidget() {
    auto* central = new QWidget(this);
    auto* middle = new QHBoxLayout;
    middle->setSpacing(kSpacing);
    middle->addLayout(CreateLeftColumn());
    middle->addWidget(CreateViewFrame(), 1);
    auto* page = new QVBoxLayout(central);
    SetMargins(page, kSpacing);
    page->addLayout(CreatePathRows());
    page->addLayout(middle, 1);
    page->addWidget(CreateEditFrame());
    return central;
}

QLayout* MainWindow::CreatePathRows() {
    auto* rows = new QGridLayout;
    rows->setSpacing(kSpacing);
    for (int i = 0; i < 2; ++i) {
        rows->addWidget(lblSrc_[static_cast<std::size_t>(i)], i, 0);
        rows->addWidget(txtSrc_[static_cast<std::size_t>(i)], i, 1);
    }
    auto* startRow = new QHBoxLayout;
    cmbOfs_->setFixedWidth(kStartOffsetWidth);
    startRow->addWidget(cmbOfs_);
    startRow->addWidget(cmdLoad_);
    startRow->addStretch(1);
    rows->addWidget(lblSrc_[2], 2, 0);
    rows->addLayout(startRow, 2, 1);
    rows->setColumnStretch(1, 1);
    for (std::size_t i = 0; i < lblSrc_.size(); ++i) {
        QWidget* buddy = i < txtSrc_.size() ? static_cast<QWidget*>(txtSrc_[i]) : cmbOfs_;
        lblSrc_[i]->setBuddy(buddy);
    }
    return rows;
}

// Frame1 holds the block list; Frame2 under it holds the message boxes of all
// blocks in one place, of which the model shows one.
QLayout* MainWindow::CreateLeftColumn() {
    auto* blocks = new QVBoxLayout(frames_[0]);
    SetMargins(blocks, kSpacing);
    blocks->addWidget(lstBlock_);
    lstBlock_->setUniformItemSizes(true);
    lstBlock_->setFixedHeight(kVisibleBlockRows * BlockRowHeight() + 2 * lstBlock_->frameWidth());
    auto* items = new QGridLayout(frames_[1]);
    SetMargins(items, kSpacing);
    for (QComboBox* box : cmbItem_) {
        QSizePolicy policy = box->sizePolicy();
        policy.setRetainSizeWhenHidden(true);  // the place stays while blocks switch
        box->setSizePolicy(policy);
        items->addWidget(box, 0, 0);
    }
    auto* column = new QVBoxLayout;
    column->setSpacing(kSpacing);
    column->addWidget(frames_[0]);
    column->addWidget(frames_[1]);
    column->addStretch(1);
    frames_[0]->setFixedWidth(kLeftColumnWidth);
    frames_[1]->setFixedWidth(kLeftColumnWidth);
    return column;
}

QGroupBox* MainWindow::CreateViewFrame() {
    auto* commands = new QHBoxLayout;
    commands->setSpacing(kSpacing);
    commands->addWidget(cmdOfs_);
    commands->addWidget(cmdFind_);
    commands->addStretch(1);
    commands->addWidget(optEdit_);
    auto* frame = new QVBoxLayout(frames_[2]);
    SetMargins(frame, kSpacing);
    frame->addWidget(txtView_, 1);
    frame->addLayout(commands);
    return frames_[2];
}

QGroupBox* MainWindow::CreateEditFrame() {
    auto* commands = new QHBoxLayout;
    commands->setSpacing(kSpacing);
    commands->addStretch(1);
    for (QPushButton* button : cmdEdit_) {
        commands->addWidget(button);
    }
    auto* frame = new QVBoxLayout(frames_[3]);
    SetMargins(frame, kSpacing);
    frame->addWidget(txtEdit_, 1);
    frame->addWidget(lblBudget_);
    frame->addWidget(lblTokens_);
    frame->addLayout(commands);
    return frames_[3];
}

// Pairs every model control with the widget of the same name, so the common
// properties are shown by one loop.
void MainWindow::BindControls() {
    for (const controls::Control* control : FormControls(form_)) {
        auto* widget = findChild<QWidget*>(QString::fromStdString(control->Name));
        Q_ASSERT(widget != nullptr);
        bound_.emplace_back(control, widget);
    }
    for (std::size_t i = 0; i < lblSrc_.size(); ++i) {
        labels_.push_back({&form_.lblSrc[i], lblSrc_[i]});
    }
    buttons_ = {{&form_.cmdLoad, cmdLoad_},       {&form_.cmdOfs, cmdOfs_},
                {&form_.cmdFind, cmdFind_},       {&form_.optEdit, optEdit_},
                {&form_.cmdEdit[0], cmdEdit_[0]}, {&form_.cmdEdit[1], cmdEdit_[1]}};
    frameCaptions_ = {{&form_.Frame1, frames_[0]},
                      {&form_.Frame2, frames_[1]},
                      {&form_.Frame3, frames_[2]},
                      {&form_.Frame4, frames_[3]}};
    textBoxes_.push_back(std::make_unique<TextBoxView>(form_.txtView, *txtView_));
    textBoxes_.push_back(std::make_unique<TextBoxView>(
        form_.txtEdit, *txtEdit_, [this] { RunHandler([this] { form_.txtEdit_Change(); }); }));
}

// Tab walks the controls in the order a person meets them on screen.
void MainWindow::SetTabOrder() {
    QWidget* previous = nullptr;
    for (const auto& [control, widget] : bound_) {
        if ((widget->focusPolicy() & Qt::TabFocus) == 0) {
            continue;
        }
        if (previous != nullptr) {
            setTabOrder(previous, widget);
        }
        previous = widget;
    }
}

int MainWindow::BlockRowHeight() const {
    return lstBlock_->fontMetrics().height() + 1;
}

// The About window shows its text in the classic fixed-width Korean font, or
// the nearest one installed here.
void MainWindow::ShowForm(const std::string& formName) {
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

// ---------------------------------------------------------------- a person's actions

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

// ---------------------------------------------------------------- showing the model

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
        const QSignalBlocker blocker(optEdit_);
        optEdit_->setChecked(form_.optEdit.Value);
    }
    menus_->Sync();
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    form_.Left = frameGeometry().x() * controls::kTwipsPerPixel;
    form_.Top = frameGeometry().y() * controls::kTwipsPerPixel;
}

void MainWindow::SyncForm() {
    setWindowTitle(ToQString(form_.Caption));
    const QString appName = ToQString(form_.AppTitle);
    if (!appName.isEmpty() && QCoreApplication::applicationName() != appName) {
        QCoreApplication::setApplicationName(appName);
    }
    setFixedSize(form_.Width / controls::kTwipsPerPixel, form_.Height / controls::kTwipsPerPixel);
}

void MainWindow::SyncCommonProperties() {
    for (const auto& [control, widget] : bound_) {
        widget->setEnabled(control->Enabled);
        widget->setVisible(control->Visible);
        widget->setToolTip(ToQString(control->ToolTipText));
    }
    for (std::size_t i = 0; i < txtSrc_.size(); ++i) {
        txtSrc_[i]->setReadOnly(form_.txtSrc[i].Locked);
    }
    txtEdit_->setReadOnly(form_.txtEdit.Locked);
}

void MainWindow::SyncCaptions() {
    const auto show = [](const auto& captioned) {
        for (const auto& [model, widget] : captioned) {
            SetCaption(widget, ToQString(model->Caption));
            widget->setAccessibleName(SpokenName(model->Caption));
        }
    };
    show(labels_);
    show(buttons_);
    show(frameCaptions_);
    // A box is announced by the label that names it.
    for (const auto& [model, label] : labels_) {
        label->buddy()->setAccessibleName(SpokenName(model->Caption));
    }
}

// Read out with the label's fixed name, the text as its description.
void MainWindow::SyncEditChecks() {
    for (const auto& [model, label] :
         {std::pair{&form_.lblBudget, lblBudget_}, std::pair{&form_.lblTokens, lblTokens_}}) {
        const QString text = ToQString(model->Caption);
        if (label->text() != text) {
            label->setText(text);
            label->setAccessibleDescription(text);
        }
    }
}

void MainWindow::SyncListToolTips() {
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
        FillBlockList();
        const int row = form_.lstBlock.ListIndex();
        const QList<QListWidgetItem*> selected = lstBlock_->selectedItems();
        const bool onlyRowSelected =
            row < 0 ? selected.isEmpty()
                    : selected.size() == 1 && lstBlock_->row(selected[0]) == row;
        if (lstBlock_->currentRow() != row || !onlyRowSelected) {
            lstBlock_->setCurrentRow(row);
        }
    }
    for (std::size_t k = 0; k < cmbItem_.size(); ++k) {
        const QSignalBlocker blocker(cmbItem_[k]);
        FillMessageCombo(cmbItem_[k], form_.cmbItem[k]);
        SelectInCombo(cmbItem_[k], form_.cmbItem[k]);
    }
    SyncListToolTips();
    // Refilling the list passes other texts through the box; the model's
    // own text is shown last.
    const QSignalBlocker blocker(cmbOfs_);
    const QSignalBlocker textBlocker(cmbOfs_->lineEdit());
    FillCombo(cmbOfs_, form_.cmbOfs, cmbOfsFilled_);
    SelectInCombo(cmbOfs_, form_.cmbOfs);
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
        item->setSizeHint(
            QSize(lstBlock_->fontMetrics().horizontalAdvance(item->text()), BlockRowHeight()));
    }
    lstBlockFilled_ = form_.lstBlock.Revision();
}

void MainWindow::SyncPathBoxes() {
    for (std::size_t i = 0; i < txtSrc_.size(); ++i) {
        const QString text = ToQString(form_.txtSrc[i].Text);
        if (txtSrc_[i]->text() != text) {
            const QSignalBlocker blocker(txtSrc_[i]);
            txtSrc_[i]->setText(text);
        }
    }
}

}  // namespace velmora::qt

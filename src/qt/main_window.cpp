// The main window's making: its widgets, named as the form model names its controls, laid out
// as the classic window, bound to the model's controls and put in tab order. Its event wiring
// is in main_window_actions.cpp, its showing of the model in main_window_sync.cpp.
#include "qt/main_window.h"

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
#include <QVBoxLayout>

#include "qt/accessible_option.h"
#include "qt/control_events.h"
#include "qt/desktop_identity.h"
#include "qt/form_controls.h"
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

void SetMargins(QLayout* layout, int margin) {
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(kSpacing);
}

}  // namespace

MainWindow::MainWindow(app::MainForm& form, QtPlatform& platform)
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

}  // namespace velmora::qt

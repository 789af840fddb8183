#pragma once

#include <QMainWindow>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "app/main_form.h"

class QAbstractButton;
class QComboBox;
class QGroupBox;
class QLabel;
class QLayout;
class QLineEdit;
class QListWidget;
class QMoveEvent;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace velmora::qt {

class ControlEvents;
class MenuView;
class QtPlatform;
class TextBoxView;

// The main window built from the form model. It shows the model after every
// handler it runs and, through the platform, before every dialog; a person's
// actions become model updates and handler calls. Widgets carry the design
// names as object names ("txtSrc(0)", "cmbItem(11)", "Frame3").
class MainWindow : public QMainWindow {
  public:
    // The model has run Form_Load. The platform is attached to this window
    // for as long as it lives.
    MainWindow(app::MainForm& form, QtPlatform& platform);
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Shows the model's current state. Never raises a handler.
    void Sync();

  protected:
    // The form's position (twips, frame included) places its input boxes.
    void moveEvent(QMoveEvent* event) override;

  private:
    template <class Widget>
    struct Captioned {
        const controls::Label* model;
        Widget* widget;
    };
    // No list model's revision: the widget is filled on the first showing.
    static constexpr std::uint64_t kNeverFilled = UINT64_MAX;

    void CreateControls();
    QWidget* CreateCentralWidget();
    QLayout* CreatePathRows();
    QLayout* CreateLeftColumn();
    QGroupBox* CreateViewFrame();
    QGroupBox* CreateEditFrame();
    void BindControls();
    void SetTabOrder();
    void ConnectPersonActions();
    void ConnectEditOption();
    void ConnectListChoices();

    void ShowForm(const std::string& formName);
    void RunHandler(const std::function<void()>& handler);
    void SyncSoon();
    void SyncForm();
    void SyncCommonProperties();
    void SyncCaptions();
    void SyncEditChecks();
    void SyncListToolTips();
    void SyncLists();
    void SyncPathBoxes();
    void FillBlockList();
    int BlockRowHeight() const;

    app::MainForm& form_;
    QtPlatform& platform_;

    std::array<QLabel*, 3> lblSrc_{};
    std::array<QLineEdit*, 2> txtSrc_{};
    QComboBox* cmbOfs_ = nullptr;
    QPushButton* cmdLoad_ = nullptr;
    std::array<QGroupBox*, 4> frames_{};
    QListWidget* lstBlock_ = nullptr;
    std::vector<QComboBox*> cmbItem_;
    QPlainTextEdit* txtView_ = nullptr;
    QPlainTextEdit* txtEdit_ = nullptr;
    QPushButton* cmdOfs_ = nullptr;
    QPushButton* cmdFind_ = nullptr;
    QRadioButton* optEdit_ = nullptr;
    std::array<QPushButton*, 2> cmdEdit_{};
    QLabel* lblBudget_ = nullptr;
    QLabel* lblTokens_ = nullptr;

    std::vector<std::pair<const controls::Control*, QWidget*>> bound_;
    std::vector<Captioned<QLabel>> labels_;
    std::vector<Captioned<QAbstractButton>> buttons_;
    std::vector<Captioned<QGroupBox>> frameCaptions_;
    std::vector<std::unique_ptr<TextBoxView>> textBoxes_;
    std::unique_ptr<MenuView> menus_;
    std::unique_ptr<ControlEvents> events_;

    // The revision of each list model last put into its widget: lists are
    // refilled only when their entries changed. The message lists go by their
    // count.
    std::uint64_t lstBlockFilled_ = kNeverFilled;
    std::uint64_t cmbOfsFilled_ = kNeverFilled;
    // The same for the lists' tooltips: their revision and the entries they were put on.
    std::pair<std::uint64_t, std::uint64_t> lstBlockTips_{kNeverFilled, kNeverFilled};
    std::vector<std::pair<std::uint64_t, std::uint64_t>> cmbItemTips_;
    bool syncPending_ = false;
};

}  // namespace velmora::qt

// The window for a person who works by keyboard alone or through an assistive
// tool: every way of changing a path or the start offset reaches the model,
// the edit option is announced as an option button, Tab reaches every control
// in screen order with a visible focus, and the block list's pop-up menu opens
// from the keyboard.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleEditableTextInterface>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "qt/form_controls.h"
#include "qt/main_window.h"
#include "qt/qt_platform.h"
#include "qt/qt_test_support.h"
#include "support/fixtures.h"
#include "support/form_loading.h"

namespace velmora::qt {
namespace {

class AccessibleWindowTest : public ::testing::Test {
  protected:
    AccessibleWindowTest() : form(platform) {
        form.Form_Load();
        window = std::make_unique<MainWindow>(form, platform);
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    template <class Widget>
    Widget& Find(const std::string& name) {
        auto* widget = window->findChild<Widget*>(QString::fromStdString(name));
        EXPECT_NE(widget, nullptr) << name;
        return *widget;
    }

    void Load() {
        const velmora::testing::GamePair pair = velmora::testing::WritePkPair(dir.path());
        velmora::testing::LoadIntoForm(form, pair);
        window->Sync();
    }

    // The control of the window that holds the keyboard focus (an editable
    // combo box's line edit counts as the combo box).
    QWidget* FocusedControl() {
        for (QWidget* w = QApplication::focusWidget(); w != nullptr; w = w->parentWidget()) {
            for (const controls::Control* control : FormControls(form)) {
                if (w->objectName() == QString::fromStdString(control->Name)) {
                    return w;
                }
            }
        }
        return nullptr;
    }

    testing::DialogScript dialogs;
    velmora::testing::TempDir dir;
    QtPlatform platform;
    app::MainForm form;
    std::unique_ptr<MainWindow> window;
};

// Each way a path box's or the start offset's text can change, applied to a
// box that shows "C:/old".
struct TextChange {
    const char* how;
    std::function<void(QLineEdit&)> apply;
    QString expected;
};

TEST_F(AccessibleWindowTest, PathAndStartOffsetTextReachTheModelHoweverItChanges) {
    const TextChange changes[] = {
        {"set through the accessibility interface",
         [](QLineEdit& box) {
             QAccessible::queryAccessibleInterface(&box)->setText(QAccessible::Value,
                                                                  QStringLiteral("D:/game"));
         },
         QStringLiteral("D:/game")},
        {"inserted through the editable-text interface",
         [](QLineEdit& box) {
             QAccessibleEditableTextInterface* text =
                 QAccessible::queryAccessibleInterface(&box)->editableTextInterface();
             ASSERT_NE(text, nullptr);
             text->insertText(0, QStringLiteral("E:"));
         },
         QStringLiteral("E:C:/old")},
        {"pasted",
         [](QLineEdit& box) {
             QGuiApplication::clipboard()->setText(QStringLiteral("/pasted"));
             box.setFocus();
             box.end(false);
             QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
         },
         QStringLiteral("C:/old/pasted")},
        {"typed and undone",
         [](QLineEdit& box) {
             box.setFocus();
             QTest::keyClicks(&box, QStringLiteral("xyz"));
             QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier);
         },
         QStringLiteral("C:/old")},
        {"dropped",
         [](QLineEdit& box) {
             QMimeData data;
             data.setText(QStringLiteral("F:/dropped"));
             const QPoint start(2, box.height() / 2);
             QDragEnterEvent enter(start, Qt::CopyAction, &data, Qt::LeftButton, {});
             QApplication::sendEvent(&box, &enter);
             QDropEvent drop(start, Qt::CopyAction, &data, Qt::LeftButton, {});
             QApplication::sendEvent(&box, &drop);
         },
         QStringLiteral("F:/droppedC:/old")},
    };
    const std::pair<QLineEdit*, std::u16string*> boxes[] = {
        {&Find<QLineEdit>("txtSrc(0)"), &form.txtSrc[0].Text},
        {&Find<QLineEdit>("txtSrc(1)"), &form.txtSrc[1].Text},
        {Find<QComboBox>("cmbOfs").lineEdit(), &form.cmbOfs.Text},
    };
    for (const auto& [box, modelText] : boxes) {
        for (const TextChange& change : changes) {
            SCOPED_TRACE(box->objectName().toStdString() + " " + change.how);
            *modelText = u"C:/old";
            window->Sync();
            ASSERT_EQ(box->text(), QStringLiteral("C:/old"));

            change.apply(*box);

            EXPECT_EQ(box->text(), change.expected);
            EXPECT_EQ(QString::fromStdU16String(*modelText), change.expected);
        }
    }
}

// Refilling the start offsets (reading the usage notes adds one) passes other
// texts through the box; the typed offset stays, in the model and on screen.
TEST_F(AccessibleWindowTest, ModelShowingItsTextDoesNotWriteOtherTextsBack) {
    QLineEdit& offset = *Find<QComboBox>("cmbOfs").lineEdit();
    offset.setFocus();
    offset.selectAll();
    QTest::keyClicks(&offset, QStringLiteral("1685776"));
    ASSERT_EQ(form.cmbOfs.Text, u"1685776");
    dialogs.ExpectOnce<QDialog>([](QDialog& help) { help.reject(); });

    QTest::keyClick(window.get(), Qt::Key_F1);

    ASSERT_EQ(Find<QComboBox>("cmbOfs").count(), 3);
    EXPECT_EQ(form.cmbOfs.Text, u"1685776");
    EXPECT_EQ(offset.text(), QStringLiteral("1685776"));
}

TEST_F(AccessibleWindowTest, EditOptionIsAnOptionButtonThatItsActionAndItsKeyTick) {
    Load();
    auto& option = Find<QRadioButton>("optEdit");
    QAccessibleInterface* announced = QAccessible::queryAccessibleInterface(&option);
    ASSERT_NE(announced, nullptr);
    EXPECT_EQ(announced->role(), QAccessible::RadioButton);
    EXPECT_EQ(announced->text(QAccessible::Name), QStringLiteral("편집"));
    EXPECT_FALSE(announced->state().checked);
    QAccessibleActionInterface* actions = announced->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_FALSE(actions->actionNames().isEmpty());

    actions->doAction(actions->actionNames().front());

    EXPECT_TRUE(QTest::qWaitFor([this] { return form.optEdit.Value; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(announced->state().checked);
    EXPECT_TRUE(Find<QWidget>("Frame4").isVisible());
    EXPECT_EQ(announced->role(), QAccessible::RadioButton);

    // Closing the panel clears the option, which stays an option button.
    QTest::mouseClick(&Find<QWidget>("cmdEdit(1)"), Qt::LeftButton);
    EXPECT_FALSE(form.optEdit.Value);
    EXPECT_FALSE(announced->state().checked);
    EXPECT_EQ(announced->role(), QAccessible::RadioButton);

    // The option never keeps the focus, so its key ticks it from the keyboard.
    EXPECT_TRUE(announced->text(QAccessible::Description).contains(QStringLiteral("Alt+E")));
    QTest::keyClick(&Find<QWidget>("lstBlock"), Qt::Key_E, Qt::AltModifier);
    EXPECT_TRUE(form.optEdit.Value);
    EXPECT_TRUE(Find<QWidget>("Frame4").isVisible());
}

// With the edit panel open every control is on screen. Tab from the first
// path box walks every control the model shows and enables, in the order a
// person meets them, and back; each looks different while it has the focus.
// The edit option, which hands the focus on, is passed by (its key is above).
TEST_F(AccessibleWindowTest, TabReachesEveryControlInScreenOrderWithAVisibleFocus) {
    Load();
    QTest::mouseClick(&Find<QRadioButton>("optEdit"), Qt::LeftButton);
    ASSERT_TRUE(form.optEdit.Value);
    QStringList expected;
    for (const controls::Control* control : FormControls(form)) {
        QWidget& widget = Find<QWidget>(control->Name);
        if (control->Visible && control->Enabled && (widget.focusPolicy() & Qt::TabFocus)) {
            expected.push_back(widget.objectName());
        }
    }
    ASSERT_GE(expected.size(), 10);
    Find<QLineEdit>("txtSrc(0)").setFocus(Qt::TabFocusReason);

    QStringList reached;
    for (int step = 0; step <= expected.size(); ++step) {
        QWidget* focused = FocusedControl();
        ASSERT_NE(focused, nullptr) << "step " << step;
        reached.push_back(focused->objectName());
        const QImage withFocus = focused->grab().toImage();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCoreApplication::processEvents();
        ASSERT_NE(FocusedControl(), focused) << "Tab stays in " << reached.back().toStdString();
        EXPECT_NE(focused->grab().toImage(), withFocus)
            << reached.back().toStdString() << " looks the same without the focus";
    }

    EXPECT_EQ(reached.join(u' ').toStdString(),
              (expected + QStringList{expected.front()}).join(u' ').toStdString())
        << "Tab goes round";
}

TEST_F(AccessibleWindowTest, MenuKeyOnTheBlockListOpensItsPopupMenu) {
    Load();
    auto& blocks = Find<QListWidget>("lstBlock");
    blocks.setFocus();
    QString opened;
    QTimer::singleShot(100, [&opened] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            opened = popup->objectName();
            popup->close();
        }
    });

    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(5, 5),
                              blocks.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&blocks, &menuKey);
    QCoreApplication::processEvents();

    EXPECT_EQ(opened, QStringLiteral("mnuList"));
}

}  // namespace
}  // namespace velmora::qt

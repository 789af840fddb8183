// The real window on the offscreen platform: a person's typing, clicks and
// choices go through the widgets into the form model, and the widgets show
// what the model holds.
#include "qt/main_window.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QInputDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <stdexcept>

#include "core/codec/view_text.h"
#include "core/history/history.h"
#include "qt/form_controls.h"
#include "qt/qt_platform.h"
#include "qt/qt_test_support.h"
#include "support/fixtures.h"

namespace velmora::qt {
namespace {

using velmora::testing::GamePair;
using velmora::testing::TempDir;

// The model stores line ends as "\r\n" while QPlainTextEdit returns "\n", so model text is
// converted before each comparison. For example, u"a\r\nb" becomes "a\nb".
QString ViewTextOf(const std::u16string& modelText) {
    return QString::fromStdU16String(modelText).replace(QStringLiteral("\r\n"),
                                                        QStringLiteral("\n"));
}

// U+AC00 to U+D7A3 is the block of precomposed Hangul syllables, so loose jamo do not count.
bool HasHangul(const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3; });
}

// Members are built in declaration order: the platform is built before the form that takes it in
// its constructor. The window is destroyed first, before the form it refers to. The window is
// shown but not activated, so tests that need keyboard focus activate it and wait themselves.
class QtWindowTest : public ::testing::Test {
  protected:
    // Form_Load runs before the window is built, so the window starts from a model that is already
    // filled.
    QtWindowTest() : form(platform) {
        form.Form_Load();
        window = std::make_unique<MainWindow>(form, platform);
        window->show();
    }

    // Throws instead of recording a failure, so a missing name stops the test at once. The menu
    // check wraps this in EXPECT_NO_THROW.
    template <class Widget>
    Widget& Find(const std::string& name) {
        auto* widget = window->findChild<Widget*>(QString::fromStdString(name));
        if (widget == nullptr) {
            throw std::runtime_error("no widget named " + name);
        }
        return *widget;
    }

    QListWidget& BlockList() { return Find<QListWidget>("lstBlock"); }
    QString Frame3Title() { return Find<QGroupBox>("Frame3").title(); }
    QString ShownMessage() { return Find<QPlainTextEdit>("txtView").toPlainText(); }

    // The message boxes of all blocks share one place; the model shows one.
    std::vector<QComboBox*> VisibleItemBoxes() {
        std::vector<QComboBox*> visible;
        // There is one message box per block, twelve in all, and they share one place. Visibility
        // tells which one the model is showing.
        for (int k = 0; k < 12; ++k) {
            auto& box = Find<QComboBox>("cmbItem(" + std::to_string(k) + ")");
            if (box.isVisible()) {
                visible.push_back(&box);
            }
        }
        return visible;
    }

    static void TypeInto(QLineEdit& box, const QString& text) {
        // Ctrl+A selects the whole text first, so the keys that follow replace what the box held.
        QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);  // replace what is there
        QTest::keyClicks(&box, text);
    }

    // Paths and offset reach the model only by typing, as a person would enter them. processEvents
    // lets the work that the Load click queued finish before the test looks.
    void LoadThroughWidgets(const GamePair& pair) {
        TypeInto(Find<QLineEdit>("txtSrc(0)"), QString::fromStdString(pair.exe.string()));
        TypeInto(Find<QLineEdit>("txtSrc(1)"), QString::fromStdString(pair.msg.string()));
        TypeInto(*Find<QComboBox>("cmbOfs").lineEdit(), QString::number(pair.startOffset));
        QTest::mouseClick(&Find<QPushButton>("cmdLoad"), Qt::LeftButton);
        QCoreApplication::processEvents();
    }

    void ClickBlockRow(int row) {
        QListWidget& list = BlockList();
        QListWidgetItem* item = list.item(row);
        // The item is scrolled into view first, because visualItemRect of a hidden row would lie
        // outside the viewport and the click would miss.
        list.scrollToItem(item);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(item).center());
        QCoreApplication::processEvents();
    }

    // Counts the model's Click handlers as the widgets raise them.
    int& CountClicks(controls::ListControl& list) {
        auto counter = std::make_shared<int>(0);
        counters_.push_back(counter);
        list.Click = [counter, handler = list.Click] {
            ++*counter;
            handler();
        };
        return *counter;
    }

    testing::DialogScript dialogs;
    TempDir dir;
    QtPlatform platform;
    app::MainForm form;
    std::unique_ptr<MainWindow> window;

  private:
    std::vector<std::shared_ptr<int>> counters_;
};

void ExpectMessageBoxStartingWith(testing::DialogScript& dialogs, const QString& start) {
    // Answers the expected message box with OK, after checking how its text starts.
    dialogs.ExpectOnce<QMessageBox>([start](QMessageBox& box) {
        EXPECT_TRUE(box.text().startsWith(start)) << box.text().toStdString();
        box.button(QMessageBox::Ok)->click();
    });
}

TEST_F(QtWindowTest, TypedPathsAndLoadButtonShowBlocksMessagesAndFirstMessage) {
    const GamePair pair = velmora::testing::WritePkPair(dir.path());
    // The shortcut menu stays disabled until a load succeeds.
    EXPECT_FALSE(Find<QMenu>("mnuShortcut").menuAction()->isEnabled());

    LoadThroughWidgets(pair);

    EXPECT_EQ(form.txtSrc[0].Text, pair.exe.u16string());
    EXPECT_EQ(form.txtSrc[1].Text, pair.msg.u16string());
    QListWidget& blocks = BlockList();
    ASSERT_EQ(blocks.count(), 12);
    for (int k = 0; k < 12; ++k) {
        // arg(k + 1, 2, 10, '0') pads to two digits, so k = 3 gives "BLOCK04".
        EXPECT_EQ(blocks.item(k)->text(), QStringLiteral("BLOCK%1").arg(k + 1, 2, 10, QChar(u'0')));
    }
    EXPECT_EQ(blocks.currentRow(), 0);
    const std::vector<QComboBox*> visible = VisibleItemBoxes();
    ASSERT_EQ(visible.size(), 1u);
    EXPECT_EQ(visible[0]->objectName(), QStringLiteral("cmbItem(0)"));
    ASSERT_EQ(visible[0]->count(), form.cmbItem[0].ListCount());
    EXPECT_EQ(visible[0]->itemText(0), QStringLiteral("MSG001"));
    EXPECT_EQ(visible[0]->itemText(19), QStringLiteral("MSG020"));
    EXPECT_EQ(visible[0]->currentText(), QStringLiteral("MSG001"));
    EXPECT_TRUE(
        Frame3Title().startsWith(QStringLiteral("메세지 BLOCK01/MSG001의 내용 보기 (bofs:")))
        << Frame3Title().toStdString();
    EXPECT_EQ(Find<QGroupBox>("Frame3").accessibleName(), Frame3Title());
    EXPECT_EQ(ShownMessage(), ViewTextOf(form.txtView.Text));
    EXPECT_TRUE(HasHangul(ShownMessage())) << ShownMessage().toStdString();
    EXPECT_TRUE(Find<QMenu>("mnuShortcut").menuAction()->isEnabled());
    EXPECT_TRUE(Find<QPushButton>("cmdFind").isEnabled());
}

TEST_F(QtWindowTest, ChoosingBlockRowAndMessageEntryShowsThatMessageOnce) {
    // The counters are installed before the load, so the load's own selections are counted too.
    const int& blockClicks = CountClicks(form.lstBlock);
    const int& itemClicks = CountClicks(form.cmbItem[3]);
    LoadThroughWidgets(velmora::testing::WritePkPair(dir.path()));

    ClickBlockRow(3);
    const std::vector<QComboBox*> visible = VisibleItemBoxes();
    ASSERT_EQ(visible.size(), 1u);
    ASSERT_EQ(visible[0]->objectName(), QStringLiteral("cmbItem(3)"));
    // Four Down steps from MSG001 land on MSG005, which the title and the shown text must both
    // reflect.
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(visible[0], Qt::Key_Down);
    }
    QCoreApplication::processEvents();

    EXPECT_EQ(visible[0]->currentText(), QStringLiteral("MSG005"));
    EXPECT_TRUE(
        Frame3Title().startsWith(QStringLiteral("메세지 BLOCK04/MSG005의 내용 보기 (bofs:")))
        << Frame3Title().toStdString();
    const auto expected = codec::ViewText(velmora::testing::SampleMessage(4, 5));
    EXPECT_EQ(ShownMessage(), ViewTextOf(expected));
    // Selections the view pushes into the widgets (the load selects the first
    // block) do not come back as choices.
    EXPECT_EQ(blockClicks, 1 + 1);
    EXPECT_EQ(itemClicks, 1 + 4);  // the block's first message, then four steps down
}

// A load refills only the message boxes whose count changed.
TEST_F(QtWindowTest, LoadRefillsOnlyTheMessageBoxesWhoseCountChanged) {
    LoadThroughWidgets(velmora::testing::WritePkPair(dir.path()));
    // Signals are connected only after the first load, so only the second load's insertions are
    // counted.
    std::array<int, 12> refills{};
    for (int k = 0; k < 12; ++k) {
        auto& box = Find<QComboBox>("cmbItem(" + std::to_string(k) + ")");
        QObject::connect(box.model(), &QAbstractItemModel::rowsInserted, &box,
                         [&refills, k] { ++refills[static_cast<std::size_t>(k)]; });
    }
    velmora::testing::PkOptions options;
    // Only block 7 (index 6) changes its message count, to 999. The file is rewritten at the same
    // paths, so clicking Load again reloads the typed paths.
    options.counts[6] = 999;
    velmora::testing::WritePkPair(dir.path(), options);
    QTest::mouseClick(&Find<QPushButton>("cmdLoad"), Qt::LeftButton);
    QCoreApplication::processEvents();

    for (int k = 0; k < 12; ++k) {
        SCOPED_TRACE(k);
        // Box 6 gets exactly one rowsInserted and the others none. Its last entry still follows
        // the three-digit pattern, e.g. "MSG999".
        EXPECT_EQ(refills[static_cast<std::size_t>(k)], k == 6 ? 1 : 0);
        const auto& box = Find<QComboBox>("cmbItem(" + std::to_string(k) + ")");
        ASSERT_EQ(box.count(), options.counts[static_cast<std::size_t>(k)]);
        EXPECT_EQ(box.itemText(box.count() - 1),
                  QStringLiteral("MSG%1").arg(box.count(), 3, 10, QChar(u'0')));
    }
    EXPECT_EQ(ShownMessage(), ViewTextOf(form.txtView.Text));
}

TEST_F(QtWindowTest, KoreanEditionRefusesBlockBeyondNineAndListFollowsTheModel) {
    // The expectation is set before the load, because this message box opens during it when the
    // executable is recognised as the Korean edition.
    ExpectMessageBoxStartingWith(dialogs, QStringLiteral("도르벤4 한글판의 실행파일입니다."));
    LoadThroughWidgets(velmora::testing::WriteKoreanPair(dir.path()));
    ExpectMessageBoxStartingWith(dialogs,
                                 QStringLiteral("도르벤4 한글판의 메세지 블록 범위(1-9)를 초과"));

    // Row 10 is BLOCK11, outside the Korean edition's range of 1 to 9. The refusal leaves the list
    // on row 8, BLOCK09, with that block's box and title shown.
    ClickBlockRow(10);

    QListWidget& blocks = BlockList();
    EXPECT_EQ(blocks.currentRow(), 8);
    ASSERT_EQ(blocks.selectedItems().size(), 1);
    EXPECT_EQ(blocks.selectedItems()[0]->text(), QStringLiteral("BLOCK09"));
    const std::vector<QComboBox*> visible = VisibleItemBoxes();
    ASSERT_EQ(visible.size(), 1u);
    EXPECT_EQ(visible[0]->objectName(), QStringLiteral("cmbItem(8)"));
    EXPECT_TRUE(Frame3Title().startsWith(QStringLiteral("메세지 BLOCK09/MSG001의 내용 보기")))
        << Frame3Title().toStdString();
    EXPECT_TRUE(dialogs.AllAnswered());
}

TEST_F(QtWindowTest, EveryDesignedControlAndMenuIsNamedAndAnnounced) {
    // Every control the model lists must have a widget of the same object name with a non-empty
    // accessible name.
    for (const controls::Control* control : FormControls(form)) {
        SCOPED_TRACE(control->Name);
        const QWidget& widget = Find<QWidget>(control->Name);
        EXPECT_FALSE(widget.accessibleName().isEmpty());
    }
    const std::pair<const char*, const char*> buddies[] = {
        {"lblSrc(0)", "txtSrc(0)"}, {"lblSrc(1)", "txtSrc(1)"}, {"lblSrc(2)", "cmbOfs"}};
    // Each label's buddy must be its box, and the box must speak the label's accessible name.
    for (const auto& [label, box] : buddies) {
        QWidget* buddy = Find<QLabel>(label).buddy();
        ASSERT_NE(buddy, nullptr) << label;
        EXPECT_EQ(buddy->objectName(), QString::fromLatin1(box));
        EXPECT_EQ(buddy->accessibleName(), Find<QLabel>(label).accessibleName());
    }
    EXPECT_EQ(Find<QLineEdit>("txtSrc(0)").accessibleName(), QStringLiteral("실행파일 경로"));

    QStringList barMenus;
    for (QAction* action : window->menuBar()->actions()) {
        barMenus.push_back(action->menu()->objectName());
    }
    EXPECT_EQ(barMenus, (QStringList{"mnuFile", "mnuShortcut", "mnuHelp"}));
    // ForEachMenuItem walks submenus as well. Each item needs a QAction under its full name, and
    // each submenu also needs a QMenu.
    for (controls::MenuItem* top : form.TopLevelMenus()) {
        ForEachMenuItem(*top, [this](controls::MenuItem& item) {
            SCOPED_TRACE(item.FullName());
            EXPECT_NO_THROW(Find<QAction>(item.FullName()));
            if (item.IsSubmenu()) {
                EXPECT_NO_THROW(Find<QMenu>(item.FullName()));
            }
        });
    }
    const std::pair<const char*, const char*> shortcuts[] = {
        {"mnuLoad(0)", "Ctrl+E"}, {"mnuLoad(1)", "Ctrl+M"}, {"mnuInfo", "F1"}, {"mnuAbout", "F2"}};
    for (const auto& [name, keys] : shortcuts) {
        EXPECT_EQ(Find<QAction>(name).shortcut(), QKeySequence(QString::fromLatin1(keys))) << name;
    }
}

TEST_F(QtWindowTest, WindowSizeFollowsTheModelContentsFitAndItsPlaceGoesBack) {
    // The window fits when the menu bar's height plus the central widget's minimum height is no
    // more than the window height.
    const auto contentsFit = [this] {
        return window->menuBar()->sizeHint().height() +
                   window->centralWidget()->minimumSizeHint().height() <=
               window->height();
    };
    // Model sizes are in twips and the window uses pixels at 15 twips each. For example, a width
    // of 9600 twips gives 640 px.
    EXPECT_EQ(window->height(), app::kViewHeight / 15);
    EXPECT_EQ(window->width(), 9600 / 15);
    EXPECT_FALSE(Find<QGroupBox>("Frame4").isVisible());
    EXPECT_TRUE(contentsFit());

    // The panel is opened in the model, and Sync carries the new height to the window.
    form.OpenEditPanel();
    window->Sync();
    EXPECT_EQ(window->height(), app::kEditHeight / 15);
    EXPECT_TRUE(Find<QGroupBox>("Frame4").isVisible());
    EXPECT_TRUE(contentsFit());

    // Closing through the widget's button shrinks the window back and hides Frame4 without an
    // explicit Sync.
    QTest::mouseClick(&Find<QPushButton>("cmdEdit(1)"), Qt::LeftButton);
    EXPECT_EQ(window->height(), app::kViewHeight / 15);
    EXPECT_FALSE(Find<QGroupBox>("Frame4").isVisible());

    // Where the person puts the window goes back to the form, which places
    // its input boxes by it.
    window->move(300, 200);
    QCoreApplication::processEvents();
    // The frame position is written back times 15. After move(300, 200), Left must be at least
    // 4500 twips.
    EXPECT_EQ(form.Left, window->frameGeometry().x() * 15);
    EXPECT_EQ(form.Top, window->frameGeometry().y() * 15);
    EXPECT_GE(form.Left, 300 * 15);
}

// Groups such as the event shortcuts grow at run time; the menus follow and
// the new items run their handlers.
TEST_F(QtWindowTest, MenuGroupThatGrowsShowsAndRunsItsNewItems) {
    // The group's size before adding becomes the new item's index. For example, a group of 3 makes
    // "mnuS_EvOrgi(3)", and triggering that item passes 3 to the handler.
    const int index = static_cast<int>(form.shortcutMenu.Group("mnuS_EvOrgi").size());
    int chosen = -1;
    controls::AddGroupItem(form.shortcutMenu.Group("mnuS_EvOrgi"), "mnuS_EvOrgi", u"새 항목",
                           [&chosen](int i) { chosen = i; });
    // Sync makes the window add an action for the item that the model gained.
    window->Sync();

    QAction& added = Find<QAction>("mnuS_EvOrgi(" + std::to_string(index) + ")");
    EXPECT_EQ(added.text(), QStringLiteral("새 항목"));
    EXPECT_EQ(Find<QMenu>("mnuS_EvOrg").actions().size(), index + 1);
    EXPECT_EQ(Find<QMenu>("mnuS_EvOrg").actions().back(), &added);
    added.trigger();
    EXPECT_EQ(chosen, index);
}

// Ctrl+M runs the message file browse: Qt's own open dialog lists
// MESSAGE.DX under the lower-case pattern, and the chosen path lands in the
// box.
TEST_F(QtWindowTest, BrowseShortcutOpensFileDialogAndFillsThePath) {
    const GamePair pair = velmora::testing::WritePkPair(dir.path());
    velmora::testing::WriteFile(dir.path() / "notes.txt", {0x41});
    const QString folder = QString::fromStdString(dir.path().string());
    // A handler given to Expect returns false to be called again. Here that happens once after
    // steering the dialog to the folder, then repeatedly while the folder is still being listed.
    dialogs.Expect([&folder](QWidget& dialog) {
        auto& files = dynamic_cast<QFileDialog&>(dialog);
        EXPECT_EQ(files.windowTitle(), QStringLiteral("메세지 파일 경로 검색"));
        // The pattern is lower-case, yet MESSAGE.DX must be listed, so the filter has to match
        // regardless of case. notes.txt must not be listed.
        EXPECT_EQ(files.nameFilters(), QStringList{QStringLiteral("MESSAGE.DX (message*.?x)")});
        if (files.directory().absolutePath() != folder) {
            files.setDirectory(folder);
            return false;
        }
        auto* view = files.findChild<QListView*>(QStringLiteral("listView"));
        const QModelIndex root = view->rootIndex();
        QStringList listed;
        for (int row = 0; row < view->model()->rowCount(root); ++row) {
            const QModelIndex index = view->model()->index(row, 0, root);
            // Files the filter rejects can still appear as disabled rows, so only enabled rows
            // count as listed.
            if (view->model()->flags(index) & Qt::ItemIsEnabled) {
                listed.push_back(index.data().toString());
            }
        }
        if (!listed.contains(QStringLiteral("MESSAGE.DX"))) {
            return false;  // still listing, or filtered out: the step times out
        }
        EXPECT_FALSE(listed.contains(QStringLiteral("notes.txt")));
        QTest::keyClicks(files.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")),
                         QStringLiteral("MESSAGE.DX"));
        files.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open)->click();
        return true;
    });
    // The window must be active for Ctrl+M to reach its shortcut.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    QTest::keyClick(window.get(), Qt::Key_M, Qt::ControlModifier);

    EXPECT_TRUE(dialogs.AllAnswered());
    EXPECT_EQ(Find<QLineEdit>("txtSrc(1)").text(), QString::fromStdString(pair.msg.string()));
    EXPECT_EQ(form.txtSrc[1].Text, pair.msg.u16string());
}

// Left/Right and End move through the block's messages and are kept from
// the list; Up/Down are left to the list, which moves the block.
TEST_F(QtWindowTest, BlockListKeysMoveThroughMessagesAndListMovesTheBlock) {
    LoadThroughWidgets(velmora::testing::WritePkPair(dir.path()));
    QListWidget& blocks = BlockList();

    // Right moves through the block's messages, so two steps from MSG001 give MSG003 while the
    // list row stays at 0.
    QTest::keyClick(&blocks, Qt::Key_Right);
    QTest::keyClick(&blocks, Qt::Key_Right);
    EXPECT_TRUE(Frame3Title().startsWith(QStringLiteral("메세지 BLOCK01/MSG003의")));
    EXPECT_EQ(blocks.currentRow(), 0);
    QTest::keyClick(&blocks, Qt::Key_End);
    EXPECT_TRUE(Frame3Title().startsWith(QStringLiteral("메세지 BLOCK01/MSG020의")));
    EXPECT_EQ(VisibleItemBoxes().at(0)->currentText(), QStringLiteral("MSG020"));

    // Down is left to the list, which moves to the next block and starts again at its first
    // message.
    QTest::keyClick(&blocks, Qt::Key_Down);
    EXPECT_EQ(blocks.currentRow(), 1);
    EXPECT_TRUE(Frame3Title().startsWith(QStringLiteral("메세지 BLOCK02/MSG001의")))
        << Frame3Title().toStdString();
}

// The road of one token through the edit box: "{" asks for the code, the
// keys sent back close the token, typing or committing Hangul inside it is
// refused, and Backspace after it takes the whole token.
TEST_F(QtWindowTest, EditBoxTypingGoesThroughTokenRules) {
    LoadThroughWidgets(velmora::testing::WritePkPair(dir.path()));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::mouseClick(&Find<QRadioButton>("optEdit"), Qt::LeftButton);
    ASSERT_TRUE(Find<QGroupBox>("Frame4").isVisible());
    EXPECT_EQ(window->height(), app::kEditHeight / 15);
    auto& box = Find<QPlainTextEdit>("txtEdit");
    const std::u16string original = form.txtEdit.Text;
    ASSERT_FALSE(original.empty());
    EXPECT_EQ(box.toPlainText(), ViewTextOf(original));
    EXPECT_EQ(QApplication::focusWidget(), &box);

    // The dialog is answered with lower-case "0a", and the token lands in the text as "{0A}".
    dialogs.ExpectOnce<QInputDialog>([](QInputDialog& input) {
        EXPECT_EQ(input.windowTitle(), QStringLiteral("아스키 코드 입력 대화상자"));
        input.setTextValue(QStringLiteral("0a"));
        input.accept();
    });
    QTest::keyClick(&box, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(&box, QStringLiteral("{"));
    // The keys the model sends arrive only through the event queue, so they are processed before
    // the text is checked.
    QCoreApplication::processEvents();  // the keys the model sent
    const std::u16string withToken = original + u"{0A}";
    EXPECT_EQ(form.txtEdit.Text, withToken);
    EXPECT_EQ(box.toPlainText(), ViewTextOf(withToken));

    // From the end, two Left steps put the cursor inside "{0A}", between 0 and A. A typed x and a
    // committed 한 there must both leave the text unchanged.
    QTest::keyClick(&box, Qt::Key_Left);
    QTest::keyClick(&box, Qt::Key_Left);
    QTest::keyClicks(&box, QStringLiteral("x"));
    QInputMethodEvent hangul;
    hangul.setCommitString(QStringLiteral("한"));
    QCoreApplication::sendEvent(&box, &hangul);
    EXPECT_EQ(form.txtEdit.Text, withToken);
    EXPECT_EQ(box.toPlainText(), ViewTextOf(withToken));

    QTest::keyClick(&box, Qt::Key_End, Qt::ControlModifier);
    // A Backspace right after the closing brace removes the whole token, not only the brace.
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(form.txtEdit.Text, original);
    EXPECT_EQ(box.toPlainText(), ViewTextOf(original));
    EXPECT_TRUE(dialogs.AllAnswered());
}

// F1 shows the usage notes as a modal window built from the Help form; its
// button closes it through the form, and reading it offers the Korean
// edition's start offset.
TEST_F(QtWindowTest, HelpKeyShowsUsageNotesWindowThatItsButtonCloses) {
    dialogs.ExpectOnce<QDialog>([](QDialog& help) {
        EXPECT_EQ(help.objectName(), QStringLiteral("Help"));
        EXPECT_EQ(help.windowTitle(), QStringLiteral("사용시 주의사항"));
        auto* text = help.findChild<QPlainTextEdit*>(QStringLiteral("txtHelp"));
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(text->isReadOnly());
        EXPECT_TRUE(text->toPlainText().startsWith(QStringLiteral("1) 실행파일 경로와")));
        // The usage notes mention the offset 9264892, and after they are read it becomes the third
        // entry of cmbOfs.
        EXPECT_TRUE(text->toPlainText().contains(QStringLiteral("9264892")));
        QTest::mouseClick(help.findChild<QPushButton*>(QStringLiteral("cmdHelp")), Qt::LeftButton);
        EXPECT_FALSE(help.isVisible());
    });
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    QTest::keyClick(window.get(), Qt::Key_F1);

    EXPECT_TRUE(dialogs.AllAnswered());
    QComboBox& offsets = Find<QComboBox>("cmbOfs");
    ASSERT_EQ(offsets.count(), 3);
    EXPECT_EQ(offsets.itemText(2), QStringLiteral("9264892"));
}

// The editor's icon, in every rendered size, on the window and on the
// windows it opens.
TEST_F(QtWindowTest, WindowAndItsAboutWindowShowTheEditorIcon) {
    std::set<int> widths;
    // Each rendered size must be square, and the sizes must be exactly 48, 128 and 256.
    for (const QSize& size : window->windowIcon().availableSizes()) {
        EXPECT_EQ(size.width(), size.height());
        widths.insert(size.width());
    }
    EXPECT_EQ(widths, (std::set<int>{48, 128, 256}));
    dialogs.ExpectOnce<QDialog>([this](QDialog& about) {
        EXPECT_EQ(about.objectName(), QStringLiteral("frmAbout"));
        // An equal cacheKey shows the about window uses the same icon as the main window.
        EXPECT_EQ(about.windowIcon().cacheKey(), window->windowIcon().cacheKey());
        QTest::mouseClick(about.findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
    });
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    QTest::keyClick(window.get(), Qt::Key_F2);

    EXPECT_TRUE(dialogs.AllAnswered());
}

// The PO result window lists every line in a read-only text that its copy button puts on
// the clipboard; the close button closes it through the form.
TEST_F(QtWindowTest, PoResultWindowListsEveryLineAndCopiesThem) {
    // The result form is filled directly and opened through the platform's ShowModal. Its summary
    // and lines are expected joined by "\n".
    form.PoResultForm.Form_Load(
        u"문제가 2개 있어 아무것도 쓰지 않았습니다.",
        {u"in.po:12: BLOCK01/MSG001: 첫째", u"in.po:30: BLOCK02/MSG004: 둘째"});
    const QString expected = QStringLiteral(
        "문제가 2개 있어 아무것도 쓰지 않았습니다.\nin.po:12: BLOCK01/MSG001: 첫째\n"
        "in.po:30: BLOCK02/MSG004: 둘째");
    dialogs.ExpectOnce<QDialog>([&expected](QDialog& result) {
        EXPECT_EQ(result.objectName(), QStringLiteral("frmPoResult"));
        EXPECT_EQ(result.windowTitle(), QStringLiteral("번역 파일(PO) 적용 결과"));
        auto* text = result.findChild<QPlainTextEdit*>(QStringLiteral("txtResult"));
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(text->isReadOnly());
        EXPECT_EQ(text->accessibleName(), QStringLiteral("번역 파일(PO) 적용 결과"));
        EXPECT_EQ(text->toPlainText(), expected);
        auto* copy = result.findChild<QPushButton*>(QStringLiteral("cmdCopy"));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->accessibleName(), QStringLiteral("복사"));
        // Copying must leave the window open. Only cmdClose closes it.
        QTest::mouseClick(copy, Qt::LeftButton);
        EXPECT_TRUE(result.isVisible());
        QTest::mouseClick(result.findChild<QPushButton*>(QStringLiteral("cmdClose")),
                          Qt::LeftButton);
        EXPECT_FALSE(result.isVisible());
    });
    platform.ShowModal(forms::frmPoResult::kName);
    EXPECT_TRUE(dialogs.AllAnswered());
    // The clipboard may hold "\r\n" line ends, so they are turned into "\n" before the comparison.
    EXPECT_EQ(
        QGuiApplication::clipboard()->text().replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
        expected);
}

// Keys the model sends arrive after its handler as typing in the focused
// box, with the box's own key handling (Backspace) and the person's typing
// path into the model.
TEST_F(QtWindowTest, SentKeysAreTypedIntoTheFocusedBoxAndReachTheModel) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // SendKeys types into whichever box has the focus.
    platform.SetFocus("txtSrc(1)");

    platform.SendKeys(u"가나a\bb");
    // The sent keys are queued, so the box is still empty until processEvents runs.
    EXPECT_TRUE(Find<QLineEdit>("txtSrc(1)").text().isEmpty()) << "typed before the handler ended";
    QCoreApplication::processEvents();

    // "\b" acts as the box's own Backspace, so "가나a\bb" leaves "가나b".
    EXPECT_EQ(Find<QLineEdit>("txtSrc(1)").text(), QStringLiteral("가나b"));
    EXPECT_EQ(form.txtSrc[1].Text, u"가나b");
}

// The road of one edit: tick 편집, type in the edit box, apply a same-length
// edit, then a longer one with the length question answered Yes; the message
// file on disk holds the new text and the window shows it again.
TEST_F(QtWindowTest, OneEditWalksFromTheEditBoxIntoTheMessageFile) {
    const GamePair pair = velmora::testing::WritePkPair(dir.path());
    const auto oldSize = std::filesystem::file_size(pair.msg);
    // The test takes block 1's first message to start at byte 42, that is 2 + 2 × 20.
    const std::size_t first = 2 + 2 * 20;  // block 1 holds 20 messages
    LoadThroughWidgets(pair);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    auto& box = Find<QPlainTextEdit>("txtEdit");

    // "{01}{43}{31}{31}B01M001...": the B becomes an X, one byte for one.
    QTest::mouseClick(&Find<QRadioButton>("optEdit"), Qt::LeftButton);
    QTest::keyClick(&box, Qt::Key_Home, Qt::ControlModifier);
    // After Ctrl+Home, sixteen Right steps pass the four 4-character tokens "{01}{43}{31}{31}".
    // Shift+Right then selects the B, which the typed X replaces.
    for (int i = 0; i < 16; ++i) {
        QTest::keyClick(&box, Qt::Key_Right);
    }
    QTest::keyClick(&box, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClicks(&box, QStringLiteral("X"));
    ASSERT_EQ(form.txtEdit.Text.substr(16, 7), u"X01M001");
    ExpectMessageBoxStartingWith(dialogs, QStringLiteral("작업이 완료되었습니다."));
    QTest::mouseClick(&Find<QPushButton>("cmdEdit(0)"), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogs.AllAnswered());
    EXPECT_EQ(std::filesystem::file_size(pair.msg), oldSize);
    // Each of the four tokens is one byte in the file, so the X lands at first + 4. The file size
    // stays the same.
    EXPECT_EQ(velmora::testing::ReadFile(pair.msg)[first + 4], 'X');
    EXPECT_TRUE(ShownMessage().contains(QStringLiteral("X01M001")));

    // Two characters more at the start: the length question, then the rewrite.
    QTest::mouseClick(&Find<QRadioButton>("optEdit"), Qt::LeftButton);
    QTest::keyClick(&box, Qt::Key_Home, Qt::ControlModifier);
    // The inserted "A" is one byte, and the committed 한 becomes the two bytes listed in expected.
    // The message therefore grows by 3 bytes, which triggers the length question before the
    // rewrite.
    QTest::keyClicks(&box, QStringLiteral("A"));
    QInputMethodEvent hangul;
    hangul.setCommitString(QStringLiteral("한"));
    QCoreApplication::sendEvent(&box, &hangul);
    ASSERT_EQ(form.txtEdit.Text.substr(0, 2), u"A한");
    dialogs.ExpectOnce<QMessageBox>([](QMessageBox& question) {
        EXPECT_TRUE(question.text().startsWith(QStringLiteral("메세지 길이가 변경되었습니다.(")));
        question.button(QMessageBox::Yes)->click();
    });
    ExpectMessageBoxStartingWith(dialogs, QStringLiteral("작업이 완료되었습니다."));
    QTest::mouseClick(&Find<QPushButton>("cmdEdit(0)"), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogs.AllAnswered());

    EXPECT_EQ(std::filesystem::file_size(pair.msg), oldSize + 3);
    const velmora::testing::Bytes bytes = velmora::testing::ReadFile(pair.msg);
    // The new text, 'A' followed by the two bytes of 한, is followed by the message's old first
    // bytes, 0x01 and 0x43.
    const velmora::testing::Bytes expected = {'A', 0xC7, 0xD1, 0x01, 0x43};
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), bytes.begin() + first));
    // Applying this edit closes the panel and brings the window back to view height.
    EXPECT_FALSE(Find<QGroupBox>("Frame4").isVisible());
    EXPECT_EQ(window->height(), app::kViewHeight / 15);
    EXPECT_TRUE(ShownMessage().startsWith(QStringLiteral("A한")));
}

// The budget and control-code labels are widgets of the edit panel that follow typing; the
// block and message lists carry their sizes as tooltips.
TEST_F(QtWindowTest, EditPanelLabelsFollowTypingAndListsShowSizesAsTooltips) {
    LoadThroughWidgets(velmora::testing::WritePkPair(dir.path()));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // A block row's tooltip starts with its message count, and each message entry's tooltip ends
    // with its size in bytes.
    EXPECT_TRUE(BlockList().item(0)->toolTip().startsWith(QStringLiteral("메세지 20개 · ")));
    EXPECT_TRUE(Find<QComboBox>("cmbItem(0)")
                    .itemData(0, Qt::ToolTipRole)
                    .toString()
                    .endsWith(QStringLiteral(" byte")));

    QTest::mouseClick(&Find<QRadioButton>("optEdit"), Qt::LeftButton);
    auto& budget = Find<QLabel>("lblBudget");
    auto& tokens = Find<QLabel>("lblTokens");
    EXPECT_TRUE(budget.isVisible());
    EXPECT_EQ(budget.accessibleName(), QStringLiteral("메세지 길이와 블록 남은 공간"));
    EXPECT_EQ(tokens.accessibleName(), QStringLiteral("제어 코드 확인"));
    const QString before = budget.text();
    ASSERT_TRUE(before.startsWith(QStringLiteral("길이 "))) << before.toStdString();
    auto& box = Find<QPlainTextEdit>("txtEdit");
    QTest::keyClick(&box, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(&box, Qt::Key_Backspace);  // one "|" of the closing "|||"
    // The budget label changes with typing and always shows the model's lblBudget caption.
    EXPECT_NE(budget.text(), before);
    EXPECT_EQ(budget.text(), QString::fromStdU16String(form.lblBudget.Caption));
    // The token label compares the edited text with the original, and here reports "|||" as
    // missing and "||" as added.
    EXPECT_EQ(tokens.text(), QStringLiteral("제어 코드가 원문과 다릅니다 · 빠짐: ||| · 추가: ||"));
}

// The file menu's two history items, read aloud by their captions; the history window lists
// the steps newest first with its two buttons, and its close button closes it.
TEST_F(QtWindowTest, HistoryItemsOpenTheHistoryWindowWithItsListAndButtons) {
    const GamePair pair = velmora::testing::WritePkPair(dir.path());
    const auto exe = velmora::testing::ReadFile(pair.exe);
    const auto msg = velmora::testing::ReadFile(pair.msg);
    store::RealFileSystem files;
    for (const char16_t* description :
         {u"BLOCK01/MSG001 같은 길이 편집", u"BLOCK02/MSG002 오프셋 수정"}) {
        // Each recorded step rewrites byte 10 with its own value, so both steps exist in the
        // history without changing the file.
        const history::Region region{history::GameFile::Message, 10, {msg[10]}, {msg[10]}};
        ASSERT_TRUE(
            history::Record(pair.msg, {description, exe, msg, {region}, std::nullopt}, files));
    }
    LoadThroughWidgets(pair);

    QMenu& file = Find<QMenu>("mnuFile");
    QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(&file);
    ASSERT_NE(menu, nullptr);
    QStringList spoken;
    // The file menu's accessible children are read aloud by name, so each history caption must
    // appear among them.
    for (int i = 0; i < menu->childCount(); ++i) {
        spoken.push_back(menu->child(i)->text(QAccessible::Name));
    }
    for (const auto& [name, caption] :
         {std::pair{"mnuUndo", QStringLiteral("마지막 변경 되돌리기")},
          std::pair{"mnuHistory", QStringLiteral("변경 기록…")}}) {
        QAction& action = Find<QAction>(name);
        EXPECT_EQ(action.text(), caption) << name;
        EXPECT_TRUE(action.isEnabled()) << name;
        EXPECT_TRUE(spoken.contains(caption)) << name;
    }

    dialogs.ExpectOnce<QDialog>([](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), QStringLiteral("frmHistory"));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("변경 기록"));
        auto* steps = dialog.findChild<QListWidget*>(QStringLiteral("lstSteps"));
        ASSERT_NE(steps, nullptr);
        EXPECT_EQ(steps->accessibleName(), QStringLiteral("변경 기록 목록"));
        ASSERT_EQ(steps->count(), 2);
        // The steps are listed newest first, so the second recorded step is on row 0 and starts
        // out selected.
        EXPECT_TRUE(
            steps->item(0)->text().endsWith(QStringLiteral("  BLOCK02/MSG002 오프셋 수정")));
        EXPECT_TRUE(
            steps->item(1)->text().endsWith(QStringLiteral("  BLOCK01/MSG001 같은 길이 편집")));
        EXPECT_EQ(steps->currentRow(), 0);
        auto* undo = dialog.findChild<QPushButton*>(QStringLiteral("cmdUndo"));
        auto* close = dialog.findChild<QPushButton*>(QStringLiteral("cmdClose"));
        ASSERT_NE(undo, nullptr);
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(undo->accessibleName(), QStringLiteral("되돌리기"));
        EXPECT_EQ(close->accessibleName(), QStringLiteral("닫기"));
        EXPECT_TRUE(undo->isEnabled());
        QTest::mouseClick(close, Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
    });
    Find<QAction>("mnuHistory").trigger();
    EXPECT_TRUE(dialogs.AllAnswered());
}

// The history window's undo button asks, undoes the chosen step through the model and shows
// the list again with the undo as the newest step.
TEST_F(QtWindowTest, HistoryWindowUndoesTheChosenStepAndListsTheUndo) {
    const GamePair pair = velmora::testing::WritePkPair(dir.path());
    const auto exe = velmora::testing::ReadFile(pair.exe);
    const auto msg = velmora::testing::ReadFile(pair.msg);
    auto changed = msg;
    // Flipping the low bit of byte 10 gives a one-byte change. The changed file is written to
    // disk, so the file matches the state after the recorded step.
    changed[10] ^= 0x01;
    store::RealFileSystem files;
    const history::Region region{history::GameFile::Message, 10, {msg[10]}, {changed[10]}};
    ASSERT_TRUE(history::Record(
        pair.msg, {u"BLOCK01/MSG001 같은 길이 편집", exe, msg, {region}, std::nullopt}, files));
    velmora::testing::WriteFile(pair.msg, changed);
    LoadThroughWidgets(pair);

    // The first window is the history window. The undo button is clicked from the event loop, so
    // the question and result boxes open while it is up.
    dialogs.Expect([](QWidget& dialog) {
        auto* undo = dialog.findChild<QPushButton*>(QStringLiteral("cmdUndo"));
        EXPECT_NE(undo, nullptr);
        if (undo != nullptr) {
            QTimer::singleShot(0, undo, &QPushButton::click);  // its questions open on top
        }
        return true;
    });
    dialogs.ExpectOnce<QMessageBox>([](QMessageBox& question) {
        EXPECT_TRUE(
            question.text().startsWith(QStringLiteral("가장 최근의 변경 1개를 되돌립니다.")));
        question.button(QMessageBox::Yes)->click();
    });
    ExpectMessageBoxStartingWith(dialogs, QStringLiteral("변경을 되돌렸습니다."));
    // The history window is shown again after the undo, now listing the undo as the newest of two
    // steps.
    dialogs.ExpectOnce<QDialog>([](QDialog& dialog) {
        auto* steps = dialog.findChild<QListWidget*>(QStringLiteral("lstSteps"));
        ASSERT_NE(steps, nullptr);
        ASSERT_EQ(steps->count(), 2);
        EXPECT_TRUE(steps->item(0)->text().endsWith(
            QStringLiteral("  되돌리기: BLOCK01/MSG001 같은 길이 편집")));
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdClose")),
                          Qt::LeftButton);
    });
    Find<QAction>("mnuHistory").trigger();
    EXPECT_TRUE(dialogs.AllAnswered());
    // The undo wrote the old byte back, so the message file equals the original bytes.
    EXPECT_EQ(velmora::testing::ReadFile(pair.msg), msg);
}

}  // namespace
}  // namespace velmora::qt

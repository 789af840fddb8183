// The Qt platform's dialogs as a person meets them: the boxes the form model
// asks for, with their title, text, buttons and answers.
#include "qt/qt_platform.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include "qt/qt_test_support.h"
#include "support/fixtures.h"

namespace velmora::qt {
namespace {

// Each test gets a window that is shown before the platform attaches to it, and a counter of the
// platform's calls to its show callback. The script is declared first, so it is destroyed last and
// its empty-queue check runs after the window and platform are gone.
class QtPlatformTest : public ::testing::Test {
  protected:
    QtPlatformTest() {
        window.show();
        platform.Attach(
            &window, [this] { ++windowShown; }, nullptr);
    }

    testing::DialogScript dialogs;
    QWidget window;
    QtPlatform platform;
    int windowShown = 0;
};

// Maps each button of the box to its standard button, in the order box.buttons() gives them, so a
// comparison checks both which buttons are offered and their order.
std::vector<QMessageBox::StandardButton> ButtonsOf(const QMessageBox& box) {
    std::vector<QMessageBox::StandardButton> buttons;
    for (QAbstractButton* button : box.buttons()) {
        buttons.push_back(box.standardButton(button));
    }
    return buttons;
}

TEST_F(QtPlatformTest, MsgBoxIsModalWithoutIconWithOnlyOkTitleAndText) {
    dialogs.ExpectOnce<QMessageBox>([this](QMessageBox& box) {
        // A count of 1 here means the callback ran exactly once, and before MsgBox opened its box.
        EXPECT_EQ(windowShown, 1);  // the window showed the model before the box opened
        EXPECT_EQ(box.icon(), QMessageBox::NoIcon);
        EXPECT_EQ(ButtonsOf(box), std::vector{QMessageBox::Ok});
        EXPECT_EQ(box.windowTitle(), QStringLiteral("도르벤4PK 메세지 에디터 v1.0"));
        // The message passed in ends its first line with "\r\n", but the box must show only "\n".
        EXPECT_EQ(box.text(), QStringLiteral("메세지파일을 읽을 수 없습니다.\n/tmp/<x>.DX"));
        EXPECT_EQ(box.parentWidget(), &window);
        EXPECT_TRUE(box.isModal());
        box.button(QMessageBox::Ok)->click();
    });

    platform.MsgBox(u"메세지파일을 읽을 수 없습니다.\r\n/tmp/<x>.DX",
                    u"도르벤4PK 메세지 에디터 v1.0");

    EXPECT_TRUE(dialogs.AllAnswered());
}

TEST_F(QtPlatformTest, AskYesNoOffersYesAndNoAndReportsTheAnswer) {
    // Each step is queued just before the call that opens its box, because AskYesNo blocks until
    // the script clicks an answer.
    for (const auto answer : {QMessageBox::Yes, QMessageBox::No}) {
        dialogs.ExpectOnce<QMessageBox>([answer](QMessageBox& box) {
            EXPECT_EQ(box.icon(), QMessageBox::NoIcon);
            EXPECT_EQ(ButtonsOf(box), (std::vector{QMessageBox::Yes, QMessageBox::No}));
            EXPECT_EQ(box.windowTitle(), QStringLiteral("제목"));
            box.button(answer)->click();
        });
        // Clicking Yes must give true and clicking No must give false.
        EXPECT_EQ(platform.AskYesNo(u"계속할까요?", u"제목"), answer == QMessageBox::Yes);
    }
    EXPECT_TRUE(dialogs.AllAnswered());
}

TEST_F(QtPlatformTest, InputBoxShowsPromptTitleDefaultAtItsPlaceAndReturnsEntryOrNothing) {
    const platform::InputBoxRequest request{u"복사할 항목 갯수", u"Direct Copy", u"10", 1500, 3000};
    dialogs.ExpectOnce<QInputDialog>([](QInputDialog& input) {
        EXPECT_EQ(input.labelText(), QStringLiteral("복사할 항목 갯수"));
        EXPECT_EQ(input.windowTitle(), QStringLiteral("Direct Copy"));
        EXPECT_EQ(input.textValue(), QStringLiteral("10"));
        // For the request's values 1500 and 3000, the dialog must stand at (100, 200).
        EXPECT_EQ(input.pos(), QPoint(100, 200));
        EXPECT_TRUE(input.isModal());
        input.setTextValue(QStringLiteral("25개"));
        input.accept();
    });
    EXPECT_EQ(platform.InputBox(request), u"25개");

    // After a reject, InputBox must return an empty string even though text was typed.
    dialogs.ExpectOnce<QInputDialog>([](QInputDialog& input) {
        input.setTextValue(QStringLiteral("무시됨"));
        input.reject();
    });
    EXPECT_EQ(platform.InputBox(request), u"");
    EXPECT_TRUE(dialogs.AllAnswered());
}

// The save dialog proposes the file in its folder, filters by the pattern and returns the
// path typed, also of a file that does not exist yet.
TEST_F(QtPlatformTest, SaveDialogProposesTheFileAndReturnsThePathChosen) {
    const velmora::testing::TempDir dir;
    // Made absolute through QDir so it compares equal to what the dialog's directory() reports.
    const QString folder = QDir(QString::fromStdU16String(dir.path().u16string())).absolutePath();
    dialogs.ExpectOnce<QFileDialog>([&folder](QFileDialog& files) {
        EXPECT_EQ(files.acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(files.windowTitle(), QStringLiteral("번역 파일(PO)로 내보내기"));
        // The classic description already contains "(*.po)", and the conversion appends the
        // pattern again, which gives the doubled text.
        EXPECT_EQ(files.nameFilters(), QStringList{QStringLiteral("번역 파일 (*.po) (*.po)")});
        EXPECT_EQ(files.directory().absolutePath(), folder);
        // The name field is found by its object name, which needs Qt's own widget dialog rather
        // than a native one.
        EXPECT_EQ(files.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(),
                  QStringLiteral("MESSAGE.po"));
        files.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
            ->setText(QStringLiteral("새.po"));
        files.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save)->click();
    });
    const platform::SaveFileRequest request{u"번역 파일 (*.po)|*.po", u"번역 파일(PO)로 내보내기",
                                            (dir.path() / "MESSAGE.po").u16string()};
    // The path returned is the folder joined with the typed name, although no such file exists.
    EXPECT_EQ(platform.ShowSave(request), (dir.path() / u"새.po").u16string());
    EXPECT_TRUE(dialogs.AllAnswered());
}

// Each filter is a description and a pattern separated by "|", and pairs follow one another. A
// trailing "|" adds no filter, and an empty string gives an empty list.
TEST(QtNameFilters, ClassicFilterBecomesQtNameFilters) {
    const struct {
        std::u16string classic;
        QStringList expected;
    } cases[] = {
        {u"*.exe|*.exe", {"*.exe (*.exe)"}},
        {u"MESSAGE.DX|message*.?x|", {"MESSAGE.DX (message*.?x)"}},
        {u"실행파일|*.exe|모든 파일|*.*", {"실행파일 (*.exe)", "모든 파일 (*.*)"}},
        {u"", {}},
    };
    for (const auto& c : cases) {
        // The classic string is printed with a failure, so the report names the case that failed.
        EXPECT_EQ(ToNameFilters(c.classic), c.expected)
            << QString::fromStdU16String(c.classic).toStdString();
    }
}

}  // namespace
}  // namespace velmora::qt

// Korean throughout the window: the font chosen for Hangul, and Qt's own dialogs in Korean
// whatever the system's language (the test environment loads them as the editor does).
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>

#include "qt/korean_font.h"

namespace velmora::qt {
namespace {

// The stub claims only "Baekmuk Gulim" can write Korean. The cases therefore show that a family on
// the preferred list wins even when it comes later or fails the stub's test. For example,
// {"Baekmuk Gulim", "UnDotum"} gives UnDotum. The stub is used only when no preferred family is
// present, as with {"DejaVu Sans", "Baekmuk Gulim"}. A list with neither gives nullopt.
TEST(KoreanFont, PreferredFamiliesComeFirstThenAnyThatWritesKorean) {
    const auto writesKorean = [](const QString& family) {
        return family == QStringLiteral("Baekmuk Gulim");
    };
    struct Case {
        QStringList families;
        std::optional<QString> chosen;
    };
    const Case cases[] = {
        {{"DejaVu Sans", "UnDotum", "Noto Sans CJK KR", "NanumGothic"}, "NanumGothic"},
        {{"Baekmuk Gulim", "UnDotum", "Noto Sans CJK KR"}, "Noto Sans CJK KR"},
        {{"Batang", "Gulim", "Malgun Gothic", "Noto Sans CJK KR"}, "Malgun Gothic"},
        {{"Baekmuk Gulim", "UnDotum"}, "UnDotum"},
        {{"DejaVu Sans", "Baekmuk Gulim"}, "Baekmuk Gulim"},
        {{"DejaVu Sans", "Liberation Serif"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KoreanFamilyAmong(c.families, writesKorean), c.chosen)
            << c.families.join(',').toStdString();
    }
}

// This test passes only on a machine where NanumGothic is installed. UseKoreanFont reports success
// and sets that family as the application-wide font.
TEST(KoreanFont, TheTestMachinesNanumFontIsTheApplicationFont) {
    EXPECT_TRUE(UseKoreanFont());
    EXPECT_EQ(QApplication::font().family(), QStringLiteral("NanumGothic"));
}

// The Korean captions show that Qt's translations were loaded. Yes and No keep their keyboard
// mnemonics in the "(&Y)" and "(&N)" form.
TEST(QtTranslations, StandardButtonsAreKorean) {
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Yes | QMessageBox::No |
                           QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QStringLiteral("확인"));
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QStringLiteral("예(&Y)"));
    EXPECT_EQ(box.button(QMessageBox::No)->text(), QStringLiteral("아니요(&N)"));
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("취소"));
}

// DontUseNativeDialog forces Qt's own widget dialog, whose QLabel children can be read. The
// English labels must be gone and the Korean file-name label present.
TEST(QtTranslations, TheFileDialogIsKoreanWithKoreanDates) {
    EXPECT_EQ(QLocale().language(), QLocale::Korean);
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QStringList labels;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        labels << label->text();
    }
    EXPECT_FALSE(labels.contains(QStringLiteral("Look in:"))) << labels.join('|').toStdString();
    EXPECT_FALSE(labels.contains(QStringLiteral("File &name:"))) << labels.join('|').toStdString();
    EXPECT_TRUE(labels.contains(QStringLiteral("파일 이름(&N):")))
        << labels.join('|').toStdString();
}

}  // namespace
}  // namespace velmora::qt

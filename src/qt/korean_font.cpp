#include "qt/korean_font.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

namespace velmora::qt {

namespace {

constexpr auto kKoreanFamily = "NanumGothic";
constexpr int kPointSize = 9;  // the size the window's layout was drawn for

}  // namespace

void UseKoreanFont() {
    if (QFontDatabase::families().contains(QString::fromLatin1(kKoreanFamily))) {
        QApplication::setFont(QFont(QString::fromLatin1(kKoreanFamily), kPointSize));
    }
}

}  // namespace velmora::qt

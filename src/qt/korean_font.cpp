/*
 * Picks a font family that can draw Hangul and makes it the application font. A fixed preference
 * list is tried first, then any installed family that reports the Korean writing system.
 * KoreanFamilyAmong takes the family list and the Korean test as parameters, so the choice does
 * not depend on the font database; UseKoreanFont feeds it the system's families.
 */
#include "qt/korean_font.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

namespace velmora::qt {

namespace {

constexpr int kPointSize = 9;  // the size the window's layout was drawn for

const QStringList& PreferredFamilies() {
    // Malgun Gothic is Korean Windows' own, there since Vista.
    static const QStringList families = {
        QStringLiteral("NanumGothic"), QStringLiteral("Malgun Gothic"),
        QStringLiteral("Noto Sans CJK KR"), QStringLiteral("UnDotum")};
    return families;
}

}  // namespace

std::optional<QString> KoreanFamilyAmong(const QStringList& families,
                                         const std::function<bool(const QString&)>& writesKorean) {
    // Preferred names win in the order of the preference list, wherever they stand in families:
    // with {"UnDotum", "NanumGothic"} installed, NanumGothic is returned.
    for (const QString& preferred : PreferredFamilies()) {
        if (families.contains(preferred)) {
            return preferred;
        }
    }
    // The fallback keeps the order of families. An empty families list returns nullopt.
    for (const QString& family : families) {
        if (writesKorean(family)) {
            return family;
        }
    }
    return std::nullopt;
}

bool UseKoreanFont() {
    const auto family = KoreanFamilyAmong(QFontDatabase::families(), [](const QString& name) {
        return QFontDatabase::writingSystems(name).contains(QFontDatabase::Korean);
    });
    if (family) {
        // Only the family and the point size are set.
        QApplication::setFont(QFont(*family, kPointSize));
    }
    return family.has_value();
}

QString NoKoreanFontNotice() {
    return QStringLiteral(
        "한글 글꼴을 찾지 못했습니다. 한글이 네모로 보이면 fonts-nanum "
        "(또는 fonts-noto-cjk, fonts-unfonts-core) 꾸러미를 설치하고 에디터를 다시 시작하세요.\n\n"
        "No Korean font was found, so Korean text may show as boxes. Install the fonts-nanum "
        "package (or fonts-noto-cjk, fonts-unfonts-core) and start the editor again.");
}

}  // namespace velmora::qt

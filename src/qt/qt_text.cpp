/*
 * Converts text between the form model's std::u16string, with CR LF line ends, and Qt's QString,
 * with bare line feeds. Caret positions are mapped across that difference by walking the model
 * text and counting each CR LF pair as one view position. Captions are also turned into
 * screen-reader names.
 */
#include "qt/qt_text.h"

#include <algorithm>

namespace velmora::qt {

namespace {

// The bounds check means a lone CR at the end of the text counts as an ordinary character.
bool IsCrLfAt(const std::u16string& text, std::size_t i) {
    return text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n';
}

}  // namespace

QString ToQString(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::u16string ToU16(const QString& text) {
    return text.toStdU16String();
}

QString ToViewText(const std::u16string& modelText) {
    return ToQString(modelText).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

std::u16string ToModelText(const QString& viewText) {
    QString text = viewText;
    return ToU16(text.replace(QStringLiteral("\n"), QStringLiteral("\r\n")));
}

int ToViewPosition(const std::u16string& modelText, int modelPosition) {
    const std::size_t end =
        std::min(modelText.size(), static_cast<std::size_t>(std::max(modelPosition, 0)));
    int view = 0;
    for (std::size_t i = 0; i < end; ++i, ++view) {
        if (IsCrLfAt(modelText, i)) {
            // Example: in "a\r\nb", model position 2 stops here at view 1, the same as model
            // position 1.
            if (i + 1 == end) {
                break;  // between CR and LF
            }
            ++i;
        }
    }
    return view;
}

int ToModelPosition(const std::u16string& modelText, int viewPosition) {
    std::size_t i = 0;
    for (int view = 0; view < viewPosition && i < modelText.size(); ++view) {
        // Example: in "a\r\nb", view position 2 steps 1 and then 2, giving model position 3, just
        // past the LF.
        i += IsCrLfAt(modelText, i) ? 2u : 1u;
    }
    return static_cast<int>(i);
}

QString SpokenName(const std::u16string& caption) {
    QString spoken;
    const QString text = ToQString(caption);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) {
            ++i;  // "&F" reads as "F", "&&" as "&"
        }
        spoken += text[i];
    }
    // Example: "&Name: " reads as "Name".
    while (!spoken.isEmpty() && (spoken.back() == u':' || spoken.back().isSpace())) {
        spoken.chop(1);
    }
    return spoken;
}

}  // namespace velmora::qt

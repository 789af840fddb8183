#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace velmora::qt {

QString ToQString(const std::u16string& text);
QString FromUtf8(std::string_view text);
std::u16string ToU16(const QString& text);

// The form model keeps the classic CR LF line ends; Qt's text boxes hold a
// bare line feed per line break.
QString ToViewText(const std::u16string& modelText);
std::u16string ToModelText(const QString& viewText);

// Caret positions between the two: a CR LF pair is one position in the view.
// A model position between CR and LF maps to the start of the line break.
int ToViewPosition(const std::u16string& modelText, int modelPosition);
int ToModelPosition(const std::u16string& modelText, int viewPosition);

// What a screen reader should say for a caption: without the Alt-key marker
// and without the colon and padding that line labels up on screen.
QString SpokenName(const std::u16string& caption);

}  // namespace velmora::qt

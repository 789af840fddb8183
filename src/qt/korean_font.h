#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace velmora::qt {

// The family to show Hangul in: the first of the editor's preferred Korean fonts among
// `families` (NanumGothic, then Noto Sans CJK KR, then UnDotum: Debian's fonts-nanum,
// fonts-noto-cjk and fonts-unfonts-core), else any family that writes Korean; nothing when
// no family does.
std::optional<QString> KoreanFamilyAmong(const QStringList& families,
                                         const std::function<bool(const QString&)>& writesKorean);

// Makes the system's Korean family the application font, at the size the window was drawn
// for, so Hangul captions render and size the same everywhere. False when the system has no
// Korean font: every Korean text would show as boxes. Call after the QApplication exists.
bool UseKoreanFont();

// What the editor says once at its start when UseKoreanFont found no Korean font: in
// English too, since the Korean text itself may show as boxes.
QString NoKoreanFontNotice();

}  // namespace velmora::qt

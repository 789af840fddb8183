#pragma once

namespace velmora::qt {

// Loads Qt's own Korean texts (qtbase_ko, from Debian's qt6-translations-l10n; on Windows
// from the translations folder beside the program) into the
// application, whatever the system's language, since the whole window is Korean: the
// standard buttons (확인, 예, 아니요, 취소) and the file dialog, whose dates are written as
// in Korea. False when they are not installed; Qt's English stays then. Call after the
// QApplication exists.
bool UseKoreanQtTranslations();

}  // namespace velmora::qt

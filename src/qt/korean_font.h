#pragma once

namespace velmora::qt {

// Makes NanumGothic (Debian's fonts-nanum) the application font when it is
// installed, so Hangul captions render and size the same everywhere; keeps
// Qt's default otherwise. Call after the QApplication exists.
void UseKoreanFont();

}  // namespace velmora::qt

#include "qt/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace velmora::qt {

bool UseKoreanQtTranslations() {
    // Dates and names in Qt's dialogs (the file dialog's columns) follow the default locale.
    QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
    // Owned by the application object, so that it lives as long as the texts are asked for.
    auto* translator = new QTranslator(QCoreApplication::instance());
    // Beside the program first, where the Windows zip and installer put them; then Qt's own
    // folder, where Debian's package puts them.
    const QStringList folders = {
        QCoreApplication::applicationDirPath() + QStringLiteral("/translations"),
        QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
    for (const QString& folder : folders) {
        if (translator->load(QStringLiteral("qtbase_ko"), folder)) {
            return QCoreApplication::installTranslator(translator);
        }
    }
    delete translator;
    return false;
}

}  // namespace velmora::qt

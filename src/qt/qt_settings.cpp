#include "qt/qt_settings.h"

#include <QSettings>
#include <QStandardPaths>
#include <utility>

#include "qt/qt_text.h"

namespace velmora::qt {

namespace {

const QString kExecutableKey = QStringLiteral("LastLoad/Executable");
const QString kMessageFileKey = QStringLiteral("LastLoad/MessageFile");
const QString kStartOffsetKey = QStringLiteral("LastLoad/StartOffset");

QString DefaultFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/velmora/velmora.conf");
}

}  // namespace

QtSettings::QtSettings() : QtSettings(DefaultFile()) {}

QtSettings::QtSettings(QString file) : file_(std::move(file)) {}

std::optional<platform::GameFileChoice> QtSettings::LastLoad() {
    const QSettings settings(file_, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError || !settings.contains(kExecutableKey) ||
        !settings.contains(kMessageFileKey)) {
        return std::nullopt;
    }
    return platform::GameFileChoice{ToU16(settings.value(kExecutableKey).toString()),
                                    ToU16(settings.value(kMessageFileKey).toString()),
                                    ToU16(settings.value(kStartOffsetKey).toString())};
}

// Keeping the choice is a convenience: a file that cannot be written costs the next start
// its filled boxes, nothing more, so the load is not troubled with it.
void QtSettings::RememberLoad(const platform::GameFileChoice& choice) {
    QSettings settings(file_, QSettings::IniFormat);
    settings.setValue(kExecutableKey, ToQString(choice.executable));
    settings.setValue(kMessageFileKey, ToQString(choice.messageFile));
    settings.setValue(kStartOffsetKey, ToQString(choice.startOffset));
    settings.sync();
}

}  // namespace velmora::qt

/*
 * Gives Qt the editor's version, its desktop file name and its window icon. The icon is built from
 * every embedded PNG whose name starts with the app id followed by a dash.
 */
#include "qt/desktop_identity.h"

#include <QDir>
#include <QGuiApplication>
#include <QImageReader>

#include "qt/qt_text.h"
#include "velmora_version.h"

namespace velmora::qt {

namespace {

// The build embeds every rendering of the icon here.
const QString kIconFolder = QStringLiteral(":/icons");

}  // namespace

QIcon EditorIcon() {
    QIcon icon;
    const QString pattern = FromUtf8(kAppId) + QStringLiteral("-*.png");
    for (const QFileInfo& file : QDir(kIconFolder).entryInfoList({pattern}, QDir::Files)) {
        // Each rendering is added with its pixel size, read from the image header, so Qt can pick
        // the closest size for each use.
        icon.addFile(file.filePath(), QImageReader(file.filePath()).size());
    }
    return icon;
}

void SetDesktopIdentity() {
    QCoreApplication::setApplicationVersion(FromUtf8(kVersion));
    QGuiApplication::setDesktopFileName(FromUtf8(kAppId));
    QGuiApplication::setWindowIcon(EditorIcon());
}

}  // namespace velmora::qt

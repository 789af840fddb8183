// The editor: the form model shown in its Qt window.
#include <QApplication>

#include "app/velmora.h"
#include "qt/korean_font.h"
#include "qt/main_window.h"
#include "qt/qt_platform.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    velmora::qt::UseKoreanFont();
    velmora::qt::QtPlatform platform;
    velmora::app::velmora form(platform);
    form.Form_Load();
    velmora::qt::MainWindow window(form, platform);
    window.show();
    return QApplication::exec();
}

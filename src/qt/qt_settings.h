#pragma once

#include <QString>

#include "platform/settings.h"

namespace velmora::qt {

// The window's settings in an INI file, by default the user's
// ~/.config/velmora/velmora.conf (QSettings' place for them on each desktop).
class QtSettings : public platform::Settings {
  public:
    QtSettings();
    explicit QtSettings(QString file);

    std::optional<platform::GameFileChoice> LastLoad() override;
    void RememberLoad(const platform::GameFileChoice& choice) override;

  private:
    QString file_;
};

}  // namespace velmora::qt

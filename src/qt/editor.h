#pragma once

#include <QApplication>
#include <optional>

#include "platform/settings.h"

namespace velmora::qt {

// The exit status when the editor cannot start or ends after an unexpected error.
inline constexpr int kEditorFailed = 1;

// The editor's application object. An exception that a handler lets out never unwinds
// through Qt: it is reported in a message box and the editor ends with kEditorFailed.
class EditorApplication : public QApplication {
  public:
    EditorApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

  private:
    void EndAfterError(const QString& what);

    bool ending_ = false;
};

// Runs the editor once the application object exists and returns its exit status. The code
// page is opened first, since every message shown needs it: when it cannot be, the editor
// says so and returns kEditorFailed without opening its window. The boxes hold the files of
// the last load that succeeded, or `files` when given (from the command line).
int RunEditor(const std::optional<platform::GameFileChoice>& files = std::nullopt);

}  // namespace velmora::qt

#pragma once

#include <QIcon>

namespace velmora::qt {

// The editor's icon in every size it was rendered at.
QIcon EditorIcon();

// Tells Qt the editor's version, its menu entry (so that a desktop matches the window with
// the installed entry) and its icon. Needs the application object.
void SetDesktopIdentity();

}  // namespace velmora::qt

#pragma once

#include "forms/history.h"

class QWidget;

namespace velmora::qt {

// The change history window built from its form model: the list of steps and the undo and
// close buttons. The list is shown again after every undo, which adds a step of its own.
void ShowHistoryDialog(QWidget* parent, forms::frmHistory& form);

}  // namespace velmora::qt

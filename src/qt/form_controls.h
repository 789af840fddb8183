#pragma once

#include <functional>
#include <vector>

#include "app/main_form.h"
#include "controls/controls.h"
#include "controls/menu.h"

namespace velmora::qt {

// Every control of the main window, in the order a person meets them, so
// that the view and its tests walk the same set.
std::vector<controls::Control*> FormControls(app::MainForm& form);

// The items of one menu as they appear in it: single items and every item
// of an indexed group, in order.
std::vector<controls::MenuItem*> MenuChildren(const controls::MenuItem& menu);

// Visits `root` and every item below it, indexed groups expanded.
void ForEachMenuItem(controls::MenuItem& root,
                     const std::function<void(controls::MenuItem&)>& visit);

}  // namespace velmora::qt

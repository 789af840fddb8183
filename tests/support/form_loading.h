#pragma once

// The window pointed at a pair of game files and loaded, as a person does it: the two paths
// and the start offset typed into their boxes, then the load button.
#include "app/main_form.h"
#include "support/fixtures.h"

namespace velmora::testing {

// Fills the executable and message paths and the start offset with the pair's.
void PointFormAt(app::MainForm& form, const GamePair& pair);
// Points the form at the pair and presses 불러오기.
void LoadIntoForm(app::MainForm& form, const GamePair& pair);

}  // namespace velmora::testing

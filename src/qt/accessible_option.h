#pragma once

namespace velmora::qt {

// Has assistive tools see every QRadioButton as an option button. Qt announces a
// button that is not auto-exclusive as a check box, and the window's edit option is
// not: the model alone sets and clears it. Idempotent.
void AnnounceOptionButtons();

}  // namespace velmora::qt

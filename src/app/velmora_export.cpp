// List exports and executable lists: placeholder bodies until the export commands land.
#include "app/velmora.h"

namespace velmora::app {

void velmora::mnuListm_Click(int /*index*/) {}
void velmora::mnuListEXE_Click(int /*index*/) {}

}  // namespace velmora::app

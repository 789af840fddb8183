// Direct Copy and Data Transfer: placeholder bodies until the copy commands land.
#include "app/velmora.h"

namespace velmora::app {

void velmora::mnuDCopy_Click(int /*index*/) {}
void velmora::mnuDtran_Click() {}
void velmora::SetDirectCopyCaptions(int, int, int, int, int) {}
void velmora::ResetDirectCopyCaptions() {}

}  // namespace velmora::app

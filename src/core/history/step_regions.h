// What a step's regions make of the files: the fingerprint a write will leave them with, and
// the files put back as they were before the step (LeftByStep and Reverse of history.h).
#pragma once

#include <vector>

#include "core/history/history.h"

namespace velmora::history {

// The fingerprint of a file as the regions in it leave it: without a copy where the regions
// allow (in order, apart, inside the file), else of a copy.
edit::Fingerprint FingerprintAfter(store::ByteSpan file, const std::vector<Region>& regions,
                                   GameFile which);

}  // namespace velmora::history

// A step's manifest: the file in each step's folder that says what the step changed, as plain
// text lines (time, description, the files' fingerprints before and after, the regions) closed
// by a checksum of all lines before it, so that a damaged manifest is never taken for a step.
#pragma once

#include <optional>
#include <string>

#include "core/history/history.h"

namespace velmora::history {

std::string EncodeManifest(const Step& step);

// The step a manifest describes; nullopt when its checksum or a field does not hold. Its number
// and folder are left to the caller.
std::optional<Step> DecodeManifest(const std::string& text);

}  // namespace velmora::history

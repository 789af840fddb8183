// The window's words for a failed write are the command line's too: they live in core.
#pragma once

#include "core/edit/write_failure.h"

namespace velmora::app {

using edit::WriteCauseText;
using edit::WriteFailureText;

}  // namespace velmora::app

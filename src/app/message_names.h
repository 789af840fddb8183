// The window names blocks and messages as core does.
#pragma once

#include "core/store/message_names.h"

namespace velmora::app {

using store::BlockName;
using store::MessageAddress;
using store::MessageName;
using store::MessageNames;

}  // namespace velmora::app

// The words for a refused load, in one place for the window and the command line.
#pragma once

#include <string>

#include "core/load/load.h"

namespace velmora::load {

// The window's message for the refusal (lines end in "\r\n").
std::u16string RefusalText(const Failure& failure);

// What the window's message leaves out: the file it is about and the likely cause, for the
// command line to add. Empty when the message already says it.
std::u16string CauseText(const Failure& failure);

}  // namespace velmora::load

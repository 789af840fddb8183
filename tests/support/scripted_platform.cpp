/*
 * Turns each entry of ScriptBreaks() into a non-fatal gtest failure when the platform is
 * destroyed.
 */
#include "support/scripted_platform.h"

#include <gtest/gtest.h>

namespace velmora::testing {

ScriptedPlatform::~ScriptedPlatform() {
    for (const std::string& broken : ScriptBreaks()) {
        ADD_FAILURE() << "the dialogs went against the test's script: " << broken;
    }
}

}  // namespace velmora::testing

#pragma once

#include "support/answering_platform.h"

namespace velmora::testing {

// The platform for form tests. It keeps to its script: a question asked with no
// answer queued, or an answer still queued when it goes away, fails the running
// test. So a test whose question disappeared, or appeared, does not pass.
class ScriptedPlatform : public AnsweringPlatform {
  public:
    ScriptedPlatform() = default;
    ScriptedPlatform(const ScriptedPlatform&) = delete;
    ScriptedPlatform& operator=(const ScriptedPlatform&) = delete;
    ~ScriptedPlatform() override;
};

}  // namespace velmora::testing

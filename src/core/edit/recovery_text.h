// What a person is told about a journal found at load, in the window and on the command line.
#pragma once

#include <filesystem>
#include <string>

#include "core/edit/commit.h"

namespace velmora::edit {

struct RecoveryNotice {
    std::u16string text;  // empty when there was nothing to settle
    bool goOn = true;     // false: the files must not be read until the journal is dealt with
};

RecoveryNotice DescribeRecovery(const Recovery& recovery, const std::filesystem::path& msg);

}  // namespace velmora::edit

// Settings a user may give in the environment of the editor or of velmora-cli.
#pragma once

#include <optional>

namespace velmora::store {

// The whole number in the environment variable `name` when it lies in [least, most]; nullopt
// when the variable is missing or holds anything else.
std::optional<long> NumberFromEnvironment(const char* name, long least, long most);

}  // namespace velmora::store

/*
 * Turns an environment variable into a whole number within given bounds.
 */
#include "core/store/environment.h"

#include <cstdlib>

namespace velmora::store {

std::optional<long> NumberFromEnvironment(const char* name, long least, long most) {
    const char* value = std::getenv(name);
    if (value == nullptr) {
        return std::nullopt;
    }
    char* end = nullptr;
    const long number = std::strtol(value, &end, 10);
    // "12x" stops strtol at 'x', and an empty value leaves end at value: both are refused.
    if (end == value || *end != '\0' || number < least || number > most) {
        return std::nullopt;
    }
    return number;
}

}  // namespace velmora::store

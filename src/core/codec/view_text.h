#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace velmora::codec {

// The text the read-only viewer shows for a message's bytes: CP949 text in which the control
// codes the game uses as blanks become spaces and a bare line feed becomes CR LF.
std::u16string ViewText(std::span<const uint8_t> bytes);

}  // namespace velmora::codec

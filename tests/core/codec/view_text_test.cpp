/*
 * Checks ViewText, which turns bytes into UTF-16 text for display. Each listed blank code becomes
 * one space, and a lone CR is blanked rather than joined to the following LF. A line feed becomes
 * CR LF. Other controls and 0x80 pass through. A byte pair maps to one character, but a lead
 * followed by 0x0A or 0xFF gives U+FFFD and then that byte's own rendering.
 */
#include "core/codec/view_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::codec {
namespace {

using namespace std::string_literals;

struct ViewCase {
    const char* name;
    std::vector<uint8_t> bytes;
    std::u16string shown;
};

TEST(CodecViewText, ShowsBlanksAsSpacesAndLineFeedsAsCrLf) {
    const ViewCase cases[] = {
        {"line feed", {0x41, 0x0A, 0x42}, u"A\r\nB"},
        {"nul", {0x00}, u" "},
        {"hangul pair", {0xB0, 0xA1}, u"가"},
        {"each blank code", {0x00, 0x09, 0x0D, 0x1C, 0x1D, 0x1E, 0x1F, 0x7F, 0xFF}, u"         "},
        {"carriage return before line feed", {0x0D, 0x0A}, u" \r\n"},
        {"other controls stay", {0x05, 0x1B, 0x01}, u"\x05\x1B\x01"s},
        {"0x80 stays", {0x80}, u"\u0080"},
        {"pair whose trail is a line feed code", {0xB0, 0x0A}, u"\uFFFD\r\n"},
        {"pair with 0xFF after a lead", {0xB0, 0xFF}, u"\uFFFD "},
        {"mixed", {0xC8, 0xFE, 0x09, 0x0A, 0x0A, 0x41}, u"힝 \r\n\r\nA"},
        {"empty", {}, u""},
    };
    for (const ViewCase& c : cases) {
        // The case name goes into the failure message, so a mismatch shows which input broke.
        EXPECT_EQ(ViewText(c.bytes), c.shown) << c.name;
    }
}

}  // namespace
}  // namespace velmora::codec

/*
 * Checks DecodeCp949 and EncodeCp949 on whole strings. Decoding maps each byte or defined pair to
 * one UTF-16 unit and puts U+FFFD where a lead byte has no usable trail. Encoding returns nullopt
 * for any text holding a character the code page lacks, and a successful encoding decodes back
 * unchanged.
 */
#include "core/codec/code_page.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora::codec {
namespace {

using namespace std::string_literals;

struct DecodeCase {
    const char* name;
    std::vector<uint8_t> bytes;
    std::u16string text;
};

TEST(CodecDecodeCp949, DecodesPairsSingleBytesAndBrokenLeads) {
    const DecodeCase cases[] = {
        {"ascii and pairs", {0x41, 0xB0, 0xA1, 0x42, 0xC8, 0xFE}, u"A가B힝"},
        {"control bytes pass through", {0x00, 0x05, 0x0A, 0x7F}, u"\0\x05\n\x7F"s},
        {"single 0x80 and 0xFF", {0x80, 0xFF}, u"\u0080\uF8F7"},
        {"lead at the end", {0x41, 0xB0}, u"A\uFFFD"},
        {"lead before a low byte", {0xB0, 0x20, 0x41}, u"\uFFFD A"},
        {"lead before 0xFF", {0xB0, 0xFF}, u"\uFFFD\uF8F7"},
        {"a lead byte can be a trail", {0xB0, 0xB0, 0xA1}, u"\uAC19\uFFFD"},
        {"undefined pair is one replacement", {0xC7, 0x41, 0x42}, u"\uFFFDB"},
        {"empty", {}, u""},
    };
    // A broken lead gives one U+FFFD and the byte after it is read afresh: in B0 B0 A1 the first
    // two bytes make U+AC19, leaving A1 alone as U+FFFD, whereas the undefined pair C7 41 takes
    // both bytes for a single U+FFFD.
    for (const DecodeCase& c : cases) {
        EXPECT_EQ(DecodeCp949(c.bytes), c.text) << c.name;
    }
}

TEST(CodecEncodeCp949, EncodesEveryKindOfCharacterAndDecodesBack) {
    // The s suffix keeps the embedded null, so U+0000 must come out as byte 0x00 in the middle of
    // the output.
    const std::u16string text = u"A\0가伽\u00B7\u0080\uF8F7\uE000\uE0BB\n"s;
    const auto bytes = EncodeCp949(text);
    ASSERT_TRUE(bytes.has_value());
    const std::vector<uint8_t> raw(bytes->begin(), bytes->end());
    const std::vector<uint8_t> expected = {0x41, 0x00, 0xB0, 0xA1, 0xCA, 0xA1, 0xA1, 0xA4,
                                           0x80, 0xFF, 0xC9, 0xA1, 0xFE, 0xFE, 0x0A};
    EXPECT_EQ(raw, expected);
    EXPECT_EQ(DecodeCp949(raw), text);
}

TEST(CodecEncodeCp949, RefusesCharactersTheCodePageCannotHold) {
    for (const std::u16string text : {u"caf\u00E9", u"\u4E28", u"a\uFFFDb", u"\U0001F600"}) {
        EXPECT_EQ(EncodeCp949(text), std::nullopt);
    }
}

}  // namespace
}  // namespace velmora::codec

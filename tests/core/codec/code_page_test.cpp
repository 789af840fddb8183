#include "core/codec/code_page.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace velmora::codec {
namespace {

const CodePage& Cp() {
    return CodePage::Instance();
}

TEST(CodecCodePage, EveryDefinedPairRoundTripsThroughItsCharacter) {
    int defined = 0;
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0x41; trail <= 0xFE; ++trail) {
            const BytePair pair{static_cast<uint8_t>(lead), static_cast<uint8_t>(trail)};
            const auto ch = Cp().DecodePair(pair.lead, pair.trail);
            if (!ch) {
                continue;
            }
            ++defined;
            EXPECT_EQ(Cp().EncodeDoubleByte(*ch), std::optional<BytePair>(pair))
                << std::hex << "pair " << lead << trail << " char " << int(*ch);
        }
    }
    // 8,224 KS X 1001 characters, 8,822 extra Hangul, the euro and registered signs, and the
    // 188 user-defined pairs. IBM's 949 or a substituting callback would give another count.
    EXPECT_EQ(defined, 8224 + 8822 + 2 + 188);
}

TEST(CodecCodePage, EveryEncodableCharacterDecodesBack) {
    for (unsigned unit = 0; unit <= 0xFFFF; ++unit) {
        const auto pair = Cp().EncodeDoubleByte(static_cast<char16_t>(unit));
        if (pair) {
            EXPECT_EQ(Cp().DecodePair(pair->lead, pair->trail), static_cast<char16_t>(unit))
                << std::hex << "char " << unit;
        }
    }
}

struct KnownPair {
    uint8_t lead;
    uint8_t trail;
    char16_t ch;
};

TEST(CodecCodePage, KnownPairsMatchWindows) {
    const KnownPair cases[] = {
        {0xB0, 0xA1, u'가'},      // first KS X 1001 Hangul syllable
        {0xC8, 0xFE, u'힝'},      // last KS X 1001 Hangul syllable
        {0x81, 0x41, u'갂'},      // first of the extra Hangul rows
        {0xCA, 0xA1, u'伽'},      // first Hanja
        {0xA1, 0xA4, u'\u00B7'},  // middle dot, a symbol below U+0100 that still takes two bytes
        {0xA2, 0xE6, u'\u20AC'},  // euro sign, added by Windows
        {0xC9, 0xA1, u'\uE000'},  // user-defined rows in the private use area
        {0xC9, 0xFE, u'\uE05D'}, {0xFE, 0xA1, u'\uE05E'}, {0xFE, 0xFE, u'\uE0BB'},
    };
    for (const KnownPair& c : cases) {
        EXPECT_EQ(Cp().DecodePair(c.lead, c.trail), c.ch)
            << std::hex << int(c.lead) << int(c.trail);
        EXPECT_EQ(Cp().EncodeDoubleByte(c.ch), std::optional<BytePair>(BytePair{c.lead, c.trail}))
            << std::hex << int(c.ch);
    }
}

TEST(CodecCodePage, PairsOutsideTheTableAreUndefined) {
    const BytePair undefined[] = {
        {0xC7, 0x41},  // extra Hangul rows stop at lead 0xC6
        {0x81, 0x5B},  // gap between the Latin letter trail ranges
        {0xA2, 0xE8},  // past the last Windows symbol in its row
        {0xC9, 0x41},  // user-defined rows have no low trails
        {0x81, 0x40},  // trail below 0x41
        {0x81, 0xFF},  // trail 0xFF
        {0x80, 0xA1},  // not a lead byte
        {0xFF, 0xA1},  // not a lead byte
    };
    for (const BytePair& p : undefined) {
        EXPECT_EQ(Cp().DecodePair(p.lead, p.trail), std::nullopt)
            << std::hex << int(p.lead) << int(p.trail);
    }
}

TEST(CodecCodePage, CharactersWithoutPairHaveNoDoubleByteCode) {
    // ASCII and the two single-byte characters are never written as pairs; é and U+4E28 are
    // outside the code page, and U+FFFD must not turn into a code either.
    for (const char16_t ch : {u'A', u'\u0080', u'\uF8F7', u'\u00E9', u'\u4E28', u'\uFFFD'}) {
        EXPECT_EQ(Cp().EncodeDoubleByte(ch), std::nullopt) << std::hex << int(ch);
    }
}

TEST(CodecCodePage, LeadBytesAreExactly81ToFE) {
    EXPECT_FALSE(Cp().IsLeadByte(0x7F));
    EXPECT_FALSE(Cp().IsLeadByte(0x80));
    EXPECT_TRUE(Cp().IsLeadByte(0x81));
    EXPECT_TRUE(Cp().IsLeadByte(0xFE));
    EXPECT_FALSE(Cp().IsLeadByte(0xFF));
}

}  // namespace
}  // namespace velmora::codec

/*
 * Tests the display text that DecodeMsg makes of message bytes: controls and odd bytes shown as
 * {HH} tokens, 00, 05 and 0A as the marks $, | and _, and code page pairs as characters.
 * CheckDisplayText validates edited text and yields either a byte length or an error with its
 * position, and WriteDisplayText then writes exactly that many bytes. The round-trip tests require
 * that decoding any message, checking the text and writing it gives back the same bytes.
 */
#include "core/codec/display_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace velmora::codec {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Spells every byte as an upper-case token by indexing kHex with its high and low nibble, so 0x4F
// becomes {4F}.
std::u16string TokensOf(std::span<const std::uint8_t> bytes) {
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    std::u16string text;
    for (const std::uint8_t b : bytes) {
        text += {u'{', kHex[b >> 4], kHex[b & 0x0F], u'}'};
    }
    return text;
}

// For failure messages; non-ASCII characters come out garbled, which is enough to spot a case.
std::string Narrow(std::u16string_view text) {
    return std::string(text.begin(), text.end());
}

// Both passes, as an applied edit runs them; nullopt when the check refuses the text.
std::optional<Bytes> Encode(std::u16string_view text) {
    const EncodeCheck check = CheckDisplayText(text);
    if (!check) {
        return std::nullopt;
    }
    return WriteDisplayText(text, *check);
}

void ExpectRoundTrip(const Bytes& bytes) {
    SCOPED_TRACE(Narrow(TokensOf(bytes)));
    const std::u16string text = DecodeMsg(bytes);
    const EncodeCheck check = CheckDisplayText(text);
    // The check's value is the byte length the text needs, so a faithful decode must ask for
    // exactly as many bytes as it came from before the write can reproduce them.
    ASSERT_TRUE(check.ok()) << "at " << check.error().position;
    ASSERT_EQ(*check, bytes.size());
    ASSERT_EQ(WriteDisplayText(text, *check), bytes);
}

TEST(CodecDisplayText, IsHexPairAcceptsOnlyTwoUpperCaseHexDigits) {
    // Lower case, full-width digits and the ASCII neighbours of the digit and letter ranges ('/',
    // ':', '@', 'G') all fail, as does any length but two.
    const struct {
        std::u16string_view s;
        bool hex;
    } cases[] = {
        {u"0A", true},   {u"FF", true},    {u"90", true},  {u"0a", false}, {u"0", false},
        {u"", false},    {u"0AB", false},  {u"G0", false}, {u"/0", false}, {u":0", false},
        {u"가A", false}, {u"０Ａ", false}, {u"@A", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsHexPair(c.s), c.hex) << Narrow(c.s);
    }
}

TEST(CodecDisplayText, DecodesControlsTokensAndPairs) {
    // In these cases 0x01 takes one parameter byte below 0x80, shown as a token; a parameter from
    // 0x40 to 0x4F brings two more, so in 01 4F 00 0A the 00 and 0A are tokens rather than $ and
    // _, and the 05 after them is a mark again. 0x02, 0x03, 0x04 and 0x06 take the next byte
    // whatever it is, even a mark or a lead byte. A lead byte without a valid trail is a token,
    // and the byte after it is read afresh with no parameters.
    const struct {
        const char* name;
        Bytes bytes;
        std::u16string text;
    } cases[] = {
        {"01 with a long parameter", {0x01, 0x43, 0x12, 0x34}, u"{01}{43}{12}{34}"},
        {"long parameters are never marks", {0x01, 0x4F, 0x00, 0x0A, 0x05}, u"{01}{4F}{00}{0A}|"},
        {"01 with a short parameter", {0x01, 0x20, 0x41}, u"{01}{20}A"},
        {"01 with a control parameter", {0x01, 0x05, 0x41}, u"{01}{05}A"},
        {"01 with 0x50-0x7F", {0x01, 0x50, 0x7F}, u"{01}{50}{7F}"},
        {"01 before a pair", {0x01, 0xB0, 0xA1}, u"{01}가"},
        {"01 before 0x80", {0x01, 0x80}, u"{01}\u0080"},
        {"one-parameter controls",
         {0x02, 0x00, 0x03, 0x0A, 0x04, 0x05},
         u"{02}{00}{03}{0A}{04}{05}"},
        {"06 takes a lead byte", {0x06, 0xB0, 0xB0, 0xA1}, u"{06}{B0}가"},
        {"marks", {0x00, 0x05, 0x0A}, u"$|_"},
        {"token bytes",
         {0x24, 0x49, 0x5F, 0x60, 0x7B, 0x7C, 0x7D, 0x7F, 0xFF},
         u"{24}{49}{5F}{60}{7B}{7C}{7D}{7F}{FF}"},
        {"other controls", {0x07, 0x09, 0x0D, 0x1F}, u"{07}{09}{0D}{1F}"},
        {"plain ascii and 0x80", {0x20, 0x48, 0x4A, 0x7E, 0x80}, u" HJ~\u0080"},
        {"pair", {0xB0, 0xA1, 0xC8, 0xFE}, u"가힝"},
        {"lead then line break", {0xB0, 0x0A}, u"{B0}_"},
        {"lead then null and separator", {0xB0, 0x00, 0xB0, 0x05}, u"{B0}${B0}|"},
        {"control after a lead has no parameters", {0xB0, 0x01, 0x41}, u"{B0}{01}A"},
        {"lead then 0x40", {0xB0, 0x40}, u"{B0}{40}"},
        {"undefined pair", {0x81, 0x5B}, u"{81}{5B}"},
        {"lead then 0xFF", {0xB0, 0xFF}, u"{B0}{FF}"},
        {"empty", {}, u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeMsg(c.bytes), c.text) << c.name;
    }
}

// Each unit is cut at every length inside a longer buffer, so reading past the span would show.
TEST(CodecDisplayText, TruncatedUnitsShowTheirBytesAsTokens) {
    const Bytes units[] = {
        {0x01, 0x43, 0x12, 0x34},
        {0x02, 0x41},
        {0x03, 0x41},
        {0x04, 0x41},
        {0x06, 0x41},
        {0xB0, 0xA1},
        {0xFE, 0xFE},
    };
    for (const Bytes& unit : units) {
        // Lengths stop one short of the unit, so every cut is incomplete: 01 43 12 lacks its last
        // parameter byte and must read as plain tokens.
        for (std::size_t length = 1; length < unit.size(); ++length) {
            const std::span<const std::uint8_t> cut(unit.data(), length);
            EXPECT_EQ(DecodeMsg(cut), TokensOf(cut))
                << Narrow(TokensOf(unit)) << " cut to " << length;
        }
    }
}

TEST(CodecDisplayText, EncodesTokensMarksAndCharacters) {
    const struct {
        std::u16string_view text;
        Bytes bytes;
    } cases[] = {
        {u"$", {0x00}},
        {u"_", {0x0A}},
        {u"{0A}", {0x0A}},
        {u"|||", {0x05, 0x05, 0x05}},
        {u"I`", {0x49, 0x60}},
        {u"{49}{FF}{00}", {0x49, 0xFF, 0x00}},
        {u"가A", {0xB0, 0xA1, 0x41}},
        {u"\u0080", {0x80}},
        {u"{01}{43}{12}{34}힝_", {0x01, 0x43, 0x12, 0x34, 0xC8, 0xFE, 0x0A}},
        {u"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Encode(c.text), std::optional<Bytes>(c.bytes)) << Narrow(c.text);
    }
}

TEST(CodecDisplayText, RefusesBadTokensAndUnmappableCharactersWithTheirPosition) {
    const struct {
        std::u16string_view text;
        EncodeError error;
        std::size_t position;
    } cases[] = {
        {u"{0a}", EncodeError::BadToken, 0},
        {u"AB{0A", EncodeError::BadToken, 2},
        {u"A{", EncodeError::BadToken, 1},
        {u"{가나}", EncodeError::BadToken, 0},
        {u"{0A)", EncodeError::BadToken, 0},
        {u"{{0A}", EncodeError::BadToken, 0},
        {u"AB}", EncodeError::BadToken, 2},
        {u"{0A}}", EncodeError::BadToken, 4},
        {u"é", EncodeError::Unmappable, 0},
        {u"가é", EncodeError::Unmappable, 1},
        {u"A\U0001F600", EncodeError::Unmappable, 1},
        {u"\u4E28", EncodeError::Unmappable, 0},
        {u"\uF8F7", EncodeError::Unmappable, 0},
        {u"é{0a}", EncodeError::BadToken, 1},
    };
    for (const auto& c : cases) {
        const EncodeCheck check = CheckDisplayText(c.text);
        ASSERT_FALSE(check.ok()) << Narrow(c.text);
        EXPECT_EQ(check.error().error, c.error) << Narrow(c.text);
        EXPECT_EQ(check.error().position, c.position) << Narrow(c.text);
    }
}

// Writing stops at a pair that does not fit or at text the check would refuse, and zeros fill the
// rest. So 가A at length 1 gives 00, and A{zz}B at length 3 gives 41 00 00.
TEST(CodecDisplayText, WriteGivesExactlyTheRequestedLengthWhateverTheText) {
    const struct {
        std::u16string_view text;
        std::size_t length;
        Bytes bytes;
    } cases[] = {
        {u"가A", 3, {0xB0, 0xA1, 0x41}},    {u"가A", 1, {0x00}},  // half a pair is never written
        {u"A가", 2, {0x41, 0x00}},          {u"AB", 4, {0x41, 0x42, 0x00, 0x00}},
        {u"A{zz}B", 3, {0x41, 0x00, 0x00}}, {u"Aé", 2, {0x41, 0x00}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WriteDisplayText(c.text, c.length), c.bytes) << Narrow(c.text) << " " << c.length;
    }
}

// All 256 one-byte and 65,536 two-byte messages, which covers every pair, broken lead and control
// with a truncated parameter.
TEST(CodecDisplayText, EveryOneAndTwoByteMessageRoundTrips) {
    for (unsigned first = 0; first < 0x100; ++first) {
        ExpectRoundTrip({static_cast<std::uint8_t>(first)});
        for (unsigned second = 0; second < 0x100; ++second) {
            ExpectRoundTrip({static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(second)});
        }
    }
}

// Picks control bytes, 0x01's long parameters and lead bytes far more often than chance would.
std::uint8_t BiasedByte(std::mt19937& rng) {
    std::uniform_int_distribution<unsigned> kind(0, 9);
    auto in = [&rng](unsigned low, unsigned high) {
        return static_cast<std::uint8_t>(std::uniform_int_distribution<unsigned>(low, high)(rng));
    };
    // Kinds 0 to 9 weigh the draw: 2 in 10 are controls and marks 00 to 0A, 1 in 10 are the 0x40
    // to 0x4F long-parameter starts, 3 in 10 are lead bytes and 4 in 10 are any byte.
    switch (kind(rng)) {
        case 0:
        case 1:
            return in(0x00, 0x0A);
        case 2:
            return in(0x40, 0x4F);
        case 3:
        case 4:
        case 5:
            return in(0x81, 0xFE);
        default:
            return in(0x00, 0xFF);
    }
}

TEST(CodecDisplayText, RandomMessagesRoundTrip) {
    // The fixed seed makes every run draw the same 5,000 messages of 0 to 64 bytes, so a failure
    // repeats.
    std::mt19937 rng(949);
    std::uniform_int_distribution<std::size_t> length(0, 64);
    for (int n = 0; n < 5000; ++n) {
        Bytes bytes(length(rng));
        for (std::uint8_t& b : bytes) {
            b = BiasedByte(rng);
        }
        ExpectRoundTrip(bytes);
        // An ASSERT inside ExpectRoundTrip only leaves the helper, so this check ends the test at
        // the first broken message instead of reporting thousands.
        if (HasFatalFailure()) {
            return;
        }
    }
}

}  // namespace
}  // namespace velmora::codec

/*
 * Builds one process-wide CP949 table from ICU. Every lead/trail pair in range is converted
 * singly, using a converter that stops on unmapped input. The two user-defined rows then fill the
 * gaps ICU left with private-use characters, and an inverse from UTF-16 unit to byte pair is built
 * from the finished forward table. Decoding reads ASCII and two special bytes alone and lead+trail
 * pairs together, using U+FFFD for what it cannot read; encoding refuses the whole text if any
 * unit has no byte form. Instance throws when ICU fails, and OpeningError turns that failure into
 * text.
 */
#include "core/codec/code_page.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/utypes.h>

#include <memory>
#include <stdexcept>

namespace velmora::codec {
namespace {

// ICU's "cp949" is IBM's table; this name is the one Windows itself uses.
constexpr const char* kIcuConverterName = "windows-949-2000";

// Inclusive ranges, hence the + 1.
constexpr size_t kTrailCount = CodePage::kLastTrail - CodePage::kFirstTrail + 1;
constexpr size_t kLeadCount = CodePage::kLastLead - CodePage::kFirstLead + 1;
constexpr size_t kUnitCount = 0x10000;
// A zero slot means no character, so a pair whose ICU result is U+0000 is also treated as
// unmapped.
constexpr char16_t kUndefined = 0;
constexpr uint16_t kNoPair = 0;
constexpr char16_t kReplacement = 0xFFFD;

// Windows gives the end-user-defined rows of 949 to the private use area in this order.
struct UserDefinedRow {
    uint8_t lead;
    char16_t first_char;
};
// Each row holds 94 trails (0xA1..0xFE). 0xC9 therefore takes U+E000..U+E05D, and 0xFE starts
// right after, at U+E05E.
constexpr UserDefinedRow kUserDefinedRows[] = {{0xC9, 0xE000}, {0xFE, 0xE05E}};
constexpr uint8_t kUserDefinedFirstTrail = 0xA1;
constexpr uint8_t kUserDefinedLastTrail = 0xFE;

using ConverterPtr = std::unique_ptr<UConverter, decltype(&ucnv_close)>;

ConverterPtr OpenStrictConverter() {
    UErrorCode status = U_ZERO_ERROR;
    ConverterPtr converter(ucnv_open(kIcuConverterName, &status), &ucnv_close);
    if (U_FAILURE(status) || !converter) {
        throw std::runtime_error(std::string("ICU cannot open converter ") + kIcuConverterName +
                                 ": " + u_errorName(status));
    }
    // Stop at the first unmapped byte sequence so that nothing is substituted silently.
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                        &status);
    if (U_FAILURE(status)) {
        throw std::runtime_error(std::string("ICU cannot set the stop callback: ") +
                                 u_errorName(status));
    }
    return converter;
}

std::optional<char16_t> ConvertPairWithIcu(UConverter* converter, uint8_t lead, uint8_t trail) {
    const char source[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    UChar target[4] = {};
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucnv_toUChars(converter, target, 4, source, 2, &status);
    // A failure (the stop callback turns an unmapped pair into one), a result of two units or
    // none, or a zero unit all count as unmapped.
    if (U_FAILURE(status) || length != 1 || target[0] == kUndefined) {
        return std::nullopt;
    }
    return static_cast<char16_t>(target[0]);
}

uint16_t PackPair(uint8_t lead, uint8_t trail) {
    // For example lead 0xB0 and trail 0xA1 pack to 0xB0A1.
    return static_cast<uint16_t>((lead << 8) | trail);
}

}  // namespace

const CodePage& CodePage::Instance() {
    // A function-local static: built on first use, and if the constructor throws, the next call
    // tries again.
    static const CodePage instance;
    return instance;
}

std::optional<std::string> CodePage::OpeningError() {
    try {
        Instance();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return std::nullopt;
}

// The order matters: the user rows fill only the slots ICU left empty, and the inverse is built
// last so that it also covers them.
CodePage::CodePage() : pairs_(kLeadCount * kTrailCount, kUndefined), inverse_(kUnitCount, kNoPair) {
    LoadPairsFromIcu();
    AddUserDefinedPairs();
    BuildInverse();
}

size_t CodePage::PairIndex(uint8_t lead, uint8_t trail) {
    // Row-major index into pairs_. Both bytes must already be within their lead and trail ranges.
    return static_cast<size_t>(lead - kFirstLead) * kTrailCount + (trail - kFirstTrail);
}

void CodePage::LoadPairsFromIcu() {
    // The converter is closed when this function returns, through the unique_ptr's deleter.
    const ConverterPtr converter = OpenStrictConverter();
    for (unsigned lead = kFirstLead; lead <= kLastLead; ++lead) {
        for (unsigned trail = kFirstTrail; trail <= kLastTrail; ++trail) {
            const auto ch = ConvertPairWithIcu(converter.get(), static_cast<uint8_t>(lead),
                                               static_cast<uint8_t>(trail));
            if (ch) {
                pairs_[PairIndex(static_cast<uint8_t>(lead), static_cast<uint8_t>(trail))] = *ch;
            }
        }
    }
}

void CodePage::AddUserDefinedPairs() {
    for (const UserDefinedRow& row : kUserDefinedRows) {
        char16_t ch = row.first_char;
        for (unsigned trail = kUserDefinedFirstTrail; trail <= kUserDefinedLastTrail;
             ++trail, ++ch) {
            char16_t& slot = pairs_[PairIndex(row.lead, static_cast<uint8_t>(trail))];
            // ICU's table may already carry these; never overwrite what it defines.
            if (slot == kUndefined) {
                slot = ch;
            }
        }
    }
}

void CodePage::BuildInverse() {
    for (unsigned lead = kFirstLead; lead <= kLastLead; ++lead) {
        for (unsigned trail = kFirstTrail; trail <= kLastTrail; ++trail) {
            const char16_t ch =
                pairs_[PairIndex(static_cast<uint8_t>(lead), static_cast<uint8_t>(trail))];
            // Table order decides: the first pair of a character is the one it encodes to.
            if (ch != kUndefined && inverse_[ch] == kNoPair) {
                inverse_[ch] = PackPair(static_cast<uint8_t>(lead), static_cast<uint8_t>(trail));
            }
        }
    }
}

std::optional<char16_t> CodePage::DecodeSingleByte(uint8_t b) {
    // ASCII maps to itself. Of the other bytes, only kByte80 and kByteFF stand alone.
    if (b < 0x80) {
        return static_cast<char16_t>(b);
    }
    if (b == kByte80) {
        return kCharFor80;
    }
    if (b == kByteFF) {
        return kCharForFF;
    }
    return std::nullopt;
}

std::optional<uint8_t> CodePage::EncodeSingleByte(char16_t ch) {
    if (ch < 0x80) {
        return static_cast<uint8_t>(ch);
    }
    if (ch == kCharFor80) {
        return kByte80;
    }
    if (ch == kCharForFF) {
        return kByteFF;
    }
    return std::nullopt;
}

std::optional<char16_t> CodePage::DecodePair(uint8_t lead, uint8_t trail) const {
    if (!IsLeadByte(lead) || !IsTrailByte(trail)) {
        return std::nullopt;
    }
    const char16_t ch = pairs_[PairIndex(lead, trail)];
    if (ch == kUndefined) {
        return std::nullopt;
    }
    return ch;
}

std::optional<BytePair> CodePage::EncodeDoubleByte(char16_t ch) const {
    // inverse_ has 0x10000 entries, so every char16_t value is a valid index.
    const uint16_t packed = inverse_[ch];
    if (packed == kNoPair) {
        return std::nullopt;
    }
    return BytePair{static_cast<uint8_t>(packed >> 8), static_cast<uint8_t>(packed & 0xFF)};
}

std::u16string DecodeCp949(std::span<const uint8_t> bytes) {
    const CodePage& code_page = CodePage::Instance();
    std::u16string text;
    text.reserve(bytes.size());
    size_t i = 0;
    while (i < bytes.size()) {
        const uint8_t b = bytes[i];
        if (!code_page.IsLeadByte(b)) {
            text.push_back(*CodePage::DecodeSingleByte(b));
            ++i;
            continue;
        }
        // The size check comes first so a lead byte at the very end never reads past the span.
        const bool has_trail = i + 1 < bytes.size() && code_page.IsTrailByte(bytes[i + 1]);
        if (!has_trail) {
            // The next byte (if any) cannot finish this pair, so it is read on its own.
            text.push_back(kReplacement);
            ++i;
            continue;
        }
        // A well-formed pair missing from the table still consumes both bytes and yields U+FFFD.
        text.push_back(code_page.DecodePair(b, bytes[i + 1]).value_or(kReplacement));
        i += 2;
    }
    return text;
}

std::optional<std::string> EncodeCp949(std::u16string_view text) {
    const CodePage& code_page = CodePage::Instance();
    std::string bytes;
    // Reserves the worst case of two bytes per unit.
    bytes.reserve(text.size() * 2);
    for (const char16_t ch : text) {
        // Single bytes are tried first, so ASCII never reaches the pair table.
        if (const auto single = CodePage::EncodeSingleByte(ch)) {
            bytes.push_back(static_cast<char>(*single));
        } else if (const auto pair = code_page.EncodeDoubleByte(ch)) {
            bytes.push_back(static_cast<char>(pair->lead));
            bytes.push_back(static_cast<char>(pair->trail));
        } else {
            // One unencodable unit discards the whole result; no partial bytes are returned.
            return std::nullopt;
        }
    }
    return bytes;
}

}  // namespace velmora::codec

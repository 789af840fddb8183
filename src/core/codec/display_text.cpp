#include "core/codec/display_text.h"

#include "core/codec/code_page.h"

#include <array>
#include <optional>
#include <utility>

namespace velmora::codec {
namespace {

constexpr char16_t kNullMark = u'$';
constexpr char16_t kLineBreakMark = u'_';
constexpr char16_t kSeparatorMark = u'|';
constexpr char16_t kTokenOpen = u'{';
constexpr char16_t kTokenClose = u'}';
constexpr std::size_t kTokenLength = 4;  // "{HH}"

constexpr std::uint8_t kNullByte = 0x00;
constexpr std::uint8_t kLineBreakByte = 0x0A;
constexpr std::uint8_t kSeparatorByte = 0x05;
constexpr std::uint8_t kVariableControl = 0x01;
// After 0x01, a byte in this range is followed by two more parameter bytes.
constexpr std::uint8_t kFirstLongParam = 0x40;
constexpr std::uint8_t kLastLongParam = 0x4F;
constexpr std::size_t kLongParamBytes = 3;
// After 0x01, a byte from here on is no parameter but the start of the next unit.
constexpr std::uint8_t kFirstNonParam = 0x80;
// After a lead byte, a byte up to here cannot be a trail and is shown on its own.
constexpr std::uint8_t kLastNonTrail = 0x40;
// Characters up to here are written as the single byte of their own value.
constexpr char16_t kLastSingleByteChar = 0x0080;

constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";

enum class ByteClass : std::uint8_t {
    Plain,            // shown as the character of the byte
    Mark,             // 0x00, 0x05, 0x0A: shown as "$", "|", "_"
    Token,            // always shown as {HH}
    VariableControl,  // 0x01: parameter bytes depend on the first one
    OneParamControl,  // 0x02-0x04, 0x06: one parameter byte
    Lead,             // 0x81-0xFE: first byte of a CP949 pair
};

constexpr ByteClass ClassifyByte(unsigned b) {
    switch (b) {
        case kNullByte:
        case kSeparatorByte:
        case kLineBreakByte:
            return ByteClass::Mark;
        case kVariableControl:
            return ByteClass::VariableControl;
        case 0x02:
        case 0x03:
        case 0x04:
        case 0x06:
            return ByteClass::OneParamControl;
        // The token characters themselves, "I" and the backquote are kept out of plain text.
        case 0x24:
        case 0x49:
        case 0x5F:
        case 0x60:
        case 0x7B:
        case 0x7C:
        case 0x7D:
        case 0x7F:
        case CodePage::kByteFF:
            return ByteClass::Token;
        default:
            break;
    }
    if (b >= 0x07 && b <= 0x1F) {
        return ByteClass::Token;
    }
    if (b >= CodePage::kFirstLead && b <= CodePage::kLastLead) {
        return ByteClass::Lead;
    }
    return ByteClass::Plain;
}

constexpr std::array<ByteClass, 256> BuildByteClasses() {
    std::array<ByteClass, 256> classes{};
    for (unsigned b = 0; b < classes.size(); ++b) {
        classes[b] = ClassifyByte(b);
    }
    return classes;
}

constexpr std::array<ByteClass, 256> kByteClasses = BuildByteClasses();

char16_t MarkFor(std::uint8_t b) {
    switch (b) {
        case kNullByte:
            return kNullMark;
        case kSeparatorByte:
            return kSeparatorMark;
        default:
            return kLineBreakMark;
    }
}

class Decoder {
  public:
    explicit Decoder(std::span<const std::uint8_t> bytes)
        : bytes_(bytes), code_page_(CodePage::Instance()) {
        // Korean text needs fewer characters than bytes, tokens more; growth covers the rest.
        text_.reserve(bytes.size() * 2);
    }

    std::u16string Run() && {
        while (pos_ < bytes_.size()) {
            DecodeUnit();
        }
        return std::move(text_);
    }

  private:
    void DecodeUnit() {
        const std::uint8_t b = bytes_[pos_];
        switch (kByteClasses[b]) {
            case ByteClass::Plain:
                text_.push_back(static_cast<char16_t>(b));
                ++pos_;
                break;
            case ByteClass::Mark:
                text_.push_back(MarkFor(b));
                ++pos_;
                break;
            case ByteClass::Token:
                TakeTokens(1);
                break;
            case ByteClass::VariableControl:
                DecodeVariableControl();
                break;
            case ByteClass::OneParamControl:
                TakeTokens(2);
                break;
            case ByteClass::Lead:
                DecodeLead();
                break;
        }
    }

    void DecodeVariableControl() {
        TakeTokens(1);
        if (pos_ == bytes_.size()) {
            return;
        }
        const std::uint8_t param = bytes_[pos_];
        if (param >= kFirstNonParam) {
            return;
        }
        const bool is_long = param >= kFirstLongParam && param <= kLastLongParam;
        TakeTokens(is_long ? kLongParamBytes : 1);
    }

    void DecodeLead() {
        const std::uint8_t lead = bytes_[pos_];
        if (pos_ + 1 == bytes_.size()) {
            TakeTokens(1);
            return;
        }
        const std::uint8_t next = bytes_[pos_ + 1];
        pos_ += 2;
        if (next <= kLastNonTrail) {
            AppendToken(lead);
            AppendTokenOrMark(next);
        } else if (const auto ch = code_page_.DecodePair(lead, next)) {
            text_.push_back(*ch);
        } else {
            AppendToken(lead);
            AppendToken(next);
        }
    }

    // Shows up to `count` bytes as tokens; fewer when the message ends first.
    void TakeTokens(std::size_t count) {
        for (; count > 0 && pos_ < bytes_.size(); --count) {
            AppendToken(bytes_[pos_++]);
        }
    }

    void AppendTokenOrMark(std::uint8_t b) {
        if (kByteClasses[b] == ByteClass::Mark) {
            text_.push_back(MarkFor(b));
        } else {
            AppendToken(b);
        }
    }

    void AppendToken(std::uint8_t b) {
        const char16_t token[kTokenLength] = {kTokenOpen, kHexDigits[b >> 4], kHexDigits[b & 0x0F],
                                              kTokenClose};
        text_.append(token, kTokenLength);
    }

    std::span<const std::uint8_t> bytes_;
    const CodePage& code_page_;
    std::u16string text_;
    std::size_t pos_ = 0;
};

int HexDigitValue(char16_t ch) {
    if (ch >= u'0' && ch <= u'9') {
        return ch - u'0';
    }
    if (ch >= u'A' && ch <= u'F') {
        return ch - u'A' + 10;
    }
    return -1;
}

// One token or character of the display text and the bytes it stands for.
struct Unit {
    std::optional<EncodeError> error;  // none when the unit has its bytes
    std::array<std::uint8_t, 2> bytes{};
    std::size_t size = 0;      // bytes used
    std::size_t consumed = 0;  // characters of the text
};

Unit SingleByte(std::uint8_t b, std::size_t consumed) {
    return Unit{std::nullopt, {b, 0}, 1, consumed};
}

Unit ReadToken(std::u16string_view text, std::size_t i) {
    const bool well_formed = i + kTokenLength <= text.size() && IsHexPair(text.substr(i + 1, 2)) &&
                             text[i + 3] == kTokenClose;
    if (!well_formed) {
        return Unit{EncodeError::BadToken};
    }
    const int value = HexDigitValue(text[i + 1]) * 16 + HexDigitValue(text[i + 2]);
    return SingleByte(static_cast<std::uint8_t>(value), kTokenLength);
}

// Both passes read the text through this one function, so they cannot disagree on a length.
Unit ReadUnit(std::u16string_view text, std::size_t i, const CodePage& code_page) {
    const char16_t ch = text[i];
    switch (ch) {
        case kTokenOpen:
            return ReadToken(text, i);
        case kTokenClose:
            return Unit{EncodeError::BadToken};
        case kNullMark:
            return SingleByte(kNullByte, 1);
        case kLineBreakMark:
            return SingleByte(kLineBreakByte, 1);
        case kSeparatorMark:
            return SingleByte(kSeparatorByte, 1);
        default:
            break;
    }
    if (ch <= kLastSingleByteChar) {
        return SingleByte(static_cast<std::uint8_t>(ch), 1);
    }
    // Only an exact double-byte code: a truncated or best-fit byte would corrupt the message.
    if (const auto pair = code_page.EncodeDoubleByte(ch)) {
        return Unit{std::nullopt, {pair->lead, pair->trail}, 2, 1};
    }
    return Unit{EncodeError::Unmappable};
}

std::optional<std::size_t> FindBadToken(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == kTokenClose || (text[i] == kTokenOpen && ReadToken(text, i).error)) {
            return i;
        }
        i += text[i] == kTokenOpen ? kTokenLength : 1;
    }
    return std::nullopt;
}

}  // namespace

bool IsHexPair(std::u16string_view s) {
    return s.size() == 2 && HexDigitValue(s[0]) >= 0 && HexDigitValue(s[1]) >= 0;
}

std::u16string DecodeMsg(std::span<const std::uint8_t> bytes) {
    return Decoder(bytes).Run();
}

EncodeCheck CheckDisplayText(std::u16string_view text) {
    // A malformed token is reported before any character without a code, wherever both are.
    if (const auto bad = FindBadToken(text)) {
        return Unexpected(EncodeFailure{EncodeError::BadToken, *bad});
    }
    const CodePage& code_page = CodePage::Instance();
    std::size_t length = 0;
    for (std::size_t i = 0; i < text.size();) {
        const Unit unit = ReadUnit(text, i, code_page);
        if (unit.error) {
            return Unexpected(EncodeFailure{*unit.error, i});
        }
        length += unit.size;
        i += unit.consumed;
    }
    return length;
}

std::vector<std::uint8_t> WriteDisplayText(std::u16string_view text, std::size_t byteLength) {
    const CodePage& code_page = CodePage::Instance();
    std::vector<std::uint8_t> bytes(byteLength, 0);
    std::size_t k = 0;
    for (std::size_t i = 0; i < text.size();) {
        const Unit unit = ReadUnit(text, i, code_page);
        if (unit.error || k + unit.size > byteLength) {
            break;
        }
        for (std::size_t j = 0; j < unit.size; ++j) {
            bytes[k++] = unit.bytes[j];
        }
        i += unit.consumed;
    }
    return bytes;
}

}  // namespace velmora::codec

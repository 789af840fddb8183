/*
 * Turns decoded display text into readable list lines. SplitParts cuts at every "|||" and
 * CleanPart blanks "$" and trims. The builders label the parts: message parts by position, culture
 * items by pair, biography names from a given first label. ExpandMsgRef renames references through
 * Label.
 */
#include "core/export/message_lists.h"

#include <string>

#include "core/codec/display_text.h"
#include "core/store/trim.h"

namespace velmora::lists {
namespace {

constexpr std::u16string_view kReference = u"{01}{43}";
// Four tokens of four characters each: the two-token prefix, then the low and the high byte of the
// message number.
constexpr std::size_t kReferenceLength = 16;  // "{01}{43}{xx}{yy}"
constexpr std::u16string_view kPartEnd = u"|||";
constexpr std::u16string_view kStone = u"현자의 돌";
constexpr int kMessagesPerReferenceBank = 1024;

std::u16string Ascii(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

int HexValue(std::u16string_view pair) {
    int value = 0;
    for (const char16_t c : pair) {
        value = value * 16 + (c <= u'9' ? c - u'0' : c - u'A' + 10);
    }
    return value;
}

bool IsToken(std::u16string_view text) {
    return text.size() == 4 && text[0] == u'{' && text[3] == u'}' &&
           codec::IsHexPair(text.substr(1, 2));
}

// The 1-based message number a reference names, or 0 when the two tokens are not there.
int ReferencedMessage(std::u16string_view reference) {
    if (reference.size() < kReferenceLength) {
        return 0;
    }
    // The low byte is the third token and the high byte the fourth, each checked to be a braced
    // hex pair.
    const std::u16string_view low = reference.substr(8, 4);
    const std::u16string_view high = reference.substr(12, 4);
    if (!IsToken(low) || !IsToken(high)) {
        return 0;
    }
    // Adds 1 because the tokens hold a 0-based number: "{01}{43}{05}{00}" gives 0*256 + 5 + 1 = 6,
    // named "[MSG006]".
    return HexValue(high.substr(1, 2)) * 256 + HexValue(low.substr(1, 2)) + 1;
}

std::u16string ReferenceName(int message) {
    if (message <= kMessagesPerReferenceBank) {
        return u"[MSG" + Label(message) + u"]";
    }
    return u"[MSG#4-" + Label(message % kMessagesPerReferenceBank) + u"]";
}

}  // namespace

std::u16string Label(long long number) {
    std::u16string digits = Ascii(std::to_string(number));
    if (digits.size() < 3) {
        digits.insert(0, 3 - digits.size(), u'0');
    }
    return digits;
}

std::u16string ExpandMsgRef(std::u16string_view text) {
    std::u16string result(text);
    // A replacement never forms a new reference with its neighbours, so the search can go on
    // after it; a malformed reference is stepped over, which keeps the loop finite.
    std::size_t pos = result.find(kReference);
    while (pos != std::u16string::npos) {
        const int message = ReferencedMessage(std::u16string_view(result).substr(pos));
        // By default the search resumes just past the prefix, so an unparsable reference is
        // stepped over rather than found again.
        std::size_t next = pos + kReference.size();
        if (message > 0) {
            const std::u16string name = ReferenceName(message);
            result.replace(pos, kReferenceLength, name);
            next = pos + name.size();
        }
        pos = result.find(kReference, next);
    }
    return result;
}

std::vector<std::u16string> SplitParts(std::u16string_view display) {
    std::vector<std::u16string> parts;
    std::size_t from = 0;
    for (std::size_t end = display.find(kPartEnd); end != std::u16string_view::npos;
         end = display.find(kPartEnd, from)) {
        parts.emplace_back(display.substr(from, end - from));
        from = end + kPartEnd.size();
    }
    // The rest after the last separator is always a part: no "|||" gives one part, a trailing one
    // an empty last part.
    parts.emplace_back(display.substr(from));
    return parts;
}

std::u16string CleanPart(std::u16string_view part) {
    std::u16string text(part);
    for (char16_t& c : text) {
        if (c == u'$') {
            c = u' ';
        }
    }
    return std::u16string(store::TrimSpaces(text));
}

std::vector<std::u16string> CurrentMessageLines(std::u16string_view display) {
    std::vector<std::u16string> lines;
    const std::vector<std::u16string> parts = SplitParts(display);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // Blank parts are skipped but still counted, so each label keeps its part's position.
        if (CleanPart(parts[i]).empty()) {
            continue;
        }
        // Two digits only: part 100 is labelled "#00", as the window always did.
        const std::u16string number = u"0" + Ascii(std::to_string(i + 1));
        // Keeps the last two digits of the zero-prefixed 1-based index: part 0 gives "#01:", part
        // 11 gives "#12:".
        lines.push_back(u"#" + number.substr(number.size() - 2) + u":" + ExpandMsgRef(parts[i]));
    }
    return lines;
}

std::vector<std::u16string> CultureItemLines(std::u16string_view display, bool korean) {
    std::vector<std::u16string> lines{std::u16string(kCultureItemHeading)};
    const std::vector<std::u16string> parts = SplitParts(display);
    for (std::size_t i = 0; i < parts.size();) {
        const std::u16string item = CleanPart(parts[i]);
        if (!item.empty()) {
            // The label is the pair index: parts 0 and 1 form item 000, parts 2 and 3 item 001.
            lines.push_back(Label(static_cast<long long>(i / 2)) + u":" + item);
        }
        // Stepping three past the stone keeps labels counting pairs: with the stone at part 4,
        // part 7 gets 7/2 = 3.
        i += korean && item == kStone ? 3u : 2u;
    }
    return lines;
}

std::vector<std::u16string> BiographyLines(const std::vector<std::u16string>& nameParts,
                                           const std::vector<std::u16string>& textParts,
                                           bool textsOn, int firstLabel) {
    std::vector<std::u16string> lines;
    for (std::size_t i = 0; i < nameParts.size(); ++i) {
        const std::u16string name = CleanPart(nameParts[i]);
        if (name.empty()) {
            continue;
        }
        // Labels follow the part index, skipped blanks included: with firstLabel 100, part 2 gets
        // "102".
        lines.push_back(Label(firstLabel + static_cast<long long>(i)) + u":" + name);
        if (textsOn && i < textParts.size()) {
            lines.push_back(CleanPart(textParts[i]));
            lines.emplace_back();
        }
    }
    return lines;
}

}  // namespace velmora::lists

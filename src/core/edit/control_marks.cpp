/*
 * Splits a display text into marks in one pass from the left. A run of bars becomes one mark, and
 * a control token takes along the parameter tokens that ParameterCount allows. Any other token or
 * character is stepped over. CompareMarks fills a longest-common-subsequence table from the back
 * of both lists, then walks it from the front, sorting each unmatched mark into missing or extra.
 */
#include "core/edit/control_marks.h"

#include <algorithm>
#include <cstddef>

#include "core/codec/display_text.h"

namespace velmora::edit {

namespace {

constexpr std::size_t kTokenLength = 4;  // "{HH}"
constexpr unsigned kFirstPrintable = 0x20;
constexpr unsigned kDelete = 0x7F;
constexpr unsigned kByteFF = 0xFF;

// The value of one hex character already checked by IsHexPair: characters up to '9' count from
// '0', the rest count from 'A'.
unsigned HexValue(char16_t c) {
    return c <= u'9' ? static_cast<unsigned>(c - u'0') : static_cast<unsigned>(c - u'A' + 10);
}

// A well-formed token at `at`; its byte, or -1.
int TokenAt(std::u16string_view text, std::size_t at) {
    // The length test comes first, so the indexing below never reads past the end of the text.
    if (at + kTokenLength > text.size() || text[at] != u'{' || text[at + 3] != u'}' ||
        !codec::IsHexPair(text.substr(at + 1, 2))) {
        return -1;
    }
    return static_cast<int>(HexValue(text[at + 1]) * 16 + HexValue(text[at + 2]));
}

bool IsControlByte(int b) {
    return b >= 0 && (static_cast<unsigned>(b) < kFirstPrintable ||
                      static_cast<unsigned>(b) == kDelete || static_cast<unsigned>(b) == kByteFF);
}

// How many parameter tokens may follow a control byte: 0x01 takes one, and two more when that
// one is 0x40-0x4F; 0x02-0x04 and 0x06 take one.
std::size_t ParameterCount(int control, int firstParameter) {
    if (control == 0x01) {
        return firstParameter >= 0x40 && firstParameter <= 0x4F ? 3 : 1;
    }
    return control >= 0x02 && control <= 0x06 && control != 0x05 ? 1 : 0;
}

// The length of the control code at `at` with the parameter tokens that follow it.
std::size_t ControlCodeLength(std::u16string_view text, std::size_t at) {
    const int control = TokenAt(text, at);
    // Example: "{01}{43}{11}{00}" gives control 0x01 and first parameter 0x43, so three parameters
    // follow and the length is 16. A parameter that is not a token ends the code early, so "{02}x"
    // has length 4.
    const std::size_t parameters = ParameterCount(control, TokenAt(text, at + kTokenLength));
    std::size_t end = at + kTokenLength;
    for (std::size_t p = 0; p < parameters && TokenAt(text, end) >= 0; ++p) {
        end += kTokenLength;
    }
    return end - at;
}

}  // namespace

std::vector<std::u16string> ControlMarks(std::u16string_view text) {
    std::vector<std::u16string> marks;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == u'|') {
            // find_first_not_of returns npos when the bars run to the end; min turns that into the
            // text's length.
            const std::size_t end = std::min(text.find_first_not_of(u'|', i), text.size());
            marks.emplace_back(text.substr(i, end - i));
            i = end;
            continue;
        }
        if (IsControlByte(TokenAt(text, i))) {
            const std::size_t length = ControlCodeLength(text, i);
            marks.emplace_back(text.substr(i, length));
            i += length;
            continue;
        }
        // A printable token is passed over whole, four characters at once; any other character is
        // passed over alone.
        i += TokenAt(text, i) >= 0 ? kTokenLength : 1;
    }
    return marks;
}

MarkDifference CompareMarks(const std::vector<std::u16string>& original,
                            const std::vector<std::u16string>& edited) {
    MarkDifference difference;
    if (original == edited) {
        return difference;
    }
    // lcs[i][j]: the longest common subsequence of original[i..] and edited[j..].
    const std::size_t n = original.size();
    const std::size_t m = edited.size();
    std::vector<std::vector<std::size_t>> lcs(n + 1, std::vector<std::size_t>(m + 1, 0));
    // i-- > 0 runs i from n-1 down to 0 without wrapping. Row n and column m stay 0, standing for
    // the empty tails.
    for (std::size_t i = n; i-- > 0;) {
        for (std::size_t j = m; j-- > 0;) {
            lcs[i][j] = original[i] == edited[j] ? lcs[i + 1][j + 1] + 1
                                                 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
        }
    }
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && original[i] == edited[j]) {
            ++i;
            ++j;
        } else if (j == m || (i < n && lcs[i + 1][j] >= lcs[i][j + 1])) {
            difference.missing.push_back(original[i++]);
        } else {
            difference.extra.push_back(edited[j++]);
        }
    }
    return difference;
}

}  // namespace velmora::edit

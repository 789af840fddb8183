#pragma once

#include <string>
#include <string_view>
#include <vector>

// Readable lists of message texts, built from display text (see codec::DecodeMsg).
namespace velmora::lists {

// A number as the lists label it: at least three digits, zero-padded ("000", "045", "1024").
std::u16string Label(long long number);

// Rewrites every message reference "{01}{43}{xx}{yy}" (message number yyxx, 0-based) into
// "[MSG006]" for messages 1 to 1024 and "[MSG#4-001]" beyond. A "{01}{43}" that is not
// followed by two hex tokens is left as it is.
std::u16string ExpandMsgRef(std::u16string_view text);

// The display text cut at every "|||" (the three separators that close a message's text).
std::vector<std::u16string> SplitParts(std::u16string_view display);

// A list part as it is written: NUL marks become blanks, outer blanks go.
std::u16string CleanPart(std::u16string_view part);

// "#01:" ... lines for the non-blank parts of one message, references rewritten.
std::vector<std::u16string> CurrentMessageLines(std::u16string_view display);

// The culture-item list with its heading; items come in pairs of parts. The Korean
// edition's run holds one extra part after the philosopher's stone, which is skipped.
std::vector<std::u16string> CultureItemLines(std::u16string_view display, bool korean);

// Biography lines for one range of names (no heading): "NNN:name", and with texts on
// the matching text part and an empty line. Part i is labelled firstLabel + i. A name
// without a matching text part is written alone.
std::vector<std::u16string> BiographyLines(const std::vector<std::u16string>& nameParts,
                                           const std::vector<std::u16string>& textParts,
                                           bool textsOn, int firstLabel);

inline constexpr std::u16string_view kCultureItemHeading = u"[문화아이템 목록]";
inline constexpr std::u16string_view kBiographyHeading = u"[열전 목록]";

}  // namespace velmora::lists

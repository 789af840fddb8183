/*
 * Helpers for a text box that shows message text with {HH} byte tokens. KeepsTokensWhole tests
 * whether a piece being pasted or cut keeps its braces in order. InsideToken decides whether the
 * caret sits inside a four-character token, so typing must be blocked, and calls KeepsTokensWhole
 * when there is a selection. SelectionTip encodes one selected character to its CP949 lead and
 * trail bytes or, through ReferenceTip, names the message a reference token points to.
 */
#include "core/edit/token_rules.h"

#include <cstdint>

#include "core/codec/code_page.h"
#include "core/codec/display_text.h"
#include "core/store/message_names.h"

namespace velmora::edit {

namespace {

constexpr int kMaxReferencedMessage = 1024;

// Two upper-case hex digits: 0xB0 gives "B0".
std::u16string HexByte(std::uint8_t value) {
    constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    return {kDigits[value >> 4], kDigits[value & 0x0F]};
}

int HexValue(std::u16string_view pair) {
    // Reads upper-case hex only; callers first check the pair with codec::IsHexPair.
    const auto digit = [](char16_t c) { return c <= u'9' ? c - u'0' : c - u'A' + 10; };
    return digit(pair[0]) * 16 + digit(pair[1]);
}

// The message named by a selected "{01}{43}{lo}{hi}" reference.
std::u16string ReferenceTip(std::u16string_view s) {
    // Exactly 16 characters shaped {01}{43}{lo}{hi}; the substring checks pin every brace
    // position.
    if (s.size() != 16 || s.substr(0, 8) != u"{01}{43}" || s.substr(7, 2) != u"}{" ||
        s.substr(11, 2) != u"}{" || s[15] != u'}') {
        return {};
    }
    const std::u16string_view low = s.substr(9, 2);
    const std::u16string_view high = s.substr(13, 2);
    if (!codec::IsHexPair(low) || !codec::IsHexPair(high)) {
        return {};
    }
    // Low byte first, counted from 1: {01}{43}{10}{00} gives 0x0010 + 1 = message 17.
    const int message = HexValue(high) * 256 + HexValue(low) + 1;
    // Only messages 1 to 1024 get a tip: {FF}{03} gives 1024, while {00}{04} gives 1025 and an
    // empty tip.
    return message < kMaxReferencedMessage + 1 ? u"[" + store::MessageName(message) + u"]"
                                               : std::u16string();
}

}  // namespace

bool KeepsTokensWhole(std::u16string_view text) {
    if (text.find_first_of(u"\r\n\t") != std::u16string_view::npos) {
        return false;
    }
    const auto firstOpen = text.find(u'{');
    const auto firstClose = text.find(u'}');
    // No braces at all is whole; exactly one kind of brace is not.
    if (firstOpen == std::u16string_view::npos && firstClose == std::u16string_view::npos) {
        return true;
    }
    if (firstOpen == std::u16string_view::npos || firstClose == std::u16string_view::npos) {
        return false;
    }
    // "}ab{" fails because its first "}" comes before its first "{".
    return firstOpen < firstClose && text.rfind(u'{') < text.rfind(u'}');
}

bool InsideToken(std::u16string_view text, int selStart, int selLength) {
    const auto n = static_cast<int>(text.size());
    const int a = selStart;
    // Characters are counted from 1 here, as the caret sits after character a.
    const auto at = [&](int position) { return text[static_cast<std::size_t>(position - 1)]; };
    // A text of three or fewer characters cannot hold a four-character token around the caret.
    if (n <= 3 || a < 0 || a > n) {
        return false;
    }
    // A selection that runs past the text's end is treated as no selection.
    const bool selected = selLength > 0 && a + selLength <= n;
    // With a selection, typing is blocked when the selection ends inside a
    // token and the text as a whole has broken braces.
    const auto selectionBlocks = [&] {
        return at(a + selLength) != u'}' && !KeepsTokensWhole(text);
    };
    // At position 0 no character lies before the caret, so only a selection can block typing.
    if (a == 0) {
        return selected && selectionBlocks();
    }
    bool result = false;
    // In "a{4F}b" with caret 2, character 2 is "{" and character 5 is "}", so the caret is inside.
    if (at(a) == u'{') {  // caret right after "{"
        if (n < a + 3 || at(a + 3) != u'}') {
            return false;
        }
        if (!selected) {
            return true;
        }
        result = selectionBlocks();
    }
    // In "a{4F}b" with caret 3, character 2 is "{" and character 5 is "}".
    if (a >= 2 && at(a - 1) == u'{') {  // caret after "{x"
        if (n < a + 2 || at(a + 2) != u'}') {
            return false;
        }
        if (!selected) {
            return true;
        }
        result = selectionBlocks();
    }
    // The last pattern returns directly; a failed brace check in an earlier pattern has already
    // returned false.
    if (a >= 3 && at(a - 2) == u'{') {  // caret after "{xx"
        if (n < a + 1 || at(a + 1) != u'}') {
            return false;
        }
        return selected ? selectionBlocks() : true;
    }
    return result;
}

std::u16string SelectionTip(std::u16string_view selection) {
    if (selection.size() == 1) {
        // Only a single character that has a double-byte CP949 code gets a tip; any other gives
        // empty text.
        const auto pair = codec::CodePage::Instance().EncodeDoubleByte(selection[0]);
        return pair ? u"{" + HexByte(pair->lead) + u"}{" + HexByte(pair->trail) + u"}"
                    : std::u16string();
    }
    return ReferenceTip(selection);
}

}  // namespace velmora::edit

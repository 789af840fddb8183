/*
 * Builds the viewer's text for a message by decoding it as CP949 and passing each character
 * through AppendShown. AppendShown widens a line feed to CR LF and turns the listed control codes,
 * plus the character CodePage gives a lone 0xFF byte, into a single space.
 */
#include "core/codec/view_text.h"

#include "core/codec/code_page.h"

namespace velmora::codec {
namespace {

bool ShowsAsSpace(char16_t ch) {
    switch (ch) {
        case 0:
        case 9:
        case 13:
        case 28:
        case 29:
        case 30:
        case 31:
        case 127:
        case CodePage::kCharForFF:
            return true;
        default:
            return false;
    }
}

void AppendShown(std::u16string& out, char16_t ch) {
    if (ch == u'\n') {
        out += u"\r\n";
    } else if (ShowsAsSpace(ch)) {
        out.push_back(u' ');
    } else {
        out.push_back(ch);
    }
}

}  // namespace

std::u16string ViewText(std::span<const uint8_t> bytes) {
    const std::u16string decoded = DecodeCp949(bytes);
    std::u16string shown;
    // This is only a lower bound, since each line feed adds a character.
    shown.reserve(decoded.size());
    for (const char16_t ch : decoded) {
        AppendShown(shown, ch);
    }
    return shown;
}

}  // namespace velmora::codec

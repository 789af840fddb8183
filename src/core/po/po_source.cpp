/*
 * Scans catalogue text directly, without libgettextpo. It finds a byte order mark, the first byte
 * that is not UTF-8 with its line and character column, the charset the header names, and the
 * place of each entry's msgid and msgstr. PlaceFinder walks the text line by line and records one
 * EntryPlace for each msgid that a msgstr follows; the reading code pairs these places with the
 * library's messages. MsgstrCharacterAt turns a character index within a msgstr's quoted strings
 * into a line and column, counting each escape and each multibyte character as one.
 */
#include "core/po/po_source.h"

#include <algorithm>
#include <cctype>

namespace velmora::po {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of the UTF-8 character at `at`, 0 when the bytes there are none: overlong
// forms, surrogates and values above U+10FFFF included.
std::size_t Utf8Length(std::string_view text, std::size_t at) {
    // The caller guarantees at < text.size(); later bytes are read only after the length check
    // below.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0 and C1 would only start overlong two-byte forms, and F5 to FF and stray continuation
    // bytes start nothing, so all of them fall to the final branch.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // The allowed range of the second byte closes the gaps: after E0 it must be A0 or more (no
        // overlong form), after ED at most 9F (no surrogate), after F0 at least 90, and after F4
        // at most 8F (nothing above U+10FFFF). For ED 95 9C the second byte 95 is in range, so the
        // length is 3.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (at + length > text.size() || byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t k = 2; k < length; ++k) {
        if (!IsContinuation(byte(k))) {
            return 0;
        }
    }
    return length;
}

// The 1-based column of the byte at `at`, counting the characters since the line began.
std::size_t ColumnAt(std::string_view text, std::size_t lineStart, std::size_t at) {
    // Each byte that is not a continuation byte starts a character: in "한a" the 'a' sits at byte 3
    // and gets column 2.
    std::size_t column = 1;
    for (std::size_t k = lineStart; k < at; ++k) {
        if (!IsContinuation(static_cast<unsigned char>(text[k]))) {
            ++column;
        }
    }
    return column;
}

bool IsKeywordLetter(char c) {
    return (c >= 'a' && c <= 'z') || c == '_';
}

// Past the string that starts with the quote at `at`, up to the end of its line at most.
std::size_t SkipString(std::string_view line, std::size_t at) {
    for (std::size_t k = at + 1; k < line.size(); ++k) {
        // A backslash steps over the byte after it, so an escaped quote does not end the string;
        // an unclosed string runs to the end of the line.
        if (line[k] == '\\') {
            ++k;
        } else if (line[k] == '"') {
            return k + 1;
        }
    }
    return line.size();
}

// Walks the keywords of a catalogue line by line: comments skipped, obsolete lines ("#~")
// read as entries, strings stepped over.
class PlaceFinder {
  public:
    explicit PlaceFinder(std::string_view text) : text_(text) {}

    std::vector<EntryPlace> Run() && {
        std::size_t line = 1;
        for (std::size_t start = 0; start < text_.size(); ++line) {
            // The last line need not end in a line feed; start then moves past the end of the text
            // and the loop stops.
            const std::size_t end = std::min(text_.find('\n', start), text_.size());
            Line(text_.substr(start, end - start), start, line);
            start = end + 1;
        }
        return std::move(places_);
    }

  private:
    void Line(std::string_view line, std::size_t offset, std::size_t number) {
        std::size_t k = line.find_first_not_of(" \t\r\f");
        if (k == std::string_view::npos) {
            return;
        }
        if (line[k] == '#') {
            // Lines that start with "#" are comments and are skipped, except obsolete "#~" lines,
            // whose keywords are read after the mark. "#~|" holds an obsolete entry's previous
            // msgid and is skipped.
            if (line.substr(k, 2) != "#~" || line.substr(k, 3) == "#~|") {
                return;  // a comment, or an obsolete entry's previous msgid
            }
            k += 2;
        }
        while (k < line.size()) {
            if (line[k] == '"') {
                k = SkipString(line, k);
            } else if (IsKeywordLetter(line[k])) {
                const std::size_t begin = k;
                while (k < line.size() && IsKeywordLetter(line[k])) {
                    ++k;
                }
                Keyword(line.substr(begin, k - begin), offset + begin, number);
            } else {
                ++k;
            }
        }
    }

    void Keyword(std::string_view word, std::size_t offset, std::size_t number) {
        if (word == "msgid") {
            awaitingMsgstr_ = true;
            msgidLine_ = number;
        } else if (word == "msgstr" && awaitingMsgstr_) {
            awaitingMsgstr_ = false;
            places_.push_back({msgidLine_, number, offset});
        }
    }

    std::string_view text_;
    std::vector<EntryPlace> places_;
    bool awaitingMsgstr_ = false;
    std::size_t msgidLine_ = 0;
};

}  // namespace

std::size_t ByteOrderMarkLength(std::string_view text) {
    return text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
}

std::optional<TextPosition> FirstInvalidUtf8(std::string_view text) {
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80) {
            if (byte == '\n') {
                ++line;
                lineStart = at + 1;
            }
            ++at;
            continue;
        }
        const std::size_t length = Utf8Length(text, at);
        if (length == 0) {
            return TextPosition{line, ColumnAt(text, lineStart, at)};
        }
        at += length;
    }
    return std::nullopt;
}

std::string NamedCharset(std::string_view text) {
    // Only the header's: it ends where the first entry with a msgid of its own begins.
    const std::size_t headerEnd = text.find("\nmsgid \"", text.find("msgstr"));
    const std::string_view header = text.substr(0, headerEnd);
    const std::size_t at = header.find("charset=");
    if (at == std::string_view::npos) {
        return {};
    }
    const std::size_t from = at + 8;
    std::size_t to = from;
    // The name ends at whitespace, a quote, a semicolon or the backslash of the header's escaped
    // line feed: "charset=UTF-8\n" gives UTF-8. Only the lowercase key is searched for.
    while (to < header.size() && std::isspace(static_cast<unsigned char>(header[to])) == 0 &&
           header[to] != '\\' && header[to] != '"' && header[to] != ';') {
        ++to;
    }
    return std::string(header.substr(from, to - from));
}

std::vector<EntryPlace> EntryPlaces(std::string_view text) {
    return PlaceFinder(text).Run();
}

std::optional<TextPosition> MsgstrCharacterAt(std::string_view text, const EntryPlace& place,
                                              std::size_t index) {
    std::size_t line = place.msgstrLine;
    // The keyword's line begins after the last line feed before it, or at the start of the text
    // when there is none.
    std::size_t lineStart = text.rfind('\n', place.msgstrOffset);
    lineStart = lineStart == std::string_view::npos ? 0 : lineStart + 1;
    std::size_t at = place.msgstrOffset;
    while (at < text.size() && text[at] != '"') {  // the keyword and any "[0]"
        if (text[at] == '\n') {
            ++line;
            lineStart = at + 1;
        }
        ++at;
    }
    std::size_t count = 0;
    // The msgstr may run over several quoted strings separated by whitespace and line feeds. The
    // index counts the characters of all of them together, and nullopt comes back when the index
    // lies past the last character.
    while (at < text.size() && text[at] == '"') {
        for (++at; at < text.size() && text[at] != '"' && text[at] != '\n';) {
            if (count++ == index) {
                return TextPosition{line, ColumnAt(text, lineStart, at)};
            }
            if (text[at] == '\\') {
                // An escape is one character: \n, \", \\, or up to three octal digits.
                at += 2;
                while (at < text.size() && text[at] >= '0' && text[at] <= '7' &&
                       text[at - 1] >= '0' && text[at - 1] <= '7') {
                    ++at;
                }
            } else {
                at += std::max<std::size_t>(Utf8Length(text, at), 1);
            }
        }
        ++at;  // the closing quote
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])) != 0) {
            if (text[at] == '\n') {
                ++line;
                lineStart = at + 1;
            }
            ++at;
        }
    }
    return std::nullopt;
}

}  // namespace velmora::po

/*
 * Reads and rewrites entries of a gettext catalogue held as one string, finding each entry by its
 * msgctxt line and then searching forward from there for the wanted field. FieldSpan gives a
 * field's extent including its quoted continuation lines; MsgidOf joins those lines, SetField
 * replaces them with a single line, and LineOf and MsgstrLine report 1-based line numbers.
 */
#include "support/po_text.h"

#include <algorithm>
#include <stdexcept>

namespace velmora::testing {

namespace {

// Where the field `key` of ctx's entry starts and ends (its continuation lines included).
std::pair<std::size_t, std::size_t> FieldSpan(const std::string& po, const std::string& ctx,
                                              const std::string& key) {
    const std::size_t at = PositionOf(po, ctx, key + " \"");
    std::size_t end = po.find('\n', at);
    // Continuation lines begin with a quote, so the span grows until a line that does not; the
    // span ends before that line's newline.
    while (end + 1 < po.size() && po[end + 1] == '"') {
        end = po.find('\n', end + 1);
    }
    return {at, end};
}

}  // namespace

std::size_t LineOf(const std::string& text, const std::string& needle, std::size_t after) {
    std::size_t line = 1;
    for (std::size_t from = 0; from < text.size(); ++line) {
        const std::size_t end = std::min(text.find('\n', from), text.size());
        // Lines at or before `after` are skipped even if they match, which lets MsgstrLine find
        // the first msgstr after ctx's msgctxt line.
        if (line > after && text.substr(from, end - from).find(needle) != std::string::npos) {
            return line;
        }
        from = end + 1;
    }
    return 0;
}

std::size_t MsgstrLine(const std::string& po, const std::string& ctx) {
    return LineOf(po, "msgstr ", LineOf(po, "msgctxt \"" + ctx + "\""));
}

std::size_t PositionOf(const std::string& po, const std::string& ctx, const std::string& key) {
    // The search for key starts at ctx's msgctxt, so a field of an earlier entry is never taken.
    const std::size_t at = po.find(key, po.find("msgctxt \"" + ctx + "\""));
    if (at == std::string::npos) {
        throw std::invalid_argument("no " + key + " in the entry of " + ctx);
    }
    return at;
}

std::string MsgidOf(const std::string& po, const std::string& ctx) {
    const auto [at, end] = FieldSpan(po, ctx, "msgid");
    std::string text;
    // Each quoted piece adds the text between its opening quote and the quote ending its line:
    // lines "" then "ab" then "cd" give abcd.
    for (std::size_t open = po.find('"', at); open < end; open = po.find('"', open + 1)) {
        const std::size_t close = po.find("\"\n", open + 1);
        text += po.substr(open + 1, close - open - 1);
        open = close;
    }
    return text;
}

void SetField(std::string& po, const std::string& ctx, const std::string& key,
              const std::string& text) {
    const auto [at, end] = FieldSpan(po, ctx, key);
    // The final newline lies outside the span, so it stays and the entry keeps its line structure.
    po.replace(at, end - at, key + " \"" + text + "\"");
}

void SetMsgstr(std::string& po, const std::string& ctx, const std::string& text) {
    SetField(po, ctx, "msgstr", text);
}

std::string Lengthened(const std::string& po, const std::string& ctx, const std::string& extra) {
    std::string text = MsgidOf(po, ctx);
    // rfind picks the last "|||", so extra lands just before it.
    text.insert(text.rfind("|||"), extra);
    return text;
}

}  // namespace velmora::testing

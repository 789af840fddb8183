// Reading and changing an exported catalogue's text as a translator's tool would, for tests
// that need a catalogue with a particular entry. Exported catalogues only: one entry a context.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

namespace velmora::testing {

// 1-based number of the line on which `needle` first occurs after line `after`; 0 if never.
std::size_t LineOf(const std::string& text, const std::string& needle, std::size_t after = 0);
// The line of ctx's msgstr, where libgettextpo places the entry.
std::size_t MsgstrLine(const std::string& po, const std::string& ctx);
// Where `key` (followed by a blank and a quote) starts in ctx's entry.
std::size_t PositionOf(const std::string& po, const std::string& ctx, const std::string& key);
// The msgid of ctx, its wrapped lines joined.
std::string MsgidOf(const std::string& po, const std::string& ctx);
// Replaces the field `key` ("msgid", "msgstr") of ctx by one line holding `text`.
void SetField(std::string& po, const std::string& ctx, const std::string& key,
              const std::string& text);
void SetMsgstr(std::string& po, const std::string& ctx, const std::string& text);
// The msgid of ctx with `extra` put before its closing "|||".
std::string Lengthened(const std::string& po, const std::string& ctx, const std::string& extra);

}  // namespace velmora::testing

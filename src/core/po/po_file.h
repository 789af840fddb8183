// Reading and writing PO files, always through GNU gettext's libgettextpo.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/po/catalogue.h"

namespace velmora::po {

struct CatalogueHeader {
    bool korean = false;
    std::int32_t startOffset = 0;
};

// Writes a UTF-8 catalogue: a header naming the edition and start offset and saying how the
// texts are written, then one entry per catalogue entry in order. With `fill` every msgstr
// is a copy of its msgid; otherwise `msgstrs`, when given, holds one msgstr per entry (empty
// for none). The empty string on success, otherwise what went wrong.
std::string WritePoFile(const std::filesystem::path& path, const CatalogueHeader& header,
                        const std::vector<CatalogueEntry>& entries, bool fill,
                        const std::vector<std::u16string>& msgstrs = {});

// One entry of a catalogue as read (the header entry is not among them).
struct PoEntry {
    std::optional<std::string> context;
    std::string msgid;  // UTF-8 as in the file
    std::string msgstr;
    bool plural = false;
    bool fuzzy = false;
    bool obsolete = false;
    std::size_t line = 0;  // where the entry's msgstr starts; 0 when unknown
};

struct PoRead {
    bool opened = false;              // false when the file cannot be opened at all
    std::vector<std::string> errors;  // "FILE:LINE: text", from libgettextpo
    std::vector<PoEntry> entries;     // obsolete entries included, marked
    bool ok() const { return opened && errors.empty(); }
};

PoRead ReadPoFile(const std::filesystem::path& path);

}  // namespace velmora::po

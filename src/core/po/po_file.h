// Reading and writing PO catalogues. libgettextpo parses and prints them; the bytes go to and
// from the disk through the editor's own reading code and file-system port, and through a
// scratch file on their way to and from the library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/po/catalogue.h"
#include "core/result/result.h"
#include "core/store/file_system.h"

namespace velmora::po {

struct CatalogueHeader {
    bool korean = false;
    std::int32_t startOffset = 0;
    std::string language = "ko";  // the language of the translations (the header's Language)
};

// A UTF-8 catalogue: a header naming the edition, the start offset and the languages and
// saying how the texts are written, then one entry per catalogue entry in order. With `fill`
// every msgstr is a copy of its msgid; otherwise `msgstrs`, when given, holds one msgstr per
// entry (empty for none).
// The catalogue's bytes, or what went wrong.
Result<store::Bytes, std::string> FormatCatalogue(const CatalogueHeader& header,
                                                  const std::vector<CatalogueEntry>& entries,
                                                  bool fill,
                                                  const std::vector<std::u16string>& msgstrs = {});

// The catalogue formatted and put in place of `path` as every file of the editor is: written
// beside it, flushed, read back and renamed over it, so that a failure leaves an old catalogue
// whole.
struct CatalogueFailure {
    std::optional<std::string> unmade;  // the catalogue could not be made: why (nothing written)
    store::WriteResult write;           // otherwise the write that failed
};
Result<void, CatalogueFailure> WriteCatalogue(store::FileSystem& fs,
                                              const std::filesystem::path& path,
                                              const CatalogueHeader& header,
                                              const std::vector<CatalogueEntry>& entries, bool fill,
                                              const std::vector<std::u16string>& msgstrs = {});
// The same on the real disk; on failure, what went wrong.
Result<void, std::string> WritePoFile(const std::filesystem::path& path,
                                      const CatalogueHeader& header,
                                      const std::vector<CatalogueEntry>& entries, bool fill,
                                      const std::vector<std::u16string>& msgstrs = {});

// One entry of a catalogue as read (the header entry is not among them).
struct PoEntry {
    std::optional<std::string> context;
    std::vector<std::string> references;  // the file part of each "#:" reference
    std::string msgid;                    // UTF-8 as in the file
    std::string msgstr;
    bool plural = false;
    bool fuzzy = false;
    bool obsolete = false;
    std::size_t line = 0;  // where the entry's msgstr starts; 0 when unknown
    // Where the msgstr keyword lies in PoRead::text; npos when unknown.
    std::size_t msgstrOffset = std::string::npos;
    std::size_t msgidLine = 0;
};

// A catalogue read: its entries, or the syntax errors that keep it from being used.
struct PoRead {
    std::vector<std::string> errors;  // syntax errors, "FILE:LINE: text" in Korean
    std::vector<PoEntry> entries;     // obsolete entries included, marked
    // The edition and start offset the header names, when it names both.
    std::optional<CatalogueHeader> header;
    std::string text;  // the catalogue as parsed (without a byte order mark)
    bool ok() const { return errors.empty(); }
};

// Why a whole catalogue is refused (not an ordinary file, too large, not UTF-8, another
// charset), in Korean.
struct PoRefusal {
    std::string text;
    bool opened = false;  // false when the file cannot be read at all
};

Result<PoRead, PoRefusal> ReadPoFile(const std::filesystem::path& path);

// How many entries of the catalogue at `path` hold a translation (a msgstr, fuzzy or not);
// nullopt when it cannot be read as a catalogue. An export asks before it writes over them.
std::optional<std::size_t> TranslatedEntries(const std::filesystem::path& path);

}  // namespace velmora::po

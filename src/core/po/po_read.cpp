// Reading a PO catalogue: the file's bytes through the editor's own bounded read, refused when
// they are not UTF-8 or declare another charset, then parsed by libgettextpo into entries, each
// with its place in the text, and the header's edition and start offset.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <utility>

#include "core/po/po_file.h"
#include "core/po/po_library.h"
#include "core/po/po_source.h"
#include "core/store/path_text.h"
#include "core/store/scratch_file.h"

namespace velmora::po {

namespace {

// The header fields that carry the edition and the start offset; ReadHeader yields a header only
// when both are present.
constexpr std::string_view kEditionField = "X-Velmora-Edition";
constexpr std::string_view kStartOffsetField = "X-Velmora-Start-Offset";

std::string Text(const char* text) {
    return text != nullptr ? std::string(text) : std::string();
}

// Lowers ASCII letters byte by byte, so the result keeps the input's length and byte offsets,
// which DeclaredCharset relies on.
std::string Lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

void FreeString(const char* text) {
    std::free(const_cast<char*>(text));
}
using OwnedText = std::unique_ptr<const char, decltype(&FreeString)>;

// A field of the header, empty when the header lacks it. Both calls hand back copies that
// the caller frees.
std::string HeaderField(po_file_t file, std::string_view name) {
    const OwnedText header(po_file_domain_header(file, nullptr), &FreeString);
    if (!header) {
        return {};
    }
    const OwnedText value(po_header_field(header.get(), std::string(name).c_str()), &FreeString);
    return Text(value.get());
}

// The charset the header declares, or empty when it declares none.
std::string DeclaredCharset(po_file_t file) {
    const std::string value = HeaderField(file, "Content-Type");
    const std::size_t at = Lowered(value).find("charset=");
    if (at == std::string::npos) {
        return {};
    }
    // 8 is the length of "charset=". The search ran on the lowered copy, but the offsets match, so
    // the name keeps its case. It ends at the first space or semicolon: "text/plain;
    // charset=UTF-8" gives "UTF-8".
    std::string charset = value.substr(at + 8);
    charset.erase(std::find_if(charset.begin(), charset.end(),
                               [](unsigned char c) { return std::isspace(c) || c == ';'; }),
                  charset.end());
    return charset;
}

bool IsUtf8Name(const std::string& charset) {
    const std::string lowered = Lowered(charset);
    // A header that declares no charset counts as UTF-8, as does the CHARSET placeholder of an
    // unfilled template, in any case.
    return lowered.empty() || lowered == "utf-8" || lowered == "utf8" || lowered == "charset";
}

std::string CharsetRefusal(const std::string& name, const std::string& charset) {
    return name + ": 번역 파일의 문자 집합이 " + charset +
           "입니다. UTF-8 번역 파일만 읽을 수 있습니다. 'msgconv -t UTF-8 -o 새.po " + name +
           "'처럼 UTF-8로 바꾼 뒤 다시 적용하세요.";
}

std::optional<CatalogueHeader> ReadHeader(po_file_t file) {
    const std::string edition = HeaderField(file, kEditionField);
    const std::string offset = HeaderField(file, kStartOffsetField);
    // The edition must be exactly PK or Korean and the offset present; anything else leaves the
    // catalogue without a header rather than raising an error.
    if ((edition != "PK" && edition != "Korean") || offset.empty()) {
        return std::nullopt;
    }
    char* end = nullptr;
    const long value = std::strtol(offset.c_str(), &end, 10);
    // The whole field must be a decimal number from 1 to INT32_MAX: "1024" gives 1024, while
    // "12a", "0" and "-5" give nullopt.
    if (end == nullptr || *end != '\0' || value <= 0 || value > INT32_MAX) {
        return std::nullopt;
    }
    CatalogueHeader header;
    header.korean = edition == "Korean";
    header.startOffset = static_cast<std::int32_t>(value);
    // Empty when the header has no Language field; that empty value replaces the default.
    header.language = HeaderField(file, "Language");
    return header;
}

bool IsHeader(po_message_t message) {
    // The header entry is the one that has an empty msgid, no context and is not obsolete; Entries
    // leaves it out.
    const char* msgid = po_message_msgid(message);
    return msgid != nullptr && msgid[0] == '\0' && po_message_msgctxt(message) == nullptr &&
           po_message_is_obsolete(message) == 0;
}

PoEntry EntryOf(po_message_t message) {
    PoEntry entry;
    if (const char* context = po_message_msgctxt(message)) {
        entry.context = context;
    }
    // po_message_filepos yields the references one by one until it returns null; only the file of
    // each reference is kept.
    for (int i = 0; po_filepos_t pos = po_message_filepos(message, i); ++i) {
        entry.references.push_back(Text(po_filepos_file(pos)));
    }
    entry.msgid = Text(po_message_msgid(message));
    entry.msgstr = Text(po_message_msgstr(message));
    entry.plural = po_message_msgid_plural(message) != nullptr;
    entry.fuzzy = po_message_is_fuzzy(message) != 0;
    entry.obsolete = po_message_is_obsolete(message) != 0;
    return entry;
}

void Place(PoEntry& entry, const EntryPlace& place) {
    entry.line = place.msgstrLine;
    entry.msgidLine = place.msgidLine;
    entry.msgstrOffset = place.msgstrOffset;
}

// The entries in file order, each with its place in the text, the second definitions of
// entries included (libgettextpo drops them) so that the checks can name both places.
std::vector<PoEntry> Entries(po_file_t file, const std::string& text,
                             const std::vector<Duplicate>& duplicates) {
    std::vector<po_message_t> messages;
    PoIterator iterator(po_message_iterator(file, nullptr));
    while (po_message_t message = po_next_message(iterator.get())) {
        messages.push_back(message);
    }
    // The places come from scanning the text itself, one per msgid followed by a msgstr, so they
    // include the header and any second definitions that the library drops.
    std::vector<EntryPlace> places = EntryPlaces(text);
    std::vector<std::pair<po_message_t, EntryPlace>> second;
    // Each duplicate takes the place whose msgid line the library reported, and that place is
    // removed, so the places left line up one-to-one with the library's messages, header included.
    for (const Duplicate& duplicate : duplicates) {
        const auto found = std::find_if(places.begin(), places.end(), [&](const EntryPlace& p) {
            return p.msgidLine == duplicate.msgidLine;
        });
        if (found != places.end()) {
            second.emplace_back(duplicate.first, *found);
            places.erase(found);
        }
    }
    const bool placed = places.size() == messages.size();
    std::vector<PoEntry> entries;
    for (std::size_t i = 0; i < messages.size(); ++i) {
        if (IsHeader(messages[i])) {
            continue;
        }
        entries.push_back(EntryOf(messages[i]));
        if (placed) {
            Place(entries.back(), places[i]);
        }
    }
    for (const auto& [first, place] : second) {
        PoEntry entry = EntryOf(first);
        // The second definition is shown with the first one's msgid, context and references, but
        // at its own place.
        entry.msgstr.clear();  // the second definition's own text is not kept
        entry.fuzzy = false;
        Place(entry, place);
        entries.push_back(std::move(entry));
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const PoEntry& a, const PoEntry& b) { return a.line < b.line; });
    return entries;
}

// Why the file's bytes are refused unparsed.
std::string Refusal(store::ReadFault fault, const std::string& name) {
    switch (fault) {
        case store::ReadFault::Unreadable:
            return "번역 파일을 읽을 수 없습니다: " + name;
        case store::ReadFault::NotOrdinaryFile:
            return "번역 파일이 보통 파일이 아닙니다 (장치, 파이프나 폴더). 읽지 않았습니다: " +
                   name;
        case store::ReadFault::TooLarge:
            // The limit is shown in whole mebibytes, rounded down: a limit of 8388608 bytes reads
            // as 8.
            return "번역 파일이 " + std::to_string(kMaxCatalogueBytes >> 20) +
                   " MB보다 커서 읽지 않았습니다: " + name;
    }
    // Reached only for a fault value that the switch does not list.
    return {};
}

// The text is UTF-8, or why it is refused.
Result<void, std::string> CheckEncoding(std::string_view text, const std::string& name) {
    const auto invalid = FirstInvalidUtf8(text);
    if (!invalid) {
        return {};
    }
    // Bytes that are not UTF-8 are explained first by the header's own charset when it names
    // another one, so such a catalogue gets the conversion advice rather than a byte position.
    const std::string charset = NamedCharset(text);
    if (!IsUtf8Name(charset)) {
        return Unexpected(CharsetRefusal(name, charset));
    }
    // Otherwise the message gives the first bad byte as FILE:LINE:COLUMN, with the column counted
    // in characters.
    return Unexpected(name + ":" + std::to_string(invalid->line) + ":" +
                      std::to_string(invalid->column) +
                      ": UTF-8이 아닌 바이트가 있습니다. 번역 파일은 UTF-8로 저장해야 합니다.");
}

}  // namespace

Result<PoRead, PoRefusal> ReadPoFile(const std::filesystem::path& path) {
    PoRead read;
    const std::string name = store::Utf8Of(path);
    auto file = store::ReadOrdinaryFile(path, kMaxCatalogueBytes);
    // Only a file that cannot be opened at all is refused with opened false; a file that is not
    // ordinary or is too large was opened and is refused below with opened true.
    if (!file && file.error() == store::ReadFault::Unreadable) {
        return Unexpected(PoRefusal{Refusal(file.error(), name), false});
    }
    // Opened: every refusal from here on is about what the file holds.
    const auto refused = [](std::string text) {
        return Unexpected(PoRefusal{std::move(text), true});
    };
    if (!file) {
        return refused(Refusal(file.error(), name));
    }
    const std::size_t mark =
        ByteOrderMarkLength({reinterpret_cast<const char*>(file->data()), file->size()});
    // The byte order mark is dropped here, so read.text and every line and offset found in it
    // start after the mark. The raw bytes are released next, since only the text is kept.
    read.text.assign(file->begin() + static_cast<std::ptrdiff_t>(mark), file->end());
    *file = {};
    if (auto encoding = CheckEncoding(read.text, name); !encoding) {
        return refused(std::move(encoding).error());
    }
    // libgettextpo reads from a path, so the checked text goes through a scratch file; the
    // session's name makes the library's messages name the user's file instead.
    auto scratch = store::ScratchFile::Create();
    if (!scratch || !scratch->Write({reinterpret_cast<const std::uint8_t*>(read.text.data()),
                                     read.text.size()})) {
        return refused("임시 파일을 만들 수 없어 번역 파일을 읽지 못했습니다: " + name);
    }
    Session session;
    session.name = name;
    const SessionScope scope(session);
    // Problems are collected into the session while GuardedRead runs; a fatal problem yields null.
    const PoFile po(GuardedRead(scratch->Path().c_str()));
    read.errors = std::move(session.errors);
    if (!po) {
        // A failed read that produced messages is returned as a read whose ok() is false, so the
        // caller can show the syntax errors; a failed read without any messages is a refusal.
        if (read.errors.empty()) {
            return refused("번역 파일을 읽을 수 없습니다: " + name);
        }
        return read;
    }
    // Valid UTF-8 text may still declare another charset, so the header as the library parsed it
    // is checked too.
    if (const std::string charset = DeclaredCharset(po.get()); !IsUtf8Name(charset)) {
        return refused(CharsetRefusal(name, charset));
    }
    read.header = ReadHeader(po.get());
    // Only the errors were moved out of the session, so session.duplicates is still whole here.
    // Entries are filled even when errors were recorded.
    read.entries = Entries(po.get(), read.text, session.duplicates);
    return read;
}

std::optional<std::size_t> TranslatedEntries(const std::filesystem::path& path) {
    const auto read = ReadPoFile(path);
    // Refused catalogues and catalogues with syntax errors give nullopt, not zero.
    if (!read || !read->ok()) {
        return std::nullopt;
    }
    // Obsolete and fuzzy entries that have a msgstr are counted; second definitions never are,
    // since their msgstr was cleared.
    return static_cast<std::size_t>(
        std::count_if(read->entries.begin(), read->entries.end(),
                      [](const PoEntry& entry) { return !entry.msgstr.empty(); }));
}

}  // namespace velmora::po

/*
 * Reads and writes PO translation catalogues through libgettextpo. Reading bounds the file's size,
 * strips a byte order mark and refuses text that is not UTF-8. It then copies the text to a
 * scratch file for the library to parse and builds PoEntry values placed by line in the original
 * text, second definitions of an entry included. Writing builds the catalogue in memory, a header
 * entry first and then one entry per message, writes it to a scratch file and counts the entries
 * that came out before the bytes are handed on. Both directions run inside a Session, reached
 * through a thread-local, that collects the library's reports in Korean and gives fatal errors a
 * place to jump back to.
 */
#include "core/po/po_file.h"
#include "core/store/path_text.h"

#include <gettext-po.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

#include "core/codec/unicode_text.h"
#include "core/po/po_source.h"
#include "core/store/scratch_file.h"
#include "velmora_version.h"

namespace velmora::po {

using codec::Utf8Of;

namespace {

constexpr std::string_view kEditionField = "X-Velmora-Edition";
constexpr std::string_view kStartOffsetField = "X-Velmora-Start-Offset";
// -1 as size_t: a line or column the library does not know, and here also a reference written
// without a line.
constexpr std::size_t kUnknown = static_cast<std::size_t>(-1);

// A second definition of an entry: where its msgid is, and the first definition.
struct Duplicate {
    std::size_t msgidLine = 0;
    // The library's handle for the first definition, used by Entries while the file it came from
    // is still open.
    po_message_t first = nullptr;
};

// libgettextpo reports through handlers without a user pointer and expects a handler for a
// fatal error never to return; a fatal error jumps back out of the call that raised it.
// The jump crosses only C frames and ours below, none of which hold objects to destroy.
struct Session {
    std::jmp_buf fatal;
    std::string name;  // the file as the messages name it (libgettextpo sees a scratch file)
    std::vector<std::string> errors;
    std::vector<Duplicate> duplicates;
};
// Set only by SessionScope; the handlers reach the session through it, one session per thread.
thread_local Session* current = nullptr;

// libgettextpo's messages, in Korean.
std::string KoreanText(std::string_view text) {
    // The exact English texts of the reader's errors, compared after RecordError has cut off
    // trailing line feeds; a text not listed here goes through unchanged.
    static const std::pair<std::string_view, std::string_view> kTexts[] = {
        {"end-of-line within string",
         "문자열이 닫히지 않은 채 줄이 끝났습니다 (닫는 따옴표 \"가 없습니다)"},
        {"end-of-file within string", "문자열이 닫히지 않은 채 파일이 끝났습니다"},
        {"invalid control sequence",
         "\\ 뒤에 올 수 없는 문자가 있습니다 (\\n, \\\", \\\\ 등만 "
         "쓸 수 있습니다)"},
        {"inconsistent use of #~", "한 항목 안에서 #~(쓰이지 않는 항목) 표시가 섞여 있습니다"},
        {"missing 'msgstr' section", "msgstr이 없습니다"},
        {"missing 'msgstr[]' section", "msgstr[]이 없습니다"},
        {"missing 'msgid_plural' section", "msgid_plural이 없습니다"},
        {"plural form has wrong index", "복수형 msgstr[]의 번호가 잘못되었습니다"},
        {"first plural form has nonzero index", "복수형의 첫 msgstr[]이 0번이 아닙니다"},
        {"context separator <EOT> within string", "문자열 안에 문맥 구분 문자(EOT)가 있습니다"},
        {"syntax error", "문법 오류입니다 (키워드나 따옴표가 빠졌거나 잘못된 자리에 있습니다)"},
        {"too many errors, aborting", "오류가 너무 많아 더 읽지 않았습니다"},
    };
    for (const auto& [english, korean] : kTexts) {
        if (text == english) {
            return std::string(korean);
        }
    }
    // The unknown-keyword error carries the keyword, so it is matched by its two ends: from
    // keyword "msgfoo" unknown, only msgfoo is kept and put into the Korean text.
    constexpr std::string_view kKeyword = "keyword \"";
    constexpr std::string_view kUnknownEnd = "\" unknown";
    if (text.starts_with(kKeyword) && text.ends_with(kUnknownEnd)) {
        return "알 수 없는 키워드 \"" +
               std::string(text.substr(kKeyword.size(),
                                       text.size() - kKeyword.size() - kUnknownEnd.size())) +
               "\"";
    }
    return std::string(text);  // already in the user's language, or one we do not know
}

void RecordError(std::size_t lineno, std::size_t column, const char* text) {
    std::string message = text != nullptr ? text : "";
    // Trailing line feeds are dropped so that the text compares equal to the entries of
    // KoreanText.
    while (!message.empty() && message.back() == '\n') {
        message.pop_back();
    }
    // The reader has passed the line feed when it sees a string cut by one: the string is
    // on the line before.
    if (message == "end-of-line within string" && lineno != kUnknown && lineno > 1) {
        --lineno;
    }
    // Builds "name:line:column: message" with the name the user gave, not the scratch file's path.
    // A line of 0 or kUnknown drops both numbers; a column of 0 or kUnknown drops only the column.
    std::string line = current->name;
    if (lineno != kUnknown && lineno != 0) {
        line += ":" + std::to_string(lineno);
        if (column != kUnknown && column != 0) {
            line += ":" + std::to_string(column);
        }
    }
    current->errors.push_back(line + ": " + KoreanText(message));
}

void OnProblem(int severity, po_message_t /*message*/, const char* /*filename*/, std::size_t lineno,
               std::size_t column, int /*multiline*/, const char* text) {
    // Warnings are not recorded; errors and fatal errors are.
    if (severity != PO_SEVERITY_WARNING && current != nullptr) {
        RecordError(lineno, column, text);
    }
    if (severity == PO_SEVERITY_FATAL_ERROR) {
        // Does not return: control goes back to the setjmp in GuardedRead or GuardedWrite, which
        // then reports failure.
        std::longjmp(current->fatal, 1);
    }
}

// The reader raises two-part problems only for an entry defined twice; the second part is
// the first definition, given without its place.
void OnTwoProblems(int severity, po_message_t message1, const char* filename1, std::size_t lineno1,
                   std::size_t column1, int multiline1, const char* text1, po_message_t message2,
                   const char* /*filename2*/, std::size_t /*lineno2*/, std::size_t /*column2*/,
                   int /*multiline2*/, const char* /*text2*/) {
    // Only an error with a second message is taken as a duplicate, and it is kept out of errors so
    // that the checks can report it through the entry that Entries adds. Anything else is handled
    // as a one-part problem from its first part.
    if (severity == PO_SEVERITY_ERROR && message2 != nullptr && current != nullptr) {
        current->duplicates.push_back({lineno1, message2});
        return;
    }
    OnProblem(severity, message1, filename1, lineno1, column1, multiline1, text1);
}

// The handlers passed to every read and write; the library calls them without a user pointer,
// hence the thread-local current.
const po_xerror_handler kHandler{OnProblem, OnTwoProblems};

// PoFile and PoIterator free the library's handles when they leave scope.
struct FileDeleter {
    void operator()(po_file_t file) const { po_file_free(file); }
};
using PoFile = std::unique_ptr<std::remove_pointer_t<po_file_t>, FileDeleter>;
struct IteratorDeleter {
    void operator()(po_message_iterator_t it) const { po_message_iterator_free(it); }
};
using PoIterator = std::unique_ptr<std::remove_pointer_t<po_message_iterator_t>, IteratorDeleter>;

// The calls that may raise a fatal error, each under its own jump target.
po_file_t GuardedRead(const char* path) {
    // setjmp sits in the same frame as the call it guards, so that frame is still live when
    // OnProblem jumps; a nonzero return means a fatal error was raised, and nullptr is returned.
    if (setjmp(current->fatal) != 0) {
        return nullptr;
    }
    return po_file_read(path, &kHandler);
}

bool GuardedWrite(po_file_t file, const char* path) {
    // After a fatal error this returns false; otherwise success is whether po_file_write handed
    // back a file.
    if (setjmp(current->fatal) != 0) {
        return false;
    }
    return po_file_write(file, path, &kHandler) != nullptr;
}

class SessionScope {
  public:
    // Callers declare the Session before the scope, so the session outlives the pointer; the
    // destructor resets current to nullptr, and OnProblem records nothing while it is null.
    explicit SessionScope(Session& session) { current = &session; }
    ~SessionScope() { current = nullptr; }
    SessionScope(const SessionScope&) = delete;
    SessionScope& operator=(const SessionScope&) = delete;
};

std::string Text(const char* text) {
    return text != nullptr ? std::string(text) : std::string();
}

// Lowers byte by byte through unsigned char, which keeps std::tolower defined for bytes above
// 0x7F. The length is unchanged, so an index found in the lowered copy also holds in the original.
std::string Lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Frees the library's malloc'd strings; the cast only drops const for std::free.
void FreeString(const char* text) {
    std::free(const_cast<char*>(text));
}
using OwnedText = std::unique_ptr<const char, decltype(&FreeString)>;

// A field of the header, empty when the header lacks it. Both calls hand back copies that
// the caller frees.
std::string HeaderField(po_file_t file, std::string_view name) {
    // The header and the field's value are both copies freed by OwnedText; a missing header or
    // field gives an empty string.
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
    // Searched in a lowered copy so that Charset= and CHARSET= match too. The value is cut from
    // the original text at the same index; 8 is the length of "charset=".
    const std::size_t at = Lowered(value).find("charset=");
    if (at == std::string::npos) {
        return {};
    }
    std::string charset = value.substr(at + 8);
    // The value ends at the first space or ';': "text/plain; charset=UTF-8; x" gives "UTF-8".
    charset.erase(std::find_if(charset.begin(), charset.end(),
                               [](unsigned char c) { return std::isspace(c) || c == ';'; }),
                  charset.end());
    return charset;
}

bool IsUtf8Name(const std::string& charset) {
    const std::string lowered = Lowered(charset);
    // A missing charset counts as UTF-8, and so does the CHARSET placeholder of an unfilled
    // gettext template.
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
    // Only the two editions that HeaderText writes are recognised; any other edition, or a missing
    // offset, means the catalogue carries no header of ours.
    if ((edition != "PK" && edition != "Korean") || offset.empty()) {
        return std::nullopt;
    }
    char* end = nullptr;
    const long value = std::strtol(offset.c_str(), &end, 10);
    // The whole field must be a decimal number from 1 to INT32_MAX: "123x" or "0" give no header.
    if (end == nullptr || *end != '\0' || value <= 0 || value > INT32_MAX) {
        return std::nullopt;
    }
    CatalogueHeader header;
    header.korean = edition == "Korean";
    header.startOffset = static_cast<std::int32_t>(value);
    header.language = HeaderField(file, "Language");
    return header;
}

// The header entry is the entry that is not obsolete, has an empty msgid and has no msgctxt;
// Entries leaves it out.
bool IsHeader(po_message_t message) {
    const char* msgid = po_message_msgid(message);
    return msgid != nullptr && msgid[0] == '\0' && po_message_msgctxt(message) == nullptr &&
           po_message_is_obsolete(message) == 0;
}

PoEntry EntryOf(po_message_t message) {
    PoEntry entry;
    if (const char* context = po_message_msgctxt(message)) {
        entry.context = context;
    }
    // The loop ends at the first index with no file position. Each reference keeps only its file
    // part, which is where MakeMessage puts the context name.
    for (int i = 0; po_filepos_t pos = po_message_filepos(message, i); ++i) {
        entry.references.push_back(Text(po_filepos_file(pos)));
    }
    entry.msgid = Text(po_message_msgid(message));
    entry.msgstr = Text(po_message_msgstr(message));
    // Only whether a msgid_plural exists is kept; the plural forms themselves are not read.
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
    // EntryPlaces finds every entry in the text, including the header and the second definitions
    // the library dropped. Each duplicate's place is found by its msgid line and taken out, so
    // that the remaining places line up one to one with the library's messages.
    std::vector<EntryPlace> places = EntryPlaces(text);
    std::vector<std::pair<po_message_t, EntryPlace>> second;
    for (const Duplicate& duplicate : duplicates) {
        const auto found = std::find_if(places.begin(), places.end(), [&](const EntryPlace& p) {
            return p.msgidLine == duplicate.msgidLine;
        });
        if (found != places.end()) {
            second.emplace_back(duplicate.first, *found);
            places.erase(found);
        }
    }
    // If the counts still differ, no entry gets a place rather than a wrong one.
    const bool placed = places.size() == messages.size();
    std::vector<PoEntry> entries;
    for (std::size_t i = 0; i < messages.size(); ++i) {
        if (IsHeader(messages[i])) {
            continue;
        }
        entries.push_back(EntryOf(messages[i]));
        if (placed) {
            // places is indexed alongside messages with the header included, so skipping the
            // header does not shift the places.
            Place(entries.back(), places[i]);
        }
    }
    for (const auto& [first, place] : second) {
        // A second definition is built from the first definition's fields, so it has the same
        // context and msgid but sits at the second definition's place; its msgstr is cleared and
        // it is not marked fuzzy.
        PoEntry entry = EntryOf(first);
        entry.msgstr.clear();  // the second definition's own text is not kept
        entry.fuzzy = false;
        Place(entry, place);
        entries.push_back(std::move(entry));
    }
    // Sorting by msgstr line puts the second definitions back among the others in file order; the
    // stable sort keeps equal lines in their order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const PoEntry& a, const PoEntry& b) { return a.line < b.line; });
    return entries;
}

// The file's bytes, or why they are refused unparsed.
std::string Refusal(const store::BoundedRead& file, const std::string& name) {
    // None gives an empty string, and the bytes may be parsed. The size limit is shown in MB by
    // shifting right by 20 bits.
    switch (file.fault) {
        case store::ReadFault::None:
            break;
        case store::ReadFault::Unreadable:
            return "번역 파일을 읽을 수 없습니다: " + name;
        case store::ReadFault::NotOrdinaryFile:
            return "번역 파일이 보통 파일이 아닙니다 (장치, 파이프나 폴더). 읽지 않았습니다: " +
                   name;
        case store::ReadFault::TooLarge:
            return "번역 파일이 " + std::to_string(kMaxCatalogueBytes >> 20) +
                   " MB보다 커서 읽지 않았습니다: " + name;
    }
    return {};
}

std::string EncodingRefusal(std::string_view text, const std::string& name) {
    // Clean UTF-8 is no refusal. Otherwise, a charset named in the text other than UTF-8 gets the
    // msgconv advice, while bad bytes in a file that names UTF-8 or nothing are reported at the
    // first bad byte's line and column.
    const auto invalid = FirstInvalidUtf8(text);
    if (!invalid) {
        return {};
    }
    const std::string charset = NamedCharset(text);
    if (!IsUtf8Name(charset)) {
        return CharsetRefusal(name, charset);
    }
    return name + ":" + std::to_string(invalid->line) + ":" + std::to_string(invalid->column) +
           ": UTF-8이 아닌 바이트가 있습니다. 번역 파일은 UTF-8로 저장해야 합니다.";
}

// ---- writing

std::string Two(unsigned value) {
    // Pads to two digits with a leading zero: 7 becomes "07" and 12 stays "12".
    return std::string(value < 10 ? "0" : "") + std::to_string(value);
}

// The moment of the export; SOURCE_DATE_EPOCH (seconds since 1970), the reproducible-builds
// convention, replaces it, so that two exports of the same files can be compared byte for byte.
std::chrono::system_clock::time_point ExportTime() {
    // Only a whole, non-negative decimal number is taken; an empty, partly numeric or negative
    // value falls back to the clock.
    if (const char* fixed = std::getenv("SOURCE_DATE_EPOCH")) {
        char* end = nullptr;
        const long long seconds = std::strtoll(fixed, &end, 10);
        if (end != fixed && *end == '\0' && seconds >= 0) {
            return std::chrono::system_clock::time_point(std::chrono::seconds(seconds));
        }
    }
    return std::chrono::system_clock::now();
}

// "2026-12-13 09:41+0000": the export's time, in UTC, as PO headers write dates.
std::string CreationDate() {
    using namespace std::chrono;
    // Truncated to the minute, then split into the day and the time within it:
    // SOURCE_DATE_EPOCH=90061 gives 1970-01-02 01:01+0000.
    const auto now = floor<minutes>(ExportTime());
    const auto day = floor<days>(now);
    const year_month_day date(day);
    const hh_mm_ss time(now - day);
    return std::to_string(static_cast<int>(date.year())) + "-" +
           Two(static_cast<unsigned>(date.month())) + "-" + Two(static_cast<unsigned>(date.day())) +
           " " + Two(static_cast<unsigned>(time.hours().count())) + ":" +
           Two(static_cast<unsigned>(time.minutes().count())) + "+0000";
}

std::string HeaderText(const CatalogueHeader& header) {
    // The edition and start offset fields are the ones ReadHeader reads back, and the Content-Type
    // declares UTF-8, which ReadPoFile demands.
    return "Project-Id-Version: VELMORA message file\n"
           "Report-Msgid-Bugs-To: \n"
           "POT-Creation-Date: " +
           CreationDate() +
           "\n"
           "PO-Revision-Date: \n"
           "Last-Translator: \n"
           "Language-Team: \n"
           "Language: " +
           header.language +
           "\n"
           "MIME-Version: 1.0\n"
           "Content-Type: text/plain; charset=UTF-8\n"
           "Content-Transfer-Encoding: 8bit\n"
           "X-Generator: VELMORA " +
           std::string(kVersion) +
           "\n"
           "X-Source-Language: ko\n"
           "X-Velmora-Edition: " +
           std::string(header.korean ? "Korean" : "PK") +
           "\n"
           "X-Velmora-Start-Offset: " +
           std::to_string(header.startOffset) + "\n";
}

// Written as translator comments of the header entry; the Korean and English lines say the same
// thing.
std::string HeaderComment(const CatalogueHeader& header) {
    return std::string(header.korean ? "도르벤4 한글판" : "도르벤4PK") +
           " 메세지 파일 번역 카탈로그 (VELMORA), 시작 오프셋 " +
           std::to_string(header.startOffset) +
           "\n"
           "텍스트는 편집 창의 표시 텍스트 그대로입니다: $ = 00, _ = 줄바꿈(0A), | = 05 "
           "(|||는 메세지의 끝), {HH} = 16진수 한 바이트.\n"
           "빈 메세지는 {EMPTY}로 적습니다.\n"
           "Texts are written as the editor's display text: $ = byte 00, _ = line break (0A), "
           "| = 05 (||| closes a message), {HH} = one byte in hex; an empty message is {EMPTY}.\n";
}

// The entry's room in the translator's terms.
std::string EntryComment(const CatalogueEntry& entry, bool korean) {
    // There are three cases: an entry that cannot be edited (an empty message or an offset
    // problem), the Korean edition, whose lengths stay fixed, and otherwise the room left in the
    // block, which the block's messages share.
    std::string comment = "길이 " + std::to_string(entry.byteLength) + "바이트";
    if (!entry.editable) {
        return comment + (entry.byteLength == 0 ? ". 빈 메세지: 편집할 수 없습니다.\n"
                                                : ". 오프셋 문제로 편집할 수 없습니다.\n");
    }
    if (korean) {
        return comment +
               ". 한글판은 길이를 바꿀 수 없습니다 (velmora-cli import "
               "--allow-korean-length-change로 허용).\n";
    }
    return comment + ", 블록에 남은 자리 " + std::to_string(entry.roomInBlock) +
           "바이트 (블록의 메세지가 함께 씁니다).\n";
}

po_message_t MakeMessage(const std::string& context, const std::string& msgid,
                         const std::string& msgstr, const std::string& comment) {
    po_message_t message = po_message_create();
    // An entry with a context also gets it as its reference, with no line number; the header, made
    // with an empty context, gets neither.
    if (!context.empty()) {
        po_message_set_msgctxt(message, context.c_str());
        po_message_add_filepos(message, context.c_str(), kUnknown);
    }
    po_message_set_msgid(message, msgid.c_str());
    po_message_set_msgstr(message, msgstr.c_str());
    po_message_set_extracted_comments(message, comment.c_str());
    return message;
}

PoFile BuildCatalogue(const CatalogueHeader& header, const std::vector<CatalogueEntry>& entries,
                      bool fill, const std::vector<std::u16string>& msgstrs) {
    PoFile file(po_file_create());
    PoIterator iterator(po_message_iterator(file.get(), nullptr));
    // The header entry comes first, which is why FormatCatalogue expects entries.size() + 1
    // entries in the output.
    po_message_t head = MakeMessage({}, "", HeaderText(header), "");
    po_message_set_comments(head, HeaderComment(header).c_str());
    po_message_insert(iterator.get(), head);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const CatalogueEntry& entry = entries[i];
        // An empty text is written as kEmptyMessageText so that the msgid is never empty; an empty
        // msgid without a context would be taken for the header by IsHeader.
        const std::string msgid =
            Utf8Of(entry.text.empty() ? kEmptyMessageText : std::u16string_view(entry.text));
        // fill copies the msgid. Otherwise msgstrs is read by index, and an entry past its end
        // gets an empty, untranslated msgstr.
        const std::string msgstr =
            fill ? msgid : (i < msgstrs.size() ? Utf8Of(msgstrs[i]) : std::string());
        po_message_insert(iterator.get(),
                          MakeMessage(ContextName(entry.block, entry.message), msgid, msgstr,
                                      EntryComment(entry, header.korean)));
    }
    return file;
}

}  // namespace

FormattedCatalogue FormatCatalogue(const CatalogueHeader& header,
                                   const std::vector<CatalogueEntry>& entries, bool fill,
                                   const std::vector<std::u16string>& msgstrs) {
    // The library writes only to a path, so the catalogue goes through a scratch file; without
    // one, the error is returned with no bytes.
    auto scratch = store::ScratchFile::Create();
    if (!scratch) {
        return {{}, "임시 파일을 만들 수 없습니다"};
    }
    Session session;
    // The session is declared before the scope, so it outlives the pointer in current.
    const SessionScope scope(session);
    const PoFile file = BuildCatalogue(header, entries, fill, msgstrs);
    const bool written = GuardedWrite(file.get(), scratch->Path().c_str());
    std::optional<store::Bytes> bytes = scratch->Read();
    // libgettextpo does not report every failed write: count the entries that arrived.
    const bool whole =
        written && session.errors.empty() && bytes && !bytes->empty() && bytes->back() == '\n' &&
        EntryPlaces({reinterpret_cast<const char*>(bytes->data()), bytes->size()}).size() ==
            entries.size() + 1;
    if (!whole) {
        return {{},
                session.errors.empty() ? "번역 파일을 만들지 못했습니다" : session.errors.front()};
    }
    return {std::move(*bytes), {}};
}

CatalogueWrite WriteCatalogue(store::FileSystem& fs, const std::filesystem::path& path,
                              const CatalogueHeader& header,
                              const std::vector<CatalogueEntry>& entries, bool fill,
                              const std::vector<std::u16string>& msgstrs) {
    const FormattedCatalogue formatted = FormatCatalogue(header, entries, fill, msgstrs);
    if (!formatted.error.empty()) {
        return {formatted.error, {}};
    }
    // Only a catalogue that formatted whole reaches the disk; the outcome of the write itself is
    // returned in written.
    return {{}, store::WriteNewFile(fs, path, formatted.bytes, store::ReadBack::Yes)};
}

std::string WritePoFile(const std::filesystem::path& path, const CatalogueHeader& header,
                        const std::vector<CatalogueEntry>& entries, bool fill,
                        const std::vector<std::u16string>& msgstrs) {
    store::RealFileSystem files;
    const CatalogueWrite write = WriteCatalogue(files, path, header, entries, fill, msgstrs);
    if (!write.error.empty()) {
        return write.error;
    }
    // An empty string on success; otherwise the file and the error number of the failed write.
    return write.written.ok()
               ? std::string()
               : store::Utf8Of(write.written.file) + ": " + std::to_string(write.written.error);
}

PoRead ReadPoFile(const std::filesystem::path& path) {
    PoRead read;
    const std::string name = store::Utf8Of(path);
    store::BoundedRead file = store::ReadOrdinaryFile(path, kMaxCatalogueBytes);
    // Only an unreadable file leaves opened false; any other fault sets opened and still refuses
    // the file.
    if (file.fault == store::ReadFault::Unreadable) {
        read.refusal = Refusal(file, name);
        return read;
    }
    read.opened = true;
    if (!file.ok()) {
        read.refusal = Refusal(file, name);
        return read;
    }
    const std::size_t mark =
        ByteOrderMarkLength({reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size()});
    read.text.assign(file.bytes.begin() + static_cast<std::ptrdiff_t>(mark), file.bytes.end());
    file.bytes = {};
    // The encoding is checked before the library sees the text.
    read.refusal = EncodingRefusal(read.text, name);
    if (!read.refusal.empty()) {
        return read;
    }
    auto scratch = store::ScratchFile::Create();
    // The library reads only from a path, so the stripped text is copied to a scratch file.
    if (!scratch || !scratch->Write({reinterpret_cast<const std::uint8_t*>(read.text.data()),
                                     read.text.size()})) {
        read.refusal = "임시 파일을 만들 수 없어 번역 파일을 읽지 못했습니다: " + name;
        return read;
    }
    Session session;
    session.name = name;
    const SessionScope scope(session);
    const PoFile po(GuardedRead(scratch->Path().c_str()));
    // Errors are taken even when a file was parsed. When nothing was parsed and no error was
    // recorded, a general refusal is given instead.
    read.errors = std::move(session.errors);
    if (!po) {
        if (read.errors.empty()) {
            read.refusal = "번역 파일을 읽을 수 없습니다: " + name;
        }
        return read;
    }
    // The declared charset is checked after the parse: a file whose bytes are valid UTF-8 can
    // still declare another charset, and it is refused.
    if (const std::string charset = DeclaredCharset(po.get()); !IsUtf8Name(charset)) {
        read.refusal = CharsetRefusal(name, charset);
        return read;
    }
    read.header = ReadHeader(po.get());
    // session.duplicates is still valid here because the session lives until the function returns.
    read.entries = Entries(po.get(), read.text, session.duplicates);
    return read;
}

std::optional<std::size_t> TranslatedEntries(const std::filesystem::path& path) {
    // Gives nullopt when the read fails; otherwise counts the entries with a non-empty msgstr.
    // Second definitions have their msgstr cleared and are not counted.
    const PoRead read = ReadPoFile(path);
    if (!read.ok()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(
        std::count_if(read.entries.begin(), read.entries.end(),
                      [](const PoEntry& entry) { return !entry.msgstr.empty(); }));
}

}  // namespace velmora::po

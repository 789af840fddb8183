#include "core/po/po_file.h"

#include "core/codec/unicode_text.h"

#include <gettext-po.h>

#include <algorithm>
#include <cctype>
#include <csetjmp>
#include <memory>

namespace velmora::po {

using codec::Utf16Of;
using codec::Utf8Of;

namespace {

constexpr std::string_view kUtf8Charset = "UTF-8";

// libgettextpo reports through handlers without a user pointer and expects a handler for a
// fatal error never to return; a fatal error jumps back out of the call that raised it.
// The jump crosses only C frames and ours below, none of which hold objects to destroy.
struct Session {
    std::jmp_buf fatal;
    std::vector<std::string>* errors = nullptr;
    po_message_t probe = nullptr;  // the message whose line is being asked
    std::size_t probeLine = 0;
};
thread_local Session* current = nullptr;

void RecordError(const char* filename, std::size_t lineno, const char* text) {
    std::string where = filename != nullptr ? filename : "";
    if (filename != nullptr && lineno != static_cast<std::size_t>(-1)) {
        where += ":" + std::to_string(lineno);
    }
    std::string line = where.empty() ? std::string() : where + ": ";
    line += text != nullptr ? text : "";
    while (!line.empty() && line.back() == '\n') {
        line.pop_back();
    }
    current->errors->push_back(std::move(line));
}

void OnProblem(int severity, po_message_t message, const char* filename, std::size_t lineno,
               std::size_t /*column*/, int /*multiline*/, const char* text) {
    if (current->probe != nullptr) {
        if (message == current->probe && current->probeLine == 0 &&
            lineno != static_cast<std::size_t>(-1)) {
            current->probeLine = lineno;
        }
    } else if (severity != PO_SEVERITY_WARNING && current->errors != nullptr) {
        RecordError(filename, lineno, text);
    }
    if (severity == PO_SEVERITY_FATAL_ERROR) {
        std::longjmp(current->fatal, 1);
    }
}

void OnTwoProblems(int severity, po_message_t message1, const char* filename1, std::size_t lineno1,
                   std::size_t column1, int multiline1, const char* text1,
                   po_message_t /*message2*/, const char* /*filename2*/, std::size_t /*lineno2*/,
                   std::size_t /*column2*/, int /*multiline2*/, const char* /*text2*/) {
    OnProblem(severity, message1, filename1, lineno1, column1, multiline1, text1);
}

const po_xerror_handler kHandler{OnProblem, OnTwoProblems};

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
    if (setjmp(current->fatal) != 0) {
        return nullptr;
    }
    return po_file_read(path, &kHandler);
}

bool GuardedWrite(po_file_t file, const char* path) {
    if (setjmp(current->fatal) != 0) {
        return false;
    }
    return po_file_write(file, path, &kHandler) != nullptr;
}

void GuardedCheck(po_message_t message, po_message_iterator_t iterator) {
    if (setjmp(current->fatal) != 0) {
        return;
    }
    po_message_check_all(message, iterator, &kHandler);
}

class SessionScope {
  public:
    explicit SessionScope(Session& session) { current = &session; }
    ~SessionScope() { current = nullptr; }
    SessionScope(const SessionScope&) = delete;
    SessionScope& operator=(const SessionScope&) = delete;
};

std::string Text(const char* text) {
    return text != nullptr ? std::string(text) : std::string();
}

// libgettextpo keeps where each entry's msgstr starts but offers no call that returns it; it
// names that line when it reports a problem with the entry. A msgstr that starts with a line
// feed where the msgid does not (or the other way round) is such a problem, so the entry is
// given one for a moment and asked to be checked.
std::size_t EntryLine(po_message_t message, po_message_iterator_t iterator) {
    const std::string msgstr = Text(po_message_msgstr(message));
    const bool fuzzy = po_message_is_fuzzy(message) != 0;
    const std::string msgid = Text(po_message_msgid(message));
    po_message_set_msgstr(message, !msgid.empty() && msgid.front() == '\n' ? "x" : "\n");
    po_message_set_fuzzy(message, 0);
    current->probe = message;
    current->probeLine = 0;
    GuardedCheck(message, iterator);
    current->probe = nullptr;
    po_message_set_msgstr(message, msgstr.c_str());
    po_message_set_fuzzy(message, fuzzy ? 1 : 0);
    return current->probeLine;
}

std::string Lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The charset the header declares, or empty when it declares none.
void FreeString(const char* text) {
    std::free(const_cast<char*>(text));
}

std::string DeclaredCharset(po_file_t file) {
    // Both calls hand back a copy that the caller frees.
    const std::unique_ptr<const char, decltype(&FreeString)> header(
        po_file_domain_header(file, nullptr), &FreeString);
    if (!header) {
        return {};
    }
    std::unique_ptr<char, decltype(&std::free)> type(po_header_field(header.get(), "Content-Type"),
                                                     &std::free);
    if (!type) {
        return {};
    }
    const std::string value = type.get();
    const std::size_t at = Lowered(value).find("charset=");
    if (at == std::string::npos) {
        return {};
    }
    std::string charset = value.substr(at + 8);
    charset.erase(std::find_if(charset.begin(), charset.end(),
                               [](unsigned char c) { return std::isspace(c) || c == ';'; }),
                  charset.end());
    return charset;
}

bool IsUtf8Name(const std::string& charset) {
    const std::string lowered = Lowered(charset);
    return lowered == "utf-8" || lowered == "utf8";
}

PoEntry EntryOf(po_message_t message, po_message_iterator_t iterator) {
    PoEntry entry;
    if (const char* context = po_message_msgctxt(message)) {
        entry.context = context;
    }
    entry.msgid = Text(po_message_msgid(message));
    entry.msgstr = Text(po_message_msgstr(message));
    entry.plural = po_message_msgid_plural(message) != nullptr;
    entry.fuzzy = po_message_is_fuzzy(message) != 0;
    entry.obsolete = po_message_is_obsolete(message) != 0;
    if (!entry.obsolete) {
        entry.line = EntryLine(message, iterator);
    }
    return entry;
}

std::string HeaderText(const CatalogueHeader& header) {
    return "Project-Id-Version: VELMORA message file\n"
           "Report-Msgid-Bugs-To: \n"
           "POT-Creation-Date: \n"
           "PO-Revision-Date: \n"
           "Last-Translator: \n"
           "Language-Team: \n"
           "Language: \n"
           "MIME-Version: 1.0\n"
           "Content-Type: text/plain; charset=UTF-8\n"
           "Content-Transfer-Encoding: 8bit\n"
           "X-Velmora-Edition: " +
           std::string(header.korean ? "Korean" : "PK") +
           "\n"
           "X-Velmora-Start-Offset: " +
           std::to_string(header.startOffset) + "\n";
}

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

std::string EntryComment(const CatalogueEntry& entry) {
    std::string comment = std::to_string(entry.byteLength) + " bytes\n";
    if (!entry.editable) {
        comment += entry.byteLength == 0 ? "빈 메세지: 편집할 수 없습니다.\n"
                                         : "오프셋 문제로 편집할 수 없습니다.\n";
    }
    return comment;
}

po_message_t MakeMessage(const std::string& context, const std::string& msgid,
                         const std::string& msgstr, const std::string& comment) {
    po_message_t message = po_message_create();
    if (!context.empty()) {
        po_message_set_msgctxt(message, context.c_str());
    }
    po_message_set_msgid(message, msgid.c_str());
    po_message_set_msgstr(message, msgstr.c_str());
    po_message_set_extracted_comments(message, comment.c_str());
    return message;
}

}  // namespace

std::string WritePoFile(const std::filesystem::path& path, const CatalogueHeader& header,
                        const std::vector<CatalogueEntry>& entries, bool fill,
                        const std::vector<std::u16string>& msgstrs) {
    std::vector<std::string> errors;
    Session session;
    session.errors = &errors;
    const SessionScope scope(session);

    PoFile file(po_file_create());
    PoIterator iterator(po_message_iterator(file.get(), nullptr));
    po_message_t head = MakeMessage({}, "", HeaderText(header), "");
    po_message_set_extracted_comments(head, "");
    po_message_set_comments(head, HeaderComment(header).c_str());
    po_message_insert(iterator.get(), head);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const CatalogueEntry& entry = entries[i];
        const std::string msgid =
            Utf8Of(entry.text.empty() ? kEmptyMessageText : std::u16string_view(entry.text));
        const std::string msgstr =
            fill ? msgid : (i < msgstrs.size() ? Utf8Of(msgstrs[i]) : std::string());
        po_message_insert(iterator.get(), MakeMessage(ContextName(entry.block, entry.message),
                                                      msgid, msgstr, EntryComment(entry)));
    }
    iterator.reset();
    if (!GuardedWrite(file.get(), path.c_str()) || !errors.empty()) {
        return errors.empty() ? path.string() + ": cannot be written" : errors.front();
    }
    return {};
}

PoRead ReadPoFile(const std::filesystem::path& path) {
    PoRead read;
    Session session;
    session.errors = &read.errors;
    const SessionScope scope(session);

    PoFile file(GuardedRead(path.c_str()));
    if (!file) {
        read.opened = read.errors.empty() ? false : true;
        return read;
    }
    read.opened = true;
    const std::string charset = DeclaredCharset(file.get());
    if (!charset.empty() && !IsUtf8Name(charset) && Lowered(charset) != "charset") {
        read.errors.push_back(path.string() + ": charset " + charset + ", not " +
                              std::string(kUtf8Charset));
        return read;
    }
    session.errors = nullptr;  // the line probes report nothing of their own
    PoIterator iterator(po_message_iterator(file.get(), nullptr));
    while (po_message_t message = po_next_message(iterator.get())) {
        const char* msgid = po_message_msgid(message);
        if (msgid != nullptr && msgid[0] == '\0' && po_message_msgctxt(message) == nullptr) {
            continue;  // the header
        }
        read.entries.push_back(EntryOf(message, iterator.get()));
    }
    return read;
}

}  // namespace velmora::po

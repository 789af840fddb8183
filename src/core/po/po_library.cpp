#include "core/po/po_library.h"

#include <string_view>
#include <utility>

namespace velmora::po {

namespace {

thread_local Session* current = nullptr;

// libgettextpo's messages, in Korean.
std::string KoreanText(std::string_view text) {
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
    while (!message.empty() && message.back() == '\n') {
        message.pop_back();
    }
    // The reader has passed the line feed when it sees a string cut by one: the string is
    // on the line before.
    if (message == "end-of-line within string" && lineno != kUnknown && lineno > 1) {
        --lineno;
    }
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
    if (severity != PO_SEVERITY_WARNING && current != nullptr) {
        RecordError(lineno, column, text);
    }
    if (severity == PO_SEVERITY_FATAL_ERROR) {
        std::longjmp(current->fatal, 1);
    }
}

// The reader raises two-part problems only for an entry defined twice; the second part is
// the first definition, given without its place.
void OnTwoProblems(int severity, po_message_t message1, const char* filename1, std::size_t lineno1,
                   std::size_t column1, int multiline1, const char* text1, po_message_t message2,
                   const char* /*filename2*/, std::size_t /*lineno2*/, std::size_t /*column2*/,
                   int /*multiline2*/, const char* /*text2*/) {
    if (severity == PO_SEVERITY_ERROR && message2 != nullptr && current != nullptr) {
        current->duplicates.push_back({lineno1, message2});
        return;
    }
    OnProblem(severity, message1, filename1, lineno1, column1, multiline1, text1);
}

const po_xerror_handler kHandler{OnProblem, OnTwoProblems};

}  // namespace

SessionScope::SessionScope(Session& session) {
    current = &session;
}

SessionScope::~SessionScope() {
    current = nullptr;
}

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

}  // namespace velmora::po

/*
 * Implements the lenient platform: each dialog call first records its request, then takes the next
 * queued answer, falling back to No or an empty string and logging an "unscripted" line when the
 * queue is empty. Message boxes and questions pass through Show, which stores the box before
 * calling onBox, so the hook already finds it in boxes. ScriptBreaks joins the logged misses with
 * a count of answers left in each queue; the read-only checks go straight to the real file
 * attributes.
 */
#include "support/answering_platform.h"

#include <unicode/unistr.h>

#include "platform/file_attributes.h"

namespace velmora::testing {

namespace {
// Pops the front value, or returns otherwise without touching an empty queue.
template <typename T>
T Take(std::deque<T>& queue, T otherwise) {
    if (queue.empty()) {
        return otherwise;
    }
    T value = std::move(queue.front());
    queue.pop_front();
    return value;
}

// UTF-16 as UTF-8, for a failure message.
std::string Utf8(const std::u16string& text) {
    std::string out;
    icu::UnicodeString(text.data(), static_cast<int32_t>(text.size())).toUTF8String(out);
    return out;
}

// Adds one line per queue that still holds answers, e.g. "2 scripted Yes/No answer(s) never asked
// for".
template <typename T>
void AddUnused(std::vector<std::string>& breaks, const std::deque<T>& queue,
               std::string_view kind) {
    if (!queue.empty()) {
        breaks.push_back(std::to_string(queue.size()) + " scripted " + std::string(kind) +
                         " answer(s) never asked for");
    }
}
}  // namespace

std::vector<std::string> AnsweringPlatform::ScriptBreaks() const {
    // Misses come first, in the order they happened, then leftovers in a fixed order: Yes/No,
    // input box, file dialog, save dialog.
    std::vector<std::string> breaks = unscripted_;
    AddUnused(breaks, yesNoAnswers, "Yes/No");
    AddUnused(breaks, inputAnswers, "input box");
    AddUnused(breaks, openAnswers, "file dialog");
    AddUnused(breaks, saveAnswers, "save dialog");
    return breaks;
}

void AnsweringPlatform::Unscripted(std::string_view kind, const std::u16string& text) {
    unscripted_.push_back("unscripted " + std::string(kind) + ": \"" + Utf8(text) + "\"");
}

std::vector<std::u16string> AnsweringPlatform::BoxTexts() const {
    std::vector<std::u16string> texts;
    for (const auto& box : boxes) {
        texts.push_back(box.text);
    }
    return texts;
}

void AnsweringPlatform::Show(ShownBox box) {
    boxes.push_back(box);
    // onBox gets the stored element rather than the argument, so a hook sees the box exactly as
    // recorded.
    if (onBox) {
        onBox(boxes.back());
    }
}

void AnsweringPlatform::MsgBox(const std::u16string& text, const std::u16string& title) {
    Show({title, text, false});
}

bool AnsweringPlatform::AskYesNo(const std::u16string& text, const std::u16string& title) {
    Show({title, text, true});
    if (yesNoAnswers.empty()) {
        Unscripted("Yes/No question", text);
    }
    return Take(yesNoAnswers, false);
}

std::u16string AnsweringPlatform::InputBox(const platform::InputBoxRequest& request) {
    inputBoxes.push_back(request);
    if (inputAnswers.empty()) {
        Unscripted("input box", request.prompt);
    }
    return Take(inputAnswers, std::u16string());
}

std::u16string AnsweringPlatform::ShowOpen(const platform::OpenFileRequest& request) {
    openDialogs.push_back(request);
    if (openAnswers.empty()) {
        Unscripted("file dialog", request.title);
    }
    return Take(openAnswers, std::u16string());
}

std::u16string AnsweringPlatform::ShowSave(const platform::SaveFileRequest& request) {
    saveDialogs.push_back(request);
    if (saveAnswers.empty()) {
        Unscripted("save dialog", request.title);
    }
    return Take(saveAnswers, std::u16string());
}

void AnsweringPlatform::ShowModal(const std::string& formName) {
    shownForms.push_back(formName);
    if (onShowModal) {
        onShowModal(formName);
    }
}

bool AnsweringPlatform::IsReadOnly(const std::filesystem::path& path) {
    return platform::IsOwnerReadOnly(path);
}

bool AnsweringPlatform::ClearReadOnly(const std::filesystem::path& path) {
    return platform::MakeOwnerWritable(path);
}

}  // namespace velmora::testing

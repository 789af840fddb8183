#include "support/scripted_platform.h"

#include "platform/file_attributes.h"

namespace velmora::testing {

namespace {
template <typename T>
T Take(std::deque<T>& queue, T otherwise) {
    if (queue.empty()) {
        return otherwise;
    }
    T value = std::move(queue.front());
    queue.pop_front();
    return value;
}
}  // namespace

std::vector<std::u16string> ScriptedPlatform::BoxTexts() const {
    std::vector<std::u16string> texts;
    for (const auto& box : boxes) {
        texts.push_back(box.text);
    }
    return texts;
}

void ScriptedPlatform::Show(ShownBox box) {
    boxes.push_back(box);
    if (onBox) {
        onBox(boxes.back());
    }
}

void ScriptedPlatform::MsgBox(const std::u16string& text, const std::u16string& title) {
    Show({title, text, false});
}

bool ScriptedPlatform::AskYesNo(const std::u16string& text, const std::u16string& title) {
    Show({title, text, true});
    return Take(yesNoAnswers, false);
}

std::u16string ScriptedPlatform::InputBox(const platform::InputBoxRequest& request) {
    inputBoxes.push_back(request);
    return Take(inputAnswers, std::u16string());
}

std::u16string ScriptedPlatform::ShowOpen(const platform::OpenFileRequest& request) {
    openDialogs.push_back(request);
    return Take(openAnswers, std::u16string());
}

void ScriptedPlatform::ShowModal(const std::string& formName) {
    shownForms.push_back(formName);
    if (onShowModal) {
        onShowModal(formName);
    }
}

bool ScriptedPlatform::IsReadOnly(const std::filesystem::path& path) {
    return platform::IsOwnerReadOnly(path);
}

bool ScriptedPlatform::ClearReadOnly(const std::filesystem::path& path) {
    return platform::MakeOwnerWritable(path);
}

}  // namespace velmora::testing

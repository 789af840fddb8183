#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace velmora::testing {

// A message box or question as a person would have seen it.
struct ShownBox {
    std::u16string title;
    std::u16string text;
    bool yesNo = false;
};

// A platform that answers dialogs from queues and records everything a person
// would have seen or that the form asked for. A question with no answer queued
// is answered No, cancel or "" and remembered; the tests use the strict
// ScriptedPlatform, which fails a test for it. The fuzzers, the benchmarks and
// the crash test's child program, which run outside a test, use this one.
class AnsweringPlatform : public platform::Platform {
  public:
    // ---- what the form showed or asked for ----
    std::vector<ShownBox> boxes;
    std::vector<platform::InputBoxRequest> inputBoxes;
    std::vector<platform::OpenFileRequest> openDialogs;
    std::vector<platform::SaveFileRequest> saveDialogs;
    std::vector<std::string> focusHistory;
    std::vector<std::string> popups;
    std::u16string sentKeys;
    std::vector<std::string> shownForms;
    std::vector<std::string> unloadedForms;
    bool quit = false;

    // ---- scripted answers, taken in order; an empty queue answers No, cancel, "" ----
    std::deque<bool> yesNoAnswers;
    std::deque<std::u16string> inputAnswers;
    std::deque<std::u16string> openAnswers;
    std::deque<std::u16string> saveAnswers;
    std::u16string clipboard;

    // Runs while a box is open, so a test can look at the form behind it.
    std::function<void(const ShownBox&)> onBox;
    // Runs while a modal window is open.
    std::function<void(const std::string&)> onShowModal;

    // The texts of all boxes shown, in order.
    std::vector<std::u16string> BoxTexts() const;
    // What went against the script: each question asked with no answer queued,
    // then each queued answer nobody asked for. Empty when the script was followed.
    std::vector<std::string> ScriptBreaks() const;
    std::string LastFocus() const { return focusHistory.empty() ? "" : focusHistory.back(); }

    void MsgBox(const std::u16string& text, const std::u16string& title) override;
    bool AskYesNo(const std::u16string& text, const std::u16string& title) override;
    std::u16string InputBox(const platform::InputBoxRequest& request) override;
    std::u16string ShowOpen(const platform::OpenFileRequest& request) override;
    std::u16string ShowSave(const platform::SaveFileRequest& request) override;
    std::u16string GetText() override { return clipboard; }
    void SetText(const std::u16string& text) override { clipboard = text; }
    void Clear() override { clipboard.clear(); }
    void SendKeys(const std::u16string& keys) override { sentKeys += keys; }
    void SetFocus(const std::string& controlName) override { focusHistory.push_back(controlName); }
    void PopupMenu(const std::string& menuName) override { popups.push_back(menuName); }
    bool IsReadOnly(const std::filesystem::path& path) override;
    bool ClearReadOnly(const std::filesystem::path& path) override;
    void ShowModal(const std::string& formName) override;
    void Unload(const std::string& formName) override { unloadedForms.push_back(formName); }
    void Quit() override { quit = true; }

  private:
    void Show(ShownBox box);
    void Unscripted(std::string_view kind, const std::u16string& text);

    std::vector<std::string> unscripted_;
};

}  // namespace velmora::testing

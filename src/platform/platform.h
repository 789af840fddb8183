#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace velmora::platform {

// A modal message box: OK only, or the one Yes/No question. No icon; the
// title is the main window's caption.
class MessageBoxes {
  public:
    virtual ~MessageBoxes() = default;
    virtual void MsgBox(const std::u16string& text, const std::u16string& title) = 0;
    // True for Yes.
    virtual bool AskYesNo(const std::u16string& text, const std::u16string& title) = 0;
};

// A modal input box at a screen position given in twips.
struct InputBoxRequest {
    std::u16string prompt;
    std::u16string title;
    std::u16string defaultText;
    int left = 0;
    int top = 0;
};

class InputBoxes {
  public:
    virtual ~InputBoxes() = default;
    // The text entered; empty when cancelled, as the classic input box does.
    virtual std::u16string InputBox(const InputBoxRequest& request) = 0;
};

struct OpenFileRequest {
    std::u16string filter;  // "description|pattern|description|pattern"
    std::u16string title;
    std::u16string fileName;
    bool hideReadOnly = true;
};

// The save dialog asks before it replaces an existing file.
struct SaveFileRequest {
    std::u16string filter;  // as for OpenFileRequest
    std::u16string title;
    std::u16string fileName;  // proposed path
};

class FileDialogs {
  public:
    virtual ~FileDialogs() = default;
    // The chosen file's full path; empty when cancelled.
    virtual std::u16string ShowOpen(const OpenFileRequest& request) = 0;
    // The path to write to; empty when cancelled.
    virtual std::u16string ShowSave(const SaveFileRequest& request) = 0;
};

class Clipboard {
  public:
    virtual ~Clipboard() = default;
    virtual std::u16string GetText() = 0;
    virtual void SetText(const std::u16string& text) = 0;
    virtual void Clear() = 0;
};

// Keys delivered to the focused text box as if typed.
class Keyboard {
  public:
    virtual ~Keyboard() = default;
    virtual void SendKeys(const std::u16string& keys) = 0;
};

// Controls and menus are named as in the window's design ("txtSrc(0)",
// "lstBlock", "mnuList"), which is also their name in the real window.
class Focus {
  public:
    virtual ~Focus() = default;
    virtual void SetFocus(const std::string& controlName) = 0;
};

class PopupMenus {
  public:
    virtual ~PopupMenus() = default;
    // Shows the named menu as a pop-up at the mouse position.
    virtual void PopupMenu(const std::string& menuName) = 0;
};

// On Linux a read-only file is one its owner may not write.
class FileAttributes {
  public:
    virtual ~FileAttributes() = default;
    virtual bool IsReadOnly(const std::filesystem::path& path) = 0;
    // Makes the file writable again; false when that fails.
    virtual bool ClearReadOnly(const std::filesystem::path& path) = 0;
};

// The small modal windows opened from the main window, by their design
// name ("Help", "frmAbout").
class Windows {
  public:
    virtual ~Windows() = default;
    // Shows the window modally and returns once it has been closed.
    virtual void ShowModal(const std::string& formName) = 0;
    // Closes the window from its own button.
    virtual void Unload(const std::string& formName) = 0;
};

class Application {
  public:
    virtual ~Application() = default;
    // Ends the program at once.
    virtual void Quit() = 0;
};

// Everything a form needs from its surroundings.
class Platform : public MessageBoxes,
                 public InputBoxes,
                 public FileDialogs,
                 public Clipboard,
                 public Keyboard,
                 public Focus,
                 public PopupMenus,
                 public FileAttributes,
                 public Windows,
                 public Application {};

}  // namespace velmora::platform

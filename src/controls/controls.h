#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace velmora::controls {

// Sizes and positions are in twips (15 twips = 1 pixel).
inline constexpr int kTwipsPerPixel = 15;

// Mouse buttons as mouse events number them.
inline constexpr int kLeftButton = 1;
inline constexpr int kRightButton = 2;

struct Control {
    std::string Name;  // as in the window's design, e.g. "txtSrc(0)"
    bool Enabled = true;
    bool Visible = true;
    std::u16string ToolTipText;
    int Left = 0;
    int Top = 0;

    explicit Control(std::string name) : Name(std::move(name)) {}
};

struct Label : Control {
    std::u16string Caption;
    Label(std::string name, std::u16string caption)
        : Control(std::move(name)), Caption(std::move(caption)) {}
};

struct Frame : Label {
    using Label::Label;
};

struct CommandButton : Label {
    using Label::Label;
};

struct OptionButton : Label {
    using Label::Label;
    bool Value = false;
};

struct TextBox : Control {
    using Control::Control;
    std::u16string Text;
    bool Locked = false;
    int SelStart = 0;
    int SelLength = 0;
};

// A list box or the list of a combo box. Setting ListIndex from code raises
// Click exactly as a person's choice does: every time, also when the index
// stays, and also from inside a Click handler.
class ListControl : public Control {
  public:
    using Control::Control;
    virtual ~ListControl() = default;
    ListControl(const ListControl&) = default;
    ListControl(ListControl&&) = default;
    ListControl& operator=(const ListControl&) = default;
    ListControl& operator=(ListControl&&) = default;

    std::function<void()> Click;

    int ListCount() const { return static_cast<int>(items_.size()); }
    const std::u16string& List(int index) const {
        return items_.at(static_cast<std::size_t>(index));
    }
    int ListIndex() const { return listIndex_; }
    void SetListIndex(int index);
    void AddItem(std::u16string item) {
        items_.push_back(std::move(item));
        ++revision_;
    }
    // Empties the list and its selection without raising Click.
    void Clear();
    // Replaces the entries and drops the selection without raising Click.
    void SetItems(std::vector<std::u16string> items);
    // Selects nothing, without raising Click; the entries stay.
    void ClearSelection();
    // The selected entry's text, empty without a selection.
    std::u16string SelectedText() const;
    // Changes whenever the entries change, so a view refills only then.
    std::uint64_t Revision() const { return revision_; }

    // One tooltip per entry (an empty one shows none). Setting the same tips again keeps
    // TipRevision, so a view renews them only when they changed.
    void SetItemToolTips(std::vector<std::u16string> tips);
    const std::vector<std::u16string>& ItemToolTips() const { return tips_; }
    std::uint64_t TipRevision() const { return tipRevision_; }

  protected:
    virtual void SelectionChanged() {}

  private:
    std::vector<std::u16string> items_;
    int listIndex_ = -1;
    std::uint64_t revision_ = 0;
    std::vector<std::u16string> tips_;
    std::uint64_t tipRevision_ = 0;
};

using ListBox = ListControl;

// A drop-down combo box: a list and an editable text that follows the
// selection.
class ComboBox : public ListControl {
  public:
    using ListControl::ListControl;
    std::u16string Text;

  protected:
    void SelectionChanged() override { Text = SelectedText(); }
};

}  // namespace velmora::controls

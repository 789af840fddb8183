// The main window's controls and its own properties, as plain members. Each control keeps its
// design name, which the view gives its widget as the object name. The parts of the window
// read and set them; only the main form wires their events.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "controls/controls.h"

namespace velmora::app {

using controls::ComboBox;
using controls::CommandButton;
using controls::Frame;
using controls::Label;
using controls::ListBox;
using controls::OptionButton;
using controls::TextBox;

// Window heights in twips: the edit panel is open exactly when the window
// has the taller height.
inline constexpr int kViewHeight = 5645;
inline constexpr int kEditHeight = 8850;

struct WindowControls {
    WindowControls();

    // ---- the form ----
    static constexpr std::u16string_view kDesignCaption = u"도르벤4PK 메세지 에디터";
    std::u16string Caption{kDesignCaption};
    std::u16string AppTitle;
    int Height = kViewHeight;
    int Left = 0;
    int Top = 0;
    int Width = 9600;

    // ---- controls ----
    std::array<Label, 3> lblSrc;
    std::array<TextBox, 2> txtSrc;
    ComboBox cmbOfs{"cmbOfs"};
    CommandButton cmdLoad{"cmdLoad", u"데이터 불러오기"};
    Frame Frame1{"Frame1", u"메세지 블록 선택"};
    ListBox lstBlock{"lstBlock"};
    Frame Frame2{"Frame2", u"메세지 항목 선택"};
    std::vector<ComboBox> cmbItem;  // one per block, stacked at one place
    Frame Frame3{"Frame3", u"메세지 내용 보기"};
    TextBox txtView{"txtView"};
    CommandButton cmdOfs{"cmdOfs", u"오프셋 수정"};
    CommandButton cmdFind{"cmdFind", u"검색"};
    OptionButton optEdit{"optEdit", u"편집"};
    Frame Frame4{"Frame4", u"MSG001 편집"};
    TextBox txtEdit{"txtEdit"};
    // Under the edit box, renewed on every change of its text: the new length against the
    // original and the room left in the block, and the control codes against the original's.
    Label lblBudget{"lblBudget", u""};
    Label lblTokens{"lblTokens", u""};
    std::array<CommandButton, 2> cmdEdit;

    // The visible message list, of the block selected in lstBlock; null when none is.
    ComboBox* SelectedItemBox();
    const ComboBox* SelectedItemBox() const;
    // The block selected in lstBlock (0-based); nullopt when none is.
    std::optional<std::size_t> SelectedBlock() const;
    // The message list of a block (0-based).
    ComboBox& ItemBox(int block) { return cmbItem[static_cast<std::size_t>(block)]; }
    // Shows the message list of the selected block at its place, the others hidden.
    void ShowItemBoxOfSelectedBlock();

    bool EditPanelOpen() const { return Height == kEditHeight; }
    // Back to the viewer's height; the message commands come back once blocks are listed.
    void CloseEditPanel();
    void DisableMessageCommands();
    void ClearViewer();
};

}  // namespace velmora::app

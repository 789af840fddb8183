/*
 * Builds the main window's controls and keeps the per-block message lists in step with the block
 * list. The constructor makes one message list per block, all placed at one point, with only the
 * first one visible. The selection helpers map lstBlock's index to one of those lists.
 * ShowItemBoxOfSelectedBlock hides every list and then shows the chosen one. The panel helpers
 * reset the edit controls, the message commands and the window height.
 */
#include "app/window_controls.h"

#include <optional>
#include <string>

#include "core/store/layout.h"

namespace velmora::app {

namespace {

constexpr int kItemBoxLeft = 240;
constexpr int kItemBoxTop = 4440;

}  // namespace

WindowControls::WindowControls()
    : lblSrc{Label{"lblSrc(0)", u"실행파일 경로    :"}, Label{"lblSrc(1)", u"메세지파일 경로 :"},
             Label{"lblSrc(2)", u"시작 오프셋       :"}},
      txtSrc{TextBox{"txtSrc(0)"}, TextBox{"txtSrc(1)"}},
      cmdEdit{CommandButton{"cmdEdit(0)", u"적용"}, CommandButton{"cmdEdit(1)", u"닫기"}} {
    cmbItem.reserve(store::kBlockCount);
    for (int k = 0; k < store::kBlockCount; ++k) {
        ComboBox& box = cmbItem.emplace_back("cmbItem(" + std::to_string(k) + ")");
        box.Left = kItemBoxLeft;
        box.Top = kItemBoxTop;
        // Only block 0's list starts visible; the others appear once ShowItemBoxOfSelectedBlock
        // picks them.
        box.Visible = k == 0;
    }
}

std::optional<std::size_t> WindowControls::SelectedBlock() const {
    const int block = lstBlock.ListIndex();
    // A negative ListIndex means nothing is selected, and an index past the lists (12 with twelve
    // lists) also gives nullopt, so no caller indexes cmbItem out of range.
    if (block < 0 || block >= static_cast<int>(cmbItem.size())) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(block);
}

ComboBox* WindowControls::SelectedItemBox() {
    const auto block = SelectedBlock();
    return block ? &cmbItem[*block] : nullptr;
}

const ComboBox* WindowControls::SelectedItemBox() const {
    const auto block = SelectedBlock();
    return block ? &cmbItem[*block] : nullptr;
}

void WindowControls::ShowItemBoxOfSelectedBlock() {
    for (ComboBox& box : cmbItem) {
        box.Visible = false;
    }
    if (ComboBox* box = SelectedItemBox()) {
        box->Left = kItemBoxLeft;
        box->Top = kItemBoxTop;
        box->Visible = true;
    }
}

void WindowControls::CloseEditPanel() {
    Frame4.Visible = false;
    optEdit.Value = false;
    txtEdit.Enabled = false;
    cmdEdit[0].Enabled = false;
    cmdEdit[1].Enabled = false;
    // The offset and search commands come back only when blocks are listed, so with an empty block
    // list they stay disabled after the panel closes.
    if (lstBlock.ListCount() > 0) {
        cmdOfs.Enabled = true;
        cmdFind.Enabled = true;
    }
    Height = kViewHeight;
}

void WindowControls::DisableMessageCommands() {
    cmdOfs.Enabled = false;
    cmdFind.Enabled = false;
    optEdit.Enabled = false;
}

void WindowControls::ClearViewer() {
    Frame3.Caption = u"메세지 내용 보기";
    txtView.Text.clear();
}

}  // namespace velmora::app

#include "app/viewer.h"

#include <algorithm>
#include <array>

#include "app/form_text.h"
#include "app/message_names.h"
#include "app/write_failure.h"
#include "controls/key_codes.h"
#include "core/codec/view_text.h"
#include "core/store/words.h"

namespace velmora::app {

namespace {

using controls::kCtrlOnly;
using controls::kKeyC;
using controls::kRightButton;
constexpr int kPageUp = controls::kKeyPageUp;
constexpr int kPageDown = controls::kKeyPageDown;
constexpr int kEnd = controls::kKeyEnd;
constexpr int kHome = controls::kKeyHome;
constexpr int kLeft = controls::kKeyLeft;
constexpr int kUp = controls::kKeyUp;
constexpr int kRight = controls::kKeyRight;
constexpr int kDown = controls::kKeyDown;

bool IsMessageKey(int keyCode) {
    return keyCode == kPageUp || keyCode == kPageDown || keyCode == kEnd || keyCode == kHome ||
           keyCode == kLeft || keyCode == kRight;
}

// Blocks 7 and 8 hold the biographies' texts and names entry by entry, and
// in the PK edition block 9 the texts of names 339 on: Up and Down between
// them land on the matching entry.
struct AlignedRow {
    bool korean;
    int fromBlock;  // 0-based
    int key;
    int first;  // range of the current entry
    int last;
    int toBlock;
    int shift;  // target entry = current + shift
};
constexpr AlignedRow kAlignedRows[] = {
    {true, 7, kUp, 0, 342, 6, 0},    {true, 6, kDown, 0, 342, 7, 0},
    {false, 7, kUp, 0, 337, 6, 0},   {false, 8, kUp, 0, 194, 7, 338},
    {false, 6, kDown, 0, 337, 7, 0}, {false, 7, kDown, 338, 532, 8, -338},
};

}  // namespace

Viewer::Viewer(WindowControls& controls, MainMenu& menus, Session& session, GameFileWriter& writer,
               platform::Platform& platform)
    : controls_(controls), menus_(menus), session_(session), writer_(writer), platform_(platform) {}

void Viewer::ListBlocks() {
    ListBox& blocks = controls_.lstBlock;
    blocks.Clear();
    for (int k = 1; k <= store::kBlockCount; ++k) {
        blocks.AddItem(BlockName(k));
    }
    blocks.SetListIndex(0);
    controls_.cmbItem[0].SetListIndex(0);
    controls_.CloseEditPanel();
}

void Viewer::ShowSelectedBlock() {
    const auto action = session_.BeginAction();
    const int block = controls_.lstBlock.ListIndex();
    if (block < 0) {
        return;
    }
    controls_.ShowItemBoxOfSelectedBlock();
    const bool editing = controls_.EditPanelOpen();
    controls_.CloseEditPanel();
    if (editing) {
        platform_.SetFocus(controls_.lstBlock.Name);  // as the panel's close button does
    }
    if (!session_.Reload(true)) {
        controls_.ClearViewer();
        return;
    }
    if (session_.KoreanEdition() && block >= store::kKoreanBlockCount) {
        session_.Tell(u"도르벤4 한글판의 메세지 블록 범위(1-9)를 초과하였습니다.");
        controls_.lstBlock.SetListIndex(store::kKoreanBlockCount - 1);
        return;
    }
    ComboBox& box = controls_.ItemBox(block);
    controls_.Frame2.Caption = u"메세지 항목 선택(총 " + Num(box.ListCount()) + u"개)";
    if (box.ListIndex() >= 0) {
        if (ReadMessage(block, box.ListIndex(), box.ListIndex())) {
            ShowMessage();
        }
    } else if (box.ListCount() > 0) {
        box.SetListIndex(0);
    } else {
        controls_.ClearViewer();  // a block without messages: nothing to edit
        controls_.optEdit.Enabled = false;
    }
}

void Viewer::ShowSelectedMessage() {
    const auto action = session_.BeginAction();
    // The block always comes from the block list, not from the box raising the event.
    controls_.CloseEditPanel();
    platform_.SetFocus(controls_.lstBlock.Name);
    if (!session_.Reload(false)) {
        controls_.ClearViewer();
        return;
    }
    const ComboBox* box = controls_.SelectedItemBox();
    if (box == nullptr || box->ListIndex() < 0) {
        controls_.ClearViewer();
        return;
    }
    if (ReadMessage(controls_.lstBlock.ListIndex(), box->ListIndex(), box->ListIndex())) {
        ShowMessage();
    }
}

void Viewer::GoToMessage(int block, int message) {
    const auto action = session_.BeginAction();
    const bool present = block >= 1 && block <= controls_.lstBlock.ListCount() && message >= 1 &&
                         message <= controls_.ItemBox(block - 1).ListCount();
    if (!present) {
        session_.Tell(u"이 메세지파일에는 " + MessageAddress(block, message) +
                      u" 메세지가 없습니다.");
        return;
    }
    controls_.lstBlock.SetListIndex(block - 1);
    controls_.ItemBox(block - 1).SetListIndex(message - 1);
}

// Selecting the message again shows it.
void Viewer::ReadListsAgain() {
    ComboBox* box = controls_.SelectedItemBox();
    const int shown = box != nullptr ? box->ListIndex() : -1;
    if (session_.LoadMessageIndex(true, true) && box != nullptr && shown >= 0) {
        box->SetListIndex(std::min(shown, box->ListCount() - 1));
    }
}

bool Viewer::ReadMessage(int block, int first, int last) {
    const auto table = session_.ReadTableOrTell();
    const auto file = table ? session_.ReadMessageFileOrTell() : nullptr;
    if (!file) {
        message_.bytes.clear();
        message_.editable = false;
        return false;
    }
    const bool korean = session_.KoreanEdition();
    const store::MessageRun run{block, first, last, controls_.ItemBox(block).ListCount()};
    const store::MessageSpan span =
        store::LocateMessages(*file, *table, korean, session_.Index().anomalies, run);
    message_.start = static_cast<std::int32_t>(span.start);
    message_.entryWord = static_cast<std::int16_t>(span.entryWord);
    message_.entryPosition = static_cast<std::int32_t>(span.entryPos);
    message_.editable = span.editable;
    message_.bytes.assign(file->begin() + span.start, file->begin() + span.end);
    menus_.mnuDtran.Enabled = !korean;
    menus_.mnuDcpy.Enabled = !korean;
    return true;
}

void Viewer::EnableMessageCommands() {
    controls_.cmdOfs.Enabled = true;
    controls_.cmdFind.Enabled = true;
    controls_.optEdit.Enabled = message_.editable;  // a message that was not editable stays so
}

std::u16string Viewer::ViewCaption() {
    const ComboBox* box = controls_.SelectedItemBox();
    const int block = std::max(controls_.lstBlock.ListIndex(), 0);
    return u"메세지 " + controls_.lstBlock.SelectedText() + u"/" +
           (box ? box->SelectedText() : u"") + u"의 내용 보기 (bofs:" +
           Num(store::WordValue(message_.entryWord)) + u", ofs:" + Num(message_.start) +
           u", bsize:" + Num(session_.BlockSize(block)) + u")";
}

void Viewer::ShowMessage() {
    controls_.txtView.Text = codec::ViewText(message_.bytes);
    if (!RepairNextOffset()) {
        controls_.Frame3.Caption = ViewCaption();
    }
    EnableMessageCommands();
}

// A message ending in a separator and a lead byte has taken the first byte
// of the next message: the next message's entry is moved back by one and the
// next message is shown. The last message of a block is left alone, since
// the word after its entry is message text, not an entry.
bool Viewer::RepairNextOffset() {
    ComboBox* box = controls_.SelectedItemBox();
    if (box == nullptr || box->ListIndex() + 1 >= box->ListCount() ||
        !store::EndsInStolenLeadByte(message_.bytes)) {
        return false;
    }
    const int block = controls_.lstBlock.ListIndex();
    const std::uint64_t nextEntryPos = static_cast<std::uint64_t>(message_.entryPosition) + 1;
    const auto file = session_.MessageFileAsRead();
    if (!file || nextEntryPos + 2 > file->size()) {
        // The entry is cut by the end of the file: the block is damaged, and writing it would
        // make the file longer.
        session_.Tell(u"메세지 블록" + Num(block + 1) +
                      u"이 손상되었습니다. 다음 메세지의 오프셋이 파일 끝을 벗어나 수정하지 "
                      u"않았습니다.");
        return false;
    }
    const store::ByteSpan word = store::ByteSpan(*file).subspan(nextEntryPos, 2);
    const std::int32_t nextEntry = store::WordAt(word, 0);
    if (nextEntry == 0) {
        return false;  // nothing to move back
    }
    const int next = box->ListIndex() + 1;
    const std::u16string caption = ViewCaption();
    controls_.Frame3.Caption = caption.substr(0, caption.size() - 1) + u")>>>";
    std::array<std::uint8_t, 2> repaired{};
    store::PutWord(repaired, 0, static_cast<std::uint16_t>(store::StoredWord(nextEntry - 1)));
    const auto written = writer_.WriteMessageBytes(
        MessageAddress(block + 1, next + 1) + u" 오프셋 자동 수정", nextEntryPos, word, repaired);
    if (!written || written->changedOnDisk) {
        return false;  // another program wrote there just now; the next showing looks again
    }
    if (!written->ok()) {
        session_.Tell(WriteFailureText(u"메세지파일에 쓸 수 없습니다.", *written));
        return false;
    }
    session_.Tell(MessageName(next + 1) + u"의 오프셋에서 문제를 발견하여 값을 수정하였습니다.");
    // Showing the next message decides its own editability.
    box->SetListIndex(next);
    return true;
}

// ---------------------------------------------------------------- keys

// PageUp goes back 25, PageDown forward 20 (from the last 25 straight to the
// end), Home/End to the ends, Left/Right by one; nothing wraps or changes block.
bool Viewer::MoveInBlock(int keyCode) {
    ComboBox* box = controls_.SelectedItemBox();
    if (box == nullptr || box->ListCount() == 0 || box->ListIndex() < 0) {
        return false;
    }
    const int cur = box->ListIndex();
    const int n = box->ListCount();
    switch (keyCode) {
        case kPageUp:
            box->SetListIndex(cur <= 24 ? 0 : cur - 25);
            break;
        case kPageDown:
            box->SetListIndex(cur < n - 25 ? cur + 20 : n - 1);
            break;
        case kEnd:
            box->SetListIndex(n - 1);
            break;
        case kHome:
            box->SetListIndex(0);
            break;
        case kLeft:
            if (cur >= 1) {
                box->SetListIndex(cur - 1);
            }
            break;
        case kRight:
            if (cur < n - 1) {
                box->SetListIndex(cur + 1);
            }
            break;
        default:
            return false;
    }
    return true;
}

void Viewer::PreselectAlignedEntry(int keyCode) {
    const int block = controls_.lstBlock.ListIndex();
    const ComboBox* box = controls_.SelectedItemBox();
    if (box == nullptr || box->ListIndex() < 0) {
        return;
    }
    const int cur = box->ListIndex();
    for (const AlignedRow& row : kAlignedRows) {
        if (row.korean == session_.KoreanEdition() && row.fromBlock == block &&
            row.key == keyCode && cur >= row.first && cur <= row.last) {
            ComboBox& target = controls_.ItemBox(row.toBlock);
            if (cur + row.shift < target.ListCount()) {
                target.SetListIndex(cur + row.shift);
            }
            return;
        }
    }
}

void Viewer::BlockListKeyDown(int& keyCode) {
    if (controls_.lstBlock.ListCount() == 0) {
        return;
    }
    const auto action = session_.BeginAction();
    if (IsMessageKey(keyCode)) {
        MoveInBlock(keyCode);
        keyCode = 0;
    } else if (keyCode == kUp || keyCode == kDown) {
        PreselectAlignedEntry(keyCode);  // the list box then moves the block
    }
}

void Viewer::ViewKeyDown(int& keyCode, int shift) {
    if (controls_.lstBlock.ListCount() == 0) {
        return;
    }
    const auto action = session_.BeginAction();
    if (IsMessageKey(keyCode)) {
        MoveInBlock(keyCode);
    }
    // The view box takes no other key, but copying a selection does no harm.
    if (!(keyCode == kKeyC && shift == kCtrlOnly)) {
        keyCode = 0;
    }
}

void Viewer::ViewMouseDown(int button) {
    if (button == kRightButton) {
        platform_.Clear();
    }
}

// The option button never keeps the keys: they stay on the block list.
void Viewer::KeepFocusOnBlockList() {
    platform_.SetFocus(controls_.lstBlock.Name);
}

}  // namespace velmora::app

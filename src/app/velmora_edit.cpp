// Edit mode, applying an edit, offset correction and the edit box's
// handling of {HH} tokens.
#include <algorithm>

#include "app/edit_box_keys.h"
#include "app/form_text.h"
#include "app/velmora.h"
#include "app/write_failure.h"
#include "core/codec/display_text.h"
#include "core/edit/commit.h"
#include "core/edit/recovery_text.h"
#include "core/edit/rewrite.h"
#include "core/edit/token_rules.h"
#include "core/load/load_text.h"
#include "core/store/decimal.h"
#include "core/store/words.h"

namespace velmora::app {

namespace {

using controls::kKeyBackquote;
using controls::kKeyBackspace;
using controls::kKeyCloseBrace;
using controls::kKeyLineFeed;
using controls::kKeyOpenBrace;
using controls::kKeyReturn;
using controls::kKeyTab;
using controls::kRightButton;
// The largest value an offset entry may be given; cmdOfs_Click refuses any answer above it before
// the value is cast to a 16-bit word.
constexpr std::int64_t kMaxOffset = 65535;

const std::u16string kDone = u"작업이 완료되었습니다.";
const std::u16string kCannotWriteMessageFile = u"메세지파일에 쓸 수 없습니다.";

// The key and mouse handlers use this on a selection and on clipboard text to decide whether
// typing, cutting or pasting may go ahead. The decision rests entirely on edit::KeepsTokensWhole.
bool IsSelectionSafe(std::u16string_view selection) {
    return edit::KeepsTokensWhole(selection);
}

}  // namespace

// Only the three named errors get their own text. RunOutsideBlock, BadSource and None all fall
// through to the general block-structure message below the switch.
std::u16string RewriteRefusal(edit::RewriteError error) {
    switch (error) {
        case edit::RewriteError::OffsetTooLarge:
            return u"메세지 오프셋이 65535를 넘게 되어 길이를 변경할 수 없습니다.";
        case edit::RewriteError::BlockStartTooLarge:
            return u"메세지 블록의 시작 위치가 허용 범위를 넘게 되어 길이를 변경할 수 없습니다.";
        case edit::RewriteError::ReadBackMismatch:
            return u"새로 만든 메세지파일을 다시 읽어 확인하지 못해 작업을 취소했습니다. 파일은 "
                   u"바뀌지 않았습니다.";
        case edit::RewriteError::RunOutsideBlock:
        case edit::RewriteError::BadSource:
        case edit::RewriteError::None:
            break;
    }
    return u"메세지 블록의 구조에 문제가 있어 길이를 변경할 수 없습니다.";
}

// ---------------------------------------------------------------- edit mode

void velmora::optEdit_Click() {
    // The click handler also runs when the option is cleared, and only a click that sets it opens
    // edit mode.
    if (!optEdit.Value) {
        return;
    }
    const auto action = BeginAction();
    // If the files can no longer be reloaded and validated, the viewer is emptied and the option
    // is cleared. This way edit mode never opens on what was shown before.
    if (!ReloadAndValidate(false, false)) {
        ClearViewer();
        optEdit.Value = false;
        return;
    }
    const ComboBox* box = SelectedItemBox();
    if (box == nullptr || box->ListIndex() < 0) {
        optEdit.Value = false;
        return;
    }
    const int block = lstBlock.ListIndex();
    // The selected message is read again as a run whose first and last index are the same, so the
    // run holds one message.
    if (!ReadMessage(block, box->ListIndex(), box->ListIndex()) || !messageEditable) {
        // The file changed since the message was shown: it cannot be edited now.
        optEdit.Value = false;
        optEdit.Enabled = false;
        return;
    }
    // The order matters. ShowEditText fills txtEdit.Text, and StartEditChecks then takes the
    // original's control marks and measures that text. The checks therefore start from the message
    // as read.
    ShowEditText();
    StartEditChecks(block);
    OpenEditPanel();
    platform_.SetFocus(txtEdit.Name);
}

void velmora::ShowEditText() {
    txtEdit.Text = codec::DecodeMsg(messageBytes);
    txtEdit.SelStart = 0;
    txtEdit.SelLength = 0;
}

// On a failed check, the person is told why and the caret is put at check.position with no
// selection. On success, editedBytes is filled using the byte length the check already measured.
bool velmora::EncodeMsg(const std::u16string& text) {
    const codec::EncodeCheck check = codec::CheckDisplayText(text);
    if (check.error != codec::EncodeError::None) {
        Tell(check.error == codec::EncodeError::BadToken
                 ? u"아스키 코드 표현에 문제가 있습니다."
                 : u"한글 코드(CP949)로 나타낼 수 없는 문자가 있습니다.");
        txtEdit.SelStart = static_cast<int>(check.position);
        txtEdit.SelLength = 0;
        platform_.SetFocus(txtEdit.Name);
        return false;
    }
    editedBytes = codec::WriteDisplayText(text, check.byteLength);
    return true;
}

void velmora::cmdEdit_Click(int index) {
    // Button 1 closes the panel without writing, button 0 applies, and any other index does
    // nothing.
    if (index == 1) {
        CloseEditPanel();
        platform_.SetFocus(lstBlock.Name);
        return;
    }
    if (index != 0) {
        return;
    }
    // The check for at least one "|||" comes before anything is reloaded, encoded or written.
    if (txtEdit.Text.find(u"|||") == std::u16string::npos) {
        Tell(u"최소 1개의 |||가 존재해야 합니다.");
        return;
    }
    const auto action = BeginAction();
    // The reload comes before the encode, so the check and the later writes work from the files as
    // they are now.
    if (!ReloadAndValidate(false, false)) {
        ClearViewer();
        CloseEditPanel();
        platform_.SetFocus(lstBlock.Name);
        return;
    }
    if (!EncodeMsg(txtEdit.Text)) {
        return;
    }
    const int block = lstBlock.ListIndex();
    const ComboBox* box = SelectedItemBox();
    if (box == nullptr || box->ListIndex() < 0) {
        return;
    }
    const int message = box->ListIndex();
    // A "no" to the control-code question returns to the edit box with the text kept.
    if (!ConfirmControlMarks()) {
        platform_.SetFocus(txtEdit.Name);
        return;
    }
    // The byte lengths choose the path. For example, 40 and 40 overwrite in place; 40 and 43 ask
    // "(40-->43)" and rewrite the whole block.
    const auto oldLength = static_cast<std::int64_t>(messageBytes.size());
    const auto newLength = static_cast<std::int64_t>(editedBytes.size());
    // finish selects the block again through cmbItem_Click, so the lists show what was written,
    // and then closes the panel.
    const auto finish = [this, block] {
        Tell(kDone);
        cmbItem_Click(block);
        CloseEditPanel();
        platform_.SetFocus(lstBlock.Name);
    };

    if (newLength == oldLength) {
        if (WriteInPlace(block, message)) {
            editedBytes.clear();
            finish();
        }
        return;
    }

    // Any offset fall in the block refuses a length change: the rewrite would
    // move offsets that do not describe the messages.
    const bool headerProblem =
        std::any_of(index_.anomalies.begin(), index_.anomalies.end(),
                    [block](const store::OffsetAnomaly& a) { return a.block == block + 1; });
    // index_.anomalies numbers blocks from 1, which is why the check above compares against block
    // + 1. The question is asked even when that check will refuse the change.
    const bool yes = platform_.AskYesNo(u"메세지 길이가 변경되었습니다.(" + Num(oldLength) +
                                            u"-->" + Num(newLength) + u")\r\n계속 진행하겠습니까?",
                                        Caption);
    // The rewrite starts from the files as they are after the question, not before it.
    reads_.Forget();
    if (yes) {
        // koreanLengthChangeUnlocked is set by mnuAbout_Click. Until then, a Korean-edition file
        // never changes length. The header check applies only to the other edition.
        if (koreanEdition && !koreanLengthChangeUnlocked) {
            Tell(u"도르벤4 한글판 메세지 파일의 길이 변경은 지원하지 않습니다.");
        } else if (!koreanEdition && headerProblem) {
            Tell(lstBlock.SelectedText() +
                 u"의 헤더에 문제가 있어 메세지 길이 변경을 할 수가 없습니다.");
        } else if (RewriteBlock(block + 1, message + 1)) {
            finish();
            return;
        }
    }
    // Every refusal, failure or "no" leaves the panel open with the edited text.
    platform_.SetFocus(txtEdit.Name);
}

// A same-length edit overwrites the message where it was read from.
bool velmora::WriteInPlace(int block, int message) {
    // The message file is read only once the table has been read, so file is null when either read
    // failed.
    const auto table = ReadTableOrTell();
    const auto file = table ? ReadMessageFileOrTell() : nullptr;
    if (!file) {
        return false;
    }
    // The message's start is its block's start plus the word at blockStart + 2 * (message + 1).
    // For example, with the block at 1000 and message 0, the word at 1002 is read; if it is 40,
    // the message starts at 1040.
    const std::int64_t blockStart = (*table)[static_cast<std::size_t>(block)];
    const std::int64_t start = blockStart + store::WordAt(*file, blockStart + 2 * (message + 1));
    if (start < 0 || start + static_cast<std::int64_t>(editedBytes.size()) >
                         static_cast<std::int64_t>(file->size())) {
        Tell(u"메세지의 위치가 파일을 벗어나 적용할 수 없습니다.");
        return false;
    }
    // This is the first check that the disk still holds what was read. WriteMessageBytes then
    // checks again under the write, against messageBytes passed as the shown bytes.
    if (!StillAsRead(*file, *table, block, message, start)) {
        RefuseChangedOnDisk(block);
        return false;
    }
    const auto written =
        WriteMessageBytes(MessageAddress(block + 1, message + 1) + u" 같은 길이 편집",
                          static_cast<std::uint64_t>(start), messageBytes, editedBytes);
    if (!written) {
        return false;
    }
    if (written->changedOnDisk) {
        RefuseChangedOnDisk(block);
        return false;
    }
    if (!written->ok()) {
        Tell(WriteFailureText(kCannotWriteMessageFile, *written));
        return false;
    }
    return true;
}

// The message is where the window read it, as long and with the same bytes.
bool velmora::StillAsRead(const store::Bytes& file, const store::BlockTable& table, int block,
                          int message, std::int64_t start) {
    // The run holds one message, at index message. The block's message count is taken from its
    // list.
    const store::MessageRun run{block, message, message,
                                cmbItem[static_cast<std::size_t>(block)].ListCount()};
    const store::MessageSpan span =
        store::LocateMessages(file, table, koreanEdition, index_.anomalies, run);
    // Three things must hold: the computed start and the located span both equal messageStart, and
    // the bytes on disk equal messageBytes. The four-iterator std::equal also needs equal lengths.
    return start == messageStart && span.start == messageStart &&
           std::equal(file.begin() + span.start, file.begin() + span.end, messageBytes.begin(),
                      messageBytes.end());
}

// Another program changed the message file where this write was to go: nothing is written and
// the message is read again.
void velmora::RefuseChangedOnDisk(int block) {
    Tell(
        u"다른 프로그램이 메세지파일의 이 부분을 바꾸었습니다. 쓰지 않고 메세지를 다시 "
        u"읽었습니다.\r\n" +
        MessagePath().u16string());
    cmbItem_Click(block);
}

// edit::RewriteBlock builds the new table and the whole new file image in memory. Only an
// error-free rewrite reaches CommitNewImage, which does the writing.
bool velmora::RewriteBlock(int blockNumber, int messageNumber) {
    const auto table = ReadTableOrTell();
    const auto file = table ? ReadMessageFileOrTell() : nullptr;
    if (!file) {
        return false;
    }
    const edit::Rewrite rewrite =
        edit::RewriteBlock(*file, *table, koreanEdition, blockNumber, messageNumber, editedBytes);
    if (rewrite.error != edit::RewriteError::None) {
        Tell(RefusalNamingCut(rewrite.error, RewriteRefusal(rewrite.error), *file, *table));
        return false;
    }
    return CommitNewImage(*table, *file, rewrite.table, rewrite.image,
                          MessageAddress(blockNumber, messageNumber) + u" 편집");
}

// A rewrite that does not read back as the headers say, on a file shorter than they say: the
// cause is the cut, and the person is told where it is.
std::u16string velmora::RefusalNamingCut(edit::RewriteError error, const std::u16string& refusal,
                                         const store::Bytes& file, const store::BlockTable& table) {
    // Only read-back and run errors search for a truncation. Every other error keeps the refusal
    // text it came with.
    const bool unreadable = error == edit::RewriteError::ReadBackMismatch ||
                            error == edit::RewriteError::RunOutsideBlock;
    const auto cut =
        unreadable ? store::FindTruncation(file, table, koreanEdition,
                                           store::IndexMessageFile(file, table, koreanEdition))
                   : std::nullopt;
    if (!cut) {
        return refusal;
    }
    // For example, if a block needs 5000 bytes and the file has 4800, the message names that block
    // and both sizes.
    return u"메세지파일이 잘려 있어 길이를 변경할 수 없습니다. " + BlockName(cut->block) +
           u"까지 읽으려면 파일이 " + Num(cut->needed) + u"바이트는 되어야 하는데 " +
           Num(static_cast<std::int64_t>(file.size())) +
           u"바이트입니다. 파일은 바뀌지 않았습니다.\r\n" + MessagePath().u16string();
}

bool velmora::CommitNewImage(const store::BlockTable& oldTable, const store::Bytes& oldImage,
                             const store::BlockTable& newTable, const store::Bytes& newImage,
                             const std::u16string& description) {
    const store::GamePaths target{ExePath(), MessagePath(), *StartOffset()};
    // The table change is recorded as a region of the executable at the start offset, with the old
    // and new table bytes. The message file goes in as whole old and new images.
    const history::Region table{history::GameFile::Executable,
                                static_cast<std::uint64_t>(target.startOffset),
                                store::TableBytes(oldTable), store::TableBytes(newTable)};
    edit::CommitResult result;
    edit::RecoveryOutcome settled = edit::RecoveryOutcome::NothingToDo;
    // WriteRecorded records the step before running the lambda. The lambda counts the write as
    // done when the new pair is in place, even if the clean-up failed.
    const bool attempted = WriteRecorded({description, {table}, &oldImage, &newImage}, [&] {
        result = edit::CommitRewrite(target, oldTable, newTable, oldImage, newImage, *files_);
        if (!result.ok() && result.newPairInPlace) {
            // Both files hold the change; only the clean-up after it failed. Finish it from
            // the journal now, while the lock is held, or else at the next load.
            settled = edit::RecoverFromJournal(MessagePath(), *files_).outcome;
        }
        return result.ok() || result.newPairInPlace;
    });
    // FilesWritten runs even when nothing was attempted.
    FilesWritten();
    if (!attempted) {
        return false;
    }
    if (result.ok()) {
        return true;
    }
    // With the new pair in place, the change stands and true is returned. The person is told only
    // when the recovery neither completed the new pair nor found nothing to do.
    if (result.newPairInPlace) {
        if (settled != edit::RecoveryOutcome::CompletedNew &&
            settled != edit::RecoveryOutcome::NothingToDo) {
            Tell(
                u"변경은 저장되었으나 마무리 중에 문제가 생겼습니다. 다음에 불러올 때 "
                u"확인합니다.\r\n" +
                result.file.u16string());
        }
        return true;
    }
    Tell(edit::CommitFailureText(result));
    return false;
}

// A write that was cut short (the program or the machine stopped) left its journal: the
// message file found decides which table belongs with it; a list apply is undone. Before an
// undo, a step whose write never happened is dropped too.
bool velmora::RecoverInterruptedWrite() {
    const load::Settled settled =
        load::SettleInterruptedWrite(ExePath(), MessagePath(), true, *files_);
    if (settled.changedFiles) {
        FilesWritten();  // something was settled: what was read before may be stale
    }
    // A notice takes precedence. The refusal text is shown only when there is no notice and the
    // load cannot go on.
    if (!settled.notice.empty()) {
        Tell(settled.notice);
    } else if (!settled.goOn) {
        Tell(load::RefusalText(settled.failure));
    }
    return settled.goOn;
}

// ---------------------------------------------------------------- offset correction

void velmora::cmdOfs_Click() {
    const auto action = BeginAction();
    if (!ReloadAndValidate(false, true)) {
        ClearViewer();
        return;
    }
    const ComboBox* box = SelectedItemBox();
    // current is the entry as the window read it. It is both the dialog's default and the bytes
    // the write expects to find.
    const std::int32_t current = store::WordValue(offsetEntryWord);
    platform::InputBoxRequest request;
    request.prompt = lstBlock.SelectedText() + u"/" + (box ? box->SelectedText() : u"") +
                     u"의 현재 오프셋 값은 " + Num(current) +
                     u"입니다.\r\n새로운 값을 입력하십시오.";
    request.title = u"오프셋 입력 대화상자";
    request.defaultText = Num(current);
    request.left = Left + Width / 3;
    request.top = Top + Height / 2;
    const std::u16string answer = platform_.InputBox(request);
    // The write and its step start from the files as they are after the question.
    reads_.Forget();

    // These controls are enabled again once the dialog closes, whatever the answer.
    cmdOfs.Enabled = true;
    cmdFind.Enabled = true;
    optEdit.Enabled = messageEditable;  // a message that was not editable stays so
    platform_.SetFocus(lstBlock.Name);

    // An empty or blank answer writes nothing.
    const std::u16string_view trimmed = Trim(answer);
    if (trimmed.empty()) {
        return;
    }
    const auto value = store::ParseDecimal(trimmed);
    // The answer must parse as a decimal between 0 and 65535. For example, "70000" and "-1" are
    // both refused.
    if (!value || *value < 0 || *value > kMaxOffset) {
        Tell(u"값이 허용 범위를 초과하였습니다.");
        return;
    }
    // The new value and the value as shown are each encoded as a two-byte word. If the entry on
    // disk no longer holds the shown word, the write comes back changedOnDisk.
    std::array<std::uint8_t, 2> word{};
    store::PutWord(word, 0, static_cast<std::uint16_t>(*value));
    std::array<std::uint8_t, 2> shown{};  // the entry as the window read it
    store::PutWord(shown, 0, static_cast<std::uint16_t>(current));
    const auto written = WriteMessageBytes(
        MessageAddress(lstBlock.ListIndex() + 1, (box ? box->ListIndex() : 0) + 1) +
            u" 오프셋 수정",
        static_cast<std::uint64_t>(offsetEntryPosition - 1), shown, word);
    if (!written) {
        return;
    }
    if (written->changedOnDisk) {
        RefuseChangedOnDisk(lstBlock.ListIndex());
        return;
    }
    if (!written->ok()) {
        Tell(WriteFailureText(kCannotWriteMessageFile, *written));
        return;
    }
    // The window's stored word is kept equal to what was just written, so a later dialog shows the
    // new value.
    offsetEntryWord = store::StoredWord(static_cast<std::int32_t>(*value));
    Tell(kDone);
    cmbItem_Click(lstBlock.ListIndex());
}

// ---------------------------------------------------------------- edit box

std::u16string velmora::SelectedEditText() const {
    // SelStart is clamped into the text and a negative length is treated as 0. substr stops at the
    // end of the text.
    const auto start = static_cast<std::size_t>(
        std::clamp<int>(txtEdit.SelStart, 0, static_cast<int>(txtEdit.Text.size())));
    return txtEdit.Text.substr(start, static_cast<std::size_t>(std::max(txtEdit.SelLength, 0)));
}

bool velmora::InsideToken() const {
    return edit::InsideToken(txtEdit.Text, txtEdit.SelStart, txtEdit.SelLength);
}

// The typed letters are upper-cased, and the code must pass IsHexPair. For example, "4a" becomes
// "4A". The brace key is let through, and the sent "4A`" follows it; txtEdit_Change then turns the
// backquote into "}", giving {4A}.
bool velmora::AskCodeToken() {
    platform::InputBoxRequest request;
    request.prompt = u"아스키 코드를 입력하세요.\r\n(00~FF 사이의 16진수로 입력바람)";
    request.title = u"아스키 코드 입력 대화상자";
    request.left = Left + Width / 3;
    request.top = Top + Height / 3;
    std::u16string code(Trim(platform_.InputBox(request)));
    std::transform(code.begin(), code.end(), code.begin(), [](char16_t c) {
        return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c;
    });
    if (!codec::IsHexPair(code)) {
        return false;
    }
    // tokenCodeSent lets exactly one backquote through txtEdit_KeyPress, the one this call sends.
    tokenCodeSent = true;
    platform_.SendKeys(code + u"`");
    return true;
}

// The clipboard text is saved only on the first call within a handler. A later call would
// otherwise save the clipboard this call has just emptied.
void velmora::HoldBackClipboard(bool& alreadyHeld) {
    if (!alreadyHeld) {
        heldClipboardText = platform_.GetText();
        alreadyHeld = true;
    }
    platform_.Clear();
}

void velmora::txtEdit_KeyDown(int& KeyCode, int Shift) {
    // If IsClipSafe rejects the clipboard for this key, the clipboard is emptied first, so a paste
    // inserts nothing. txtEdit_KeyUp puts the text back.
    if (!IsClipSafe(platform_.GetText(), KeyCode, Shift)) {
        bool held = false;
        HoldBackClipboard(held);
    }
    const bool navigation = IsNavigationKey(KeyCode);
    // While the selection would split a token, only navigation keys get through.
    if (txtEdit.SelLength > 0 && !IsSelectionSafe(SelectedEditText())) {
        if (!navigation) {
            KeyCode = 0;
        }
        return;
    }
    const auto n = static_cast<int>(txtEdit.Text.size());
    const bool wholeTextSelected = txtEdit.SelStart == 0 && txtEdit.SelLength == n && n > 0;
    // With the whole text selected, Delete goes through unchanged.
    if (KeyCode == controls::kKeyDelete && !wholeTextSelected) {
        const int a = txtEdit.SelStart;
        if (InsideToken()) {
            KeyCode = 0;
        } else if (txtEdit.SelLength == 0 && a + 4 <= n &&
                   txtEdit.Text[static_cast<std::size_t>(a)] == u'{' &&
                   txtEdit.Text[static_cast<std::size_t>(a + 3)] == u'}') {
            txtEdit.SelLength = 4;  // Delete removes the whole token
        }
        return;
    }
    // Any other key that is not navigation is swallowed while the caret or selection is inside a
    // token.
    if (InsideToken() && !navigation) {
        KeyCode = 0;
    }
}

void velmora::txtEdit_KeyPress(int& KeyAscii) {
    if (KeyAscii == kKeyTab || KeyAscii == kKeyLineFeed || KeyAscii == kKeyReturn) {
        KeyAscii = 0;  // the display text is one line; "_" is the line break
        return;
    }
    // Locking stops typing over a selection that would split a token. txtEdit_MouseUp unlocks the
    // box again.
    txtEdit.Locked = txtEdit.SelLength > 0 && !IsSelectionSafe(SelectedEditText());
    if (InsideToken()) {
        KeyAscii = 0;
        return;
    }
    const int a = txtEdit.SelStart;
    switch (KeyAscii) {
        case kKeyBackspace:
            // For example, in "ab{4A}c" with the caret at 6, Text[2] is "{" and Text[5] is "}", so
            // characters 2 to 5 are selected and removed together.
            if (txtEdit.SelLength == 0 && a >= 4 &&
                txtEdit.Text[static_cast<std::size_t>(a - 4)] == u'{' &&
                txtEdit.Text[static_cast<std::size_t>(a - 1)] == u'}') {
                txtEdit.SelStart = a - 4;  // Backspace removes the whole token
                txtEdit.SelLength = 4;
            }
            break;
        case kKeyBackquote:
            // Only the code input box may close a token.
            if (tokenCodeSent) {
                tokenCodeSent = false;
            } else {
                KeyAscii = 0;
            }
            break;
        case kKeyOpenBrace:
            if (!AskCodeToken()) {
                KeyAscii = 0;
            }
            break;
        // A "}" typed directly is swallowed. Tokens are closed only by the backquote that
        // AskCodeToken sends.
        case kKeyCloseBrace:
            KeyAscii = 0;
            break;
        default:
            break;
    }
}

void velmora::txtEdit_Change() {
    // Every backquote becomes "}". A caret reported at 0 is moved to the end of the text.
    if (txtEdit.Text.find(u'`') != std::u16string::npos) {
        const int caret = txtEdit.SelStart;
        std::replace(txtEdit.Text.begin(), txtEdit.Text.end(), u'`', u'}');
        txtEdit.SelStart = caret == 0 ? static_cast<int>(txtEdit.Text.size()) : caret;
        txtEdit.SelLength = 0;
    }
    // The length and control-code checks are refreshed only while Frame4 is visible.
    if (Frame4.Visible) {
        ShowEditChecks();
    }
}

void velmora::txtEdit_KeyUp() {
    // The held text comes back only when the clipboard is empty at key release.
    if (platform_.GetText().empty()) {
        platform_.SetText(heldClipboardText);
    }
}

void velmora::txtEdit_MouseDown(int Button) {
    bool held = false;
    if (!IsSelectionSafe(platform_.GetText())) {
        HoldBackClipboard(held);
    }
    // A right click inside a token empties the clipboard and locks the box, so the context menu
    // can neither paste nor cut.
    if (Button == kRightButton && InsideToken()) {
        HoldBackClipboard(held);
        txtEdit.Locked = true;  // the context menu can neither paste nor cut
    }
    if (txtEdit.SelLength > 0 && !IsSelectionSafe(SelectedEditText())) {
        HoldBackClipboard(held);
        txtEdit.Locked = true;
    }
}

void velmora::txtEdit_MouseUp() {
    // Releasing the mouse unlocks the box and restores any clipboard text held back in
    // txtEdit_MouseDown.
    txtEdit.Locked = false;
    txtEdit_KeyUp();
}

void velmora::txtEdit_MouseMove() {
    // The tooltip is shown only while something is selected and is cleared otherwise.
    txtEdit.ToolTipText =
        txtEdit.SelLength > 0 ? edit::SelectionTip(SelectedEditText()) : std::u16string();
}

}  // namespace velmora::app

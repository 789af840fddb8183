/*
 * Opens the selected message for editing, applies the edit to the message file, and corrects a
 * message's offset entry. StartEditing reloads, reads the message through viewer_, decodes it into
 * the edit box and starts checks_. Apply reloads again, encodes the text into edited_ and asks
 * about changed control codes. It then writes a same-length edit over the old bytes or, after a
 * question, rewrites the whole block through writer_.CommitNewImage. In-place writes,
 * CorrectOffset's included, give the writer the bytes the viewer read, and they refuse and re-read
 * the message when the file no longer holds those bytes.
 */
#include "app/edit_panel.h"

#include <algorithm>
#include <array>

#include "app/form_text.h"
#include "app/message_names.h"
#include "app/write_failure.h"
#include "core/codec/display_text.h"
#include "core/edit/refusal_text.h"
#include "core/store/decimal.h"
#include "core/store/words.h"

namespace velmora::app {

namespace {

// This is the largest value of a two-byte entry word; CorrectOffset refuses anything more before
// narrowing to uint16_t.
constexpr std::int64_t kMaxOffset = 65535;

const std::u16string kDone = u"작업이 완료되었습니다.";
const std::u16string kCannotWriteMessageFile = u"메세지파일에 쓸 수 없습니다.";

}  // namespace

EditPanel::EditPanel(WindowControls& controls, Session& session, Viewer& viewer,
                     GameFileWriter& writer, platform::Platform& platform)
    : controls_(controls),
      session_(session),
      viewer_(viewer),
      writer_(writer),
      platform_(platform),
      checks_(controls, platform) {}

void EditPanel::StartEditing() {
    if (!controls_.optEdit.Value) {
        return;
    }
    const auto action = session_.BeginAction();
    // A failed reload clears the viewer and unticks the edit option, so the panel stays closed.
    if (!session_.Reload(false)) {
        controls_.ClearViewer();
        controls_.optEdit.Value = false;
        return;
    }
    const ComboBox* box = controls_.SelectedItemBox();
    if (box == nullptr || box->ListIndex() < 0) {
        controls_.optEdit.Value = false;
        return;
    }
    const int block = controls_.lstBlock.ListIndex();
    if (!viewer_.ReadMessage(block, box->ListIndex(), box->ListIndex()) ||
        !viewer_.Message().editable) {
        // The file changed since the message was shown: it cannot be edited now.
        controls_.optEdit.Value = false;
        controls_.optEdit.Enabled = false;
        return;
    }
    const store::Bytes& original = viewer_.Message().bytes;
    TextBox& editBox = controls_.txtEdit;
    editBox.Text = codec::DecodeMsg(original);
    editBox.SelStart = 0;
    editBox.SelLength = 0;
    // The checks get the decoded text for its control codes but the original's byte length, so the
    // budget counts stored bytes, not characters.
    checks_.Start(editBox.Text, static_cast<std::int64_t>(original.size()),
                  session_.BlockSize(block));
    Open();
    // Open leaves focus on the block list; this moves it to the edit box.
    platform_.SetFocus(editBox.Name);
}

void EditPanel::Open() {
    const ComboBox* box = controls_.SelectedItemBox();
    controls_.Frame4.Caption = (box ? box->SelectedText() : std::u16string()) + u" 편집(" +
                               Num(static_cast<std::int64_t>(viewer_.Message().bytes.size())) +
                               u" byte)";
    controls_.Frame4.Visible = true;
    controls_.Height = kEditHeight;
    controls_.txtEdit.Enabled = true;
    controls_.cmdEdit[0].Enabled = true;
    controls_.cmdEdit[1].Enabled = true;
    // The offset command stays off while the panel is open.
    controls_.cmdOfs.Enabled = false;
    platform_.SetFocus(controls_.lstBlock.Name);
}

void EditPanel::Close() {
    controls_.CloseEditPanel();
    platform_.SetFocus(controls_.lstBlock.Name);
}

void EditPanel::TextChanged() {
    if (controls_.Frame4.Visible) {
        checks_.Show();
    }
}

bool EditPanel::EncodeText(const std::u16string& text) {
    const codec::EncodeCheck check = codec::CheckDisplayText(text);
    if (!check) {
        session_.Tell(check.error().error == codec::EncodeError::BadToken
                          ? u"아스키 코드 표현에 문제가 있습니다."
                          : u"한글 코드(CP949)로 나타낼 수 없는 문자가 있습니다.");
        // The caret goes to where encoding failed; edited_ keeps its earlier bytes.
        controls_.txtEdit.SelStart = static_cast<int>(check.error().position);
        controls_.txtEdit.SelLength = 0;
        platform_.SetFocus(controls_.txtEdit.Name);
        return false;
    }
    edited_ = codec::WriteDisplayText(text, *check);
    return true;
}

void EditPanel::FinishApplied() {
    session_.Tell(kDone);
    viewer_.ShowSelectedMessage();
    Close();
}

void EditPanel::Apply() {
    // A text without "|||" is refused before anything is reloaded.
    if (controls_.txtEdit.Text.find(u"|||") == std::u16string::npos) {
        session_.Tell(u"최소 1개의 |||가 존재해야 합니다.");
        return;
    }
    const auto action = session_.BeginAction();
    if (!session_.Reload(false)) {
        controls_.ClearViewer();
        Close();
        return;
    }
    if (!EncodeText(controls_.txtEdit.Text)) {
        return;
    }
    const int block = controls_.lstBlock.ListIndex();
    const ComboBox* box = controls_.SelectedItemBox();
    if (box == nullptr || box->ListIndex() < 0) {
        return;
    }
    const int message = box->ListIndex();
    // Answering No returns to the edit box with the panel still open.
    if (!checks_.ConfirmControlMarks()) {
        platform_.SetFocus(controls_.txtEdit.Name);
        return;
    }
    const auto oldLength = static_cast<std::int64_t>(viewer_.Message().bytes.size());
    const auto newLength = static_cast<std::int64_t>(edited_.size());
    // Equal lengths need no offsets moved, so the bytes are overwritten in place with no question;
    // edited_ is cleared only after a successful write.
    if (newLength == oldLength) {
        if (WriteInPlace(block, message)) {
            edited_.clear();
            FinishApplied();
        }
        return;
    }

    // Any offset fall in the block refuses a length change: the rewrite would
    // move offsets that do not describe the messages.
    const bool headerProblem = session_.BlockHasAnomaly(block);
    const bool yes = platform_.AskYesNo(u"메세지 길이가 변경되었습니다.(" + Num(oldLength) +
                                            u"-->" + Num(newLength) + u")\r\n계속 진행하겠습니까?",
                                        controls_.Caption);
    // The rewrite starts from the files as they are after the question, not before it.
    session_.Forget();
    if (yes) {
        const bool korean = session_.KoreanEdition();
        // A Korean edition length change needs the unlock, and the header check applies to the
        // other editions only; RewriteBlock takes 1-based numbers, hence the + 1.
        if (korean && !session_.KoreanLengthChangeUnlocked()) {
            session_.Tell(u"도르벤4 한글판 메세지 파일의 길이 변경은 지원하지 않습니다.");
        } else if (!korean && headerProblem) {
            session_.Tell(controls_.lstBlock.SelectedText() +
                          u"의 헤더에 문제가 있어 메세지 길이 변경을 할 수가 없습니다.");
        } else if (RewriteBlock(block + 1, message + 1)) {
            FinishApplied();
            return;
        }
    }
    // A No, a refusal or a failed rewrite keeps the panel open with focus in the edit box.
    platform_.SetFocus(controls_.txtEdit.Name);
}

// A same-length edit overwrites the message where it was read from.
bool EditPanel::WriteInPlace(int block, int message) {
    const auto table = session_.ReadTableOrTell();
    // The file is read only after the table, so a failure stops at the first read that fails.
    const auto file = table ? session_.ReadMessageFileOrTell() : nullptr;
    if (!file) {
        return false;
    }
    const std::int64_t blockStart = (*table)[static_cast<std::size_t>(block)];
    // Message n's entry word sits 2 * (n + 1) bytes into its block: in a block at 1000, message
    // 0's word is at 1002, and a value of 40 puts the message at 1040.
    const std::int64_t start = blockStart + store::WordAt(*file, blockStart + 2 * (message + 1));
    // The new bytes are as long as the old, so this span is the old message's; it must lie inside
    // the file.
    if (start < 0 || start + static_cast<std::int64_t>(edited_.size()) >
                         static_cast<std::int64_t>(file->size())) {
        session_.Tell(u"메세지의 위치가 파일을 벗어나 적용할 수 없습니다.");
        return false;
    }
    if (!StillAsRead(*file, *table, block, message, start)) {
        RefuseChangedOnDisk();
        return false;
    }
    // The writer gets the bytes the viewer read along with the new ones, and it reports separately
    // whether the file changed where it was to write.
    const auto written = writer_.WriteMessageBytes(
        MessageAddress(block + 1, message + 1) + u" 같은 길이 편집",
        static_cast<std::uint64_t>(start), viewer_.Message().bytes, edited_);
    // With no result, the method returns false and tells nothing here.
    if (!written) {
        return false;
    }
    if (written->changedOnDisk) {
        RefuseChangedOnDisk();
        return false;
    }
    if (!written->ok()) {
        session_.Tell(WriteFailureText(kCannotWriteMessageFile, *written));
        return false;
    }
    return true;
}

// The message is where the window read it, as long and with the same bytes.
bool EditPanel::StillAsRead(const store::Bytes& file, const store::BlockTable& table, int block,
                            int message, std::int64_t start) {
    const store::MessageRun run{block, message, message, controls_.ItemBox(block).ListCount()};
    const store::MessageSpan span = store::LocateMessages(file, table, session_.KoreanEdition(),
                                                          session_.Index().anomalies, run);
    const ReadMessageBytes& read = viewer_.Message();
    // All three must hold: the computed start and the located span both start where the viewer
    // read, and the four-iterator std::equal also requires the same length.
    return start == read.start && span.start == read.start &&
           std::equal(file.begin() + span.start, file.begin() + span.end, read.bytes.begin(),
                      read.bytes.end());
}

// Another program changed the message file where this write was to go: nothing is written and
// the message is read again.
void EditPanel::RefuseChangedOnDisk() {
    session_.Tell(
        u"다른 프로그램이 메세지파일의 이 부분을 바꾸었습니다. 쓰지 않고 메세지를 다시 "
        u"읽었습니다.\r\n" +
        session_.MessagePath().u16string());
    viewer_.ShowSelectedMessage();
}

bool EditPanel::RewriteBlock(int blockNumber, int messageNumber) {
    const auto table = session_.ReadTableOrTell();
    const auto file = table ? session_.ReadMessageFileOrTell() : nullptr;
    if (!file) {
        return false;
    }
    const edit::RewriteResult rewrite = edit::RewriteBlock(*file, *table, session_.KoreanEdition(),
                                                           blockNumber, messageNumber, edited_);
    if (!rewrite) {
        // The writer words the refusal from the error's kind and from the file and table it came
        // from.
        session_.Tell(writer_.RefusalNamingCut(
            rewrite.error().kind,
            edit::RefusalText(rewrite.error(), edit::RefusedWork::LengthChange), *file, *table));
        return false;
    }
    // The commit gets the table and file as read, together with the rewritten ones.
    return writer_.CommitNewImage(*table, *file, rewrite->table, rewrite->image,
                                  MessageAddress(blockNumber, messageNumber) + u" 편집");
}

// ---------------------------------------------------------------- offset correction

void EditPanel::CorrectOffset() {
    const auto action = session_.BeginAction();
    if (!session_.Reload(true)) {
        controls_.ClearViewer();
        return;
    }
    const ComboBox* box = controls_.SelectedItemBox();
    const ReadMessageBytes& read = viewer_.Message();
    // The current value comes from the entry word the viewer read, not from a fresh read.
    const std::int32_t current = store::WordValue(read.entryWord);
    platform::InputBoxRequest request;
    request.prompt = controls_.lstBlock.SelectedText() + u"/" + (box ? box->SelectedText() : u"") +
                     u"의 현재 오프셋 값은 " + Num(current) +
                     u"입니다.\r\n새로운 값을 입력하십시오.";
    request.title = u"오프셋 입력 대화상자";
    request.defaultText = Num(current);
    request.left = controls_.Left + controls_.Width / 3;
    request.top = controls_.Top + controls_.Height / 2;
    const std::u16string answer = platform_.InputBox(request);
    // The write and its step start from the files as they are after the question.
    session_.Forget();

    // Commands and focus come back before the answer is judged, so they are restored after a blank
    // answer or a refusal too.
    viewer_.EnableMessageCommands();
    platform_.SetFocus(controls_.lstBlock.Name);

    const std::u16string_view trimmed = Trim(answer);
    // A blank answer ends silently.
    if (trimmed.empty()) {
        return;
    }
    const auto value = store::ParseDecimal(trimmed);
    // A non-number or a value outside 0..65535 is refused before anything is written.
    if (!value || *value < 0 || *value > kMaxOffset) {
        session_.Tell(u"값이 허용 범위를 초과하였습니다.");
        return;
    }
    std::array<std::uint8_t, 2> word{};
    store::PutWord(word, 0, static_cast<std::uint16_t>(*value));
    std::array<std::uint8_t, 2> shown{};  // the entry as the window read it
    store::PutWord(shown, 0, static_cast<std::uint16_t>(current));
    const int block = controls_.lstBlock.ListIndex();
    // The write lands one byte before entryPosition, and the old word rebuilt from current lets
    // the writer detect a changed entry.
    const auto written = writer_.WriteMessageBytes(
        MessageAddress(block + 1, (box ? box->ListIndex() : 0) + 1) + u" 오프셋 수정",
        static_cast<std::uint64_t>(read.entryPosition - 1), shown, word);
    if (!written) {
        return;
    }
    if (written->changedOnDisk) {
        RefuseChangedOnDisk();
        return;
    }
    if (!written->ok()) {
        session_.Tell(WriteFailureText(kCannotWriteMessageFile, *written));
        return;
    }
    // The viewer's copy of the entry takes the new word before the message is shown again.
    viewer_.EntryRewritten(store::StoredWord(static_cast<std::int32_t>(*value)));
    session_.Tell(kDone);
    viewer_.ShowSelectedMessage();
}

}  // namespace velmora::app

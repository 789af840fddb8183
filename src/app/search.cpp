/*
 * Searches for a word typed by the user in the decoded text of messages, starting at the shown
 * message and moving forward block by block. FindWord reloads the files quietly and refuses when
 * the headers have offset anomalies. It then asks for the word and calls SearchBlock for each
 * block from the selected one to the last. The whole search runs inside one action, so every block
 * reads the same file reading. The word is trimmed and only its ASCII letters are upper-cased,
 * while the decoded text is searched as it stands. A hit stores the word in foundWord_, which
 * becomes the dialog's default text next time.
 */
#include "app/search.h"

#include "app/form_text.h"
#include "core/codec/display_text.h"

namespace velmora::app {

// Searches messages first.. of a block in one reading of the files; shows
// and returns true on a hit.
bool Search::SearchBlock(int block, int first, const std::u16string& word) {
    // The message file is read only when a table was read, so a failure produces at most one
    // refusal message.
    const auto table = session_.ReadTableOrTell();
    const auto file = table ? session_.ReadMessageFileOrTell() : nullptr;
    if (!file) {
        return false;
    }
    ComboBox& box = controls_.ItemBox(block);
    for (int m = first; m < box.ListCount(); ++m) {
        // Each message is located alone, as the span {block, m, m, count}, and its bytes are
        // sliced straight from the shared file buffer.
        const store::MessageSpan span =
            store::LocateMessages(*file, *table, session_.KoreanEdition(),
                                  session_.Index().anomalies, {block, m, m, box.ListCount()});
        const store::ByteSpan bytes(file->data() + span.start,
                                    static_cast<std::size_t>(span.end - span.start));
        if (store::EndsInStolenLeadByte(bytes)) {  // it has the next message's first byte
            continue;
        }
        // A hit only selects the message in the block's list; the loop stops at the first hit.
        if (codec::DecodeMsg(bytes).find(word) != std::u16string::npos) {
            foundWord_ = word;
            box.SetListIndex(m);
            return true;
        }
    }
    return false;
}

void Search::FindWord() {
    // The action is held until FindWord returns, so the reload and every SearchBlock call share
    // one reading.
    const auto action = session_.BeginAction();
    if (!session_.Reload(true)) {
        controls_.ClearViewer();
        return;
    }
    viewer_.EnableMessageCommands();
    platform_.SetFocus(controls_.lstBlock.Name);
    // Any offset anomaly in any block stops the search before the dialog is shown.
    if (!session_.OffsetAnomalies().empty()) {
        session_.Tell(u"헤더 영역에 문제가 있어 검색을 시작할 수 없습니다.");
        return;
    }
    platform::InputBoxRequest request;
    request.prompt = u"검색할 단어를 입력하세요.";
    request.title = u"검색 대화상자";
    request.defaultText = foundWord_;
    // The dialog opens a third of the way across the window and halfway down it.
    request.left = controls_.Left + controls_.Width / 3;
    request.top = controls_.Top + controls_.Height / 2;
    const std::u16string word = UpperAscii(Trim(platform_.InputBox(request)));
    const ComboBox* shown = controls_.SelectedItemBox();
    // Nothing is searched, and nothing is told, when the trimmed word is empty or no message of a
    // shown list is selected.
    if (word.empty() || shown == nullptr || shown->ListIndex() < 0) {
        return;
    }

    const int blockCount = session_.BlockCount();
    // Only the starting block begins at the shown message. Each later block starts at 0: from
    // block 2, message 40, block 2 is scanned from 40 and block 3 from 0.
    int first = shown->ListIndex();
    for (int block = controls_.lstBlock.ListIndex(); block < blockCount; ++block) {
        if (SearchBlock(block, first, word)) {
            return;
        }
        session_.Tell(controls_.lstBlock.List(block) + u"에서 해당 단어를 발견하지 못했습니다.");
        first = 0;
        // The selection moves only while a later block remains, so after the last block the last
        // block stays selected.
        if (block + 1 < blockCount) {
            controls_.lstBlock.SetListIndex(block +
                                            1);  // the next block is shown as it is searched
        }
    }
    // This point is reached only when no block had a hit; the message still selected is then read
    // again into the viewer.
    session_.Tell(u"모든 검색이 완료되었습니다.");
    // The current message is again the one shown.
    if (const ComboBox* box = controls_.SelectedItemBox();
        box != nullptr && box->ListIndex() >= 0) {
        viewer_.ReadMessage(controls_.lstBlock.ListIndex(), box->ListIndex(), box->ListIndex());
    }
}

}  // namespace velmora::app

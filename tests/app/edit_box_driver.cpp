/*
 * Plays a text box's part around MainForm's txtEdit handlers in tests. Each key goes to
 * txtEdit_KeyDown, then, if the key survives, to KeyPress. The box's own edit of Text and
 * SelStart/SelLength follows, then txtEdit_Change, and txtEdit_KeyUp comes last. A handler cancels
 * a key by zeroing the code or character it receives by reference. Locked stops the edit, as it
 * would in the box. Any keys the form puts in platform_.sentKeys are typed back in after each
 * keystroke.
 */
#include "edit_box_driver.h"

namespace velmora::testing {

namespace {
constexpr int kNoShift = 0;
// Letters give their upper-case key codes, so u'x' gives 'X' (88). Other ASCII characters give
// their own value, and any non-ASCII character gives 229.
int KeyCodeOf(char16_t c) {
    if (c >= u'a' && c <= u'z') {
        return c - u'a' + 'A';
    }
    return c < 0x80 ? c : 229;  // 229: a key handled by the input method
}
}  // namespace

void EditBoxDriver::SetText(std::u16string text, int caret) {
    form_.txtEdit.Text = std::move(text);
    Select(caret, 0);
}

void EditBoxDriver::Select(int start, int length) {
    form_.txtEdit.SelStart = start;
    form_.txtEdit.SelLength = length;
}

void EditBoxDriver::ReplaceSelection(std::u16string_view with) {
    auto& box = form_.txtEdit;
    // SelStart must not exceed Text's size, or std::u16string::replace throws std::out_of_range.
    box.Text.replace(static_cast<std::size_t>(box.SelStart),
                     static_cast<std::size_t>(box.SelLength), with);
    // The caret ends after the insertion: SelStart 2 plus one inserted character gives 3.
    box.SelStart += static_cast<int>(with.size());
    box.SelLength = 0;
    form_.txtEdit_Change();
}

void EditBoxDriver::DeliverSentKeys() {
    while (!platform_.sentKeys.empty()) {
        const std::u16string keys = platform_.sentKeys;
        // The keys are copied and cleared before typing, because typing them may send more; the
        // loop runs until none are left.
        platform_.sentKeys.clear();
        Type(keys);
    }
}

void EditBoxDriver::Type(std::u16string_view characters) {
    for (const char16_t c : characters) {
        int code = KeyCodeOf(c);
        form_.txtEdit_KeyDown(code, kNoShift);
        // A zero code means KeyDown cancelled the key: KeyPress and the edit are skipped, but
        // KeyUp still runs.
        if (code != 0) {
            int ascii = c;
            form_.txtEdit_KeyPress(ascii);
            // KeyPress may zero the character to drop it, or change it to another one.
            if (ascii != 0 && !form_.txtEdit.Locked) {
                ReplaceSelection(std::u16string(1, static_cast<char16_t>(ascii)));
            }
        }
        form_.txtEdit_KeyUp();
        DeliverSentKeys();
    }
}

void EditBoxDriver::Backspace() {
    int code = 8;
    form_.txtEdit_KeyDown(code, kNoShift);
    int ascii = 8;
    if (code != 0) {
        form_.txtEdit_KeyPress(ascii);
    }
    auto& box = form_.txtEdit;
    if (code != 0 && ascii != 0 && !box.Locked) {
        // With no selection, the character before the caret is taken: caret 3 in "abc" selects
        // (2,1), leaving "ab". At caret 0 the empty replace changes nothing but still raises
        // Change.
        if (box.SelLength == 0 && box.SelStart > 0) {
            Select(box.SelStart - 1, 1);
        }
        ReplaceSelection(u"");
    }
    form_.txtEdit_KeyUp();
}

void EditBoxDriver::Delete() {
    int code = 46;
    form_.txtEdit_KeyDown(code, kNoShift);
    auto& box = form_.txtEdit;
    // Delete raises no KeyPress; only KeyDown can cancel it.
    if (code != 0 && !box.Locked) {
        // The character after the caret is taken; at the end of the text the selection stays
        // empty.
        if (box.SelLength == 0 && box.SelStart < static_cast<int>(box.Text.size())) {
            box.SelLength = 1;
        }
        ReplaceSelection(u"");
    }
    form_.txtEdit_KeyUp();
}

bool EditBoxDriver::NavigationKeyPasses(int keyCode) {
    int code = keyCode;
    form_.txtEdit_KeyDown(code, kNoShift);
    form_.txtEdit_KeyUp();
    // True when no handler zeroed the key code.
    return code != 0;
}

void EditBoxDriver::Paste(int keyCode, int shift) {
    int code = keyCode;
    form_.txtEdit_KeyDown(code, shift);
    if (code != 0 && !form_.txtEdit.Locked) {
        // The clipboard is read after KeyDown, so whatever the handlers left there is what gets
        // inserted.
        ReplaceSelection(platform_.clipboard);
    }
    form_.txtEdit_KeyUp();
}

}  // namespace velmora::testing

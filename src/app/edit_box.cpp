/*
 * Keeps {HH} tokens whole while the edit box is typed in, clicked and pasted into. KeyDown and
 * MouseDown judge raw keys, buttons, the selection and the clipboard, and KeyPress judges typed
 * characters. CloseTypedTokens later turns each backquote into "}". Clipboard text that would
 * break a token is saved in heldClipboardText_ and the clipboard is emptied, so a paste inserts
 * nothing; KeyUp and MouseUp put it back. tokenCodeSent_ links AskCodeToken, which types a code
 * and a backquote, with KeyPress, which lets that one backquote through.
 */
#include "app/edit_box.h"

#include <algorithm>

#include "app/edit_box_keys.h"
#include "app/form_text.h"
#include "core/codec/display_text.h"
#include "core/edit/token_rules.h"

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

bool IsSelectionSafe(std::u16string_view selection) {
    return edit::KeepsTokensWhole(selection);
}

}  // namespace

std::u16string EditBox::SelectedText() const {
    const TextBox& box = controls_.txtEdit;
    // SelStart is clamped into 0..size so substr cannot throw, a negative SelLength counts as 0,
    // and a length running past the end is cut short by substr.
    const auto start = static_cast<std::size_t>(
        std::clamp<int>(box.SelStart, 0, static_cast<int>(box.Text.size())));
    return box.Text.substr(start, static_cast<std::size_t>(std::max(box.SelLength, 0)));
}

bool EditBox::InsideToken() const {
    const TextBox& box = controls_.txtEdit;
    return edit::InsideToken(box.Text, box.SelStart, box.SelLength);
}

bool EditBox::AskCodeToken() {
    platform::InputBoxRequest request;
    request.prompt = u"아스키 코드를 입력하세요.\r\n(00~FF 사이의 16진수로 입력바람)";
    request.title = u"아스키 코드 입력 대화상자";
    request.left = controls_.Left + controls_.Width / 3;
    request.top = controls_.Top + controls_.Height / 3;
    // The answer is trimmed and uppercased first, so " 4a " is accepted as "4A"; anything else
    // cancels, and KeyPress then drops the "{".
    const std::u16string code = UpperAscii(Trim(platform_.InputBox(request)));
    if (!codec::IsHexPair(code)) {
        return false;
    }
    // The flag is set before the keys are sent, so the backquote after the code passes KeyPress
    // once; "{" "4A" "`" later becomes "{4A}" in CloseTypedTokens.
    tokenCodeSent_ = true;
    platform_.SendKeys(code + u"`");
    return true;
}

// Only the first call in a handler saves the clipboard; a later call would otherwise save the
// clipboard the first call had just emptied.
void EditBox::HoldBackClipboard(bool& alreadyHeld) {
    if (!alreadyHeld) {
        heldClipboardText_ = platform_.GetText();
        alreadyHeld = true;
    }
    platform_.Clear();
}

void EditBox::KeyDown(int& keyCode, int shift) {
    TextBox& box = controls_.txtEdit;
    if (!IsClipSafe(platform_.GetText(), keyCode, shift)) {
        bool held = false;
        HoldBackClipboard(held);
    }
    const bool navigation = IsNavigationKey(keyCode);
    // A selection cutting through a token lets only navigation keys through, so nothing replaces
    // or deletes half a token.
    if (box.SelLength > 0 && !IsSelectionSafe(SelectedText())) {
        if (!navigation) {
            keyCode = 0;
        }
        return;
    }
    const auto n = static_cast<int>(box.Text.size());
    // Deleting the whole text cannot split a token, so Delete passes; n > 0 keeps an empty box
    // from counting as all selected.
    const bool wholeTextSelected = box.SelStart == 0 && box.SelLength == n && n > 0;
    if (keyCode == controls::kKeyDelete && !wholeTextSelected) {
        const int a = box.SelStart;
        if (InsideToken()) {
            keyCode = 0;
        } else if (box.SelLength == 0 && a + 4 <= n &&
                   box.Text[static_cast<std::size_t>(a)] == u'{' &&
                   box.Text[static_cast<std::size_t>(a + 3)] == u'}') {
            box.SelLength = 4;  // Delete removes the whole token
        }
        return;
    }
    if (InsideToken() && !navigation) {
        keyCode = 0;
    }
}

void EditBox::KeyPress(int& keyAscii) {
    TextBox& box = controls_.txtEdit;
    if (keyAscii == kKeyTab || keyAscii == kKeyLineFeed || keyAscii == kKeyReturn) {
        keyAscii = 0;  // the display text is one line; "_" is the line break
        return;
    }
    box.Locked = box.SelLength > 0 && !IsSelectionSafe(SelectedText());
    if (InsideToken()) {
        keyAscii = 0;
        return;
    }
    const int a = box.SelStart;
    switch (keyAscii) {
        case kKeyBackspace:
            // With the caret at 5 in "a{41}b", Text[1] is "{" and Text[4] is "}", so the selection
            // becomes SelStart 1, SelLength 4.
            if (box.SelLength == 0 && a >= 4 && box.Text[static_cast<std::size_t>(a - 4)] == u'{' &&
                box.Text[static_cast<std::size_t>(a - 1)] == u'}') {
                box.SelStart = a - 4;  // Backspace removes the whole token
                box.SelLength = 4;
            }
            break;
        case kKeyBackquote:
            // Only the code input box may close a token.
            if (tokenCodeSent_) {
                tokenCodeSent_ = false;
            } else {
                keyAscii = 0;
            }
            break;
        case kKeyOpenBrace:
            if (!AskCodeToken()) {
                keyAscii = 0;
            }
            break;
        case kKeyCloseBrace:
            // "}" is never typed; a token closes only when CloseTypedTokens rewrites its
            // backquote.
            keyAscii = 0;
            break;
        default:
            break;
    }
}

void EditBox::CloseTypedTokens() {
    TextBox& box = controls_.txtEdit;
    if (box.Text.find(u'`') != std::u16string::npos) {
        const int caret = box.SelStart;
        std::replace(box.Text.begin(), box.Text.end(), u'`', u'}');
        // A caret at 0 is moved to the end of the text; any other caret is kept.
        box.SelStart = caret == 0 ? static_cast<int>(box.Text.size()) : caret;
        box.SelLength = 0;
    }
}

void EditBox::KeyUp() {
    // The clipboard is restored only while it is still empty, as HoldBackClipboard left it.
    if (platform_.GetText().empty()) {
        platform_.SetText(heldClipboardText_);
    }
}

void EditBox::MouseDown(int button) {
    bool held = false;
    if (!IsSelectionSafe(platform_.GetText())) {
        HoldBackClipboard(held);
    }
    if (button == kRightButton && InsideToken()) {
        HoldBackClipboard(held);
        controls_.txtEdit.Locked = true;  // the context menu can neither paste nor cut
    }
    if (controls_.txtEdit.SelLength > 0 && !IsSelectionSafe(SelectedText())) {
        HoldBackClipboard(held);
        controls_.txtEdit.Locked = true;
    }
}

void EditBox::MouseUp() {
    controls_.txtEdit.Locked = false;
    KeyUp();
}

void EditBox::MouseMove() {
    TextBox& box = controls_.txtEdit;
    box.ToolTipText = box.SelLength > 0 ? edit::SelectionTip(SelectedText()) : std::u16string();
}

}  // namespace velmora::app

/*
 * Judges the paste and cut keys Ctrl+V, Ctrl+X, Shift+Insert and Shift+Delete: they pass only when
 * the given text keeps every token whole, while any other key passes whatever the text.
 */
#include "app/edit_box_keys.h"

#include "core/edit/token_rules.h"

namespace velmora::app {

namespace {

using controls::kCtrlOnly;
using controls::kKeyDelete;
using controls::kKeyInsert;
using controls::kKeyV;
using controls::kKeyX;
using controls::kShiftOnly;

bool IsPasteOrCut(int keyCode, int shift) {
    return (shift == kCtrlOnly && (keyCode == kKeyV || keyCode == kKeyX)) ||
           (shift == kShiftOnly && (keyCode == kKeyInsert || keyCode == kKeyDelete));
}

}  // namespace

bool IsClipSafe(std::u16string_view text, int keyCode, int shift) {
    return !IsPasteOrCut(keyCode, shift) || edit::KeepsTokensWhole(text);
}

}  // namespace velmora::app

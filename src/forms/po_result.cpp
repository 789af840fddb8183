/*
 * Shows the heading, then each line after a CRLF, in a locked text box.
 */
#include "forms/po_result.h"

namespace velmora::forms {

void frmPoResult::Form_Load(const std::u16string& heading,
                            const std::vector<std::u16string>& lines) {
    txtResult.Text = heading;
    for (const std::u16string& line : lines) {
        txtResult.Text += u"\r\n" + line;
    }
    txtResult.Locked = true;
}

}  // namespace velmora::forms

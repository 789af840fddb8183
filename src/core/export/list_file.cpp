/*
 * Encodes each line as CP949 and ends it with CR LF, all in one buffer; a single line that cannot
 * be encoded fails the whole file.
 */
#include "core/export/list_file.h"

#include "core/codec/code_page.h"

namespace velmora::lists {

std::optional<store::Bytes> EncodeLines(const std::vector<std::u16string>& lines) {
    store::Bytes bytes;
    for (const std::u16string& line : lines) {
        const std::optional<std::string> encoded = codec::EncodeCp949(line);
        if (!encoded) {
            return std::nullopt;
        }
        bytes.insert(bytes.end(), encoded->begin(), encoded->end());
        bytes.push_back('\r');
        bytes.push_back('\n');
    }
    return bytes;
}

}  // namespace velmora::lists

/*
 * Builds the names of blocks and messages as a text prefix on a number padded by ZeroPaddedText,
 * and keeps one shared list of the message names from 1 to kMaxMessagesPerBlock.
 */
#include "core/store/message_names.h"

#include "core/store/decimal.h"
#include "core/store/layout.h"

namespace velmora::store {

std::u16string BlockName(int blockNumber) {
    return u"BLOCK" + ZeroPaddedText(blockNumber, 2);
}
std::u16string MessageName(int messageNumber) {
    return u"MSG" + ZeroPaddedText(messageNumber, 3);
}
std::u16string MessageAddress(int blockNumber, int messageNumber) {
    return BlockName(blockNumber) + u"/" + MessageName(messageNumber);
}
const std::vector<std::u16string>& MessageNames() {
    // A function-local static is built on the first call, thread-safe under C++ rules, and every
    // later call returns that same vector.
    static const std::vector<std::u16string> names = [] {
        std::vector<std::u16string> built;
        built.reserve(store::kMaxMessagesPerBlock);
        for (int i = 1; i <= store::kMaxMessagesPerBlock; ++i) {
            built.push_back(MessageName(i));
        }
        return built;
    }();
    return names;
}

}  // namespace velmora::store

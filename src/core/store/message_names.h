// The names the window and the command line give blocks and messages.
#pragma once

#include <string>
#include <vector>

namespace velmora::store {

// "BLOCK01" ... "BLOCK12" and "MSG001", "MSG002", ..., "MSG1000".
std::u16string BlockName(int blockNumber);
std::u16string MessageName(int messageNumber);
// "BLOCK03/MSG005", from 1-based numbers.
std::u16string MessageAddress(int blockNumber, int messageNumber);
// "MSG001" ... "MSG999", the entries of the message lists, built once.
const std::vector<std::u16string>& MessageNames();

}  // namespace velmora::store

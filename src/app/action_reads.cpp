#include "app/action_reads.h"

#include <utility>

namespace velmora::app {

std::optional<store::BlockTable> ActionReads::Table(const std::filesystem::path& exe,
                                                    std::int32_t start) {
    if (table_ && table_->exe == exe && table_->start == start) {
        return table_->table;
    }
    auto table = store::ReadBlockTableAt(exe, start);
    if (depth_ > 0) {
        table_ = TableRead{exe, start, table};
    }
    return table;
}

std::shared_ptr<const store::Bytes> ActionReads::MessageFile(const std::filesystem::path& msg) {
    if (messageFile_ && messageFile_->path == msg) {
        return messageFile_->bytes;
    }
    std::shared_ptr<store::Bytes> buffer =
        spare_ ? std::exchange(spare_, nullptr) : std::make_shared<store::Bytes>();
    std::shared_ptr<const store::Bytes> bytes;
    if (store::ReadWholeFileInto(msg, *buffer)) {
        bytes = std::move(buffer);
    } else {
        spare_ = std::move(buffer);
    }
    if (depth_ > 0) {
        messageFile_ = FileRead{msg, bytes, ++readings_};
    }
    return bytes;
}

// The bytes are dropped; their storage, when nobody holds them any more, takes the next
// reading, which then fills a buffer the size of the file without clearing it first.
void ActionReads::Forget() {
    table_.reset();
    if (messageFile_ && messageFile_->bytes && messageFile_->bytes.use_count() == 1) {
        // Made non-const above: the storage is ours again.
        spare_ = std::const_pointer_cast<store::Bytes>(std::move(messageFile_->bytes));
    }
    messageFile_.reset();
}

}  // namespace velmora::app

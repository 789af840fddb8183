#include "app/action_reads.h"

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
    auto read = store::ReadWholeFile(msg);
    auto bytes = read ? std::make_shared<const store::Bytes>(std::move(*read)) : nullptr;
    if (depth_ > 0) {
        messageFile_ = FileRead{msg, bytes};
    }
    return bytes;
}

void ActionReads::Forget() {
    table_.reset();
    messageFile_.reset();
}

}  // namespace velmora::app

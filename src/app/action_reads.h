#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "core/store/block_table.h"
#include "core/store/file_io.h"

namespace velmora::app {

// What one person's action (a click, a key, a menu command, with every handler
// it triggers) has read of the two game files. The handlers of one action share
// one reading of the block table and one of the message file; nothing is kept
// once the action ends, so the next action sees what another program changed,
// and nothing is kept past a write.
class ActionReads {
  public:
    // Open while an action runs; a handler that another handler triggers opens
    // one too and joins the running action.
    class Action {
      public:
        explicit Action(ActionReads& reads) : reads_(reads) { ++reads_.depth_; }
        ~Action() {
            if (--reads_.depth_ == 0) {
                reads_.Forget();
            }
        }
        Action(const Action&) = delete;
        Action& operator=(const Action&) = delete;

      private:
        ActionReads& reads_;
    };

    [[nodiscard]] Action Begin() { return Action(*this); }

    // The table at the start offset; nullopt when it cannot be read. Outside an
    // action every call reads.
    std::optional<store::BlockTable> Table(const std::filesystem::path& exe, std::int32_t start);
    // The whole message file; null when it cannot be read. The bytes stay valid
    // for their holder after a write or the end of the action.
    std::shared_ptr<const store::Bytes> MessageFile(const std::filesystem::path& msg);

    // Which reading of the disk `bytes` are, while the action holds them: the same number for
    // the same reading, a new one for every reading, 0 for bytes the action does not hold.
    std::uint64_t ReadingNumber(const std::shared_ptr<const store::Bytes>& bytes) const {
        return messageFile_ && bytes && messageFile_->bytes == bytes ? messageFile_->number : 0;
    }

    // After a write: the next reading goes to the disk again.
    void Forget();

  private:
    struct TableRead {
        std::filesystem::path exe;
        std::int32_t start = 0;
        std::optional<store::BlockTable> table;
    };
    struct FileRead {
        std::filesystem::path path;
        std::shared_ptr<const store::Bytes> bytes;
        std::uint64_t number = 0;
    };

    int depth_ = 0;
    std::optional<TableRead> table_;
    std::optional<FileRead> messageFile_;
    std::uint64_t readings_ = 0;
    std::shared_ptr<store::Bytes> spare_;  // storage for the next reading, no bytes of value
};

}  // namespace velmora::app

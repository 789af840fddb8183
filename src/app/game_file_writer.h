// Every write to the game files: recorded first as a step of the change history, then written
// through the safe commit or an in-place write, and the user told what failed.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/session.h"
#include "core/edit/rewrite.h"
#include "core/history/history.h"
#include "core/store/file_system.h"

namespace velmora::app {

class GameFileWriter {
  public:
    explicit GameFileWriter(Session& session) : session_(session) {}

    // A write to the game files as the change history records it.
    struct PlannedWrite {
        std::u16string description;  // "BLOCK03/MSG005 편집"
        std::vector<history::Region> regions;
        // For a change of length: the message file as read and the one that replaces it.
        const store::Bytes* oldImage = nullptr;
        const store::Bytes* newImage = nullptr;
    };
    // The step is recorded first, then `write` runs and says whether the files changed; a
    // write that did not happen leaves no step. False, with nothing written, when the step
    // could not be recorded (the user has been told).
    bool WriteRecorded(const PlannedWrite& planned, const std::function<bool()>& write);

    // The in-place write of a few bytes of the message file, recorded; nullopt when nothing
    // was written because the step could not be recorded.
    std::optional<store::WriteResult> WriteMessageBytes(const std::u16string& description,
                                                        std::uint64_t pos, store::ByteSpan shown,
                                                        store::ByteSpan bytes);

    // Puts a new message file and block table in place by the journaled commit, recorded.
    // False after telling the user why nothing was written.
    bool CommitNewImage(const store::BlockTable& oldTable, const store::Bytes& oldImage,
                        const store::BlockTable& newTable, const store::Bytes& newImage,
                        const std::u16string& description);

    // The refusal of a rewrite, or, when the message file is cut short, where it is cut.
    std::u16string RefusalNamingCut(store::RefusalKind kind, const std::u16string& refusal,
                                    const store::Bytes& file, const store::BlockTable& table);

    void TellHistoryFailure();

  private:
    Session& session_;
};

}  // namespace velmora::app

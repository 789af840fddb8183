// The edit panel: opening it on the message shown, applying the edited text (in place when
// the length stays, by a rewrite of the block when it changes), and the offset correction.
#pragma once

#include <cstdint>
#include <string>

#include "app/edit_checks.h"
#include "app/game_file_writer.h"
#include "app/session.h"
#include "app/viewer.h"
#include "app/window_controls.h"
#include "core/store/file_io.h"
#include "platform/platform.h"

namespace velmora::app {

class EditPanel {
  public:
    EditPanel(WindowControls& controls, Session& session, Viewer& viewer, GameFileWriter& writer,
              platform::Platform& platform);

    // The edit option chosen: the message read again and the panel opened on it.
    void StartEditing();
    // Shows the panel on the message read, the window at its taller height.
    void Open();
    void Apply();
    void Close();
    // The edit box's text changed: the checks under it follow.
    void TextChanged();
    // Asks a new value for the shown message's offset entry and writes it.
    void CorrectOffset();

  private:
    // Checks and encodes the display text into edited_; false after telling the user what is
    // wrong (the caret is put before it).
    bool EncodeText(const std::u16string& text);
    // Replaces message messageNumber of block blockNumber (both 1-based) by edited_, moving
    // everything after it, through the safe commit.
    bool RewriteBlock(int blockNumber, int messageNumber);
    bool WriteInPlace(int block, int message);
    bool StillAsRead(const store::Bytes& file, const store::BlockTable& table, int block,
                     int message, std::int64_t start);
    void RefuseChangedOnDisk();
    void FinishApplied();

    WindowControls& controls_;
    Session& session_;
    Viewer& viewer_;
    GameFileWriter& writer_;
    platform::Platform& platform_;
    EditChecks checks_;
    store::Bytes edited_;  // the edit box's text as EncodeText made it
};

}  // namespace velmora::app

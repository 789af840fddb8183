// The viewer: the block list, the message lists and the view box. It reads the chosen message,
// shows it with its place in the file, repairs an entry a message has taken a byte from, and
// moves through a block by the keys.
#pragma once

#include <cstdint>

#include "app/game_file_writer.h"
#include "app/main_menu.h"
#include "app/session.h"
#include "app/window_controls.h"
#include "core/store/file_io.h"
#include "platform/platform.h"

namespace velmora::app {

// The message (or run of messages) last read, and where it is.
struct ReadMessageBytes {
    store::Bytes bytes;
    std::int32_t entryPosition = 0;  // 1-based position of its offset entry
    std::int16_t entryWord = 0;      // its offset entry, read through store::WordValue
    std::int32_t start = 0;          // 0-based absolute start
    bool editable = false;
};

class Viewer {
  public:
    Viewer(WindowControls& controls, MainMenu& menus, Session& session, GameFileWriter& writer,
           platform::Platform& platform);

    // After the data button's load: the twelve blocks listed, the first message shown.
    void ListBlocks();
    // The block chosen in the block list: its message list shown, its message read again.
    void ShowSelectedBlock();
    // The message chosen in the message list of the selected block.
    void ShowSelectedMessage();
    // Shows a message by its 1-based block and message numbers, or tells it is missing.
    void GoToMessage(int block, int message);
    // The lists and the message shown are read again from what is on disk now.
    void ReadListsAgain();

    // Reads messages first..last of the block (all 0-based); false when a file cannot be read
    // (the user has been told).
    bool ReadMessage(int block, int first, int last);
    const ReadMessageBytes& Message() const { return message_; }
    // The bytes read are dropped, so that what needs the message reads it afresh.
    void ForgetMessage() { message_.bytes.clear(); }
    // The offset entry of the message read now holds this word.
    void EntryRewritten(std::int16_t word) { message_.entryWord = word; }
    // The message commands, back as the message read allows.
    void EnableMessageCommands();

    // ---- keys and mouse ----
    void BlockListKeyDown(int& keyCode);
    void ViewKeyDown(int& keyCode, int shift);
    void ViewMouseDown(int button);
    void KeepFocusOnBlockList();

  private:
    void ShowMessage();
    std::u16string ViewCaption();
    bool RepairNextOffset();
    bool MoveInBlock(int keyCode);
    void PreselectAlignedEntry(int keyCode);

    WindowControls& controls_;
    MainMenu& menus_;
    Session& session_;
    GameFileWriter& writer_;
    platform::Platform& platform_;
    ReadMessageBytes message_;
};

}  // namespace velmora::app

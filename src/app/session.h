// The session: the pair of game files the window has open. It reads them (one reading per
// person's action), loads and checks them, knows the edition they are, fills the message
// lists from their block headers and tells what it refuses.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/action_reads.h"
#include "app/window_controls.h"
#include "core/load/load.h"
#include "core/store/block_table.h"
#include "core/store/file_io.h"
#include "core/store/file_system.h"
#include "core/store/game_paths.h"
#include "core/store/layout.h"
#include "platform/platform.h"
#include "platform/settings.h"

namespace velmora::app {

class Session {
  public:
    Session(WindowControls& controls, platform::Platform& platform);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Every write and recovery goes through these file operations; tests put a failing file
    // system in.
    void UseFileSystem(store::FileSystem& files) { files_ = &files; }
    store::FileSystem& Files() { return *files_; }

    // Where the choice of the last load that succeeded is kept between two starts. Without
    // one, nothing is kept.
    void UseSettings(platform::Settings& settings) { settings_ = &settings; }
    // Puts the paths and the start offset into their boxes, as if typed; nothing is read.
    void FillGameFileBoxes(const platform::GameFileChoice& choice);
    // Fills the boxes from the last load that succeeded, if one is kept.
    void FillBoxesFromLastLoad();
    void RememberLoad();

    // One person's action: the handlers it runs share one reading of each game file.
    [[nodiscard]] ActionReads::Action BeginAction() { return reads_.Begin(); }
    // The next reading goes to the disk again: after a question or a dialog, during which
    // another program may have written, and after anything was written.
    void Forget() { reads_.Forget(); }

    // Shows a message box with the window's caption.
    void Tell(const std::u16string& text);

    std::filesystem::path ExePath() const;
    std::filesystem::path MessagePath() const;
    std::optional<std::int32_t> StartOffset() const;
    // The two paths and the start offset; nullopt while the start offset is no number.
    std::optional<store::GamePaths> Paths() const;

    // ---- loading ----
    // The window's part of a load: the paths, the start offset typed, the read-only attribute
    // cleared, the executable's length. False after telling what is wrong.
    bool CheckPaths();
    // The load of the data button: the Korean edition's warning, the lists filled, and a step
    // whose write never happened dropped.
    bool LoadForShowing();
    // The load that starts every command: the files read again and checked, nothing filled.
    bool Reload(bool quiet);
    bool ReadBlockTable(bool warnKorean);
    // The block headers again, with the edition already known (after an undo, for one).
    bool LoadMessageIndex(bool fillLists, bool quiet);
    // Settles a write that was cut short; false when it could not be settled (told).
    bool RecoverInterruptedWrite();

    // The files as this action reads them; nothing after telling why.
    std::optional<store::BlockTable> ReadTableOrTell();
    std::shared_ptr<const store::Bytes> ReadMessageFileOrTell();
    // The message file as this action reads it, without telling anything when it cannot.
    std::shared_ptr<const store::Bytes> MessageFileAsRead();

    // ---- what the last load found ----
    bool KoreanEdition() const { return koreanEdition_; }
    int BlockCount() const;
    const store::MessageIndex& Index() const { return index_; }
    // "block:entry:offset:" per offset anomaly; empty when the headers are sound.
    const std::string& OffsetAnomalies() const { return offsetAnomalies_; }
    bool BlockHasAnomaly(int block) const;  // 0-based
    std::int64_t BlockSize(int block) const { return blockSizes_[static_cast<std::size_t>(block)]; }

    // Reading the About window allows length changes in the Korean edition's message file.
    bool KoreanLengthChangeUnlocked() const { return koreanLengthChangeUnlocked_; }
    void UnlockKoreanLengthChange() { koreanLengthChangeUnlocked_ = true; }

    // Called whenever a load has found the edition, so that the menus follow it.
    std::function<void()> editionTaken;

  private:
    // How a load goes: the Korean edition's warning, the lists filled, the anomaly notices
    // held back, a step whose write never happened dropped.
    struct LoadMode {
        bool warnKorean = false;
        bool fillLists = false;
        bool quiet = false;
        bool dropUnwrittenStep = false;
    };
    class ActionLoadReads;
    bool LoadPair(const LoadMode& mode);
    bool RefuseLoad(const load::Failure& failure);
    void TakeEdition(const store::TableCheck& check, bool warnKorean);
    void TellAnomaliesOfShownBlock();
    void ShowLoadedIndex(const store::Bytes& file, const store::BlockTable& table, bool fillLists);
    void IndexOnce(const std::shared_ptr<const store::Bytes>& file, const store::BlockTable& table,
                   bool korean);
    // The message lists and their tips (session_lists.cpp).
    void FillMessageLists(const store::MessageIndex& index);
    void ShowListToolTips(const store::MessageIndex& index);
    bool ListToolTipsCurrent(const store::MessageIndex& index) const;

    WindowControls& controls_;
    platform::Platform& platform_;
    store::RealFileSystem realFiles_;
    store::FileSystem* files_ = &realFiles_;
    platform::Settings* settings_ = nullptr;
    ActionReads reads_;
    // A load asks for the paths many times; the text is converted again only when it changed.
    struct PathMemo {
        std::u16string text;
        std::optional<std::filesystem::path> path;
        std::filesystem::path Of(const std::u16string& boxText);
    };
    mutable PathMemo exePath_, messagePath_;
    store::MessageIndex index_;  // the block headers of the last load
    // The reading of the action index_ was made from (0: none the action holds).
    struct IndexSource {
        std::uint64_t reading = 0;
        store::BlockTable table{};
        bool korean = false;
    };
    IndexSource indexedFrom_;
    // What the list tips were last written from.
    struct TipSource {
        std::vector<std::vector<std::uint16_t>> entries;
        store::BlockSizes sizes{};
    };
    TipSource tipsShownFor_;
    bool koreanEdition_ = false;
    bool koreanLengthChangeUnlocked_ = false;
    store::BlockSizes blockSizes_{};  // bytes of each block
    std::string offsetAnomalies_;
};

}  // namespace velmora::app

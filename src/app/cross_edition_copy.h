// Direct Copy and Data Transfer: texts of the Korean edition's message file copied into the
// loaded PK message file, through the same checked, journaled commit as an edit.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "app/direct_copy_plan.h"
#include "app/game_file_writer.h"
#include "app/main_menu.h"
#include "app/session.h"
#include "app/viewer.h"
#include "app/window_controls.h"
#include "core/store/layout.h"
#include "platform/platform.h"

namespace velmora::app {

class CrossEditionCopy {
  public:
    CrossEditionCopy(WindowControls& controls, MainMenu& menus, Session& session,
                     GameFileWriter& writer, Viewer& viewer, platform::Platform& platform);

    // An item of the Direct Copy menu: a position or the count asked, or the copy started.
    void DirectCopyItem(int index);
    void DataTransfer();
    // Sets what Direct Copy copies (an empty plan clears it) and draws the menu's first three
    // captions from it.
    void PlanDirectCopy(const DirectCopyPlan& plan);
    // The Korean edition's block layout, where the copies read.
    const std::array<store::KoreanBlock, store::kKoreanBlockCount>& KoreanBlocks() const {
        return store::kKoreanBlocks;
    }

  private:
    bool RunDirectCopyItem(int index);
    std::optional<int> AskNumber(const std::u16string& title, const std::u16string& prompt,
                                 int max);
    void AskPosition(int index);
    void AskCount();
    bool StartDirectCopy();
    bool TransferKoreanTexts();
    std::optional<store::Bytes> ChooseKoreanMessageFile();
    struct CopySources {
        store::Bytes korean;  // the Korean edition's message file
        store::BlockTable table;
        std::shared_ptr<const store::Bytes> file;  // the loaded PK message file
    };
    std::optional<CopySources> ReadCopySources();
    bool CommitImage(const CopySources& sources, const store::BlockTable& newTable,
                     const store::Bytes& newImage, const std::u16string& description,
                     const std::u16string& done);

    WindowControls& controls_;
    MainMenu& menus_;
    Session& session_;
    GameFileWriter& writer_;
    Viewer& viewer_;
    platform::Platform& platform_;
    DirectCopyPlan plan_;
};

}  // namespace velmora::app

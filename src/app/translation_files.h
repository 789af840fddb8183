// Translation files: the whole game's texts out to a PO catalogue and a translated catalogue
// back in, through the same core code as velmora-cli.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/game_file_writer.h"
#include "app/session.h"
#include "app/viewer.h"
#include "app/window_controls.h"
#include "forms/po_result.h"
#include "platform/platform.h"

namespace velmora::po {
struct ImportPlan;
}

namespace velmora::app {

class TranslationFiles {
  public:
    TranslationFiles(WindowControls& controls, Session& session, GameFileWriter& writer,
                     Viewer& viewer, forms::frmPoResult& resultForm, platform::Platform& platform)
        : controls_(controls),
          session_(session),
          writer_(writer),
          viewer_(viewer),
          resultForm_(resultForm),
          platform_(platform) {}

    // The catalogue of every message of the blocks this edition has.
    void ExportCatalogue();
    // Every entry is checked before anything is written; the result window lists each problem.
    void ImportCatalogue();

  private:
    bool MayWriteCatalogueOver(const std::filesystem::path& chosen);
    bool ApplyTranslation(const store::BlockTable& table, const store::Bytes& file,
                          const po::ImportPlan& plan);
    void ShowResult(const std::u16string& heading, const std::vector<std::u16string>& lines);

    WindowControls& controls_;
    Session& session_;
    GameFileWriter& writer_;
    Viewer& viewer_;
    forms::frmPoResult& resultForm_;
    platform::Platform& platform_;
};

}  // namespace velmora::app

// The load fuzzer's inputs written as real game files and opened through the main window's
// form model with the scripted platform: load, every block, the first and last messages of
// each, a length-changing edit answered Yes, and a search. Every question is answered Yes.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "app/main_form.h"
#include "game_input.h"
#include "support/answering_platform.h"
#include "support/fixtures.h"
#include "support/form_loading.h"

namespace {

using namespace velmora;
namespace stdfs = std::filesystem;

// Enough to reach both ends of every list without walking thousands of messages.
constexpr int kMessagesAtEachEnd = 3;

// One folder for the whole run, removed at its end; memory-backed when the machine has one,
// since every input writes both files and an edit flushes them.
class WorkFolder {
  public:
    WorkFolder() {
        const stdfs::path base = stdfs::is_directory("/dev/shm") ? stdfs::path("/dev/shm")
                                                                 : stdfs::temp_directory_path();
        std::string name = (base / "velmora-fuzz-XXXXXX").string();
        fuzz::Require(::mkdtemp(name.data()) != nullptr);
        path_ = name;
    }
    ~WorkFolder() {
        std::error_code ignored;
        stdfs::remove_all(path_, ignored);
    }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    const stdfs::path& path() const { return path_; }

  private:
    stdfs::path path_;
};

testing::GamePair WriteGameFiles(const fuzz::GameInput& input) {
    static const WorkFolder work;
    const stdfs::path& folder = work.path();
    for (const auto& entry : stdfs::directory_iterator(folder)) {
        stdfs::remove_all(entry.path());  // a journal, temporary file or history of the last input
    }
    testing::GamePair pair{folder / "game.exe", folder / "MESSAGE.DX", 0};
    testing::WriteFile(pair.exe, testing::Bytes(input.tableBytes.begin(), input.tableBytes.end()));
    testing::WriteFile(pair.msg, testing::Bytes(input.file.begin(), input.file.end()));
    return pair;
}

void WalkBlocks(app::MainForm& form) {
    for (int b = 0; b < store::kBlockCount; ++b) {
        form.lstBlock.SetListIndex(b);
        auto& box = form.cmbItem[static_cast<std::size_t>(b)];
        const int count = box.ListCount();
        for (int m = 0; m < count; ++m) {
            if (m < kMessagesAtEachEnd || m >= count - kMessagesAtEachEnd) {
                box.SetListIndex(m);
            }
        }
    }
}

// Opens the shown message for editing and applies it one character longer.
void EditShownMessage(app::MainForm& form) {
    form.optEdit.Value = true;
    form.optEdit_Click();
    if (!form.Frame4.Visible) {
        return;
    }
    form.txtEdit.Text.insert(0, u"A");
    form.cmdEdit_Click(0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto input = fuzz::SplitGameInput({data, size});
    if (!input) {
        return 0;
    }
    const testing::GamePair pair = WriteGameFiles(*input);
    testing::AnsweringPlatform platform;
    platform.yesNoAnswers.assign(64, true);
    platform.inputAnswers.assign(64, u"B01M");
    app::MainForm form(platform);
    form.Form_Load();
    testing::LoadIntoForm(form, pair);
    if (form.lstBlock.ListCount() == 0) {
        return 0;
    }
    EditShownMessage(form);
    WalkBlocks(form);
    EditShownMessage(form);
    form.lstBlock.SetListIndex(0);
    form.cmdFind_Click();
    return 0;
}

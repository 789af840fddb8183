#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/main_form.h"
#include "support/fixtures.h"
#include "support/scripted_platform.h"

namespace velmora::testing {

// ASCII or number text as the form's UTF-16.
std::u16string U(std::string_view ascii);
std::u16string U(std::int64_t number);

// The main window after start-up, driven through the scripted platform.
class FormTest : public ::testing::Test {
  protected:
    FormTest();

    // Fills the path boxes and the start offset as a person would type them.
    void PointAt(const GamePair& pair);
    GamePair WritePk(const PkOptions& options = {});
    GamePair WriteKorean();
    // Writes the pair and presses the load button.
    GamePair LoadPk(const PkOptions& options = {});
    GamePair LoadKorean();
    void SelectMessage(int block, int message);  // 1-based, as a person picks them
    // Ticks 편집 on that message and forgets the boxes shown so far.
    void OpenEditPanel(int block, int message);

    std::vector<std::u16string> Boxes() const { return platform.BoxTexts(); }

    TempDir dir;
    ScriptedPlatform platform;
    app::MainForm form{platform};
};

// The bytes of a message of a generated pair, as the file holds them.
Bytes MessageBytes(const std::vector<BlockMessages>& blocks, int block, int message);

}  // namespace velmora::testing

/*
 * Implements the FormTest helpers. They write a generated game pair into the test's temp folder
 * and point the form's path and offset boxes at it. The Load variants then press the load button,
 * and SelectMessage and OpenEditPanel pick messages by the 1-based numbers a person sees.
 */
#include "form_test_support.h"

#include "support/form_loading.h"

namespace velmora::testing {

std::u16string U(std::string_view ascii) {
    // Each byte becomes one UTF-16 unit, which is correct only for ASCII input.
    return std::u16string(ascii.begin(), ascii.end());
}
std::u16string U(std::int64_t number) {
    return U(std::to_string(number));
}

FormTest::FormTest() {
    // Runs the window's start-up so every test begins with a loaded form.
    form.Form_Load();
}

void FormTest::PointAt(const GamePair& pair) {
    PointFormAt(form, pair);
}

GamePair FormTest::WritePk(const PkOptions& options) {
    GamePair pair = WritePkPair(dir.path(), options);
    PointAt(pair);
    return pair;
}

GamePair FormTest::WriteKorean() {
    GamePair pair = WriteKoreanPair(dir.path());
    PointAt(pair);
    return pair;
}

GamePair FormTest::LoadPk(const PkOptions& options) {
    GamePair pair = WritePk(options);
    form.cmdLoad_Click();
    return pair;
}

GamePair FormTest::LoadKorean() {
    GamePair pair = WriteKorean();
    form.cmdLoad_Click();
    return pair;
}

void FormTest::SelectMessage(int block, int message) {
    // Both numbers are turned into 0-based list indexes. The block list is set first, then that
    // block's own item list.
    form.lstBlock.SetListIndex(block - 1);
    form.cmbItem[static_cast<std::size_t>(block - 1)].SetListIndex(message - 1);
}

void FormTest::OpenEditPanel(int block, int message) {
    SelectMessage(block, message);
    // The option's value is set before its click handler runs, as a real click would leave it.
    form.optEdit.Value = true;
    form.optEdit_Click();
    platform.boxes.clear();
}

Bytes MessageBytes(const std::vector<BlockMessages>& blocks, int block, int message) {
    // at() throws on a block or message number outside the generated pair.
    return blocks.at(static_cast<std::size_t>(block - 1)).at(static_cast<std::size_t>(message - 1));
}

}  // namespace velmora::testing

// The code page against an independent implementation, and the display text
// against every message the fixture builder writes.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>

#include "core/codec/code_page.h"
#include "core/codec/display_text.h"
#include "support/fixtures.h"

namespace velmora::codec {
namespace {

// Python's cp949 codec prints "lead trail codepoint" for every pair it defines.
constexpr const char* kPythonPairs =
    "python3 -c \"\n"
    "for lead in range(0x81, 0xFF):\n"
    "  for trail in range(0x41, 0xFF):\n"
    "    try: c = bytes([lead, trail]).decode('cp949')\n"
    "    except UnicodeDecodeError: continue\n"
    "    if len(c) == 1: print(lead, trail, ord(c))\n"
    "\" 2>/dev/null";

TEST(CodecCrossCheck, CodePageAgreesWithPythonsCp949WhereBothDefineAPair) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(kPythonPairs, "r"), pclose);
    ASSERT_NE(pipe, nullptr);
    int lead = 0;
    int trail = 0;
    long code = 0;
    int compared = 0;
    const CodePage& page = CodePage::Instance();
    while (std::fscanf(pipe.get(), "%d %d %ld", &lead, &trail, &code) == 3) {
        const auto ours =
            page.DecodePair(static_cast<std::uint8_t>(lead), static_cast<std::uint8_t>(trail));
        if (ours) {
            EXPECT_EQ(static_cast<long>(*ours), code) << lead << " " << trail;
            ++compared;
        }
    }
    if (compared == 0) {
        GTEST_SKIP() << "python3 with its cp949 codec is not available";
    }
    EXPECT_GT(compared, 17000);  // KS X 1001 and the extra Hangul
}

TEST(CodecCrossCheck, EveryFixtureMessageSurvivesDisplayTextUnchanged) {
    for (const auto& blocks : {testing::PkBlocks(), testing::KoreanBlocks()}) {
        for (const auto& block : blocks) {
            for (const auto& message : block) {
                const std::u16string text = DecodeMsg(message);
                const EncodeCheck check = CheckDisplayText(text);
                ASSERT_TRUE(check.ok());
                EXPECT_EQ(WriteDisplayText(text, *check), message);
            }
        }
    }
}

}  // namespace
}  // namespace velmora::codec

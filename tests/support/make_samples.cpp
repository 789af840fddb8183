// Writes a PK pair and a Korean pair of sample game files for a first try of the editor.
#include <exception>
#include <filesystem>
#include <iostream>
#include <string_view>

#include "support/fixtures.h"

namespace {

void PrintPair(std::string_view edition, const velmora::testing::GamePair& pair) {
    std::cout << edition << ":\n"
              << "  executable:   " << std::filesystem::absolute(pair.exe).string() << '\n'
              << "  message file: " << std::filesystem::absolute(pair.msg).string() << '\n'
              << "  start offset: " << pair.startOffset << '\n';
}

}  // namespace

// Exactly one folder argument is required: wrong usage exits with 2, any exception while writing
// prints its message and exits with 1, and success exits with 0.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: velmora_make_samples <folder>\n";
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        // The PK pair goes into the folder itself and the Korean pair into its korean subfolder,
        // keeping the two pairs' files apart.
        PrintPair("PK edition", velmora::testing::WritePkPair(folder, {}, "game-pk.exe"));
        PrintPair("Korean edition",
                  velmora::testing::WriteKoreanPair(folder / "korean", "game-kor.exe"));
    } catch (const std::exception& error) {
        std::cerr << "velmora_make_samples: " << error.what() << '\n';
        return 1;
    }
    return 0;
}

#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::codec {

struct BytePair {
    uint8_t lead;
    uint8_t trail;

    friend bool operator==(const BytePair&, const BytePair&) = default;
};

// Windows code page 949 (Unified Hangul Code). The pair table is taken once from ICU and
// afterwards every lookup is a plain array access.
class CodePage {
  public:
    static constexpr uint8_t kFirstLead = 0x81;
    static constexpr uint8_t kLastLead = 0xFE;
    static constexpr uint8_t kFirstTrail = 0x41;
    static constexpr uint8_t kLastTrail = 0xFE;
    // Windows reads these two single bytes as characters of their own.
    static constexpr uint8_t kByte80 = 0x80;
    static constexpr uint8_t kByteFF = 0xFF;
    static constexpr char16_t kCharFor80 = 0x0080;
    static constexpr char16_t kCharForFF = 0xF8F7;

    // Throws std::runtime_error when ICU cannot open its converter.
    static const CodePage& Instance();
    // Why Instance() would throw, or nullopt when the code page is ready. The editor asks
    // once at start-up, before anything needs the code page.
    static std::optional<std::string> OpeningError();

    CodePage(const CodePage&) = delete;
    CodePage& operator=(const CodePage&) = delete;

    bool IsLeadByte(uint8_t b) const { return b >= kFirstLead && b <= kLastLead; }
    bool IsTrailByte(uint8_t b) const { return b >= kFirstTrail && b <= kLastTrail; }

    // The character of a byte that stands alone (ASCII, 0x80, 0xFF); nullopt for lead bytes.
    static std::optional<char16_t> DecodeSingleByte(uint8_t b);
    // The single byte that holds ch, if any.
    static std::optional<uint8_t> EncodeSingleByte(char16_t ch);

    std::optional<char16_t> DecodePair(uint8_t lead, uint8_t trail) const;
    std::optional<BytePair> EncodeDoubleByte(char16_t ch) const;

  private:
    CodePage();

    static size_t PairIndex(uint8_t lead, uint8_t trail);

    void LoadPairsFromIcu();
    void AddUserDefinedPairs();
    void BuildInverse();

    // 0 marks an undefined pair: no pair decodes to U+0000.
    std::vector<char16_t> pairs_;
    // Indexed by UTF-16 unit; (lead << 8) | trail, 0 when the unit has no pair.
    std::vector<uint16_t> inverse_;
};

// Plain decoding: a lead byte with a defined pair gives one character, a lead byte with an
// undefined pair gives one U+FFFD for both bytes, and a lead byte that is last or is followed
// by a byte that cannot be a trail gives U+FFFD while that byte is decoded on its own.
std::u16string DecodeCp949(std::span<const uint8_t> bytes);

// The exact inverse of DecodeCp949; nullopt when some character has no code in CP949.
std::optional<std::string> EncodeCp949(std::u16string_view text);

}  // namespace velmora::codec

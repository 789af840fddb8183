/*
 * Turns a Step into a line-based text manifest and back. EncodeManifest writes the magic line, one
 * key and value line per field, one line per region with its old and new bytes in hex, and then a
 * check line holding the fingerprint hash of all text before it. DecodeManifest first checks that
 * line against the text, then the magic line. It then hands each remaining line to ReadField by
 * its first word. An unknown key is accepted and ignored, so extra fields do not fail a decode.
 * The step's number and folder are not in the text.
 */
#include "core/history/step_manifest.h"

#include <algorithm>
#include <sstream>

#include "core/codec/unicode_text.h"

namespace velmora::history {

namespace {

constexpr std::string_view kMagic = "VELMORA STEP 1";

// Lowercase, two digits per byte, high nibble first: the bytes {0x0A, 0xFF} give "0aff".
std::string Hex(store::ByteSpan bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t b : bytes) {
        text += kDigits[b >> 4];
        text += kDigits[b & 0xF];
    }
    return text;
}

// Reverses Hex and accepts only lowercase digits and an even length, so "0AFF" and "abc" give
// nullopt. "0aff" gives {10, 255}: 0*16+10, then 15*16+15.
std::optional<store::Bytes> FromHex(std::string_view text) {
    if (text.size() % 2 != 0) {
        return std::nullopt;
    }
    store::Bytes bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        unsigned value = 0;
        for (const char c : text.substr(i, 2)) {
            const auto digit = std::string_view("0123456789abcdef").find(c);
            if (digit == std::string_view::npos) {
                return std::nullopt;
            }
            value = value * 16 + static_cast<unsigned>(digit);
        }
        bytes.push_back(static_cast<std::uint8_t>(value));
    }
    return bytes;
}

// One line per field: a line break in a description becomes a blank.
std::string Utf8(std::u16string_view text) {
    // DecodeManifest splits the text with getline, so a line break left in the description would
    // start a new line that reads as a key.
    std::string out = codec::Utf8Of(text);
    std::replace_if(
        out.begin(), out.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return out;
}

std::u16string Utf16(std::string_view text) {
    // Text that does not convert gives an empty description rather than a failed decode.
    return codec::Utf16Of(text).value_or(std::u16string());
}

// Two space-separated numbers, length first, in the order ReadFingerprint reads them back with >>.
std::string FingerprintText(const edit::Fingerprint& print) {
    return std::to_string(print.length) + " " + std::to_string(print.hash);
}

// Only the hash part of the fingerprint is written. DecodeManifest compares the whole check line
// as text, so the text before it must match byte for byte.
std::string Checksum(std::string_view text) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
    return std::to_string(edit::FingerprintOf(store::ByteSpan(data, text.size())).hash);
}

}  // namespace

std::string EncodeManifest(const Step& step) {
    std::ostringstream out;
    out << kMagic << "\n"
        << "time " << step.time << "\n"
        << "description " << Utf8(step.description) << "\n"
        << "exe-before " << FingerprintText(step.exeBefore) << "\n"
        << "msg-before " << FingerprintText(step.msgBefore) << "\n"
        << "exe-after " << FingerprintText(step.exeAfter) << "\n"
        << "msg-after " << FingerprintText(step.msgAfter) << "\n"
        << "replaced " << (step.replacedMessageFile ? 1 : 0) << "\n";
    for (const Region& region : step.regions) {
        out << "region " << (region.file == GameFile::Executable ? "exe" : "msg") << " "
            << region.offset << " " << Hex(region.oldBytes) << " " << Hex(region.newBytes) << "\n";
    }
    const std::string body = out.str();
    // The check covers every byte of body, including its last newline, which is exactly the text
    // before "check " that DecodeManifest hashes again.
    return body + "check " + Checksum(body) + "\n";
}

namespace {

bool ReadFingerprint(std::istringstream& in, edit::Fingerprint& print) {
    return static_cast<bool>(in >> print.length >> print.hash);
}

bool ReadRegion(std::istringstream& in, Region& region) {
    std::string file, oldHex, newHex;
    // A file tag other than exe or msg fails the whole manifest rather than falling back to either
    // file.
    if (!(in >> file >> region.offset >> oldHex >> newHex) || (file != "exe" && file != "msg")) {
        return false;
    }
    region.file = file == "exe" ? GameFile::Executable : GameFile::Message;
    auto oldBytes = FromHex(oldHex);
    auto newBytes = FromHex(newHex);
    // Old and new bytes must be the same length, because a region swaps bytes in place at one
    // offset.
    if (!oldBytes || !newBytes || oldBytes->size() != newBytes->size()) {
        return false;
    }
    region.oldBytes = std::move(*oldBytes);
    region.newBytes = std::move(*newBytes);
    return true;
}

bool ReadField(Step& step, const std::string& key, std::istringstream& in,
               const std::string& line) {
    if (key == "time") {
        return static_cast<bool>(in >> step.time);
    }
    if (key == "description") {
        // Takes the raw rest of the line after "description " instead of reading from the stream,
        // so spaces inside the description survive. The min guards a line that holds only the key.
        step.description = Utf16(line.substr(std::min(line.size(), key.size() + 1)));
        return true;
    }
    if (key == "exe-before") {
        return ReadFingerprint(in, step.exeBefore);
    }
    if (key == "msg-before") {
        return ReadFingerprint(in, step.msgBefore);
    }
    if (key == "exe-after") {
        return ReadFingerprint(in, step.exeAfter);
    }
    if (key == "msg-after") {
        return ReadFingerprint(in, step.msgAfter);
    }
    if (key == "replaced") {
        int replaced = 0;
        in >> replaced;
        // Only a literal 1 counts as replaced: 0 or 2 read as false, while a missing or
        // non-numeric value fails the stream.
        step.replacedMessageFile = replaced == 1;
        return static_cast<bool>(in);
    }
    if (key == "region") {
        // The region is appended before it is read, but a failed read makes DecodeManifest drop
        // the whole step, so a half-read region is never returned.
        return ReadRegion(in, step.regions.emplace_back());
    }
    return true;  // a field of a later version
}

}  // namespace

std::optional<Step> DecodeManifest(const std::string& text) {
    // rfind takes the last "check ", so earlier text containing those words does not move the
    // split. The whole tail, newline included, must equal what EncodeManifest appended.
    const std::size_t checkAt = text.rfind("check ");
    if (checkAt == std::string::npos ||
        text.substr(checkAt) != "check " + Checksum(text.substr(0, checkAt)) + "\n") {
        return std::nullopt;
    }
    std::istringstream lines(text.substr(0, checkAt));
    std::string line;
    if (!std::getline(lines, line) || line != kMagic) {
        return std::nullopt;
    }
    Step step;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        std::string key;
        in >> key;
        if (!ReadField(step, key, in, line)) {
            return std::nullopt;
        }
    }
    return step;
}

}  // namespace velmora::history

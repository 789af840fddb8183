/*
 * Reads the message file's texts as catalogue entries and names each one by a context string that
 * parses back to the same message. ReadCatalogue walks the chosen blocks through the loaded index.
 * For each message it finds the message's own end from the block header and treats a message that
 * ends where it starts as empty. Otherwise it asks store::LocateMessages for the span the viewer
 * shows and decodes it to display text. Every entry of a block carries the same room figure: what
 * the block's largest offset leaves under store::kMaxEntry.
 */
#include "core/po/catalogue.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "core/codec/display_text.h"

namespace velmora::po {

namespace {

constexpr std::string_view kBlockPrefix = "BLOCK";
constexpr std::string_view kMessageSeparator = "/MSG";

std::optional<int> ParseNumber(std::string_view digits) {
    int value = 0;
    // from_chars would stop at the first non-digit, so a value is kept only when every character
    // was consumed and there is no sign. An int overflow also yields nullopt, and empty() is
    // tested before front() is read.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty() ||
        digits.front() == '-' || digits.front() == '+') {
        return std::nullopt;
    }
    return value;
}

// Where the message's own bytes end by its header (not by the viewer's rules for runs).
std::int64_t OwnEnd(const GameText& game, int block, int message, std::size_t count) {
    // block is 1-based, while the index's blocks are 0-based.
    const store::BlockHeader& header = game.index->blocks[static_cast<std::size_t>(block - 1)];
    // message is 1-based, so entries[message] is the next message's entry. With 3 entries, message
    // 2 ends at header.start + entries[2], and message 3, the last, ends at the block's end.
    if (static_cast<std::size_t>(message) < count) {
        return header.start + header.entries[static_cast<std::size_t>(message)];
    }
    return store::BlockEnd(game.image, *game.table, game.korean, block - 1);
}

// The bytes the block's messages may grow by together: every entry after a grown message
// moves, and none may pass 65535; nor may block 2's start, which is block 1's size.
std::int64_t RoomInBlock(const GameText& game, int block) {
    const store::BlockHeader& header = game.index->blocks[static_cast<std::size_t>(block - 1)];
    std::int64_t highest = 0;
    // A growth moves every later entry, so the largest entry limits how far the block may grow.
    for (const std::uint16_t entry : header.entries) {
        highest = std::max<std::int64_t>(highest, entry);
    }
    if (block == 1) {
        // In block 1, block 2's start (table[1]) moves as well. Example: entries up to 60000 with
        // table[1] at 61000 leave kMaxEntry minus 61000.
        highest = std::max<std::int64_t>(highest, (*game.table)[1]);
    }
    // Clamped to zero when an offset already exceeds the maximum.
    return std::max<std::int64_t>(store::kMaxEntry - highest, 0);
}

CatalogueEntry ReadEntry(const GameText& game, int block, int message, int count) {
    const store::BlockHeader& header = game.index->blocks[static_cast<std::size_t>(block - 1)];
    const std::int64_t start = header.start + header.entries[static_cast<std::size_t>(message - 1)];
    // An entry starts with no text and not editable; only the non-empty path below sets editable,
    // from the span.
    CatalogueEntry entry{block, message, {}, {}, 0, false, 0};
    if (OwnEnd(game, block, message, static_cast<std::size_t>(count)) == start) {
        return entry;  // empty: the window shows it only together with the next message
    }
    // A run of this one message, with first and last both message - 1. The span may differ from
    // the header's own bytes, because LocateMessages applies the viewer's rules and the anomalies.
    const store::MessageRun run{block - 1, message - 1, message - 1, count};
    const store::MessageSpan span =
        store::LocateMessages(game.image, *game.table, game.korean, game.index->anomalies, run);
    // bytes points into GameText::image and is valid only as long as the image is.
    const store::ByteSpan bytes = game.image.subspan(
        static_cast<std::size_t>(span.start), static_cast<std::size_t>(span.end - span.start));
    entry.text = codec::DecodeMsg(bytes);
    entry.bytes = bytes;
    entry.byteLength = bytes.size();
    entry.editable = span.editable;
    return entry;
}

}  // namespace

std::string ContextName(int block, int message) {
    char name[32];
    // The numbers are zero-padded to two and three digits, and wider numbers print in full: block
    // 3, message 5 gives BLOCK03/MSG005.
    std::snprintf(name, sizeof name, "BLOCK%02d/MSG%03d", block, message);
    return name;
}

std::optional<MessageAddress> ParseContextName(std::string_view context) {
    std::string_view rest = context;
    if (!rest.starts_with(kBlockPrefix)) {
        return std::nullopt;
    }
    rest.remove_prefix(kBlockPrefix.size());
    const std::size_t separator = rest.find(kMessageSeparator);
    if (separator == std::string_view::npos) {
        return std::nullopt;
    }
    const auto block = ParseNumber(rest.substr(0, separator));
    const auto message = ParseNumber(rest.substr(separator + kMessageSeparator.size()));
    // Only the spelling ContextName writes names a message ("BLOCK3/MSG5" does not).
    if (!block || !message || ContextName(*block, *message) != context) {
        return std::nullopt;
    }
    return MessageAddress{*block, *message};
}

int VisibleBlockCount(bool korean) {
    return korean ? store::kKoreanBlockCount : store::kBlockCount;
}

std::vector<CatalogueEntry> ReadCatalogue(const GameText& game, const std::vector<int>& blocks) {
    std::vector<int> chosen = blocks;
    if (chosen.empty()) {
        // An empty choice means every block the window shows.
        for (int b = 1; b <= VisibleBlockCount(game.korean); ++b) {
            chosen.push_back(b);
        }
    }
    std::vector<CatalogueEntry> entries;
    for (const int block : chosen) {
        // Block numbers outside the index are skipped silently; a block listed twice is read
        // twice.
        if (block < 1 || block > static_cast<int>(game.index->blocks.size())) {
            continue;
        }
        const auto count = static_cast<int>(
            game.index->blocks[static_cast<std::size_t>(block - 1)].entries.size());
        // Computed once per block and copied onto each of its entries.
        const std::int64_t room = RoomInBlock(game, block);
        for (int message = 1; message <= count; ++message) {
            entries.push_back(ReadEntry(game, block, message, count));
            entries.back().roomInBlock = room;
        }
    }
    return entries;
}

}  // namespace velmora::po

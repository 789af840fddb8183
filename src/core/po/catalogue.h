// The texts of the message file as a translation catalogue: one entry per message of the
// blocks the window shows, each with the display text the edit box shows for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/block_table.h"
#include "core/store/layout.h"
#include "core/store/words.h"

namespace velmora::po {

// The loaded pair as the catalogue sees it.
struct GameText {
    store::ByteSpan image;  // the message file
    const store::BlockTable* table = nullptr;
    const store::MessageIndex* index = nullptr;
    bool korean = false;
};

struct CatalogueEntry {
    int block = 0;          // 1-based
    int message = 0;        // 1-based
    std::u16string text;    // the display text
    store::ByteSpan bytes;  // the bytes it shows, inside GameText::image
    std::size_t byteLength = 0;
    // False where the window refuses to edit the message (an offset fall next to it, or an
    // empty message, which the viewer shows together with the next one).
    bool editable = true;
    // How many bytes the messages of its block may still grow together before an offset of
    // the block's header passes 65535.
    std::int64_t roomInBlock = 0;
};

// "BLOCK03/MSG005": the context that names a message in the catalogue.
std::string ContextName(int block, int message);
// The block and message a context names; nullopt for anything else.
struct MessageAddress {
    int block = 0;
    int message = 0;
};
std::optional<MessageAddress> ParseContextName(std::string_view context);

// An empty message would have an empty msgid, which PO keeps for the header; the catalogue
// writes this instead. It can never be display text ("{E" is no token).
inline constexpr std::u16string_view kEmptyMessageText = u"{EMPTY}";

// The blocks the window shows: 1-12, or 1-9 in the Korean edition.
int VisibleBlockCount(bool korean);

// The entries of the given blocks (1-based, in that order; all visible blocks when empty).
// An empty message has an empty text here; the PO writer shows it as kEmptyMessageText.
std::vector<CatalogueEntry> ReadCatalogue(const GameText& game, const std::vector<int>& blocks);

}  // namespace velmora::po

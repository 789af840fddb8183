// Length-changing rewrites of hostile message files, as the form asks for them after a load
// accepted the table and the headers: an edited message of a new length, and a run of the
// Korean edition's messages copied in. Whatever the files hold, a rewrite is refused or reads
// back as intended. Where the headers are sound (no falls, every message inside its block),
// a rewrite must also succeed unless a limit forbids it, and the result is read back here
// through the store's reader, independently of the rewrite's own check: the new messages at
// their place, every other message byte for byte as before. The journal a commit leaves is
// read back from arbitrary bytes too.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/edit/journal.h"
#include "core/edit/rewrite.h"
#include "core/store/layout.h"
#include "game_input.h"
#include "support/fixtures.h"

namespace {

using namespace velmora;
using fuzz::Require;

// Which rewrite to ask for; the new message's bytes and then the game input follow.
struct Request {
    int block = 1;
    int message = 1;  // 1 ... the block's count + 1, see ChooseMessage
    int messageChoice = 0;
    std::size_t length = 0;  // of the new message
    int srcBlock = 1;
    int srcFirst = 1;
    int count = 1;
};
constexpr std::size_t kRequestBytes = 8;

Request ReadRequest(store::ByteSpan p) {
    Request request;
    request.block = 1 + p[0] % store::kBlockCount;
    request.messageChoice = p[1] | (p[2] << 8);
    request.length = std::size_t{p[3]} | (std::size_t{p[4]} & 1) << 8;
    request.srcBlock = 1 + p[5] % store::kKoreanBlockCount;
    request.srcFirst = 1 + p[6];
    request.count = 1 + p[7] % 8;
    return request;
}

const std::vector<testing::BlockMessages>& KoreanMessages() {
    static const std::vector<testing::BlockMessages> blocks = testing::KoreanBlocks();
    return blocks;
}

const store::Bytes& KoreanSource() {
    static const store::Bytes source = testing::BuildMessageFile(KoreanMessages(), false).bytes;
    return source;
}

// Every real block's header inside its block, its entries rising from the header's end to
// the block's end: each message is simply its header range.
bool SoundHeaders(store::ByteSpan file, const store::BlockTable& table, bool korean,
                  const store::MessageIndex& index) {
    for (int k = 1; k <= store::LastBlockNumber(korean); ++k) {
        const store::BlockHeader& header = index.blocks[static_cast<std::size_t>(k - 1)];
        const std::int64_t end = store::BlockEnd(file, table, korean, k - 1);
        std::int64_t previous = header.end();
        for (int i = 1; i <= header.count(); ++i) {
            if (header.entry(i) < previous) {
                return false;
            }
            previous = header.entry(i);
        }
        if (header.start < 0 || previous > end || end > static_cast<std::int64_t>(file.size())) {
            return false;
        }
    }
    return true;
}

store::ByteSpan HeaderRange(store::ByteSpan file, const store::BlockTable& table, bool korean,
                            const store::BlockHeader& header, int k, int i) {
    const std::int64_t end =
        i < header.count() ? header.entry(i + 1) : store::BlockEnd(file, table, korean, k - 1);
    return file.subspan(static_cast<std::size_t>(header.entry(i)),
                        static_cast<std::size_t>(end - header.entry(i)));
}

bool Same(store::ByteSpan a, store::ByteSpan b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

// The messages the request puts in place: messages first ... of block `block`.
struct Intended {
    int block = 0;
    int first = 0;
    std::vector<store::ByteSpan> messages;
    bool Holds(int k, int i) const {
        return k == block && i >= first && i < first + static_cast<int>(messages.size());
    }
};

// Reads the new image back with the store's own reader: the intended messages at their
// place, every other message as it was. Only the last byte of the Korean file may be gone,
// and only where the stored rule drops it.
void CheckReadBack(const fuzz::GameInput& input, bool korean, const edit::Rewrite& rewrite,
                   const Intended& intended) {
    const auto before = store::IndexMessageFile(input.file, input.table, korean);
    const auto after = store::IndexMessageFile(rewrite.image, rewrite.table, korean);
    Require(after.complete() && after.anomalies.empty() &&
            SoundHeaders(rewrite.image, rewrite.table, korean, after));
    Require(korean || store::TrailerHolds(rewrite.image, rewrite.table));
    Require(!rewrite.droppedLastByte || korean);
    const int last = store::LastBlockNumber(korean);
    for (int k = 1; k <= last; ++k) {
        const auto& oldHeader = before.blocks[static_cast<std::size_t>(k - 1)];
        const auto& newHeader = after.blocks[static_cast<std::size_t>(k - 1)];
        Require(newHeader.count() == oldHeader.count());
        for (int i = 1; i <= oldHeader.count(); ++i) {
            store::ByteSpan expected =
                intended.Holds(k, i)
                    ? intended.messages[static_cast<std::size_t>(i - intended.first)]
                    : HeaderRange(input.file, input.table, korean, oldHeader, k, i);
            if (rewrite.droppedLastByte && k == last && i == oldHeader.count()) {
                Require(!expected.empty());
                Require(expected.size() < 2 || expected[expected.size() - 2] == 0x1B ||
                        expected[expected.size() - 2] == 0x00);
                expected = expected.first(expected.size() - 1);
            }
            Require(
                Same(HeaderRange(rewrite.image, rewrite.table, korean, newHeader, k, i), expected));
        }
    }
}

// On sound headers a refusal is owed only to a limit, to a run the block does not hold, or
// (Korean file only) to the stored rule taking a last byte the last message needs.
void CheckOutcome(const fuzz::GameInput& input, bool korean, const edit::RewriteResult& rewrite,
                  const Intended& intended, bool sound, bool runInBlock,
                  bool lastByteAtRisk = false) {
    if (!sound) {
        Require(!rewrite.ok() || edit::VerifyRewrite(input.file, input.table, korean, *rewrite));
        return;
    }
    if (rewrite.ok()) {
        CheckReadBack(input, korean, *rewrite, intended);
        return;
    }
    const store::RewriteRefusal& refusal = rewrite.error();
    switch (refusal.kind) {
        case store::RefusalKind::OffsetTooLarge:
        case store::RefusalKind::BlockStartTooLarge:
            Require(refusal.excess > 0 && refusal.block >= intended.block);
            return;
        case store::RefusalKind::RunOutsideBlock:
            Require(!runInBlock);
            return;
        case store::RefusalKind::ReadBackMismatch:
            Require(lastByteAtRisk);
            return;
        default:  // a bad source, or Data Transfer's own refusals
            Require(false);
            return;
    }
}

void CheckJournal(store::ByteSpan bytes) {
    const auto journal = edit::DecodeJournal(bytes);
    if (journal) {
        const store::Bytes again = edit::EncodeJournal(*journal);
        Require(std::equal(again.begin(), again.end(), bytes.begin(), bytes.end()));
    }
}

int MessagesIn(const store::MessageIndex& index, int block) {
    return index.blocks[static_cast<std::size_t>(block - 1)].count();
}

// A message of the block, or the one after its last: most inputs then ask for a rewrite the
// block can take, with later entries to move.
int ChooseMessage(const store::MessageIndex& index, int block, int choice) {
    return 1 + choice % (MessagesIn(index, block) + 1);
}

// The stored rule may take the last byte of a Korean file: the byte before it is 0x1B or
// 0x00, or it comes from the new message when that is the last of block 9.
bool LastByteAtRisk(store::ByteSpan file, const Request& request,
                    const store::MessageIndex& index) {
    if (request.block == store::kKoreanBlockCount &&
        request.message == MessagesIn(index, request.block)) {
        return true;
    }
    return file.size() >= 2 && (file[file.size() - 2] == 0x1B || file[file.size() - 2] == 0x00);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const store::ByteSpan all(data, size);
    CheckJournal(all);
    if (size < kRequestBytes) {
        return 0;
    }
    Request request = ReadRequest(all.first(kRequestBytes));
    if (size < kRequestBytes + request.length) {
        return 0;
    }
    const store::ByteSpan newMessage = all.subspan(kRequestBytes, request.length);
    const auto input = fuzz::SplitGameInput(all.subspan(kRequestBytes + request.length));
    if (!input) {
        return 0;
    }
    const store::TableVerdict verdict = store::CheckBlockTable(input->table).verdict;
    const bool korean = verdict == store::TableVerdict::KoreanEdition;
    const auto index = store::IndexMessageFile(input->file, input->table, korean);
    if ((verdict != store::TableVerdict::PkEdition && !korean) || !index.complete()) {
        return 0;  // the form never gets this far
    }
    const bool sound =
        index.anomalies.empty() && SoundHeaders(input->file, input->table, korean, index);
    const bool realBlock = request.block <= store::LastBlockNumber(korean);
    request.message = ChooseMessage(index, request.block, request.messageChoice);

    const edit::RewriteResult edited = edit::RewriteBlock(
        input->file, input->table, korean, request.block, request.message, newMessage);
    const bool runInBlock = realBlock && request.message <= MessagesIn(index, request.block);
    CheckOutcome(*input, korean, edited, Intended{request.block, request.message, {newMessage}},
                 sound, runInBlock, korean && LastByteAtRisk(input->file, request, index));
    if (korean) {
        return 0;
    }
    const auto& source = KoreanMessages()[static_cast<std::size_t>(request.srcBlock - 1)];
    const int copied =
        std::min(request.count, static_cast<int>(source.size()) - request.srcFirst + 1);
    const edit::RewriteResult copy =
        edit::CopyMsgRange(input->file, input->table, KoreanSource(), request.srcBlock,
                           request.srcFirst, request.count, request.block, request.message);
    Intended intended{request.block, request.message, {}};
    for (int k = 0; k < copied; ++k) {
        intended.messages.push_back(source[static_cast<std::size_t>(request.srcFirst - 1 + k)]);
    }
    CheckOutcome(*input, false, copy, intended, sound,
                 copied == request.count &&
                     request.message - 1 + request.count <= MessagesIn(index, request.block));
    return 0;
}

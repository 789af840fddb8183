// Length-changing rewrites of hostile message files, as the form asks for them after a load
// accepted the table and the headers: an edited message of a new length, and a run of the
// Korean edition's messages copied in. Whatever the files hold, a rewrite is refused or reads
// back as intended. The journal a commit leaves is read back from arbitrary bytes too.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "core/edit/journal.h"
#include "core/edit/rewrite.h"
#include "core/store/layout.h"
#include "game_input.h"
#include "support/fixtures.h"

namespace {

using namespace velmora;
using fuzz::Require;

// Which rewrite to ask for; the game input follows.
struct Request {
    int block = 1;
    int message = 1;
    store::Bytes newMessage;
    int srcBlock = 1;
    int srcFirst = 1;
    int count = 1;
};
constexpr std::size_t kRequestBytes = 8;

Request ReadRequest(store::ByteSpan p) {
    Request request;
    request.block = 1 + p[0] % store::kBlockCount;
    request.message = 1 + (p[1] | (p[2] << 8)) % (store::kMaxMessagesPerBlock + 1);
    request.newMessage.assign(p[3], p[4]);
    for (std::size_t i = 0; i < request.newMessage.size() && i < 3; ++i) {
        request.newMessage[request.newMessage.size() - 1 - i] = store::kSeparator;
    }
    request.srcBlock = 1 + p[5] % store::kKoreanBlockCount;
    request.srcFirst = 1 + p[6];
    request.count = 1 + p[7] % 8;
    return request;
}

const store::Bytes& KoreanSource() {
    static const store::Bytes source =
        testing::BuildMessageFile(testing::KoreanBlocks(), false).bytes;
    return source;
}

void CheckResult(const fuzz::GameInput& input, bool korean, const edit::Rewrite& rewrite) {
    if (rewrite.ok()) {
        Require(edit::VerifyRewrite(input.file, input.table, korean, rewrite));
    }
}

void CheckJournal(store::ByteSpan bytes) {
    const auto journal = edit::DecodeJournal(bytes);
    // Only the current format is written again; the first one is only read.
    if (journal && journal->format == edit::kJournalFormat) {
        const store::Bytes again = edit::EncodeJournal(*journal);
        Require(std::equal(again.begin(), again.end(), bytes.begin(), bytes.end()));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const store::ByteSpan all(data, size);
    CheckJournal(all);
    if (size < kRequestBytes) {
        return 0;
    }
    const Request request = ReadRequest(all.first(kRequestBytes));
    const auto input = fuzz::SplitGameInput(all.subspan(kRequestBytes));
    if (!input) {
        return 0;
    }
    const store::TableVerdict verdict = store::CheckBlockTable(input->table).verdict;
    const bool korean = verdict == store::TableVerdict::KoreanEdition;
    if ((verdict != store::TableVerdict::PkEdition && !korean) ||
        !store::IndexMessageFile(input->file, input->table, korean).complete()) {
        return 0;  // the form never gets this far
    }
    CheckResult(*input, korean,
                edit::RewriteBlock(input->file, input->table, korean, request.block,
                                   request.message, request.newMessage));
    if (!korean) {
        CheckResult(
            *input, false,
            edit::CopyMsgRange(input->file, input->table, KoreanSource(), request.srcBlock,
                               request.srcFirst, request.count, request.block, request.message));
    }
    return 0;
}

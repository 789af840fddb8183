// The translation round trip on the largest message file the format allows, twelve blocks of
// 999 messages: export to a PO catalogue, and import of a catalogue that changes every
// message, committed. Each beside decoding every message, the least work either could do.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "core/codec/display_text.h"
#include "core/po/catalogue.h"
#include "core/po/import_check.h"
#include "core/po/import_commit.h"
#include "core/po/po_file.h"
#include "core/store/file_system.h"
#include "core/store/layout.h"
#include "support/fixtures.h"

namespace velmora::bench {
namespace {

constexpr int kFullBlock = 999;
// The 999th message of a block must start within 65535: 2 + 2 * 999 + 998 * 63 < 65535.
constexpr std::size_t kLength = 63;

struct MaximalPair {
    testing::TempDir folder;
    testing::GamePair files;
    store::Bytes exe;
    store::Bytes msg;
    store::BlockTable table{};
    store::MessageIndex index;
    std::filesystem::path translated;  // every message changed, same lengths
};

// Another Hangul syllable in place of the last one before the closing "|||": a change of
// every message that keeps its length and its control codes.
std::u16string Translated(std::u16string text) {
    for (std::size_t i = text.rfind(u"|||"); i-- > 0;) {
        if (text[i] >= u'가' && text[i] <= u'힣') {
            text[i] = text[i] == u'가' ? u'나' : u'가';
            break;
        }
    }
    return text;
}

void Write(MaximalPair& p) {
    std::vector<testing::BlockMessages> blocks(store::kBlockCount);
    for (int k = 1; k <= store::kBlockCount; ++k) {
        for (int i = 1; i <= kFullBlock; ++i) {
            blocks[static_cast<std::size_t>(k - 1)].push_back(
                testing::SampleMessageOfLength(k, i, kLength));
        }
    }
    const testing::MessageFileImage image = testing::BuildMessageFile(blocks, true);
    p.msg = image.bytes;
    std::copy(image.blockStarts.begin(), image.blockStarts.end(), p.table.begin());
    p.exe = testing::BuildExecutable(testing::kPkStartOffsetA, image.blockStarts,
                                     testing::kPkExecutableSize);
    p.files = {p.folder.path() / testing::kDefaultExeName,
               p.folder.path() / testing::kMessageFileName, testing::kPkStartOffsetA};
    testing::WriteFile(p.files.exe, p.exe);
    testing::WriteFile(p.files.msg, p.msg);
    p.index = store::IndexMessageFile(p.msg, p.table, false);
    const auto entries = po::ReadCatalogue({p.msg, &p.table, &p.index, false}, {});
    std::vector<std::u16string> msgstrs;
    for (const po::CatalogueEntry& entry : entries) {
        msgstrs.push_back(Translated(entry.text));
    }
    p.translated = p.folder.path() / "translated.po";
    po::WritePoFile(p.translated, {false, testing::kPkStartOffsetA}, entries, false, msgstrs);
}

MaximalPair& Maximal() {
    static MaximalPair pair;
    static const bool written = (Write(pair), true);
    (void)written;
    return pair;
}

void BM_PoDecodeEveryMessage(benchmark::State& state) {
    const MaximalPair& pair = Maximal();
    for (auto _ : state) {
        for (const store::BlockHeader& block : pair.index.blocks) {
            for (int i = 1; i <= block.count(); ++i) {
                const std::int64_t start = block.entry(i);
                const std::int64_t end =
                    i < block.count() ? block.entry(i + 1) : start + std::int64_t{kLength};
                benchmark::DoNotOptimize(codec::DecodeMsg(store::ByteSpan(pair.msg).subspan(
                    static_cast<std::size_t>(start), static_cast<std::size_t>(end - start))));
            }
        }
    }
}
BENCHMARK(BM_PoDecodeEveryMessage)->Unit(benchmark::kMillisecond);

// What `velmora-cli export` does once the files are read: index, catalogue, PO file.
void BM_PoExport(benchmark::State& state) {
    const MaximalPair& pair = Maximal();
    const auto out = pair.folder.path() / "export.po";
    for (auto _ : state) {
        const store::MessageIndex index = store::IndexMessageFile(pair.msg, pair.table, false);
        const auto entries = po::ReadCatalogue({pair.msg, &pair.table, &index, false}, {});
        benchmark::DoNotOptimize(
            po::WritePoFile(out, {false, testing::kPkStartOffsetA}, entries, false));
    }
}
BENCHMARK(BM_PoExport)->Unit(benchmark::kMillisecond);

// What `velmora-cli import` does once the files are read: the catalogue read, every entry
// checked, 11,988 messages changed in one rewrite, read back and committed with the journal.
void BM_PoImportCommitted(benchmark::State& state) {
    MaximalPair& pair = Maximal();
    store::RealFileSystem files;
    const store::GamePaths target{pair.files.exe, pair.files.msg, pair.files.startOffset};
    std::size_t changed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        testing::WriteFile(pair.files.exe, pair.exe);
        testing::WriteFile(pair.files.msg, pair.msg);
        state.ResumeTiming();
        const auto read = po::ReadPoFile(pair.translated);
        const store::MessageIndex index = store::IndexMessageFile(pair.msg, pair.table, false);
        const po::GameText game{pair.msg, &pair.table, &index, false};
        const po::ImportPlan plan = po::PlanImport(game, read->entries, {});
        const po::ImportCommit commit = po::CommitImport(target, game, plan, files);
        if (!plan.ok() || !commit.ok()) {
            state.SkipWithError("the import did not go through");
            return;
        }
        changed = plan.changes.size();
    }
    state.counters["changed"] = static_cast<double>(changed);
}
BENCHMARK(BM_PoImportCommitted)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora::bench

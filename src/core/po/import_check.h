// The checks of a PO import and the batch of changes it yields. Every entry is checked before
// anything is written; with any problem nothing may be written at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/po/catalogue.h"
#include "core/po/po_file.h"
#include "core/result/result.h"
#include "core/store/file_io.h"

namespace velmora::po {

struct ImportOptions {
    bool skipStale = false;          // leave out entries whose msgid is no longer the text
    bool allowTokenChanges = false;  // accept other control codes and separators
    bool allowKoreanLengthChange = false;
};

// What kind of problem, where a front end has its own advice to add.
enum class ProblemKind {
    Other,
    KoreanLengthChange,  // allowed by allowKoreanLengthChange
    Unnamed,             // neither a msgctxt nor a reference names a message
};

// One problem, or one left-out entry, of the catalogue: `context` is the entry's context
// (or the block's name for a block that would overflow, or the msgid of an entry that names
// no message); `reason` is Korean, UTF-8.
struct Problem {
    std::size_t line = 0;
    std::string context;
    std::string reason;
    ProblemKind kind = ProblemKind::Other;
    std::size_t firstLine = 0;  // an entry given twice: where it was given first
};

// Message `message` of block `block` (both 1-based) gets these bytes.
struct PlannedChange {
    int block = 0;
    int message = 0;
    store::Bytes bytes;
    std::size_t oldLength = 0;
    std::u16string oldText;  // the display texts before and after, for the reviewer
    std::u16string newText;
};

struct ImportPlan {
    std::vector<Problem> problems;       // nothing may be written unless this is empty
    std::vector<Problem> skipped;        // stale entries left out (skipStale)
    std::vector<Problem> fuzzy;          // translated but marked fuzzy: left out
    std::vector<Problem> conflicts;      // msgcat's unresolved "#-#-#-#-#" merges: left out
    std::vector<PlannedChange> changes;  // in block and message order
    int unchanged = 0;                   // translated, and the same as the file already holds
    int untranslated = 0;                // empty msgstr
    std::size_t unnamed = 0;             // entries without msgctxt and reference
    std::vector<int> resizedBlocks;      // 1-based, rising
    bool ok() const { return problems.empty(); }
};

// Whether a catalogue may be applied to the loaded files: its header names their edition and
// start offset, or none; else why not (a catalogue from another edition or start offset).
Result<void, std::string> CheckHeader(const std::optional<CatalogueHeader>& catalogue, bool korean,
                                      std::int32_t startOffset);

// "이 번역 파일은 도르벤4PK 메세지 파일(시작 오프셋 1949984)에서 내보낸 것입니다. ..."
std::string HeaderOrigin(const CatalogueHeader& catalogue);

// `text`, when given, is the catalogue the entries were read from (PoRead::text): a refused
// character is then reported at its own line and column of the file.
ImportPlan PlanImport(const GameText& game, const std::vector<PoEntry>& entries,
                      const ImportOptions& options, std::string_view text = {});

// "IN.po:LINE: BLOCK03/MSG005: reason", as the command line prints it; an entry given twice
// gets a second line for the place it was given first.
std::vector<std::string> ProblemLines(const std::string& poName, const Problem& problem);
std::string ProblemLine(const std::string& poName, const Problem& problem);

// "BLOCK03/MSG005: 29 -> 33 바이트" and the old and the new text below it.
std::vector<std::string> ChangeLines(const PlannedChange& change);

// "바뀐 메세지 3개, ..." : the counts of a plan, in Korean, with UnnamedNote below them.
std::string PlanSummary(const ImportPlan& plan);
// What to do about entries that name no message (said once); empty when there are none.
std::string UnnamedNote(const ImportPlan& plan);

}  // namespace velmora::po

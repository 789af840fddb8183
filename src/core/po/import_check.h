// The checks of a PO import and the batch of changes it yields. Every entry is checked before
// anything is written; with any problem nothing may be written at all.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/po/catalogue.h"
#include "core/po/po_file.h"
#include "core/store/file_io.h"

namespace velmora::po {

struct ImportOptions {
    bool skipStale = false;          // leave out entries whose msgid is no longer the text
    bool allowTokenChanges = false;  // accept other control codes and separators
    bool allowKoreanLengthChange = false;
};

// One problem, or one left-out entry, of the catalogue: `context` is the entry's context
// (or the block's name for a block that would overflow); `reason` is Korean, UTF-8.
struct Problem {
    std::size_t line = 0;
    std::string context;
    std::string reason;
};

// Message `message` of block `block` (both 1-based) gets these bytes.
struct PlannedChange {
    int block = 0;
    int message = 0;
    store::Bytes bytes;
    std::size_t oldLength = 0;
};

struct ImportPlan {
    std::vector<Problem> problems;       // nothing may be written unless this is empty
    std::vector<Problem> skipped;        // stale entries left out (skipStale)
    std::vector<PlannedChange> changes;  // in block and message order
    int unchanged = 0;                   // translated, and the same as the file already holds
    int untranslated = 0;                // empty msgstr or fuzzy
    std::vector<int> resizedBlocks;      // 1-based, rising
    bool ok() const { return problems.empty(); }
};

ImportPlan PlanImport(const GameText& game, const std::vector<PoEntry>& entries,
                      const ImportOptions& options);

// "IN.po:LINE: BLOCK03/MSG005: reason", as the command line prints it.
std::string ProblemLine(const std::string& poName, const Problem& problem);

// "바뀐 메세지 3개, ..." : the counts of a plan, in Korean.
std::string PlanSummary(const ImportPlan& plan);

}  // namespace velmora::po

// Putting a checked import in place: one batch rewrite of every change, then the same
// verified, journaled commit as every other length change.
#pragma once

#include <cstddef>
#include <string>

#include "core/edit/commit.h"
#include "core/edit/rewrite.h"
#include "core/po/import_check.h"
#include "core/store/file_system.h"

namespace velmora::po {

// The new message file and table with every change of the plan, in one pass over the file.
edit::RewriteResult RewriteForImport(const GameText& game, const ImportPlan& plan);

struct ImportCommit {
    edit::RewriteResult rewrite;  // refused: nothing was written
    edit::CommitResult commit;    // the commit's outcome once the rewrite was made
    bool ok() const { return rewrite.ok() && (commit.ok() || commit.newPairInPlace); }
};

// Commits a rewrite made by RewriteForImport. When only the clean-up after the rename failed,
// the new pair is in place and the journal is settled at once (or at the next load).
edit::CommitResult CommitRewritten(const store::GamePaths& target, const GameText& game,
                                   const edit::Rewrite& rewrite, store::FileSystem& fs);

// What the change history calls an import of `count` changed messages, in the window and on
// the command line: "PO 적용: 메세지 12개".
std::u16string ImportStepDescription(std::size_t count);

// Rewrites and commits.
ImportCommit CommitImport(const store::GamePaths& target, const GameText& game,
                          const ImportPlan& plan, store::FileSystem& fs);

}  // namespace velmora::po

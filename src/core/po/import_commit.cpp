/*
 * Turns a checked ImportPlan into files on disk. Its changes become one batch rewrite of the
 * message file and table, and that rewrite is then committed. When the commit fails only after the
 * new pair is already in place, the journal is settled straight away.
 */
#include "core/po/import_commit.h"

#include "core/store/decimal.h"

namespace velmora::po {

edit::RewriteResult RewriteForImport(const GameText& game, const ImportPlan& plan) {
    std::vector<edit::MessageChange> changes;
    changes.reserve(plan.changes.size());
    for (const PlannedChange& change : plan.changes) {
        // Only block, message and bytes go to the rewrite; the old and new texts of the plan serve
        // the reviewer alone.
        changes.push_back({change.block, change.message, change.bytes});
    }
    return edit::RewriteMessages(game.image, *game.table, game.korean, changes);
}

edit::CommitResult CommitRewritten(const store::GamePaths& target, const GameText& game,
                                   const edit::Rewrite& rewrite, store::FileSystem& fs) {
    const edit::CommitResult commit =
        edit::CommitRewrite(target, *game.table, rewrite.table, game.image, rewrite.image, fs);
    // Recovery runs only when the new pair is already in place; any other failed commit is
    // returned as it is.
    if (!commit.ok() && commit.newPairInPlace) {
        edit::RecoverFromJournal(target.msg, fs);
    }
    return commit;
}

std::u16string ImportStepDescription(std::size_t count) {
    return u"PO 적용: 메세지 " + store::DecimalText(static_cast<std::int64_t>(count)) + u"개";
}

ImportCommit CommitImport(const store::GamePaths& target, const GameText& game,
                          const ImportPlan& plan, store::FileSystem& fs) {
    ImportCommit result;
    result.rewrite = RewriteForImport(game, plan);
    // A refused rewrite leaves commit at its default and nothing is committed.
    if (result.rewrite) {
        result.commit = CommitRewritten(target, game, *result.rewrite, fs);
    }
    return result;
}

}  // namespace velmora::po

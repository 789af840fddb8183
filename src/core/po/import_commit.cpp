#include "core/po/import_commit.h"

namespace velmora::po {

edit::Rewrite RewriteForImport(const GameText& game, const ImportPlan& plan) {
    std::vector<edit::MessageChange> changes;
    changes.reserve(plan.changes.size());
    for (const PlannedChange& change : plan.changes) {
        changes.push_back({change.block, change.message, change.bytes});
    }
    return edit::RewriteMessages(game.image, *game.table, game.korean, changes);
}

ImportCommit CommitImport(const edit::CommitTarget& target, const GameText& game,
                          const ImportPlan& plan, store::FileSystem& fs) {
    ImportCommit result;
    result.rewrite = RewriteForImport(game, plan);
    if (!result.rewrite.ok()) {
        return result;
    }
    result.commit = edit::CommitRewrite(target, *game.table, result.rewrite.table, game.image,
                                        result.rewrite.image, fs);
    if (!result.commit.ok() && result.commit.newPairInPlace) {
        edit::RecoverFromJournal(target.msg, fs);
    }
    return result;
}

}  // namespace velmora::po

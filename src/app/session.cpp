/*
 * Keeps the game files the window works on: it turns the text boxes into paths and a start offset,
 * reads both files through the action's shared reading, and tells every refusal in a message box.
 * LoadPair runs one full load through load::Load and gives it an ActionLoadReads, so the load's
 * reads and its index land in this session. ReadBlockTable and LoadMessageIndex do the same work
 * in two separate steps. Both routes end in TakeEdition, which sets the edition and block sizes,
 * and ShowLoadedIndex, which fills the lists and tips. IndexOnce keeps index_ until the reading,
 * the table or the edition changes. Forget follows any settled write.
 */
#include "app/session.h"

#include <algorithm>

#include "app/form_text.h"
#include "app/message_names.h"
#include "core/load/load_text.h"

namespace velmora::app {

namespace {

// A path kept whole, so that a start from another folder finds the same file.
std::u16string WholePath(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::path whole = std::filesystem::absolute(path, error);
    // If absolute() fails, the path is kept exactly as typed rather than dropped.
    return (error ? path : whole).u16string();
}

}  // namespace

Session::Session(WindowControls& controls, platform::Platform& platform)
    : controls_(controls), platform_(platform) {}

// txtSrc[0] holds the executable and txtSrc[1] the message file; an empty start offset in the
// choice leaves the offset box as it is.
void Session::FillGameFileBoxes(const platform::GameFileChoice& choice) {
    controls_.txtSrc[0].Text = choice.executable;
    controls_.txtSrc[1].Text = choice.messageFile;
    if (!choice.startOffset.empty()) {
        controls_.cmbOfs.Text = choice.startOffset;
    }
}

void Session::FillBoxesFromLastLoad() {
    if (settings_ != nullptr) {
        if (const auto last = settings_->LastLoad()) {
            FillGameFileBoxes(*last);
        }
    }
}

void Session::RememberLoad() {
    if (settings_ != nullptr) {
        // The paths are stored made absolute, but the offset is stored as the box's raw text, not
        // parsed.
        settings_->RememberLoad(
            {WholePath(ExePath()), WholePath(MessagePath()), controls_.cmbOfs.Text});
    }
}

void Session::Tell(const std::u16string& text) {
    platform_.MsgBox(text, controls_.Caption);
}

// The first call always converts. After that, the path is rebuilt only when the box text differs
// from the text remembered last.
std::filesystem::path Session::PathMemo::Of(const std::u16string& boxText) {
    if (!path || text != boxText) {
        text = boxText;
        path = std::filesystem::path(boxText);
    }
    return *path;
}

std::filesystem::path Session::ExePath() const {
    return exePath_.Of(controls_.txtSrc[0].Text);
}
std::filesystem::path Session::MessagePath() const {
    return messagePath_.Of(controls_.txtSrc[1].Text);
}

std::optional<std::int32_t> Session::StartOffset() const {
    return store::ParseStartOffset(controls_.cmbOfs.Text);
}

std::optional<store::GamePaths> Session::Paths() const {
    const auto start = StartOffset();
    if (!start) {
        return std::nullopt;
    }
    return store::GamePaths{ExePath(), MessagePath(), *start};
}

int Session::BlockCount() const {
    // The count follows koreanEdition_, which only a load sets, so before any load it gives
    // kBlockCount.
    return koreanEdition_ ? store::kKoreanBlockCount : store::kBlockCount;
}

bool Session::BlockHasAnomaly(int block) const {
    return std::any_of(index_.anomalies.begin(), index_.anomalies.end(),
                       [block](const store::OffsetAnomaly& a) { return a.block == block + 1; });
}

std::optional<store::BlockTable> Session::ReadTableOrTell() {
    const auto start = StartOffset();
    // With no parsable offset, the table is not read at all.
    auto table = start ? reads_.Table(ExePath(), *start) : std::nullopt;
    if (!table) {
        // An executable too short for a table at the start offset is readable: the offset is
        // another edition's (or no edition's), and that is what the person can put right.
        const auto length = store::FileLength(ExePath());
        load::Failure failure;
        // TableMissing needs a parsed offset, a known length and a file shorter than offset plus
        // kTableBytes. With offset 1000, a file of 999 + kTableBytes bytes qualifies; every other
        // failure, an unparsable offset included, is ExeUnreadable.
        failure.refusal =
            start && length && *length < static_cast<std::uint64_t>(*start) + store::kTableBytes
                ? load::Refusal::TableMissing
                : load::Refusal::ExeUnreadable;
        failure.exe = ExePath();
        failure.startOffset = start.value_or(0);
        Tell(load::RefusalText(failure));
    }
    return table;
}

std::shared_ptr<const store::Bytes> Session::ReadMessageFileOrTell() {
    // The size is checked before the file is read; an oversized or failing file returns nullptr
    // after its refusal is told.
    if (const load::Failure size = load::CheckMessageFileSize(MessagePath()); !size.ok()) {
        Tell(load::RefusalText(size));
        return nullptr;
    }
    auto bytes = reads_.MessageFile(MessagePath());
    if (!bytes) {
        load::Failure failure;
        failure.refusal = load::Refusal::MsgUnreadable;
        failure.msg = MessagePath();
        Tell(load::RefusalText(failure));
    }
    return bytes;
}

std::shared_ptr<const store::Bytes> Session::MessageFileAsRead() {
    return reads_.MessageFile(MessagePath());
}

// ---------------------------------------------------------------- loading

// The load reads through this action's reading of the files, and indexes each reading once.
class Session::ActionLoadReads final : public load::Reads {
  public:
    explicit ActionLoadReads(Session& session) : session_(session) {}
    std::optional<store::BlockTable> Table(const std::filesystem::path& exe,
                                           std::int32_t start) override {
        // Both reads forward to reads_, so the load sees the same reading as every other handler
        // of the action.
        return session_.reads_.Table(exe, start);
    }
    std::shared_ptr<const store::Bytes> MessageFile(const std::filesystem::path& msg) override {
        return session_.reads_.MessageFile(msg);
    }
    const store::MessageIndex& Index(const std::shared_ptr<const store::Bytes>& file,
                                     const store::BlockTable& table, bool korean) override {
        // The index is built into the session's own index_ and returned by reference, so after
        // load::Load it is index_ that holds the load's result.
        session_.IndexOnce(file, table, korean);
        return session_.index_;
    }

  private:
    Session& session_;
};

// Tells the refusal and puts the focus where the person can put it right.
bool Session::RefuseLoad(const load::Failure& failure) {
    Tell(load::RefusalText(failure));
    // Only path and executable-length refusals move the focus. The function always returns false,
    // so callers can write return RefuseLoad(...).
    switch (failure.refusal) {
        case load::Refusal::ExePathBlank:
        case load::Refusal::ExePathBad:
        case load::Refusal::ExeTooShort:
            platform_.SetFocus(controls_.txtSrc[0].Name);
            break;
        case load::Refusal::MsgPathBlank:
        case load::Refusal::MsgPathBad:
            platform_.SetFocus(controls_.txtSrc[1].Name);
            break;
        default:
            break;
    }
    return false;
}

bool Session::CheckPaths() {
    // Message commands are disabled before any check, so they stay disabled whenever this refuses.
    controls_.DisableMessageCommands();
    if (const load::Failure paths = load::CheckPaths(ExePath(), MessagePath()); !paths.ok()) {
        return RefuseLoad(paths);
    }
    // Nothing is read with a start offset that is not a plain number.
    const auto start = StartOffset();
    if (!start) {
        Tell(u"시작 오프셋이 잘못되었습니다. 0 이상의 10진수 숫자를 입력하세요.");
        platform_.SetFocus(controls_.cmbOfs.Name);
        return false;
    }
    // The read-only attribute is cleared only after the offset has parsed, and before the length
    // check.
    for (const auto& path : {ExePath(), MessagePath()}) {
        if (platform_.IsReadOnly(path)) {
            platform_.ClearReadOnly(path);
        }
    }
    if (const load::Failure length = load::CheckExecutableLength(ExePath(), MessagePath(), *start);
        !length.ok()) {
        return RefuseLoad(length);
    }
    return true;
}

bool Session::LoadForShowing() {
    // The fields go in LoadMode order: warnKorean, fillLists, quiet, dropUnwrittenStep. Reload
    // turns off everything but quiet.
    return LoadPair({true, true, false, true});
}

bool Session::Reload(bool quiet) {
    return LoadPair({false, false, quiet, false});
}

bool Session::LoadPair(const LoadMode& mode) {
    if (!CheckPaths()) {
        return false;
    }
    ActionLoadReads reads(*this);
    // CheckPaths has returned true only after StartOffset parsed, so Paths() holds a value here.
    const load::Loaded loaded = load::Load(*Paths(), mode.dropUnwrittenStep, *files_, reads);
    if (loaded.settled.changedFiles) {
        Forget();  // something was settled: what was read before may be stale
    }
    // An Unsettled failure skips the notice here, because RefuseLoad below tells that failure
    // instead.
    if (!loaded.settled.notice.empty() && loaded.failure.refusal != load::Refusal::Unsettled) {
        Tell(loaded.settled.notice);
    }
    // The edition is reset before every load and is taken again only from a table whose check
    // passes; otherwise the files count as not Korean.
    koreanEdition_ = false;
    if (loaded.table && load::CheckTable(loaded.check, {}, 0).ok()) {
        TakeEdition(loaded.check, mode.warnKorean);
    }
    // Anomalies are recorded whenever an index was made, even when the load then fails. A
    // TableMisfit failure keeps them from being told.
    if (loaded.index != nullptr) {
        offsetAnomalies_ = store::FormatOffsetAnomalies(index_.anomalies);
        if (!mode.quiet && loaded.failure.refusal != load::Refusal::TableMisfit) {
            TellAnomaliesOfShownBlock();
        }
    }
    if (!loaded.ok()) {
        return RefuseLoad(loaded.failure);
    }
    ShowLoadedIndex(*loaded.image, *loaded.table, mode.fillLists);
    return true;
}

// The edition the table gives: its block sizes, its menus, and for the Korean edition a
// warning when asked.
void Session::TakeEdition(const store::TableCheck& check, bool warnKorean) {
    // Only the first sizedBlocks sizes are copied; the remaining entries keep their earlier values
    // until ShowLoadedIndex sets the last block.
    std::copy_n(check.sizes.begin(), check.sizedBlocks, blockSizes_.begin());
    if (check.verdict == store::TableVerdict::KoreanEdition) {
        if (warnKorean) {
            Tell(
                u"도르벤4 한글판의 실행파일입니다.\r\n정상 동작을 보장할 수 없으며, 일부 기능이 "
                u"제한됩니다.");
        }
        koreanEdition_ = true;
    }
    // editionTaken is optional; the edition is set whether or not it is assigned.
    if (editionTaken) {
        editionTaken();
    }
}

void Session::TellAnomaliesOfShownBlock() {
    for (const auto& anomaly : index_.anomalies) {
        // anomaly.block counts from 1 and the list index from 0; the entry is shown counting from
        // 1.
        if (anomaly.block - 1 == controls_.lstBlock.ListIndex()) {
            Tell(u"메세지 블록" + Num(anomaly.block) + u"의 " + Num(anomaly.entry + 1) +
                 u"번째 오프셋에 문제가 있습니다.");
        }
    }
}

void Session::ShowLoadedIndex(const store::Bytes& file, const store::BlockTable& table,
                              bool fillLists) {
    const int lastBlock = BlockCount() - 1;
    // The last block's size is computed from the file and the table, overwriting whatever
    // TakeEdition copied into that slot.
    blockSizes_[static_cast<std::size_t>(lastBlock)] =
        store::LastBlockSize(file, table, koreanEdition_);
    // Editing is enabled on every successful load, whether or not the lists are filled.
    controls_.optEdit.Enabled = true;
    if (fillLists) {
        FillMessageLists(index_);
    }
    ShowListToolTips(index_);
}

bool Session::ReadBlockTable(bool warnKorean) {
    controls_.DisableMessageCommands();
    const auto table = ReadTableOrTell();
    if (!table) {
        return false;
    }
    koreanEdition_ = false;
    // Unlike LoadPair, a table that fails its check stops here before the edition is taken.
    // StartOffset has a value because a table was read.
    const store::TableCheck check = store::CheckBlockTable(*table);
    if (const load::Failure refused = load::CheckTable(check, ExePath(), *StartOffset());
        !refused.ok()) {
        return RefuseLoad(refused);
    }
    TakeEdition(check, warnKorean);
    return true;
}

bool Session::LoadMessageIndex(bool fillLists, bool quiet) {
    controls_.DisableMessageCommands();
    const auto table = ReadTableOrTell();
    if (!table) {
        return false;
    }
    const auto file = ReadMessageFileOrTell();
    if (!file) {
        return false;
    }
    // The edition from the earlier load is used as it stands; this path never reads it anew.
    IndexOnce(file, *table, koreanEdition_);
    offsetAnomalies_ = store::FormatOffsetAnomalies(index_.anomalies);
    // The anomalies are recorded before this check, so they stay available even when it refuses.
    const load::Failure refused = load::CheckIndex(*file, *table, koreanEdition_, index_, ExePath(),
                                                   MessagePath(), StartOffset().value_or(0));
    if (!quiet && refused.refusal != load::Refusal::TableMisfit) {
        TellAnomaliesOfShownBlock();
    }
    if (!refused.ok()) {
        return RefuseLoad(refused);
    }
    ShowLoadedIndex(*file, *table, fillLists);
    return true;
}

// The handlers of one action share one reading of the files, and so one index of it.
void Session::IndexOnce(const std::shared_ptr<const store::Bytes>& file,
                        const store::BlockTable& table, bool korean) {
    // A reading number of 0 never counts as the same reading, so such a file is indexed again
    // every time. Otherwise the reading, the table and the edition must all match.
    const std::uint64_t reading = reads_.ReadingNumber(file);
    const bool sameReading = reading != 0 && indexedFrom_.reading == reading &&
                             indexedFrom_.table == table && indexedFrom_.korean == korean;
    if (!sameReading) {
        index_ = store::IndexMessageFile(*file, table, korean);
        indexedFrom_ = {reading, table, korean};
    }
}

// A write that was cut short (the program or the machine stopped) left its journal: the
// message file found decides which table belongs with it; a list apply is undone. Before an
// undo, a step whose write never happened is dropped too.
bool Session::RecoverInterruptedWrite() {
    const load::Settled settled =
        load::SettleInterruptedWrite(ExePath(), MessagePath(), true, *files_);
    if (settled.changedFiles) {
        Forget();  // something was settled: what was read before may be stale
    }
    // A notice is told in preference to the refusal text; the refusal is told only when there is
    // no notice and the write could not be settled.
    if (!settled.notice.empty()) {
        Tell(settled.notice);
    } else if (!settled.goOn) {
        Tell(load::RefusalText(settled.failure));
    }
    return settled.goOn;
}

}  // namespace velmora::app

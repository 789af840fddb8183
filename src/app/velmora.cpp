/*
 * The main window: it loads an executable and message file pair, lists each block's messages,
 * shows the chosen message and can repair one offset word. A load goes through CheckPaths, then
 * core's load::Load, reading through ActionLoadReads so the load and the handler share the
 * action's reading of the files and the index_ built from it. TakeEdition sets koreanEdition,
 * blockSizes and the edition's menus, and ShowLoadedIndex fills the item lists. Block and item
 * clicks each open an action, reload quietly, then ReadMessage copies the message into
 * messageBytes for ShowMessage. ShowMessage may call RepairNextOffset, which writes a single word.
 */
#include "app/velmora.h"

#include <algorithm>

#include "app/form_text.h"
#include "app/write_failure.h"
#include "core/codec/view_text.h"
#include "core/load/load_text.h"
#include "core/store/words.h"

namespace velmora::app {

namespace {

// Every item box sits at this one place, and lstBlock_Click puts the shown box back here.
constexpr int kItemBoxLeft = 240;
constexpr int kItemBoxTop = 4440;

// Prefixes the 1-based block number; callers pass a ListIndex plus 1.
std::u16string BlockMessage(int block, const std::u16string& rest) {
    return u"메세지 블록" + Num(block) + rest;
}

// A path kept whole, so that a start from another folder finds the same file.
std::u16string WholePath(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::path whole = std::filesystem::absolute(path, error);
    return (error ? path : whole).u16string();
}

}  // namespace

std::u16string BlockName(int blockNumber) {
    return u"BLOCK" + ZeroPadded(blockNumber, 2);
}
std::u16string MessageName(int messageNumber) {
    return u"MSG" + ZeroPadded(messageNumber, 3);
}
// Joins the block name and message name with a slash. Callers pass 1-based numbers for both.
std::u16string MessageAddress(int blockNumber, int messageNumber) {
    return BlockName(blockNumber) + u"/" + MessageName(messageNumber);
}
// Built once, numbered from 1, so list entry i is named for message i+1; FillMessageLists takes a
// prefix of it.
const std::vector<std::u16string>& MessageNames() {
    static const std::vector<std::u16string> names = [] {
        std::vector<std::u16string> built;
        built.reserve(store::kMaxMessagesPerBlock);
        for (int i = 1; i <= store::kMaxMessagesPerBlock; ++i) {
            built.push_back(MessageName(i));
        }
        return built;
    }();
    return names;
}

// There is one item box per block, and only the first starts visible. Each box's handler captures
// its own index k.
velmora::velmora(platform::Platform& platform)
    : lblSrc{Label{"lblSrc(0)", u"실행파일 경로    :"}, Label{"lblSrc(1)", u"메세지파일 경로 :"},
             Label{"lblSrc(2)", u"시작 오프셋       :"}},
      txtSrc{TextBox{"txtSrc(0)"}, TextBox{"txtSrc(1)"}},
      cmdEdit{CommandButton{"cmdEdit(0)", u"적용"}, CommandButton{"cmdEdit(1)", u"닫기"}},
      HelpForm(platform),
      AboutForm(platform),
      PoResultForm(platform),
      HistoryForm(platform),
      platform_(platform) {
    // An undo started from the history window runs inside its own action, like the window's own
    // handlers.
    HistoryForm.UndoSteps = [this](std::size_t count) {
        const auto action = BeginAction();
        return UndoSteps(count);
    };
    lstBlock.Click = [this] { lstBlock_Click(); };
    cmbItem.reserve(store::kBlockCount);
    for (int k = 0; k < store::kBlockCount; ++k) {
        ComboBox& box = cmbItem.emplace_back("cmbItem(" + std::to_string(k) + ")");
        box.Left = kItemBoxLeft;
        box.Top = kItemBoxTop;
        box.Visible = k == 0;
        box.Click = [this, k] { cmbItem_Click(k); };
    }
    BuildMenus();
}

// ---------------------------------------------------------------- start-up

void velmora::Form_Load() {
    // Direct translation, direct copy and the shortcut menu stay disabled until a load succeeds.
    // The offset box starts with two offsets and the second one selected.
    Caption = VersionedCaption(Caption);
    AppTitle = u"VELMORA";
    mnuDtran.Enabled = false;
    mnuDcpy.Enabled = false;
    mnuShortcut.Enabled = false;
    cmbOfs.Clear();
    cmbOfs.AddItem(Num(store::kPkAlternateStartOffset));
    cmbOfs.AddItem(Num(store::kPkStartOffset));
    cmbOfs.SetListIndex(1);
    CloseEditPanel();
    BuildShortcutTables();
    koreanBlocks = store::kKoreanBlocks;
    // With no settings object, the path boxes stay empty.
    if (settings_ != nullptr) {
        if (const auto last = settings_->LastLoad()) {
            FillGameFileBoxes(*last);
        }
    }
}

// The offset box is set only when the saved choice has a start offset, so an empty one keeps the
// default selection.
void velmora::FillGameFileBoxes(const platform::GameFileChoice& choice) {
    txtSrc[0].Text = choice.executable;
    txtSrc[1].Text = choice.messageFile;
    if (!choice.startOffset.empty()) {
        cmbOfs.Text = choice.startOffset;
    }
}

// Paths are remembered as absolute paths, together with the offset text exactly as typed.
void velmora::RememberLoad() {
    if (settings_ != nullptr) {
        settings_->RememberLoad({WholePath(ExePath()), WholePath(MessagePath()), cmbOfs.Text});
    }
}

// The offset and find buttons come back only when the block list has entries, that is, after a
// load.
void velmora::CloseEditPanel() {
    Frame4.Visible = false;
    optEdit.Value = false;
    txtEdit.Enabled = false;
    cmdEdit[0].Enabled = false;
    cmdEdit[1].Enabled = false;
    if (lstBlock.ListCount() > 0) {
        cmdOfs.Enabled = true;
        cmdFind.Enabled = true;
    }
    Height = kViewHeight;
}

// The frame caption shows the selected item's name and the byte size of messageBytes.
void velmora::OpenEditPanel() {
    const ComboBox* box = SelectedItemBox();
    Frame4.Caption = (box ? box->SelectedText() : std::u16string()) + u" 편집(" +
                     Num(static_cast<std::int64_t>(messageBytes.size())) + u" byte)";
    Frame4.Visible = true;
    Height = kEditHeight;
    txtEdit.Enabled = true;
    cmdEdit[0].Enabled = true;
    cmdEdit[1].Enabled = true;
    cmdOfs.Enabled = false;
    platform_.SetFocus(lstBlock.Name);
}

// Index 0 searches for the executable and 1 for the message file; any other index is ignored. A
// cancelled dialog, or a path that is not an ordinary file, leaves the box unchanged.
void velmora::mnuLoad_Click(int index) {
    if (index < 0 || index > 1) {
        return;
    }
    platform::OpenFileRequest request;
    request.filter = index == 0 ? u"*.exe|*.exe" : u"MESSAGE.DX|message*.?x|";
    request.title = index == 0 ? u"실행파일 경로 검색" : u"메세지 파일 경로 검색";
    request.hideReadOnly = true;
    const std::u16string chosen = platform_.ShowOpen(request);
    if (!chosen.empty() && store::IsOrdinaryFile(std::filesystem::path(chosen))) {
        txtSrc[static_cast<std::size_t>(index)].Text = chosen;
    }
}

void velmora::mnuEnd_Click() {
    platform_.Quit();
}

// ---------------------------------------------------------------- helpers

void velmora::Tell(const std::u16string& text) {
    platform_.MsgBox(text, Caption);
}

void velmora::DisableMessageCommands() {
    cmdOfs.Enabled = false;
    cmdFind.Enabled = false;
    optEdit.Enabled = false;
}

void velmora::ClearViewer() {
    Frame3.Caption = u"메세지 내용 보기";
    txtView.Text.clear();
}

// A load asks for the paths many times; the text is converted again only when it changed.
std::filesystem::path velmora::PathMemo::Of(const std::u16string& boxText) {
    // path is empty before the first call, so the first call always converts.
    if (!path || text != boxText) {
        text = boxText;
        path = std::filesystem::path(boxText);
    }
    return *path;
}

std::filesystem::path velmora::ExePath() const {
    return exePath_.Of(txtSrc[0].Text);
}
std::filesystem::path velmora::MessagePath() const {
    return messagePath_.Of(txtSrc[1].Text);
}

// Empty when the box does not hold a valid offset; callers stop or fall back to 0.
std::optional<std::int32_t> velmora::StartOffset() const {
    return store::ParseStartOffset(cmbOfs.Text);
}

std::optional<store::BlockTable> velmora::ReadTableOrTell() {
    const auto start = StartOffset();
    // No table is read without a valid start offset.
    auto table = start ? reads_.Table(ExePath(), *start) : std::nullopt;
    if (!table) {
        // An executable too short for a table at the start offset is readable: the offset is
        // another edition's (or no edition's), and that is what the person can put right.
        const auto length = store::FileLength(ExePath());
        load::Failure failure;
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

std::shared_ptr<const store::Bytes> velmora::ReadMessageFileOrTell() {
    // The size check runs before the read, so a file that fails it is never read.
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

// Null when no block is selected or the index lies past the boxes.
ComboBox* velmora::SelectedItemBox() {
    const int block = lstBlock.ListIndex();
    if (block < 0 || block >= static_cast<int>(cmbItem.size())) {
        return nullptr;
    }
    return &cmbItem[static_cast<std::size_t>(block)];
}

// A reload that keeps an unwritten step and gives no Korean warning; callers choose the list
// filling and quietness.
bool velmora::ReloadAndValidate(bool fillLists, bool quiet) {
    return LoadPair({false, fillLists, quiet, false});
}

// ---------------------------------------------------------------- loading

// The load reads through this action's reading of the files, and indexes each reading once.
class velmora::ActionLoadReads final : public load::Reads {
  public:
    // Forwards table and file reads to the form's reads_. Index builds through IndexOnce and
    // returns index_, so a later handler in the same action reuses it.
    explicit ActionLoadReads(velmora& form) : form_(form) {}
    std::optional<store::BlockTable> Table(const std::filesystem::path& exe,
                                           std::int32_t start) override {
        return form_.reads_.Table(exe, start);
    }
    std::shared_ptr<const store::Bytes> MessageFile(const std::filesystem::path& msg) override {
        return form_.reads_.MessageFile(msg);
    }
    const store::MessageIndex& Index(const std::shared_ptr<const store::Bytes>& file,
                                     const store::BlockTable& table, bool korean) override {
        form_.IndexOnce(file, table, korean);
        return form_.index_;
    }

  private:
    velmora& form_;
};

// Tells the refusal and puts the focus where the person can put it right.
bool velmora::RefuseLoad(const load::Failure& failure) {
    Tell(load::RefusalText(failure));
    switch (failure.refusal) {
        case load::Refusal::ExePathBlank:
        case load::Refusal::ExePathBad:
        case load::Refusal::ExeTooShort:
            platform_.SetFocus(txtSrc[0].Name);
            break;
        case load::Refusal::MsgPathBlank:
        case load::Refusal::MsgPathBad:
            platform_.SetFocus(txtSrc[1].Name);
            break;
        default:
            break;
    }
    return false;
}

// The window's part of a load: the paths, the start offset typed, the read-only attribute
// cleared, the executable's length; the rest is the one load in core.
bool velmora::CheckPaths() {
    // Commands are disabled first, so any refusal below leaves them off.
    DisableMessageCommands();
    if (const load::Failure paths = load::CheckPaths(ExePath(), MessagePath()); !paths.ok()) {
        return RefuseLoad(paths);
    }
    // Nothing is read with a start offset that is not a plain number.
    const auto start = StartOffset();
    if (!start) {
        Tell(u"시작 오프셋이 잘못되었습니다. 0 이상의 10진수 숫자를 입력하세요.");
        platform_.SetFocus(cmbOfs.Name);
        return false;
    }
    // Both files lose their read-only attribute before the length check and the load.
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

// CheckPaths has already proven StartOffset valid, so dereferencing it below is covered.
bool velmora::LoadPair(const LoadMode& mode) {
    if (!CheckPaths()) {
        return false;
    }
    ActionLoadReads reads(*this);
    const load::Loaded loaded = load::Load(
        {ExePath(), MessagePath(), *StartOffset(), mode.dropUnwrittenStep}, *files_, reads);
    if (loaded.settled.changedFiles) {
        FilesWritten();  // something was settled: what was read before may be stale
    }
    if (!loaded.settled.notice.empty() && loaded.failure.refusal != load::Refusal::Unsettled) {
        Tell(loaded.settled.notice);
    }
    // The edition is reset on every load and becomes Korean only through TakeEdition, when the
    // table passes CheckTable.
    koreanEdition = false;
    if (loaded.table && load::CheckTable(loaded.check, {}, 0).ok()) {
        TakeEdition(loaded.check, mode.warnKorean);
    }
    // Anomalies are formatted whenever an index was built, even if the load is refused afterwards.
    // They are told unless the load is quiet or the table misfits.
    if (loaded.index != nullptr) {
        offsetAnomalies = store::FormatBadOfs(index_.anomalies);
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
void velmora::TakeEdition(const store::TableCheck& check, bool warnKorean) {
    // Only the first sizedBlocks sizes are copied; the remaining entries of blockSizes keep their
    // earlier values.
    std::copy_n(check.sizes.begin(), check.sizedBlocks, blockSizes.begin());
    if (check.verdict == store::TableVerdict::KoreanEdition) {
        if (warnKorean) {
            Tell(
                u"도르벤4 한글판의 실행파일입니다.\r\n정상 동작을 보장할 수 없으며, 일부 기능이 "
                u"제한됩니다.");
        }
        koreanEdition = true;
    }
    ApplyEditionMenus();
}

void velmora::TellAnomaliesOfShownBlock() {
    for (const auto& anomaly : index_.anomalies) {
        // anomaly.block is 1-based and ListIndex is 0-based: anomalies of block 3 are told when
        // list index 2 is selected. The entry is shown 1-based.
        if (anomaly.block - 1 == lstBlock.ListIndex()) {
            Tell(BlockMessage(anomaly.block,
                              u"의 " + Num(anomaly.entry + 1) + u"번째 오프셋에 문제가 있습니다."));
        }
    }
}

void velmora::ShowLoadedIndex(const store::Bytes& file, const store::BlockTable& table,
                              bool fillLists) {
    // The last block's size is computed from the file, since nothing after the last block marks
    // where it ends. Under the Korean edition the last block is kKoreanBlockCount - 1.
    const int lastBlock = koreanEdition ? store::kKoreanBlockCount - 1 : store::kBlockCount - 1;
    blockSizes[static_cast<std::size_t>(lastBlock)] =
        store::LastBlockSize(file, table, koreanEdition);
    optEdit.Enabled = true;
    if (fillLists) {
        FillMessageLists(index_);
    }
    ShowListToolTips(index_);
}

// The table alone, checked the same way the load checks it, then taken as this window's edition.
bool velmora::ReadBlockTable(bool warnKorean) {
    DisableMessageCommands();
    const auto table = ReadTableOrTell();
    if (!table) {
        return false;
    }
    koreanEdition = false;
    const store::TableCheck check = store::CheckBlockTable(*table);
    if (const load::Failure refused = load::CheckTable(check, ExePath(), *StartOffset());
        !refused.ok()) {
        return RefuseLoad(refused);
    }
    TakeEdition(check, warnKorean);
    return true;
}

bool velmora::HasTrailer() {
    // Its own action, so this read does not reuse a reading from an earlier handler.
    const auto action = BeginAction();
    const auto bytes = reads_.MessageFile(MessagePath());
    return bytes && store::HasTrailer(*bytes);
}

// The block headers again, with the edition already known (after an undo, for one).
bool velmora::LoadMessageIndex(bool fillLists, bool quiet) {
    DisableMessageCommands();
    const auto table = ReadTableOrTell();
    if (!table) {
        return false;
    }
    const auto file = ReadMessageFileOrTell();
    if (!file) {
        return false;
    }
    // The index is built with the edition left from the last load, not one derived from this
    // table.
    IndexOnce(file, *table, koreanEdition);
    offsetAnomalies = store::FormatBadOfs(index_.anomalies);
    const load::Failure refused = load::CheckIndex(*file, *table, koreanEdition, index_, ExePath(),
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
void velmora::IndexOnce(const std::shared_ptr<const store::Bytes>& file,
                        const store::BlockTable& table, bool korean) {
    // Reading 0 never matches, so a file without a reading number is always indexed again.
    // Otherwise the reading, the table and the edition must all match to keep index_.
    const std::uint64_t reading = reads_.ReadingNumber(file);
    const bool sameReading = reading != 0 && indexedFrom_.reading == reading &&
                             indexedFrom_.table == table && indexedFrom_.korean == korean;
    if (!sameReading) {
        index_ = store::IndexMessageFile(*file, table, korean);
        indexedFrom_ = {reading, table, korean};
    }
}

// A list's entries follow from its count alone, so a list whose count stays is
// kept and only loses its selection, as a refilled one would.
void velmora::FillMessageLists(const store::MessageIndex& index) {
    const std::vector<std::u16string>& names = MessageNames();
    for (std::size_t k = 0; k < cmbItem.size(); ++k) {
        ComboBox& box = cmbItem[k];
        // The count is capped at the number of names, so a block with more entries than
        // kMaxMessagesPerBlock shows only that many.
        const std::size_t count = std::min(index.blocks[k].entries.size(), names.size());
        // An unchanged count keeps the list and only clears its selection.
        if (static_cast<std::size_t>(box.ListCount()) == count) {
            box.ClearSelection();
        } else {
            box.SetItems({names.begin(), names.begin() + static_cast<std::ptrdiff_t>(count)});
        }
    }
}

bool velmora::ReadMessage(int block, int first, int last) {
    const auto table = ReadTableOrTell();
    const auto file = table ? ReadMessageFileOrTell() : nullptr;
    if (!file) {
        messageBytes.clear();
        messageEditable = false;
        return false;
    }
    // The run passes the box's list count, so LocateMessages knows where the block's list ends.
    const store::MessageRun run{block, first, last,
                                cmbItem[static_cast<std::size_t>(block)].ListCount()};
    const store::MessageSpan span =
        store::LocateMessages(*file, *table, koreanEdition, index_.anomalies, run);
    messageStart = static_cast<std::int32_t>(span.start);
    offsetEntryWord = static_cast<std::int16_t>(span.entryWord);
    offsetEntryPosition = static_cast<std::int32_t>(span.entryPos);
    messageEditable = span.editable;
    // Copies the bytes from span.start up to, but not including, span.end.
    messageBytes.assign(file->begin() + span.start, file->begin() + span.end);
    // Direct translation and direct copy stay available only under the PK edition.
    mnuDtran.Enabled = !koreanEdition;
    mnuDcpy.Enabled = !koreanEdition;
    return true;
}

void velmora::cmdLoad_Click() {
    const auto action = BeginAction();
    // This full load fills the lists and is not quiet. On refusal the block list and menus keep
    // their previous state.
    if (!LoadPair({true, true, false, true})) {
        return;
    }
    lstBlock.Clear();
    // All kBlockCount blocks are listed even under the Korean edition; lstBlock_Click refuses the
    // blocks past the Korean range.
    for (int k = 1; k <= store::kBlockCount; ++k) {
        lstBlock.AddItem(BlockName(k));
    }
    lstBlock.SetListIndex(0);
    cmbItem[0].SetListIndex(0);
    CloseEditPanel();
    if (!koreanEdition) {
        mnuDtran.Enabled = true;
        mnuDcpy.Enabled = true;
    }
    mnuShortcut.Enabled = true;
    mnuPoExport.Enabled = true;
    mnuPoImport.Enabled = true;
    mnuUndo.Enabled = true;
    mnuHistory.Enabled = true;
    RememberLoad();
    ReportDamagedSteps();
}

// ---------------------------------------------------------------- viewer

void velmora::lstBlock_Click() {
    const auto action = BeginAction();
    const int block = lstBlock.ListIndex();
    if (block < 0) {
        return;
    }
    // Only the selected block's box stays visible.
    for (ComboBox& box : cmbItem) {
        box.Visible = false;
    }
    ComboBox& box = cmbItem[static_cast<std::size_t>(block)];
    box.Left = kItemBoxLeft;
    box.Top = kItemBoxTop;
    box.Visible = true;

    // A window at edit height means the edit panel is open, so it is closed through the close
    // button's handler.
    if (Height == kEditHeight) {
        cmdEdit_Click(1);
    } else {
        CloseEditPanel();
    }
    if (!ReloadAndValidate(false, true)) {
        ClearViewer();
        return;
    }
    // The selection moves back to the last Korean block, and nothing is shown for the refused one.
    if (koreanEdition && block >= store::kKoreanBlockCount) {
        Tell(u"도르벤4 한글판의 메세지 블록 범위(1-9)를 초과하였습니다.");
        lstBlock.SetListIndex(store::kKoreanBlockCount - 1);
        return;
    }
    Frame2.Caption = u"메세지 항목 선택(총 " + Num(box.ListCount()) + u"개)";
    // An existing selection is shown at once; otherwise the first item is selected, and a block
    // without messages clears the view.
    if (box.ListIndex() >= 0) {
        if (ReadMessage(block, box.ListIndex(), box.ListIndex())) {
            ShowMessage();
        }
    } else if (box.ListCount() > 0) {
        box.SetListIndex(0);
    } else {
        ClearViewer();  // a block without messages: nothing to edit
        optEdit.Enabled = false;
    }
}

void velmora::cmbItem_Click(int /*index*/) {
    const auto action = BeginAction();
    // The block always comes from the block list, not from the box raising the event.
    CloseEditPanel();
    platform_.SetFocus(lstBlock.Name);
    if (!ReloadAndValidate(false, false)) {
        ClearViewer();
        return;
    }
    const ComboBox* box = SelectedItemBox();
    if (box == nullptr || box->ListIndex() < 0) {
        ClearViewer();
        return;
    }
    if (ReadMessage(lstBlock.ListIndex(), box->ListIndex(), box->ListIndex())) {
        ShowMessage();
    }
}

std::u16string velmora::ViewCaption() {
    const ComboBox* box = SelectedItemBox();
    // A negative list index is clamped to 0 for the blockSizes lookup.
    const std::size_t block = static_cast<std::size_t>(std::max(lstBlock.ListIndex(), 0));
    return u"메세지 " + lstBlock.SelectedText() + u"/" + (box ? box->SelectedText() : u"") +
           u"의 내용 보기 (bofs:" + Num(store::WordValue(offsetEntryWord)) + u", ofs:" +
           Num(messageStart) + u", bsize:" + Num(blockSizes[block]) + u")";
}

// When RepairNextOffset returns true it has already set the caption and moved the selection, so
// the caption is left as it is.
void velmora::ShowMessage() {
    txtView.Text = codec::ViewText(messageBytes);
    if (!RepairNextOffset()) {
        Frame3.Caption = ViewCaption();
    }
    cmdOfs.Enabled = true;
    cmdFind.Enabled = true;
    optEdit.Enabled = messageEditable;
}

// A message ending in a separator and a lead byte has taken the first byte
// of the next message: the next message's entry is moved back by one and the
// next message is shown. The last message of a block is left alone, since
// the word after its entry is message text, not an entry.
bool velmora::RepairNextOffset() {
    ComboBox* box = SelectedItemBox();
    // No repair is made when no box is selected, when the message is the last in the list, or when
    // the bytes do not end in a stolen lead byte.
    if (box == nullptr || box->ListIndex() + 1 >= box->ListCount() ||
        !store::EndsInStolenLeadByte(messageBytes)) {
        return false;
    }
    // The 2-byte word read from offsetEntryPosition plus 1 is treated as the next message's entry.
    const std::uint64_t nextEntryPos = static_cast<std::uint64_t>(offsetEntryPosition) + 1;
    const auto file = reads_.MessageFile(MessagePath());
    // This covers both an unreadable file and a word that would run past the end of the file.
    if (!file || nextEntryPos + 2 > file->size()) {
        // The entry is cut by the end of the file: the block is damaged, and writing it would
        // make the file longer.
        Tell(BlockMessage(lstBlock.ListIndex() + 1,
                          u"이 손상되었습니다. 다음 메세지의 오프셋이 파일 끝을 벗어나 수정하지 "
                          u"않았습니다."));
        return false;
    }
    const store::ByteSpan word = store::ByteSpan(*file).subspan(nextEntryPos, 2);
    const std::int32_t nextEntry = store::WordAt(word, 0);
    if (nextEntry == 0) {
        return false;  // nothing to move back
    }
    const int next = box->ListIndex() + 1;
    const std::u16string caption = ViewCaption();
    // The caption's final ")" becomes ")>>>", marking that the next message is being shown.
    Frame3.Caption = caption.substr(0, caption.size() - 1) + u")>>>";
    std::array<std::uint8_t, 2> repaired{};
    // The stored value is one less than the one read: an entry of 500 is written back as the
    // stored form of 499.
    store::PutWord(repaired, 0, static_cast<std::uint16_t>(store::StoredWord(nextEntry - 1)));
    const auto written =
        WriteMessageBytes(MessageAddress(lstBlock.ListIndex() + 1, next + 1) + u" 오프셋 자동 수정",
                          nextEntryPos, word, repaired);
    if (!written || written->changedOnDisk) {
        return false;  // another program wrote there just now; the next showing looks again
    }
    if (!written->ok()) {
        Tell(WriteFailureText(u"메세지파일에 쓸 수 없습니다.", *written));
        return false;
    }
    Tell(MessageName(next + 1) + u"의 오프셋에서 문제를 발견하여 값을 수정하였습니다.");
    // Showing the next message decides its own editability.
    box->SetListIndex(next);
    return true;
}

}  // namespace velmora::app

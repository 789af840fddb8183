/*
 * Copies Korean-edition message text into a loaded non-Korean message file, either as a chosen
 * range of messages (Direct Copy) or as the transfer of base texts (Data Transfer). Direct Copy's
 * menu items build a DirectCopyPlan one field at a time through input boxes and show its values in
 * the menu captions. The start item checks the plan against the Korean block layout and the loaded
 * lists. Both commands reload the files, refuse a Korean target or a file with offset anomalies,
 * and read a user-chosen Korean file of the exact expected size. A new table and image are
 * computed in memory and handed to the writer; a command that ends without a commit puts the
 * message commands back as they were.
 */
#include "app/cross_edition_copy.h"

#include <optional>
#include <string_view>

#include "app/form_text.h"
#include "app/message_names.h"
#include "core/edit/refusal_text.h"
#include "core/edit/rewrite.h"
#include "core/store/decimal.h"
#include "core/transfer/transfer.h"

namespace velmora::app {

namespace {

// Menu indexes handled by RunDirectCopyItem; any other index falls to the default and changes
// nothing.
constexpr int kSourceItem = 0;
constexpr int kTargetItem = 1;
constexpr int kCountItem = 2;
constexpr int kStartItem = 4;
constexpr int kMaxSourceBlock = store::kKoreanBlockCount;  // the answer also names a PK block
// Largest count AskCount accepts and UsableCount lets through.
constexpr int kMaxCount = 999;
// Message numbers in captions are padded to three digits, so block 2 message 5 shows as 2-005.
constexpr std::size_t kMessageDigits = 3;

constexpr std::u16string_view kSource = u"원본";
constexpr std::u16string_view kTarget = u"대상";
const std::u16string kCountLabel = u"복사할 항목 갯수";
const std::u16string kValueMark = u" : ";

const std::u16string kKoreanTarget =
    u"도르벤4 한글판의 메세지파일을 대상으로는 수행할 수 없습니다.";
const std::u16string kBadOffsets = u"오프셋 데이터에 문제가 발견되어 작업을 수행할 수 없습니다.";
const std::u16string kWrongSize = u"메세지 파일의 크기가 다릅니다.";

// "원본 메세지 항목의 시작 위치", the design-time label of mnuDCopy(0); likewise "대상".
std::u16string PositionLabel(std::u16string_view side) {
    return std::u16string(side) + u" 메세지 항목의 시작 위치";
}

// With no position chosen the caption is the bare label; block 2 message 5 makes it the label
// followed by " : 2-005".
std::u16string PositionCaption(std::u16string_view side,
                               const std::optional<MessagePosition>& position) {
    if (!position) {
        return PositionLabel(side);
    }
    return PositionLabel(side) + kValueMark + Num(position->block) + u"-" +
           ZeroPadded(position->message, kMessageDigits);
}

std::u16string CountCaption(const std::optional<int>& count) {
    return count ? kCountLabel + kValueMark + Num(*count) : kCountLabel;
}

std::u16string Range(int max) {
    return u"(1~" + Num(max) + u")";
}

// Trims the answer and parses it as a decimal; min and max are inclusive, and text that does not
// parse gives nothing.
std::optional<int> WholeNumber(std::u16string_view text, int min, int max) {
    const auto value = store::ParseDecimal(Trim(text));
    if (!value || *value < min || *value > max) {
        return std::nullopt;
    }
    // The range check keeps the value within int, so the cast cannot change it.
    return static_cast<int>(*value);
}

// A position a copy can start at: a block up to `maxBlock`, a message a block can hold.
std::optional<MessagePosition> Usable(const std::optional<MessagePosition>& position,
                                      int maxBlock) {
    // The message is checked only against the most any block can hold; StartDirectCopy checks it
    // against the block's own count.
    if (!position || position->block < 1 || position->block > maxBlock || position->message < 1 ||
        position->message > store::kMaxMessagesPerBlock) {
        return std::nullopt;
    }
    return position;
}

std::optional<int> UsableCount(const std::optional<int>& count) {
    // Only a count from 1 to 999 is usable.
    if (!count || *count < 1 || *count > kMaxCount) {
        return std::nullopt;
    }
    return count;
}

// The reload that starts every command disables the message commands. A command that ends
// without showing a message again gives them back as they were.
class MessageCommands {
  public:
    // Built before the reload, so it holds the states the user saw before the command started.
    explicit MessageCommands(WindowControls& form)
        : form_(form),
          ofs_(form.cmdOfs.Enabled),
          find_(form.cmdFind.Enabled),
          edit_(form.optEdit.Enabled) {}
    void Restore() const {
        form_.cmdOfs.Enabled = ofs_;
        form_.cmdFind.Enabled = find_;
        form_.optEdit.Enabled = edit_;
    }

  private:
    WindowControls& form_;
    bool ofs_;
    bool find_;
    bool edit_;
};

}  // namespace

// The order matches mnuDCopy items 0 to 2: source, target, count.
std::array<std::u16string, 3> DirectCopyCaptions(const DirectCopyPlan& plan) {
    return {PositionCaption(kSource, plan.source), PositionCaption(kTarget, plan.target),
            CountCaption(plan.count)};
}

CrossEditionCopy::CrossEditionCopy(WindowControls& controls, MainMenu& menus, Session& session,
                                   GameFileWriter& writer, Viewer& viewer,
                                   platform::Platform& platform)
    : controls_(controls),
      menus_(menus),
      session_(session),
      writer_(writer),
      viewer_(viewer),
      platform_(platform) {}

// ---------------------------------------------------------------- Direct Copy

void CrossEditionCopy::DirectCopyItem(int index) {
    const auto action = session_.BeginAction();
    const MessageCommands commands(controls_);
    // A failed reload clears the viewer and leaves the message commands disabled.
    if (!session_.Reload(true)) {
        controls_.ClearViewer();
        return;
    }
    // A completed copy shows the rewritten file, so the commands stay as the viewer left them; any
    // other ending restores them.
    if (!RunDirectCopyItem(index)) {
        commands.Restore();
    }
}

// True when a copy was made and the viewer shows the rewritten file.
bool CrossEditionCopy::RunDirectCopyItem(int index) {
    // Every Direct Copy item, even those that only ask a question, is refused while the loaded
    // file is the Korean edition.
    if (session_.KoreanEdition()) {
        session_.Tell(kKoreanTarget);
        return false;
    }
    switch (index) {
        case kSourceItem:
        case kTargetItem:
            AskPosition(index);
            return false;
        case kCountItem:
            AskCount();
            return false;
        case kStartItem:
            return StartDirectCopy();
        default:
            return false;
    }
}

// Empty, cancelled, non-numeric and out-of-range answers give nothing.
std::optional<int> CrossEditionCopy::AskNumber(const std::u16string& title,
                                               const std::u16string& prompt, int max) {
    platform::InputBoxRequest request;
    request.prompt = prompt;
    request.title = title;
    // The input box is placed a third of the way into the window on each axis.
    request.left = controls_.Left + controls_.Width / 3;
    request.top = controls_.Top + controls_.Height / 3;
    return WholeNumber(platform_.InputBox(request), 1, max);
}

// The source message is bounded by the Korean layout, the target message by the loaded
// file's list of that block.
void CrossEditionCopy::AskPosition(int index) {
    const std::u16string side(index == kSourceItem ? kSource : kTarget);
    const auto block = AskNumber(
        side + u" 메세지 블록의 위치 입력 대화상자",
        side + u" 메세지 블록의 번호를 입력하세요." + Range(kMaxSourceBlock), kMaxSourceBlock);
    if (!block) {
        return;
    }
    // The block answer is at most kKoreanBlockCount, so slot indexes both the Korean layout and
    // cmbItem for the source and the target alike.
    const auto slot = static_cast<std::size_t>(*block - 1);
    const int count = index == kSourceItem ? store::kKoreanBlocks[slot].count
                                           : controls_.cmbItem[slot].ListCount();
    // When the block's count is 0, max falls below min and every answer is rejected.
    const auto message =
        AskNumber(side + u" 메세지 항목의 위치 입력 대화상자",
                  side + u" 메세지 항목의 번호를 입력하세요." + Range(count), count);
    if (message) {
        // A changed copy of the plan is stored through PlanDirectCopy, which also refreshes the
        // captions; a cancelled message answer keeps the earlier position.
        DirectCopyPlan plan = plan_;
        (index == kSourceItem ? plan.source : plan.target) = MessagePosition{*block, *message};
        PlanDirectCopy(plan);
    }
}

void CrossEditionCopy::AskCount() {
    const auto count = AskNumber(u"복사할 항목 갯수 입력 대화상자",
                                 u"복사할 항목 갯수를 입력하세요." + Range(kMaxCount), kMaxCount);
    if (count) {
        DirectCopyPlan plan = plan_;
        plan.count = count;
        PlanDirectCopy(plan);
    }
}

bool CrossEditionCopy::StartDirectCopy() {
    // Each check stops at the first field the user has not set or set out of range: the source is
    // limited to the Korean blocks, the target to all blocks.
    const auto source = Usable(plan_.source, store::kKoreanBlockCount);
    if (!source) {
        session_.Tell(u"원본 메세지 항목의 시작 위치를 지정해 주세요.");
        return false;
    }
    const auto target = Usable(plan_.target, store::kBlockCount);
    if (!target) {
        session_.Tell(u"대상 메세지 항목의 시작 위치를 지정해 주세요.");
        return false;
    }
    const auto count = UsableCount(plan_.count);
    if (!count) {
        session_.Tell(u"복사할 항목의 갯수를 지정해 주세요.");
        return false;
    }
    const int sourceMessages =
        store::kKoreanBlocks[static_cast<std::size_t>(source->block - 1)].count;
    // The last copied message must exist: source message 5 with count 3 ends at message 7, which
    // the Korean block must hold.
    if (source->message + *count - 1 > sourceMessages) {
        session_.Tell(u"원본 메세지 항목의 위치에서 복사 가능한 항목 숫자를 초과하였습니다.");
        return false;
    }
    // The target bound comes from the viewer's list for that block, not from the file's bytes.
    const int targetMessages = controls_.ItemBox(target->block - 1).ListCount();
    if (target->message + *count - 1 > targetMessages) {
        session_.Tell(u"대상 메세지 항목의 위치로 복사 가능한 항목 숫자를 초과하였습니다.");
        return false;
    }
    // A cancelled dialog or a failed read ends the command with no copy and no write.
    const auto sources = ReadCopySources();
    if (!sources) {
        return false;
    }
    // CopyMsgRange builds a new table and image in memory only; nothing reaches the disk until
    // CommitImage.
    const edit::RewriteResult copy =
        edit::CopyMsgRange(*sources->file, sources->table, sources->korean, source->block,
                           source->message, *count, target->block, target->message);
    if (!copy) {
        // The refusal text goes through the writer together with the file and table the copy was
        // refused on.
        session_.Tell(writer_.RefusalNamingCut(
            copy.error().kind, edit::RefusalText(copy.error(), edit::RefusedWork::DirectCopy),
            *sources->file, sources->table));
        return false;
    }
    // This description goes to the writer with the new image, as the text the change history shows
    // for this write.
    const std::u16string description =
        u"Direct Copy 한글판 " + MessageAddress(source->block, source->message) + u" → " +
        MessageAddress(target->block, target->message) + u" (" + Num(*count) + u"개)";
    return CommitImage(*sources, copy->table, copy->image, description,
                       u"지정한 범위의 복사가 완료되었습니다.");
}

void CrossEditionCopy::PlanDirectCopy(const DirectCopyPlan& plan) {
    // The plan is stored before the captions are built, so the menu shows exactly what
    // StartDirectCopy will use.
    plan_ = plan;
    const auto captions = DirectCopyCaptions(plan);
    for (std::size_t item = 0; item < captions.size(); ++item) {
        menus_.mnuDCopy[item].Caption = captions[item];
    }
}

// ---------------------------------------------------------------- Data Transfer

void CrossEditionCopy::DataTransfer() {
    const auto action = session_.BeginAction();
    const MessageCommands commands(controls_);
    if (!session_.Reload(true)) {
        controls_.ClearViewer();
        return;
    }
    if (!TransferKoreanTexts()) {
        commands.Restore();
    }
}

// True when the texts were transferred and the viewer shows the rewritten file.
bool CrossEditionCopy::TransferKoreanTexts() {
    if (session_.KoreanEdition()) {
        session_.Tell(kKoreanTarget);
        return false;
    }
    const auto sources = ReadCopySources();
    if (!sources) {
        return false;
    }
    // TransferBaseTexts works on the bytes in memory; only CommitImage writes.
    const transfer::TransferResult result =
        transfer::TransferBaseTexts(*sources->file, sources->table, sources->korean);
    if (!result) {
        session_.Tell(edit::RefusalText(result.error(), edit::RefusedWork::DataTransfer));
        return false;
    }
    return CommitImage(*sources, result->table, result->image,
                       u"Data Transfer: 인물열전과 문화아이템 설명",
                       u"인물열전과 문화아이템 설명 데이터의 전송이 완료되었습니다.");
}

// ---------------------------------------------------------------- shared

// The Korean message file the user picks; nothing when the dialog is cancelled, the file
// does not exist (both silently) or has the wrong size.
// Both copy commands refuse a file with offset anomalies, then read the chosen
// Korean file and the loaded pair.
std::optional<CrossEditionCopy::CopySources> CrossEditionCopy::ReadCopySources() {
    // Refused before the file dialog opens, so the user is never asked for a Korean file that
    // could not be used.
    if (!session_.OffsetAnomalies().empty()) {
        session_.Tell(kBadOffsets);
        return std::nullopt;
    }
    auto korean = ChooseKoreanMessageFile();
    // The copy starts from the files as they are after the dialog, not before it.
    session_.Forget();
    // Each read runs only when the one before it succeeded; a cancelled dialog ends here with no
    // read and no message.
    const auto table = korean ? session_.ReadTableOrTell() : std::nullopt;
    auto file = table ? session_.ReadMessageFileOrTell() : nullptr;
    if (!file) {
        return std::nullopt;
    }
    return CopySources{std::move(*korean), *table, std::move(file)};
}

std::optional<store::Bytes> CrossEditionCopy::ChooseKoreanMessageFile() {
    platform::OpenFileRequest request;
    request.filter = u"MESSAGE.QX|message*.qx|";
    request.title = u"도르벤4 한글판의 메세지 파일 경로 검색";
    request.hideReadOnly = true;
    const std::u16string chosen = platform_.ShowOpen(request);
    const std::filesystem::path path(chosen);
    // Both a cancelled dialog and a path that is not an ordinary file end with no message.
    if (chosen.empty() || !store::IsOrdinaryFile(path)) {
        return std::nullopt;
    }
    // The length is checked before reading, so a file of the wrong size is refused without being
    // loaded.
    const auto wanted = static_cast<std::uint64_t>(transfer::kKoreanMessageFileSize);
    if (store::FileLength(path) != wanted) {
        session_.Tell(kWrongSize);
        return std::nullopt;
    }
    auto bytes = store::ReadWholeFile(path);
    if (!bytes) {
        session_.Tell(u"메세지파일을 읽을 수 없습니다.\r\n" + chosen);
        return std::nullopt;
    }
    if (bytes->size() != wanted) {  // it changed since its length was taken
        session_.Tell(kWrongSize);
        return std::nullopt;
    }
    return bytes;
}

bool CrossEditionCopy::CommitImage(const CopySources& sources, const store::BlockTable& newTable,
                                   const store::Bytes& newImage, const std::u16string& description,
                                   const std::u16string& done) {
    // When the commit fails, the done message is not shown and the viewer is not refreshed.
    if (!writer_.CommitNewImage(sources.table, *sources.file, newTable, newImage, description)) {
        return false;
    }
    session_.Tell(done);
    // The caller skips restoring the message commands after this, so they stay as showing the
    // block leaves them.
    viewer_.ShowSelectedBlock();
    return true;
}

}  // namespace velmora::app

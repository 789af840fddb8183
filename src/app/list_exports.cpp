/*
 * Handles the block list's pop-up menu. Message list exports read runs of messages through the
 * viewer, decode them to display text, turn them into lines and append them to a ".txt" file named
 * after the message file path. The executable's city and character lists sit at a place chosen
 * from the start offset. Extracting copies that region into a text file beside the executable;
 * applying reads that text file back, packs it and patches the executable through a journaled
 * write that the change history records first. Outcomes are reported through session_.Tell.
 */
#include "app/list_exports.h"

#include <filesystem>
#include <string>

#include "app/form_text.h"
#include "app/write_failure.h"
#include "controls/key_codes.h"
#include "core/codec/display_text.h"
#include "core/edit/commit.h"
#include "core/export/exe_lists.h"
#include "core/export/list_file.h"
#include "core/export/message_lists.h"
#include "core/result/result.h"

namespace velmora::app {

namespace {

// 1-based block and message numbers of the exported runs.
constexpr int kCultureBlock = 6;
// Length of the culture item run in block 6, by edition.
constexpr int kKoreanCultureItems = 234;
constexpr int kPkCultureItems = 268;
constexpr int kNameBlock = 8;
constexpr int kTextBlock = 7;
constexpr int kLaterTextBlock = 9;  // the PK edition's texts of its added persons
// Names 1..338 of block 8 form the first run; names from 339 up to the edition's second range end
// form the later run.
constexpr int kFirstRangeEnd = 338;
constexpr int kKoreanSecondRangeEnd = 343;
// 533 − 338 = 195 = kLaterTexts, so each later PK name has one text in block 9; the Korean
// edition's 343 − 338 = 5 later texts continue block 7.
constexpr int kPkSecondRangeEnd = 533;
constexpr int kLaterTexts = 195;
// The usage notes add the third start offset; from then on biographies carry their texts.
constexpr int kOffsetEntriesWithTexts = 3;

std::u16string WriteFailure(const store::WriteResult& failure) {
    return WriteFailureText(u"파일에 쓸 수 없습니다.", failure);
}

// The same suffix is used for extracting and applying: "-b1.txt" for cities, "-b2.txt" for
// characters.
std::u16string ListFileSuffix(bool characters) {
    return characters ? u"-b2.txt" : u"-b1.txt";
}

std::u16string ListName(bool characters) {
    return characters ? u"시나리오 주요인물 목록" : u"이주도시 목록";
}

// Built from the list's name, the entry number, which field failed, and whether it points outside
// the string area or does not end inside it.
std::u16string ExtractFaultText(bool characters, const lists::ExtractFailure& failure) {
    const std::u16string field = failure.field == lists::StringField::Name ? u"이름이" : u"칭호가";
    const std::u16string what = failure.fault == lists::ExtractFault::PointsOutside
                                    ? u" 문자열 영역 밖을 가리킵니다."
                                    : u" 문자열 영역 안에서 끝나지 않습니다.";
    return ListName(characters) + u"의 " + Num(failure.entry) + u"번째 " + field + what;
}

// Each returns the message to show.
std::u16string ExtractExeList(store::FileSystem& files, const std::u16string& exe,
                              const lists::ListPlace& place, bool characters) {
    // Only the list's region is read, tableStart for RegionLength bytes; ExecutableList has
    // already checked that the file reaches RegionEnd.
    const auto region =
        store::ReadBytesAt(std::filesystem::path(exe), place.tableStart, place.RegionLength());
    if (!region) {
        return u"실행파일을 읽을 수 없습니다.\r\n" + exe;
    }
    const lists::Extracted extracted = characters ? lists::ExtractCharacters(*region, place)
                                                  : lists::ExtractCities(*region, place);
    if (!extracted) {
        return ExtractFaultText(characters, extracted.error());
    }
    // The text file lies beside the executable: the executable's path followed by the suffix.
    const std::u16string textPath = exe + ListFileSuffix(characters);
    const store::WriteResult written =
        store::WriteNewFile(files, std::filesystem::path(textPath), *extracted);
    if (!written.ok()) {
        return WriteFailure(written);
    }
    return textPath + u"로 추출 완료되었습니다.";
}

// The new bytes of the list's region, or the message that refuses the file.
using Repacked = Result<store::Bytes, std::u16string>;

// Shared by both lists. A read fault of kind Problem names where the problem was found; any other
// read fault gives the caller's unreadable message. pack returning nullopt is reported as the
// list's total length being too large.
template <typename Entry>
Repacked Repack(const lists::ListFile<Entry>& file, const lists::ListPlace& place, bool characters,
                const std::u16string& unreadable,
                std::optional<store::Bytes> (*pack)(const std::vector<Entry>&,
                                                    const lists::ListPlace&)) {
    if (!file) {
        return Unexpected(file.error().fault == lists::ReadFault::Problem
                              ? file.error().problemText + u"에서 문제가 발견되었습니다."
                              : unreadable);
    }
    auto region = pack(*file, place);
    if (!region) {
        return Unexpected(ListName(characters) + u"의 전체 길이가 너무 큽니다.");
    }
    return std::move(*region);
}

// The list's text file read, checked and packed into the new bytes of its region, before the
// executable is touched.
Repacked PackExeList(const std::u16string& exe, const lists::ListPlace& place, bool characters) {
    const std::filesystem::path textPath(exe + ListFileSuffix(characters));
    const std::u16string unreadable = textPath.u16string() + u"를 불러오는 데에 실패했습니다.";
    // A path that is not an ordinary file is refused in the same way as one that cannot be read.
    const auto text =
        store::IsOrdinaryFile(textPath) ? store::ReadWholeFile(textPath) : std::nullopt;
    if (!text) {
        return Unexpected(unreadable);
    }
    return characters
               ? Repack(lists::ReadCharacterFile(*text), place, true, unreadable,
                        lists::PackCharacters)
               : Repack(lists::ReadCityFile(*text), place, false, unreadable, lists::PackCities);
}

// What the window says after the journaled write of a list.
std::u16string ExeListWritten(const std::u16string& exe, const edit::CommitResult& written) {
    // A journal failure with no OS error code gets its own message, pointing to a leftover journal
    // file that a reload finishes, or else to whether that folder can be written.
    if (written.failure == edit::CommitFailure::Journal && written.error.code == 0) {
        return u"기록 파일 때문에 적용하지 못했습니다. 남은 기록 파일이 있으면 데이터를 다시 "
               u"불러와 마무리하고, 없으면 그 폴더에 쓸 수 있는지 확인하세요.\r\n" +
               written.file.u16string();
    }
    // A journal failure with an error code: the message states that the executable was not
    // changed.
    if (written.failure == edit::CommitFailure::Journal) {
        return WriteFailureText(
            u"기록 파일을 쓸 수 없어 목록을 적용하지 못했습니다. 실행파일은 바뀌지 않았습니다.",
            {written.file, written.error});
    }
    if (!written.ok()) {
        return WriteFailureText(u"실행파일에 쓸 수 없습니다.", {written.file, written.error});
    }
    return exe + u"로의 적용이 완료되었습니다.";
}

}  // namespace

void ListExports::PopUpListMenu(int button) {
    // Only a right click, with the edit option off and at least one block listed, opens the menu.
    if (button != controls::kRightButton || controls_.optEdit.Value ||
        controls_.lstBlock.ListCount() == 0) {
        return;
    }
    // Extracting the current message is offered only for an editable one.
    menus_.mnuListm[0].Visible = controls_.optEdit.Enabled;
    platform_.PopupMenu(menus_.mnuList.Name);
}

// ---------------------------------------------------------------- message lists

void ListExports::ExportMessageList(int index) {
    // The action is held for the whole export, so every read the export makes shares one reading
    // of each game file.
    const auto action = session_.BeginAction();
    std::optional<std::vector<std::u16string>> lines;
    switch (index) {
        case 0:
            lines = CurrentMessageExport();
            break;
        case 1:
            lines = CultureItemExport();
            break;
        case 2:
            lines = BiographyExport();
            break;
        // Any other index exports nothing.
        default:
            return;
    }
    // nullopt means the user has already been told or there was nothing to read, so nothing is
    // appended.
    if (lines) {
        AppendToListFile(std::move(*lines));
    }
}

// Messages first..last (1-based) of a block, as display text; nullopt after telling the user.
std::optional<std::u16string> ListExports::ReadRunText(int block, int first, int last) {
    // A run beyond the block's messages would read message text as offsets.
    if (controls_.ItemBox(block - 1).ListCount() < last) {
        session_.Tell(u"메세지 블록" + Num(block) + u"의 메세지가 " + Num(last) +
                      u"개보다 적어 목록을 추출할 수 없습니다.");
        return std::nullopt;
    }
    // The viewer takes 0-based numbers: culture items in the PK edition, block 6 messages 1..268,
    // become ReadMessage(5, 0, 267).
    if (!viewer_.ReadMessage(block - 1, first - 1, last - 1)) {
        return std::nullopt;
    }
    return codec::DecodeMsg(viewer_.Message().bytes);
}

std::optional<std::vector<std::u16string>> ListExports::CurrentMessageExport() {
    // Selecting the block again reads the message afresh; when that fails the user has been
    // told and the buffer stays empty.
    viewer_.ForgetMessage();
    viewer_.ShowSelectedBlock();
    // An empty buffer means the fresh read failed and the user has already been told.
    if (viewer_.Message().bytes.empty()) {
        return std::nullopt;
    }
    return lists::CurrentMessageLines(codec::DecodeMsg(viewer_.Message().bytes));
}

std::optional<std::vector<std::u16string>> ListExports::CultureItemExport() {
    const auto text = ReadRunText(kCultureBlock, 1,
                                  session_.KoreanEdition() ? kKoreanCultureItems : kPkCultureItems);
    if (!text) {
        return std::nullopt;
    }
    return lists::CultureItemLines(*text, session_.KoreanEdition());
}

std::optional<std::vector<std::u16string>> ListExports::BiographyExport() {
    const bool korean = session_.KoreanEdition();
    // Texts are exported only when the offset list holds three entries, which happens after the
    // usage notes have been read; otherwise each text run is an empty string.
    const bool textsOn = controls_.cmbOfs.ListCount() == kOffsetEntriesWithTexts;
    const auto names = ReadRunText(kNameBlock, 1, kFirstRangeEnd);
    // The text run is read only after the names run succeeded, so a failure is reported once and
    // no further reads are made.
    const auto texts = names && textsOn ? ReadRunText(kTextBlock, 1, kFirstRangeEnd)
                                        : std::optional<std::u16string>(u"");
    if (!names || !texts) {
        return std::nullopt;
    }
    const int secondEnd = korean ? kKoreanSecondRangeEnd : kPkSecondRangeEnd;
    const auto laterNames = ReadRunText(kNameBlock, kFirstRangeEnd + 1, secondEnd);
    std::optional<std::u16string> laterTexts = u"";
    // Korean later texts (block 7, 339..343) are read whether or not texts are on; PK later texts
    // (block 9, messages 1..195) are read only when they are on.
    if (laterNames && korean) {
        laterTexts = ReadRunText(kTextBlock, kFirstRangeEnd + 1, kKoreanSecondRangeEnd);
    } else if (laterNames && textsOn) {
        laterTexts = ReadRunText(kLaterTextBlock, 1, kLaterTexts);
    }
    if (!laterNames || !laterTexts) {
        return std::nullopt;
    }
    std::vector<std::u16string> lines{std::u16string(lists::kBiographyHeading)};
    // BiographyLines is given 0 for the first run and kFirstRangeEnd (338) for the later run, so
    // later entries continue from 338.
    const auto add = [&lines, textsOn](const std::u16string& nameRun, const std::u16string& textRun,
                                       int firstLabel) {
        const auto more = lists::BiographyLines(lists::SplitParts(nameRun),
                                                lists::SplitParts(textRun), textsOn, firstLabel);
        lines.insert(lines.end(), more.begin(), more.end());
    };
    add(*names, *texts, 0);
    add(*laterNames, *laterTexts, kFirstRangeEnd);
    return lines;
}

void ListExports::AppendToListFile(std::vector<std::u16string> lines) {
    // The trailing empty line separates this export from the next one appended to the same file.
    lines.emplace_back();
    // txtSrc[1] holds the message file path, so for a path P the lines are appended to "P.txt".
    const std::u16string path = controls_.txtSrc[1].Text + u".txt";
    const auto bytes = lists::EncodeLines(lines);
    // Lines that cannot be encoded are reported as a write failure on that path.
    if (!bytes) {
        session_.Tell(u"파일에 쓸 수 없습니다.\r\n" + path);
        return;
    }
    const store::WriteResult written =
        store::AppendToFile(session_.Files(), std::filesystem::path(path), *bytes);
    if (!written.ok()) {
        session_.Tell(WriteFailure(written));
        return;
    }
    session_.Tell(path + u"로 추출 완료되었습니다.");
}

// ---------------------------------------------------------------- executable lists

void ListExports::ExecutableList(int index) {
    const auto action = session_.BeginAction();
    // Indexes 0 and 1 work on the city list, 2 and 3 on the character list; an even index extracts
    // and an odd one applies. The block table is read first because the list's place follows from
    // the start offset.
    if (index < 0 || index > 3 || !session_.ReadBlockTable(false)) {
        return;
    }
    const bool characters = index >= 2;
    const auto start = session_.StartOffset();
    const auto exeLists = start ? lists::ListsForStartOffset(*start) : std::nullopt;
    // The character list's place is optional for a set of lists, and the city list's place is
    // wrapped to match. Without a place for the start offset, both extracting and applying are
    // refused.
    const auto place = exeLists
                           ? (characters ? exeLists->characters : std::optional(exeLists->cities))
                           : std::nullopt;
    if (!place) {
        session_.Tell(u"이 실행파일을 대상으로는 작업할 수 없습니다.");
        return;
    }
    const std::u16string exe = controls_.txtSrc[0].Text;
    const auto length = store::FileLength(session_.ExePath());
    // A file of unknown length, or one shorter than RegionEnd, is refused before any read or
    // write.
    if (!length || *length < place->RegionEnd()) {
        session_.Tell(u"실행파일이 목록이 있을 자리보다 짧습니다.\r\n" + exe);
        return;
    }
    if (index % 2 == 0) {
        session_.Tell(ExtractExeList(session_.Files(), exe, *place, characters));
        return;
    }
    ApplyExeList(*place, characters);
}

// The write is journaled beside the message file, so that a crash in the middle is undone at
// the next load, and recorded in the change history before it.
void ListExports::ApplyExeList(const lists::ListPlace& place, bool characters) {
    const std::u16string exe = controls_.txtSrc[0].Text;
    // The text file is read, checked and packed before the executable is read, so a faulty list
    // file leaves the executable untouched.
    const Repacked repacked = PackExeList(exe, place, characters);
    if (!repacked) {
        session_.Tell(repacked.error());
        return;
    }
    const store::Bytes& bytes = *repacked;
    // The old bytes cover exactly the length of the new bytes, so the history region pairs runs of
    // equal length at tableStart.
    const auto old = store::ReadBytesAt(session_.ExePath(), place.tableStart, bytes.size());
    if (!old) {
        session_.Tell(u"실행파일을 읽을 수 없습니다.\r\n" + exe);
        return;
    }
    const history::Region region{history::GameFile::Executable, place.tableStart, *old, bytes};
    edit::CommitResult written;
    // PatchExecutable is given the message file path as well as the executable, because the write
    // is journaled beside the message file.
    const bool attempted = writer_.WriteRecorded({ListName(characters) + u" 적용", {region}}, [&] {
        written = edit::PatchExecutable(session_.ExePath(), session_.MessagePath(),
                                        place.tableStart, bytes, session_.Files());
        return written.ok();
    });
    session_.Forget();
    // When the write was not attempted, the writer has already told the user; otherwise success or
    // failure is reported here.
    if (attempted) {
        session_.Tell(ExeListWritten(exe, written));
    }
}

}  // namespace velmora::app

/*
 * Checks a parsed PO catalogue against the loaded message file, plans which messages an import
 * would rewrite, and puts the outcome into words. PlanImport runs a Planner, which reads the
 * catalogue of every visible block and indexes its entries by context name. It then passes each
 * non-obsolete PO entry through Check and CheckTranslation. The first rule an entry breaks files
 * it as a problem, a skip, a fuzzy or conflicting entry, or a count; an entry that breaks none
 * becomes a PlannedChange with its encoded bytes. The changes are then sorted and checked block by
 * block for offsets passing store::kMaxEntry and for header anomalies. CheckHeader separately
 * refuses a catalogue exported from another edition or start offset.
 */
#include "core/po/import_check.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "core/codec/display_text.h"
#include "core/codec/unicode_text.h"
#include "core/po/po_source.h"
#include "core/store/block_table.h"
#include "core/store/layout.h"

namespace velmora::po {

using codec::Utf16Of;
using codec::Utf8Of;

namespace {

// A translation must keep at least one run of three separators.
constexpr std::u16string_view kSeparatorRun = u"|||";

std::string BlockName(int block) {
    char name[16];
    std::snprintf(name, sizeof name, "BLOCK%02d", block);
    return name;
}

// %04X pads short code points to four digits; 0x1F600 prints as U+1F600.
std::string Hex4(char32_t code) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(code));
    return text;
}

// 1-based column (in characters, not UTF-16 units) of the unit at `index`.
std::size_t ColumnOf(std::u16string_view text, std::size_t index) {
    // Each unit before index adds a column, except the low half of a surrogate pair. In "a😀b"
    // (units a, D83D, DE00, b), index 3 gives column 3.
    std::size_t column = 1;
    for (std::size_t i = 0; i < index && i < text.size(); ++i) {
        const bool trailingSurrogate = text[i] >= 0xDC00 && text[i] <= 0xDFFF && i > 0 &&
                                       text[i - 1] >= 0xD800 && text[i - 1] <= 0xDBFF;
        if (!trailingSurrogate) {
            ++column;
        }
    }
    return column;
}

std::u16string_view CharacterAt(std::u16string_view text, std::size_t index) {
    // A high surrogate with a unit after it takes both units; index must lie inside text.
    const bool pair = text[index] >= 0xD800 && text[index] <= 0xDBFF && index + 1 < text.size();
    return text.substr(index, pair ? 2 : 1);
}

char32_t CodePointOf(std::u16string_view character) {
    if (character.size() == 2) {
        // Combines a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        return 0x10000 + ((static_cast<char32_t>(character[0]) - 0xD800) << 10) +
               (static_cast<char32_t>(character[1]) - 0xDC00);
    }
    return character[0];
}

// The control codes and separators of a display text in order: "$", "|" and the {HH}
// tokens, the token {49} excepted (a plain letter I is the same byte). Line breaks ("_")
// are left out: a translation wraps its lines anew.
std::vector<std::u16string_view> ControlTokens(std::u16string_view text) {
    std::vector<std::u16string_view> tokens;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'$' || text[i] == u'|') {
            tokens.push_back(text.substr(i, 1));
        } else if (text[i] == u'{' && i + 4 <= text.size()) {
            if (text.substr(i, 4) != u"{49}") {
                tokens.push_back(text.substr(i, 4));
            }
            // Skips the token's other three units, so a "$" or "|" inside it is not counted again.
            i += 3;
        }
    }
    return tokens;
}

// Up to a few tokens, in order: "{01}{43}".
std::string TokenList(const std::vector<std::u16string_view>& tokens, std::size_t from,
                      std::size_t to) {
    // At most six tokens are listed; an ellipsis marks any more.
    constexpr std::size_t kShown = 6;
    std::string list;
    for (std::size_t k = from; k < to && k < from + kShown; ++k) {
        list += Utf8Of(tokens[k]);
    }
    return to - from > kShown ? list + "…" : list;
}

// Which codes of the original the translation lacks, adds or has in their place.
std::string TokenDifference(std::u16string_view original, std::u16string_view translation) {
    const auto theirs = ControlTokens(original);
    const auto ours = ControlTokens(translation);
    std::size_t head = 0;
    while (head < theirs.size() && head < ours.size() && theirs[head] == ours[head]) {
        ++head;
    }
    std::size_t tail = 0;
    // The common suffix is counted only over what the prefix left, so the two never overlap and
    // the slices below stay in range. Example: original "$ {01} |" and translation "$ |" give head
    // 1 and tail 1, so {01} is reported missing from the 2nd code on.
    while (tail < theirs.size() - head && tail < ours.size() - head &&
           theirs[theirs.size() - 1 - tail] == ours[ours.size() - 1 - tail]) {
        ++tail;
    }
    const std::string missing = TokenList(theirs, head, theirs.size() - tail);
    const std::string added = TokenList(ours, head, ours.size() - tail);
    // head + 1 is the 1-based place in the original where the two lists first differ.
    const std::string place = "원문의 " + std::to_string(head + 1) + "번째 코드";
    std::string detail;
    // The wording covers three cases: codes only missing, codes only added, or codes replaced.
    if (added.empty()) {
        detail = "번역에서 빠진 코드: " + missing + ", " + place + "부터";
    } else if (missing.empty()) {
        detail = "번역에 더해진 코드: " + added + ", " + place + " 자리";
    } else {
        detail = place + "부터: 원문 " + missing + ", 번역 " + added;
    }
    return "제어 코드나 ||| 구분자가 원문과 다릅니다 (" + detail + ")";
}

// msgcat marks a merge it could not settle this way in the msgstr (and makes it fuzzy).
constexpr std::string_view kMsgcatConflict = "#-#-#-#-#";

// The beginning of a msgid, to name an entry that names no message.
std::string MsgidExcerpt(const std::string& msgid) {
    constexpr std::size_t kCharacters = 24;
    std::size_t at = 0;
    // Each count advances one UTF-8 character by skipping continuation bytes (10xxxxxx). At most
    // 24 characters are kept, and no sequence is cut.
    for (std::size_t count = 0; at < msgid.size() && count < kCharacters; ++count) {
        do {
            ++at;
        } while (at < msgid.size() && (static_cast<unsigned char>(msgid[at]) & 0xC0) == 0x80);
    }
    return "msgid \"" + msgid.substr(0, at) + (at < msgid.size() ? "…" : "") + "\"";
}

std::u16string FromCatalogueText(std::u16string text) {
    // Reverses kEmptyMessageText, so "{EMPTY}" reads as an empty message.
    return text == kEmptyMessageText ? std::u16string() : text;
}

struct Candidate {
    const PoEntry* entry = nullptr;
    const CatalogueEntry* message = nullptr;
};

class Planner {
  public:
    // byContext_ holds pointers into catalogue_, which is not resized after this.
    Planner(const GameText& game, const ImportOptions& options, std::string_view text)
        : game_(game), options_(options), text_(text), catalogue_(ReadCatalogue(game, {})) {
        for (const CatalogueEntry& entry : catalogue_) {
            byContext_.emplace(ContextName(entry.block, entry.message), &entry);
        }
    }

    // Rvalue-qualified: a Planner plans once and hands its plan over by move.
    ImportPlan Run(const std::vector<PoEntry>& entries) && {
        for (const PoEntry& entry : entries) {
            if (!entry.obsolete) {
                Check(entry);
            }
        }
        // CheckBlock needs each block's changes in message order.
        std::sort(plan_.changes.begin(), plan_.changes.end(), [](const auto& a, const auto& b) {
            return std::pair(a.block, a.message) < std::pair(b.block, b.message);
        });
        CheckBlocks();
        return std::move(plan_);
    }

  private:
    void Refuse(const PoEntry& entry, std::string reason, ProblemKind kind = ProblemKind::Other) {
        plan_.problems.push_back({entry.line, Name(entry), std::move(reason), kind});
    }

    // The message the entry names: its msgctxt, or, where a tool dropped that, its first
    // reference that names one ("#: BLOCK03/MSG005").
    static std::string Name(const PoEntry& entry) {
        // A msgctxt is used as it stands, even if it names no message; references are tried only
        // when there is none.
        if (entry.context) {
            return *entry.context;
        }
        for (const std::string& reference : entry.references) {
            if (ParseContextName(reference)) {
                return reference;
            }
        }
        return {};
    }

    void Check(const PoEntry& entry) {
        const std::string name = Name(entry);
        // Counted, and reported with a msgid excerpt, since there is no name to show.
        if (name.empty()) {
            ++plan_.unnamed;
            plan_.problems.push_back({entry.line, MsgidExcerpt(entry.msgid),
                                      "msgctxt도 #: 참조도 없어 어느 메세지인지 알 수 없습니다",
                                      ProblemKind::Unnamed});
            return;
        }
        const auto found = byContext_.find(name);
        if (found == byContext_.end()) {
            Refuse(entry, "메세지 파일에 이런 메세지가 없습니다");
            return;
        }
        // Names are recorded only once they exist in the file. A second entry for a name is
        // refused with the first one's line, and the first entry goes on to be checked.
        if (const auto [first, added] = seen_.emplace(name, entry.line); !added) {
            plan_.problems.push_back({entry.line, name, "같은 메세지의 항목이 두 번 있습니다",
                                      ProblemKind::Other, first->second});
            return;
        }
        if (entry.plural) {
            Refuse(entry, "복수형 항목은 쓸 수 없습니다");
            return;
        }
        // An empty msgstr counts as untranslated and changes nothing.
        if (entry.msgstr.empty()) {
            ++plan_.untranslated;
            return;
        }
        if (entry.fuzzy) {
            // The msgcat marker sorts a fuzzy entry into conflicts; neither kind is applied.
            const bool conflict = entry.msgstr.find(kMsgcatConflict) != std::string::npos;
            (conflict ? plan_.conflicts : plan_.fuzzy)
                .push_back({entry.line, name,
                            conflict ? "msgcat이 합치지 못한 번역이라 적용하지 않습니다"
                                     : "fuzzy로 표시된 번역이라 적용하지 않습니다"});
            return;
        }
        CheckTranslation(entry, name, *found->second);
    }

    void CheckTranslation(const PoEntry& entry, const std::string& name,
                          const CatalogueEntry& message) {
        const auto translated = Utf16Of(entry.msgstr);
        if (!translated) {
            Refuse(entry, "번역(msgstr)이 올바른 UTF-8이 아닙니다");
            return;
        }
        const std::u16string text = FromCatalogueText(*translated);
        const codec::EncodeCheck check = codec::CheckDisplayText(text);
        store::Bytes bytes;
        // bytes is filled only when the text encodes, so the checks below test check before they
        // use bytes.
        if (check) {
            bytes = codec::WriteDisplayText(text, *check);
        }
        // A translation the file already holds was applied before (an earlier import of this
        // catalogue): whatever its msgid says now, it changes nothing.
        if (text == message.text ||
            (check &&
             std::equal(bytes.begin(), bytes.end(), message.bytes.begin(), message.bytes.end()))) {
            // Checked before the msgid, so a translation that was already applied is never
            // reported as stale.
            ++plan_.unchanged;
            return;
        }
        const auto msgid = Utf16Of(entry.msgid);
        // A msgid that is not valid UTF-8 counts as differing.
        if (!msgid || FromCatalogueText(*msgid) != message.text) {
            Problem stale{entry.line, name,
                          "원문(msgid)이 지금의 메세지와 다릅니다: 내보낸 뒤에 게임 파일이 "
                          "바뀌었습니다"};
            (options_.skipStale ? plan_.skipped : plan_.problems).push_back(std::move(stale));
            return;
        }
        // Encoding errors are reported only for entries whose msgid still matches the file.
        if (!check) {
            RefuseCharacter(entry, text, check.error());
            return;
        }
        // byteLength 0 marks an empty message, which ReadEntry never makes editable; any other
        // uneditable message is one whose span LocateMessages did not mark editable.
        if (!message.editable) {
            Refuse(entry, message.byteLength == 0
                              ? "빈 메세지는 편집할 수 없습니다"
                              : "오프셋에 문제가 있는 메세지라 편집할 수 없습니다");
            return;
        }
        if (text.find(kSeparatorRun) == std::u16string::npos) {
            Refuse(entry, "최소 1개의 |||가 존재해야 합니다");
            return;
        }
        // The text the file would show after the write. It can differ from the typed text where
        // encoding reads a typed letter as a code's parameter byte.
        const std::u16string canonical = codec::DecodeMsg(bytes);
        if (!options_.allowTokenChanges &&
            ControlTokens(canonical) != ControlTokens(message.text)) {
            // Named by the codes as typed: a deleted parameter byte is the one missing, not
            // the letter after it that the file would now read as a parameter.
            const bool typedDiffers = ControlTokens(text) != ControlTokens(message.text);
            Refuse(entry, TokenDifference(message.text, typedDiffers ? text : canonical));
            return;
        }
        // Only the Korean edition refuses a length change, and only while allowKoreanLengthChange
        // is unset.
        if (bytes.size() != message.byteLength && game_.korean &&
            !options_.allowKoreanLengthChange) {
            Refuse(entry,
                   "도르벤4 한글판 메세지 파일의 길이 변경은 지원하지 않습니다 (" +
                       std::to_string(message.byteLength) + "-->" + std::to_string(bytes.size()) +
                       ")",
                   ProblemKind::KoreanLengthChange);
            return;
        }
        // Kept so that CheckBlock can report a block problem at the line of the block's last
        // change.
        lines_[{message.block, message.message}] = {entry.line, name};
        plan_.changes.push_back({message.block, message.message, std::move(bytes),
                                 message.byteLength, message.text, canonical});
    }

    // A character the code page lacks or a token the edit box refuses, at its own line and
    // column of the file when the catalogue's text is at hand.
    void RefuseCharacter(const PoEntry& entry, std::u16string_view text,
                         const codec::EncodeFailure& failure) {
        // failure.position is a UTF-16 index; the column counts characters.
        const std::size_t column = ColumnOf(text, failure.position);
        std::optional<TextPosition> at;
        // With the PO file's text and the msgstr's offset at hand, the character is placed at its
        // own line and column of the file (column - 1 is 0-based). Otherwise the entry's line and
        // the column inside the msgstr are used.
        if (!text_.empty() && entry.msgstrOffset != std::string::npos) {
            at = MsgstrCharacterAt(text_, {entry.msgidLine, entry.line, entry.msgstrOffset},
                                   column - 1);
        }
        const TextPosition position = at.value_or(TextPosition{entry.line, column});
        plan_.problems.push_back(
            {position.line, Name(entry), EncodeProblem(text, failure, position.column)});
    }

    static std::string EncodeProblem(std::u16string_view text, const codec::EncodeFailure& failure,
                                     std::size_t fileColumn) {
        const std::string column = "열 " + std::to_string(fileColumn);
        // Any failure other than BadToken is reported as a character CP949 cannot hold.
        if (failure.error == codec::EncodeError::BadToken) {
            return "편집 창이 받지 않는 코드 표기가 있습니다 (" + column +
                   ": {HH}는 대문자 16진수 두 자리, }는 코드 안에서만)";
        }
        const std::u16string_view character = CharacterAt(text, failure.position);
        return "한글 코드(CP949)로 나타낼 수 없는 문자 '" + Utf8Of(character) + "' (" +
               Hex4(CodePointOf(character)) + ", " + column + ")";
    }

    // A block whose offsets would pass 65535, or whose header has a fall while a length
    // changes, cannot take its changes.
    void CheckBlocks() {
        // std::map keeps the blocks in order, and because the changes are already sorted, each
        // block's list is in message order.
        std::map<int, std::vector<const PlannedChange*>> byBlock;
        for (const PlannedChange& change : plan_.changes) {
            byBlock[change.block].push_back(&change);
        }
        for (const auto& [block, changes] : byBlock) {
            CheckBlock(block, changes);
        }
    }

    void CheckBlock(int block, const std::vector<const PlannedChange*>& changes) {
        const store::BlockHeader& header = game_.index->blocks[static_cast<std::size_t>(block - 1)];
        std::int64_t delta = 0;
        std::int64_t highest = 0;
        std::size_t next = 0;
        for (std::size_t i = 0; i < header.entries.size(); ++i) {
            // Entry i is message i + 1's offset, so it moves by the growth of messages 1 to i.
            // Example: entries 0, 100, 200 with message 1 grown by 5 become 0, 105, 205.
            while (next < changes.size() && changes[next]->message <= static_cast<int>(i)) {
                delta += static_cast<std::int64_t>(changes[next]->bytes.size()) -
                         static_cast<std::int64_t>(changes[next]->oldLength);
                ++next;
            }
            highest = std::max(highest, header.entries[i] + delta);
        }
        // Changes to messages after the last entry move no entry, but they still count towards the
        // block's total change.
        for (; next < changes.size(); ++next) {
            delta += static_cast<std::int64_t>(changes[next]->bytes.size()) -
                     static_cast<std::int64_t>(changes[next]->oldLength);
        }
        // A block whose length changes add up to zero is not listed as resized and is not checked
        // further.
        if (delta == 0) {
            return;
        }
        plan_.resizedBlocks.push_back(block);
        // Block problems are reported at the line and name of the block's last change.
        const auto& last = lines_[{changes.back()->block, changes.back()->message}];
        const bool fall = std::any_of(game_.index->anomalies.begin(), game_.index->anomalies.end(),
                                      [block](const auto& a) { return a.block == block; });
        // An anomaly in the block refuses its length change only in the PK edition.
        if (fall && !game_.korean) {
            plan_.problems.push_back({last.first, last.second,
                                      BlockName(block) +
                                          "의 헤더에 문제가 있어 메세지 길이 변경을 할 수가 "
                                          "없습니다"});
        }
        // Block 2 must start within 65535 too, or the table is refused at the next load.
        if (block == 1) {
            highest = std::max<std::int64_t>(highest, (*game_.table)[1] + delta);
        }
        // The problem reports by how many bytes the highest offset would exceed the maximum.
        if (highest > store::kMaxEntry) {
            plan_.problems.push_back({last.first, last.second,
                                      BlockName(block) + "의 오프셋이 65535를 " +
                                          std::to_string(highest - store::kMaxEntry) +
                                          "바이트 넘게 됩니다"});
        }
    }

    const GameText& game_;
    ImportOptions options_;
    std::string_view text_;
    std::vector<CatalogueEntry> catalogue_;
    std::map<std::string, const CatalogueEntry*> byContext_;
    std::map<std::string, std::size_t> seen_;  // each name given, with the line it came on
    // Maps (block, message) to the PO line and name of its accepted translation.
    std::map<std::pair<int, int>, std::pair<std::size_t, std::string>> lines_;
    ImportPlan plan_;
};

}  // namespace

namespace {

std::string EditionName(bool korean, std::int32_t offset) {
    return std::string(korean ? "도르벤4 한글판" : "도르벤4PK") + " 메세지 파일(시작 오프셋 " +
           std::to_string(offset) + ")";
}

}  // namespace

std::string HeaderOrigin(const CatalogueHeader& catalogue) {
    return "이 번역 파일은 " + EditionName(catalogue.korean, catalogue.startOffset) +
           "에서 내보낸 것입니다. 다른 판의 게임 파일이면 그 판에서 내보낸 번역 파일을 쓰세요.";
}

Result<void, std::string> CheckHeader(const std::optional<CatalogueHeader>& catalogue, bool korean,
                                      std::int32_t startOffset) {
    // A catalogue without a header is accepted; one with a header must match both the edition and
    // the start offset.
    if (!catalogue || (catalogue->korean == korean && catalogue->startOffset == startOffset)) {
        return {};
    }
    return Unexpected("이 번역 파일은 " + EditionName(catalogue->korean, catalogue->startOffset) +
                      "에서 내보낸 것이라 " + EditionName(korean, startOffset) +
                      "에 적용할 수 없습니다. 그 게임 파일에서 내보낸 번역 파일을 쓰세요.");
}

ImportPlan PlanImport(const GameText& game, const std::vector<PoEntry>& entries,
                      const ImportOptions& options, std::string_view text) {
    // The temporary Planner is used up by Run.
    return Planner(game, options, text).Run(entries);
}

std::vector<std::string> ProblemLines(const std::string& poName, const Problem& problem) {
    // Each problem is written as "name:line: context: reason".
    std::vector<std::string> lines = {poName + ":" + std::to_string(problem.line) + ": " +
                                      problem.context + ": " + problem.reason};
    // firstLine is set for a duplicate; the extra line points at the first entry for that message.
    if (problem.firstLine != 0) {
        lines.push_back(poName + ":" + std::to_string(problem.firstLine) + ": " + problem.context +
                        ": …처음 나온 곳은 여기입니다");
    }
    return lines;
}

std::string ProblemLine(const std::string& poName, const Problem& problem) {
    std::string joined;
    for (const std::string& line : ProblemLines(poName, problem)) {
        // The lines are joined by newlines, with none before the first.
        joined += (joined.empty() ? "" : "\n") + line;
    }
    return joined;
}

std::vector<std::string> ChangeLines(const PlannedChange& change) {
    // A line with the old and new byte lengths, then the old text after "-" and the new text after
    // "+".
    return {ContextName(change.block, change.message) + ": " + std::to_string(change.oldLength) +
                " -> " + std::to_string(change.bytes.size()) + " 바이트",
            "    - " + Utf8Of(change.oldText), "    + " + Utf8Of(change.newText)};
}

std::string PlanSummary(const ImportPlan& plan) {
    std::string summary = "바뀐 메세지 " + std::to_string(plan.changes.size()) +
                          "개, 그대로인 메세지 " + std::to_string(plan.unchanged) +
                          "개, 건너뛴 메세지 " + std::to_string(plan.skipped.size()) +
                          "개, 번역되지 않은 항목 " + std::to_string(plan.untranslated) + "개, ";
    // The fuzzy and conflict counts appear only when there are any.
    if (!plan.fuzzy.empty()) {
        summary += "fuzzy 항목 " + std::to_string(plan.fuzzy.size()) + "개, ";
    }
    if (!plan.conflicts.empty()) {
        summary += "msgcat 충돌 항목 " + std::to_string(plan.conflicts.size()) + "개, ";
    }
    summary += "크기가 바뀐 블록 " + std::to_string(plan.resizedBlocks.size()) + "개";
    if (plan.unnamed != 0) {
        summary += "\n" + UnnamedNote(plan);
    }
    return summary;
}

std::string UnnamedNote(const ImportPlan& plan) {
    // Empty when every entry named a message.
    if (plan.unnamed == 0) {
        return {};
    }
    return "항목 " + std::to_string(plan.unnamed) +
           "개에 msgctxt도 #: 참조도 없어 어느 메세지의 번역인지 알 수 없습니다. 번역 도구가 "
           "문맥을 지웠으면 새로 내보낸 번역 파일에 msgmerge로 번역을 옮긴 뒤 적용하세요.";
}

}  // namespace velmora::po

#include "core/po/import_check.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "core/codec/display_text.h"
#include "core/codec/unicode_text.h"
#include "core/store/block_table.h"
#include "core/store/layout.h"

namespace velmora::po {

using codec::Utf16Of;
using codec::Utf8Of;

namespace {

constexpr std::u16string_view kSeparatorRun = u"|||";

std::string BlockName(int block) {
    char name[16];
    std::snprintf(name, sizeof name, "BLOCK%02d", block);
    return name;
}

std::string Hex4(char32_t code) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(code));
    return text;
}

// 1-based column (in characters, not UTF-16 units) of the unit at `index`.
std::size_t ColumnOf(std::u16string_view text, std::size_t index) {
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
    const bool pair = text[index] >= 0xD800 && text[index] <= 0xDBFF && index + 1 < text.size();
    return text.substr(index, pair ? 2 : 1);
}

char32_t CodePointOf(std::u16string_view character) {
    if (character.size() == 2) {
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
            i += 3;
        }
    }
    return tokens;
}

std::string TokenDifference(std::u16string_view original, std::u16string_view translation) {
    const auto theirs = ControlTokens(original);
    const auto ours = ControlTokens(translation);
    std::size_t k = 0;
    while (k < theirs.size() && k < ours.size() && theirs[k] == ours[k]) {
        ++k;
    }
    const auto name = [](const std::vector<std::u16string_view>& tokens, std::size_t at) {
        return at < tokens.size() ? Utf8Of(tokens[at]) : std::string("없음");
    };
    return "제어 코드나 ||| 구분자가 원문과 다릅니다 (" + std::to_string(k + 1) +
           "번째 코드: 원문 " + name(theirs, k) + ", 번역 " + name(ours, k) + ")";
}

std::u16string FromCatalogueText(std::u16string text) {
    return text == kEmptyMessageText ? std::u16string() : text;
}

struct Candidate {
    const PoEntry* entry = nullptr;
    const CatalogueEntry* message = nullptr;
};

class Planner {
  public:
    Planner(const GameText& game, const ImportOptions& options)
        : game_(game), options_(options), catalogue_(ReadCatalogue(game, {})) {
        for (const CatalogueEntry& entry : catalogue_) {
            byContext_.emplace(ContextName(entry.block, entry.message), &entry);
        }
    }

    ImportPlan Run(const std::vector<PoEntry>& entries) && {
        for (const PoEntry& entry : entries) {
            if (!entry.obsolete) {
                Check(entry);
            }
        }
        std::sort(plan_.changes.begin(), plan_.changes.end(), [](const auto& a, const auto& b) {
            return std::pair(a.block, a.message) < std::pair(b.block, b.message);
        });
        CheckBlocks();
        return std::move(plan_);
    }

  private:
    void Refuse(const PoEntry& entry, std::string reason) {
        plan_.problems.push_back({entry.line, entry.context.value_or(""), std::move(reason)});
    }

    void Check(const PoEntry& entry) {
        const auto found = entry.context ? byContext_.find(*entry.context) : byContext_.end();
        if (found == byContext_.end()) {
            Refuse(entry, "메세지 파일에 이런 메세지가 없습니다");
            return;
        }
        if (!seen_.insert(*entry.context).second) {
            Refuse(entry, "같은 메세지의 항목이 두 번 있습니다");
            return;
        }
        if (entry.plural) {
            Refuse(entry, "복수형 항목은 쓸 수 없습니다");
            return;
        }
        if (entry.msgstr.empty() || entry.fuzzy) {
            ++plan_.untranslated;
            return;
        }
        CheckTranslation(entry, *found->second);
    }

    void CheckTranslation(const PoEntry& entry, const CatalogueEntry& message) {
        const auto msgid = Utf16Of(entry.msgid);
        if (!msgid || FromCatalogueText(*msgid) != message.text) {
            Problem stale{entry.line, *entry.context,
                          "원문(msgid)이 지금의 메세지와 다릅니다: 내보낸 뒤에 게임 파일이 "
                          "바뀌었습니다"};
            (options_.skipStale ? plan_.skipped : plan_.problems).push_back(std::move(stale));
            return;
        }
        const auto translated = Utf16Of(entry.msgstr);
        if (!translated) {
            Refuse(entry, "번역(msgstr)이 올바른 UTF-8이 아닙니다");
            return;
        }
        const std::u16string text = FromCatalogueText(*translated);
        if (text == message.text) {
            ++plan_.unchanged;
            return;
        }
        const codec::EncodeCheck check = codec::CheckDisplayText(text);
        if (check.error != codec::EncodeError::None) {
            Refuse(entry, EncodeProblem(text, check));
            return;
        }
        store::Bytes bytes = codec::WriteDisplayText(text, check.byteLength);
        if (std::equal(bytes.begin(), bytes.end(), message.bytes.begin(), message.bytes.end())) {
            ++plan_.unchanged;
            return;
        }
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
        const std::u16string canonical = codec::DecodeMsg(bytes);
        if (!options_.allowTokenChanges &&
            ControlTokens(canonical) != ControlTokens(message.text)) {
            Refuse(entry, TokenDifference(message.text, canonical));
            return;
        }
        if (bytes.size() != message.byteLength && game_.korean &&
            !options_.allowKoreanLengthChange) {
            Refuse(entry, "도르벤4 한글판 메세지 파일의 길이 변경은 지원하지 않습니다 (" +
                              std::to_string(message.byteLength) + "-->" +
                              std::to_string(bytes.size()) + ")");
            return;
        }
        lines_[{message.block, message.message}] = {entry.line, *entry.context};
        plan_.changes.push_back(
            {message.block, message.message, std::move(bytes), message.byteLength});
    }

    static std::string EncodeProblem(std::u16string_view text, const codec::EncodeCheck& check) {
        const std::string column = "열 " + std::to_string(ColumnOf(text, check.position));
        if (check.error == codec::EncodeError::BadToken) {
            return "편집 창이 받지 않는 코드 표기가 있습니다 (" + column +
                   ": {HH}는 대문자 16진수 두 자리, }는 코드 안에서만)";
        }
        const std::u16string_view character = CharacterAt(text, check.position);
        return "한글 코드(CP949)로 나타낼 수 없는 문자 '" + Utf8Of(character) + "' (" +
               Hex4(CodePointOf(character)) + ", " + column + ")";
    }

    // A block whose offsets would pass 65535, or whose header has a fall while a length
    // changes, cannot take its changes.
    void CheckBlocks() {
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
            while (next < changes.size() && changes[next]->message <= static_cast<int>(i)) {
                delta += static_cast<std::int64_t>(changes[next]->bytes.size()) -
                         static_cast<std::int64_t>(changes[next]->oldLength);
                ++next;
            }
            highest = std::max(highest, header.entries[i] + delta);
        }
        for (; next < changes.size(); ++next) {
            delta += static_cast<std::int64_t>(changes[next]->bytes.size()) -
                     static_cast<std::int64_t>(changes[next]->oldLength);
        }
        if (delta == 0) {
            return;
        }
        plan_.resizedBlocks.push_back(block);
        const auto& last = lines_[{changes.back()->block, changes.back()->message}];
        const bool fall = std::any_of(game_.index->anomalies.begin(), game_.index->anomalies.end(),
                                      [block](const auto& a) { return a.block == block; });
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
        if (highest > store::kMaxEntry) {
            plan_.problems.push_back({last.first, last.second,
                                      BlockName(block) + "의 오프셋이 65535를 " +
                                          std::to_string(highest - store::kMaxEntry) +
                                          "바이트 넘게 됩니다"});
        }
    }

    const GameText& game_;
    ImportOptions options_;
    std::vector<CatalogueEntry> catalogue_;
    std::map<std::string, const CatalogueEntry*> byContext_;
    std::set<std::string> seen_;
    std::map<std::pair<int, int>, std::pair<std::size_t, std::string>> lines_;
    ImportPlan plan_;
};

}  // namespace

ImportPlan PlanImport(const GameText& game, const std::vector<PoEntry>& entries,
                      const ImportOptions& options) {
    return Planner(game, options).Run(entries);
}

std::string ProblemLine(const std::string& poName, const Problem& problem) {
    return poName + ":" + std::to_string(problem.line) + ": " + problem.context + ": " +
           problem.reason;
}

std::string PlanSummary(const ImportPlan& plan) {
    return "바뀐 메세지 " + std::to_string(plan.changes.size()) + "개, 그대로인 메세지 " +
           std::to_string(plan.unchanged) + "개, 건너뛴 메세지 " +
           std::to_string(plan.skipped.size()) + "개, 번역되지 않은 항목 " +
           std::to_string(plan.untranslated) + "개, 크기가 바뀐 블록 " +
           std::to_string(plan.resizedBlocks.size()) + "개";
}

}  // namespace velmora::po

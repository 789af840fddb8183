// Writing a PO catalogue: the header naming the edition, the start offset and how the texts are
// written, one entry per message with its room in a comment, printed by libgettextpo and put on
// disk as every file of the editor is.
#include <chrono>
#include <cstdlib>
#include <utility>

#include "core/codec/unicode_text.h"
#include "core/po/po_file.h"
#include "core/po/po_library.h"
#include "core/po/po_source.h"
#include "core/store/path_text.h"
#include "core/store/scratch_file.h"
#include "velmora_version.h"

namespace velmora::po {

using codec::Utf8Of;

namespace {

// Zero-pads a month, day, hour or minute to two digits, so 9 becomes "09" and 41 stays "41"; a
// value of 100 or more is not cut.
std::string Two(unsigned value) {
    return std::string(value < 10 ? "0" : "") + std::to_string(value);
}

// The moment of the export; SOURCE_DATE_EPOCH (seconds since 1970), the reproducible-builds
// convention, replaces it, so that two exports of the same files can be compared byte for byte.
std::chrono::system_clock::time_point ExportTime() {
    // The variable counts only when all of its text is a decimal number of zero or more, so "123"
    // is used and "12x" or "-5" fall through to the clock.
    if (const char* fixed = std::getenv("SOURCE_DATE_EPOCH")) {
        char* end = nullptr;
        const long long seconds = std::strtoll(fixed, &end, 10);
        // end != fixed means at least one digit was read, and *end == '\0' means nothing follows
        // the digits.
        if (end != fixed && *end == '\0' && seconds >= 0) {
            return std::chrono::system_clock::time_point(std::chrono::seconds(seconds));
        }
    }
    return std::chrono::system_clock::now();
}

// "2026-12-13 09:41+0000": the export's time, in UTC, as PO headers write dates.
std::string CreationDate() {
    using namespace std::chrono;
    // Seconds are dropped first, so the day and the time of day come from the same instant.
    // floor<days> lands on midnight UTC because system_clock counts from the epoch in UTC. For
    // example, SOURCE_DATE_EPOCH=3661 gives minutes 61, day 0, and a time of 01:01.
    const auto now = floor<minutes>(ExportTime());
    const auto day = floor<days>(now);
    const year_month_day date(day);
    const hh_mm_ss time(now - day);
    return std::to_string(static_cast<int>(date.year())) + "-" +
           Two(static_cast<unsigned>(date.month())) + "-" + Two(static_cast<unsigned>(date.day())) +
           " " + Two(static_cast<unsigned>(time.hours().count())) + ":" +
           Two(static_cast<unsigned>(time.minutes().count())) + "+0000";
}

// Builds the header entry's msgstr. Only the creation date, the language, the version, the edition
// and the start offset vary. The charset is always UTF-8, which is what Utf8Of produces for every
// msgid and msgstr.
std::string HeaderText(const CatalogueHeader& header) {
    return "Project-Id-Version: VELMORA message file\n"
           "Report-Msgid-Bugs-To: \n"
           "POT-Creation-Date: " +
           CreationDate() +
           "\n"
           "PO-Revision-Date: \n"
           "Last-Translator: \n"
           "Language-Team: \n"
           "Language: " +
           header.language +
           "\n"
           "MIME-Version: 1.0\n"
           "Content-Type: text/plain; charset=UTF-8\n"
           "Content-Transfer-Encoding: 8bit\n"
           "X-Generator: VELMORA " +
           std::string(kVersion) +
           "\n"
           "X-Source-Language: ko\n"
           "X-Velmora-Edition: " +
           std::string(header.korean ? "Korean" : "PK") +
           "\n"
           "X-Velmora-Start-Offset: " +
           std::to_string(header.startOffset) + "\n";
}

// The header's translator comment, in Korean and English. It names the edition and the start
// offset, and it explains the display notation that the texts use.
std::string HeaderComment(const CatalogueHeader& header) {
    return std::string(header.korean ? "도르벤4 한글판" : "도르벤4PK") +
           " 메세지 파일 번역 카탈로그 (VELMORA), 시작 오프셋 " +
           std::to_string(header.startOffset) +
           "\n"
           "텍스트는 편집 창의 표시 텍스트 그대로입니다: $ = 00, _ = 줄바꿈(0A), | = 05 "
           "(|||는 메세지의 끝), {HH} = 16진수 한 바이트.\n"
           "빈 메세지는 {EMPTY}로 적습니다.\n"
           "Texts are written as the editor's display text: $ = byte 00, _ = line break (0A), "
           "| = 05 (||| closes a message), {HH} = one byte in hex; an empty message is {EMPTY}.\n";
}

// The entry's room in the translator's terms.
std::string EntryComment(const CatalogueEntry& entry, bool korean) {
    // The cases are checked in order: a message that cannot be edited (either empty, or blocked by
    // an offset problem), then the Korean edition with its fixed length, then the PK edition with
    // the room left in the block that its messages share.
    std::string comment = "길이 " + std::to_string(entry.byteLength) + "바이트";
    if (!entry.editable) {
        return comment + (entry.byteLength == 0 ? ". 빈 메세지: 편집할 수 없습니다.\n"
                                                : ". 오프셋 문제로 편집할 수 없습니다.\n");
    }
    if (korean) {
        return comment +
               ". 한글판은 길이를 바꿀 수 없습니다 (velmora-cli import "
               "--allow-korean-length-change로 허용).\n";
    }
    return comment + ", 블록에 남은 자리 " + std::to_string(entry.roomInBlock) +
           "바이트 (블록의 메세지가 함께 씁니다).\n";
}

// The header passes an empty context, so it gets neither a msgctxt nor a file position. Every
// other entry uses its context both as msgctxt and as a file reference whose line is kUnknown.
po_message_t MakeMessage(const std::string& context, const std::string& msgid,
                         const std::string& msgstr, const std::string& comment) {
    po_message_t message = po_message_create();
    if (!context.empty()) {
        po_message_set_msgctxt(message, context.c_str());
        po_message_add_filepos(message, context.c_str(), kUnknown);
    }
    po_message_set_msgid(message, msgid.c_str());
    po_message_set_msgstr(message, msgstr.c_str());
    po_message_set_extracted_comments(message, comment.c_str());
    return message;
}

// The header goes in first and the entries follow in their given order. FormatCatalogue's check
// counts on exactly this layout: one header plus one PO entry for each entry.
PoFile BuildCatalogue(const CatalogueHeader& header, const std::vector<CatalogueEntry>& entries,
                      bool fill, const std::vector<std::u16string>& msgstrs) {
    PoFile file(po_file_create());
    PoIterator iterator(po_message_iterator(file.get(), nullptr));
    po_message_t head = MakeMessage({}, "", HeaderText(header), "");
    po_message_set_comments(head, HeaderComment(header).c_str());
    po_message_insert(iterator.get(), head);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const CatalogueEntry& entry = entries[i];
        // An empty text is written as kEmptyMessageText, so no entry other than the header has an
        // empty msgid. In PO, the entry with an empty msgid is the header.
        const std::string msgid =
            Utf8Of(entry.text.empty() ? kEmptyMessageText : std::u16string_view(entry.text));
        // With fill set, the msgstr repeats the msgid. Otherwise it is msgstrs[i], and when
        // msgstrs is shorter than entries the remaining entries get an empty, untranslated msgstr.
        const std::string msgstr =
            fill ? msgid : (i < msgstrs.size() ? Utf8Of(msgstrs[i]) : std::string());
        po_message_insert(iterator.get(),
                          MakeMessage(ContextName(entry.block, entry.message), msgid, msgstr,
                                      EntryComment(entry, header.korean)));
    }
    return file;
}

}  // namespace

// Prints the catalogue into a scratch file and reads the bytes back. The scratch file is made
// before the session opens, so a failure there returns at once.
Result<store::Bytes, std::string> FormatCatalogue(const CatalogueHeader& header,
                                                  const std::vector<CatalogueEntry>& entries,
                                                  bool fill,
                                                  const std::vector<std::u16string>& msgstrs) {
    auto scratch = store::ScratchFile::Create();
    if (!scratch) {
        return Unexpected(std::string("임시 파일을 만들 수 없습니다"));
    }
    // The session scope is opened before the catalogue is built, so that errors raised while
    // building, and not only while writing, land in session.errors.
    Session session;
    const SessionScope scope(session);
    const PoFile file = BuildCatalogue(header, entries, fill, msgstrs);
    const bool written = GuardedWrite(file.get(), scratch->Path().c_str());
    std::optional<store::Bytes> bytes = scratch->Read();
    // libgettextpo does not report every failed write: count the entries that arrived.
    const bool whole =
        written && session.errors.empty() && bytes && !bytes->empty() && bytes->back() == '\n' &&
        EntryPlaces({reinterpret_cast<const char*>(bytes->data()), bytes->size()}).size() ==
            entries.size() + 1;
    if (!whole) {
        // The first error libgettextpo reported is returned if there was one; otherwise a generic
        // message is returned.
        return Unexpected(session.errors.empty() ? std::string("번역 파일을 만들지 못했습니다")
                                                 : session.errors.front());
    }
    return std::move(*bytes);
}

// The two failures are kept apart: a formatting failure fills only the message and leaves the
// write result empty, while a disk failure leaves the message empty and carries the write result.
Result<void, CatalogueFailure> WriteCatalogue(store::FileSystem& fs,
                                              const std::filesystem::path& path,
                                              const CatalogueHeader& header,
                                              const std::vector<CatalogueEntry>& entries, bool fill,
                                              const std::vector<std::u16string>& msgstrs) {
    const auto formatted = FormatCatalogue(header, entries, fill, msgstrs);
    if (!formatted) {
        return Unexpected(CatalogueFailure{formatted.error(), {}});
    }
    const store::WriteResult written =
        store::WriteNewFile(fs, path, *formatted, store::ReadBack::Yes);
    if (!written.ok()) {
        return Unexpected(CatalogueFailure{std::nullopt, written});
    }
    return {};
}

// Runs WriteCatalogue on the real file system and folds its failure into one string. That string
// is either the formatting message or "file: code" taken from the write result.
Result<void, std::string> WritePoFile(const std::filesystem::path& path,
                                      const CatalogueHeader& header,
                                      const std::vector<CatalogueEntry>& entries, bool fill,
                                      const std::vector<std::u16string>& msgstrs) {
    store::RealFileSystem files;
    const auto written = WriteCatalogue(files, path, header, entries, fill, msgstrs);
    if (!written) {
        const CatalogueFailure& failure = written.error();
        return Unexpected(failure.unmade ? *failure.unmade
                                         : store::Utf8Of(failure.write.file) + ": " +
                                               std::to_string(failure.write.error.code));
    }
    return {};
}

}  // namespace velmora::po

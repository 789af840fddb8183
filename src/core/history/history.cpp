#include "core/history/history.h"
#include "core/store/path_text.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <sstream>

#include "core/codec/unicode_text.h"
#include "core/store/environment.h"

namespace velmora::history {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kMagic = "VELMORA STEP 1";
constexpr const char* kManifestName = "step";
constexpr const char* kOldMessageName = "message.old";
constexpr std::size_t kNumberDigits = 6;
constexpr std::size_t kMostNumberDigits = 9;
constexpr int kMostKeptSteps = 1000;

// ---- durable files and folders, written through the one file-system seam

bool WriteDurably(store::FileSystem& fs, const fs::path& path, store::ByteSpan bytes) {
    return store::WriteDurably(fs, path, store::OpenMode::CreateFresh, 0, bytes) == 0;
}

// The old message file without copying it: a second name for the same file, which the
// rename of the write leaves alone. A copy where the file system has no links.
bool KeepOldMessageFile(store::FileSystem& files, const fs::path& msg, const fs::path& kept) {
    const fs::path real = store::RealFile(msg);
    const int linked = files.Link(real, kept);
    if (linked == 0) {
        return true;
    }
    if (linked != -EXDEV && linked != -EPERM && linked != -ENOTSUP && linked != -EMLINK) {
        return false;
    }
    const auto bytes = files.ReadFile(real);
    return bytes && WriteDurably(files, kept, *bytes);
}

// Removes a folder of files (a step, or what is left of one) through the seam; true when it
// is gone.
bool RemoveTree(store::FileSystem& files, const fs::path& folder) {
    std::error_code error;
    std::vector<fs::path> entries;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        entries.push_back(it->path());
    }
    for (const fs::path& entry : entries) {
        std::error_code kind;
        if (fs::is_directory(fs::symlink_status(entry, kind))) {
            RemoveTree(files, entry);
        } else {
            store::RemoveIfPresent(files, entry);
        }
    }
    const int removed = files.RemoveFolder(folder);
    return removed == 0 || removed == -ENOENT;
}

// ---- the manifest: plain text lines, closed by a checksum of all lines before it

std::string Hex(store::ByteSpan bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t b : bytes) {
        text += kDigits[b >> 4];
        text += kDigits[b & 0xF];
    }
    return text;
}

std::optional<store::Bytes> FromHex(std::string_view text) {
    if (text.size() % 2 != 0) {
        return std::nullopt;
    }
    store::Bytes bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        unsigned value = 0;
        for (const char c : text.substr(i, 2)) {
            const auto digit = std::string_view("0123456789abcdef").find(c);
            if (digit == std::string_view::npos) {
                return std::nullopt;
            }
            value = value * 16 + static_cast<unsigned>(digit);
        }
        bytes.push_back(static_cast<std::uint8_t>(value));
    }
    return bytes;
}

// One line per field: a line break in a description becomes a blank.
std::string Utf8(std::u16string_view text) {
    std::string out = codec::Utf8Of(text);
    std::replace_if(
        out.begin(), out.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return out;
}

std::u16string Utf16(std::string_view text) {
    return codec::Utf16Of(text).value_or(std::u16string());
}

std::string FingerprintText(const edit::Fingerprint& print) {
    return std::to_string(print.length) + " " + std::to_string(print.hash);
}

std::string Checksum(std::string_view text) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
    return std::to_string(edit::FingerprintOf(store::ByteSpan(data, text.size())).hash);
}

std::string EncodeManifest(const Step& step) {
    std::ostringstream out;
    out << kMagic << "\n"
        << "time " << step.time << "\n"
        << "description " << Utf8(step.description) << "\n"
        << "exe-before " << FingerprintText(step.exeBefore) << "\n"
        << "msg-before " << FingerprintText(step.msgBefore) << "\n"
        << "exe-after " << FingerprintText(step.exeAfter) << "\n"
        << "msg-after " << FingerprintText(step.msgAfter) << "\n"
        << "replaced " << (step.replacedMessageFile ? 1 : 0) << "\n";
    for (const Region& region : step.regions) {
        out << "region " << (region.file == GameFile::Executable ? "exe" : "msg") << " "
            << region.offset << " " << Hex(region.oldBytes) << " " << Hex(region.newBytes) << "\n";
    }
    const std::string body = out.str();
    return body + "check " + Checksum(body) + "\n";
}

bool ReadFingerprint(std::istringstream& in, edit::Fingerprint& print) {
    return static_cast<bool>(in >> print.length >> print.hash);
}

bool ReadRegion(std::istringstream& in, Region& region) {
    std::string file, oldHex, newHex;
    if (!(in >> file >> region.offset >> oldHex >> newHex) || (file != "exe" && file != "msg")) {
        return false;
    }
    region.file = file == "exe" ? GameFile::Executable : GameFile::Message;
    auto oldBytes = FromHex(oldHex);
    auto newBytes = FromHex(newHex);
    if (!oldBytes || !newBytes || oldBytes->size() != newBytes->size()) {
        return false;
    }
    region.oldBytes = std::move(*oldBytes);
    region.newBytes = std::move(*newBytes);
    return true;
}

bool ReadField(Step& step, const std::string& key, std::istringstream& in,
               const std::string& line) {
    if (key == "time") {
        return static_cast<bool>(in >> step.time);
    }
    if (key == "description") {
        step.description = Utf16(line.substr(std::min(line.size(), key.size() + 1)));
        return true;
    }
    if (key == "exe-before") {
        return ReadFingerprint(in, step.exeBefore);
    }
    if (key == "msg-before") {
        return ReadFingerprint(in, step.msgBefore);
    }
    if (key == "exe-after") {
        return ReadFingerprint(in, step.exeAfter);
    }
    if (key == "msg-after") {
        return ReadFingerprint(in, step.msgAfter);
    }
    if (key == "replaced") {
        int replaced = 0;
        in >> replaced;
        step.replacedMessageFile = replaced == 1;
        return static_cast<bool>(in);
    }
    if (key == "region") {
        return ReadRegion(in, step.regions.emplace_back());
    }
    return true;  // a field of a later version
}

std::optional<Step> DecodeManifest(const std::string& text) {
    const std::size_t checkAt = text.rfind("check ");
    if (checkAt == std::string::npos ||
        text.substr(checkAt) != "check " + Checksum(text.substr(0, checkAt)) + "\n") {
        return std::nullopt;
    }
    std::istringstream lines(text.substr(0, checkAt));
    std::string line;
    if (!std::getline(lines, line) || line != kMagic) {
        return std::nullopt;
    }
    Step step;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        std::string key;
        in >> key;
        if (!ReadField(step, key, in, line)) {
            return std::nullopt;
        }
    }
    return step;
}

// ---- the folder

std::string NumberName(std::uint64_t number) {
    std::string digits = std::to_string(number);
    return std::string(kNumberDigits > digits.size() ? kNumberDigits - digits.size() : 0, '0') +
           digits;
}

// A step's folder is named by its number (six digits, more once past 999999).
std::optional<std::uint64_t> NumberOf(const fs::path& folder) {
    const std::string name = store::Utf8Of(folder.filename());
    if (name.size() < kNumberDigits || name.size() > kMostNumberDigits ||
        !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    return std::stoull(name);
}

// The numbers of the steps in the history: folders named by a number that hold a step's
// manifest (readable or not). Anything else is no step and is left alone: a folder someone
// made, or what an interrupted removal left under a name of its own.
std::vector<std::uint64_t> StepNumbers(const fs::path& history) {
    std::vector<std::uint64_t> numbers;
    std::error_code error;
    for (fs::directory_iterator it(history, error), end; !error && it != end; it.increment(error)) {
        std::error_code missing;
        const auto number = NumberOf(it->path());
        if (number && fs::exists(it->path() / kManifestName, missing)) {
            numbers.push_back(*number);
        }
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// Names in the history that no step ever has: a step being made, or one being removed.
fs::path DraftFolder(const fs::path& history, std::uint64_t number) {
    return history / ("." + NumberName(number) + ".new");
}
fs::path RemovedFolder(const fs::path& history, std::uint64_t number) {
    return history / ("." + NumberName(number) + ".gone");
}

// What a step being made or removed left when its writer stopped. Only under the writers'
// lock: another writer's draft is never taken for a leftover.
void ClearLeftovers(const fs::path& history, store::FileSystem& files) {
    std::vector<fs::path> leftovers;
    std::error_code error;
    for (fs::directory_iterator it(history, error), end; !error && it != end; it.increment(error)) {
        const std::string name = store::Utf8Of(it->path().filename());
        if (name.starts_with(".") && (name.ends_with(".new") || name.ends_with(".gone"))) {
            leftovers.push_back(it->path());
        }
    }
    for (const fs::path& leftover : leftovers) {
        RemoveTree(files, leftover);
    }
}

// A step goes in one rename out of the numbered names, so that a crash leaves it whole or
// gone, never a damaged step; its files are removed after.
bool RemoveStep(const fs::path& history, std::uint64_t number, store::FileSystem& files) {
    const fs::path removed = RemovedFolder(history, number);
    RemoveTree(files, removed);
    if (files.Rename(history / NumberName(number), removed) != 0) {
        return false;
    }
    RemoveTree(files, removed);
    return true;
}

std::optional<Step> ReadStep(const fs::path& folder) {
    const auto bytes = store::ReadWholeFile(folder / kManifestName);
    if (!bytes) {
        return std::nullopt;
    }
    auto step = DecodeManifest(std::string(bytes->begin(), bytes->end()));
    if (!step) {
        return std::nullopt;
    }
    if (step->replacedMessageFile) {
        // The kept file is checked in full only when it is needed; here its length.
        const auto length = store::FileLength(folder / kOldMessageName);
        if (!length || *length != step->msgBefore.length) {
            return std::nullopt;
        }
    }
    step->folder = folder;
    return step;
}

store::Bytes Applied(store::ByteSpan file, const std::vector<Region>& regions, GameFile which,
                     bool newBytes) {
    store::Bytes result(file.begin(), file.end());
    for (const Region& region : regions) {
        const store::Bytes& bytes = newBytes ? region.newBytes : region.oldBytes;
        if (region.file == which && region.offset + bytes.size() <= result.size()) {
            std::copy(bytes.begin(), bytes.end(),
                      result.begin() + static_cast<std::ptrdiff_t>(region.offset));
        }
    }
    return result;
}

}  // namespace

std::vector<ListedStep> NewestFirst(const Listing& listing) {
    std::vector<ListedStep> entries;
    for (const Step& step : listing.steps) {
        entries.push_back({step.number, &step, nullptr});
    }
    for (const DamagedStep& damaged : listing.damaged) {
        entries.push_back({damaged.number, nullptr, &damaged});
    }
    std::sort(entries.begin(), entries.end(),
              [](const ListedStep& a, const ListedStep& b) { return a.number > b.number; });
    return entries;
}

namespace {

// The thread-safe local time of each system (the C library's localtime shares one buffer).
bool ToLocalTime(std::time_t seconds, std::tm& local) {
#ifdef _WIN32
    return localtime_s(&local, &seconds) == 0;
#else
    return localtime_r(&seconds, &local) != nullptr;
#endif
}

}  // namespace

std::optional<std::string> LocalTimeText(std::int64_t time) {
    std::tm local{};
    char text[32] = {};
    if (!ToLocalTime(static_cast<std::time_t>(time), local) ||
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local) == 0) {
        return std::nullopt;
    }
    return std::string(text);
}

int KeptSteps() {
    return static_cast<int>(store::NumberFromEnvironment("VELMORA_HISTORY_STEPS", 1, kMostKeptSteps)
                                .value_or(kDefaultKeptSteps));
}

Change RewriteChange(std::u16string description, store::ByteSpan exe, store::ByteSpan msg,
                     std::int32_t startOffset, const store::BlockTable& newTable,
                     store::ByteSpan newImage) {
    const auto at = static_cast<std::size_t>(startOffset);
    const store::ByteSpan oldTable = exe.subspan(at, store::kTableBytes);
    return {std::move(description),
            exe,
            msg,
            {{GameFile::Executable, at, store::Bytes(oldTable.begin(), oldTable.end()),
              store::TableBytes(newTable)}},
            newImage};
}

Change RewriteChange(std::u16string description, const store::BlockTable& oldTable,
                     store::ByteSpan msg, std::int32_t startOffset,
                     const store::BlockTable& newTable, store::ByteSpan newImage) {
    return {std::move(description),
            {},
            msg,
            {{GameFile::Executable, static_cast<std::uint64_t>(startOffset),
              store::TableBytes(oldTable), store::TableBytes(newTable)}},
            newImage};
}

fs::path HistoryFolder(const fs::path& msg) {
    // Beside the real message file, as the journal is: the same history whichever link the
    // file is opened through.
    fs::path folder = store::RealFile(msg);
    folder += ".history";
    return folder;
}

bool HasSteps(const fs::path& msg) {
    return !StepNumbers(HistoryFolder(msg)).empty();
}

Listing ListSteps(const fs::path& msg) {
    Listing listing;
    const fs::path history = HistoryFolder(msg);
    const std::vector<std::uint64_t> numbers = StepNumbers(history);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        // A number skipped between two steps is a step folder that went missing; a jump wider
        // than any history keeps is no run of lost steps.
        const std::uint64_t previous = i > 0 ? numbers[i - 1] : numbers[i];
        if (numbers[i] - previous <= static_cast<std::uint64_t>(kMostKeptSteps)) {
            for (std::uint64_t gap = previous + 1; gap < numbers[i]; ++gap) {
                listing.damaged.push_back({gap, history / NumberName(gap)});
            }
        }
        const fs::path folder = history / NumberName(numbers[i]);
        if (auto step = ReadStep(folder)) {
            step->number = numbers[i];
            listing.steps.push_back(std::move(*step));
        } else {
            listing.damaged.push_back({numbers[i], folder});
        }
    }
    std::reverse(listing.steps.begin(), listing.steps.end());
    std::reverse(listing.damaged.begin(), listing.damaged.end());
    return listing;
}

namespace {

// The fingerprint of a file as the regions in it leave it: without a copy where the regions
// allow (in order, apart, inside the file), else of a copy.
edit::Fingerprint FingerprintAfter(store::ByteSpan file, const std::vector<Region>& regions,
                                   GameFile which) {
    std::vector<edit::Replacement> replacements;
    for (const Region& region : regions) {
        if (region.file == which) {
            replacements.push_back({region.offset, region.newBytes});
        }
    }
    if (const auto print = edit::FingerprintReplacing(file, replacements)) {
        return *print;
    }
    return edit::FingerprintOf(Applied(file, regions, which, true));
}

Step StepOf(const Change& change, const std::optional<Prints>& now) {
    Step step;
    step.time = static_cast<std::int64_t>(std::time(nullptr));
    step.description = change.description;
    step.regions = change.regions;
    step.replacedMessageFile = change.newMessageFile.has_value();
    step.exeBefore = now ? now->exe : edit::FingerprintOf(change.exe);
    step.msgBefore = now ? now->msg : edit::FingerprintOf(change.msg);
    step.exeAfter = FingerprintAfter(change.exe, change.regions, GameFile::Executable);
    step.msgAfter = change.newMessageFile
                        ? edit::FingerprintOf(*change.newMessageFile)
                        : FingerprintAfter(change.msg, change.regions, GameFile::Message);
    return step;
}

// The step's files in its draft folder, flushed with the folder's entries.
bool WriteDraft(const fs::path& msg, const Step& step, const fs::path& draft,
                store::FileSystem& files) {
    const std::string manifest = EncodeManifest(step);
    const auto* text = reinterpret_cast<const std::uint8_t*>(manifest.data());
    return files.MakeFolder(draft) == 0 &&
           (!step.replacedMessageFile || KeepOldMessageFile(files, msg, draft / kOldMessageName)) &&
           WriteDurably(files, draft / kManifestName, store::ByteSpan(text, manifest.size())) &&
           files.SyncFolder(draft) == 0;
}

// The first number after the newest step that nothing in the history holds yet.
std::uint64_t NextNumber(const fs::path& history) {
    const std::vector<std::uint64_t> numbers = StepNumbers(history);
    std::uint64_t number = numbers.empty() ? 1 : numbers.back() + 1;
    std::error_code error;
    while (fs::exists(fs::symlink_status(history / NumberName(number), error))) {
        ++number;
    }
    return number;
}

}  // namespace

std::optional<fs::path> Record(const fs::path& msg, const Change& change, store::FileSystem& files,
                               const std::optional<Prints>& now) {
    const fs::path history = HistoryFolder(msg);
    if (const int made = files.MakeFolder(history); made != 0 && made != -EEXIST) {
        return std::nullopt;
    }
    ClearLeftovers(history, files);
    const std::uint64_t number = NextNumber(history);
    const fs::path folder = history / NumberName(number);
    const fs::path draft = DraftFolder(history, number);
    if (!WriteDraft(msg, StepOf(change, now), draft, files)) {
        RemoveTree(files, draft);
        return std::nullopt;
    }
    if (files.Rename(draft, folder) != 0) {
        RemoveTree(files, draft);
        return std::nullopt;
    }
    if (files.SyncFolder(history) != 0) {
        // The step might not outlive a crash: the write it stands for is not made.
        RemoveStep(history, number, files);
        return std::nullopt;
    }
    return folder;
}

void Prune(const fs::path& msg, int keep, store::FileSystem& files) {
    const fs::path history = HistoryFolder(msg);
    const std::vector<std::uint64_t> numbers = StepNumbers(history);
    const std::size_t kept = static_cast<std::size_t>(std::max(keep, 1));
    for (std::size_t i = 0; i + kept < numbers.size(); ++i) {
        RemoveStep(history, numbers[i], files);
    }
}

bool Discard(const fs::path& stepFolder, store::FileSystem& files) {
    const auto number = NumberOf(stepFolder);
    return number && RemoveStep(stepFolder.parent_path(), *number, files);
}

bool DropUnwrittenStep(const fs::path& msg, const edit::Fingerprint& exe,
                       const edit::Fingerprint& msgFile, store::FileSystem& fs) {
    const fs::path history = HistoryFolder(msg);
    const std::vector<std::uint64_t> numbers = StepNumbers(history);
    if (numbers.empty()) {
        return false;
    }
    const auto newest = ReadStep(history / NumberName(numbers.back()));
    if (!newest) {
        return false;  // a damaged step is shown, never removed
    }
    const bool found = newest->exeBefore == exe && newest->msgBefore == msgFile;
    const bool left = newest->exeAfter == exe && newest->msgAfter == msgFile;
    return found && !left && Discard(newest->folder, fs);
}

bool LeftByStep(const Step& step, const Pair& files) {
    return step.exeAfter.Matches(files.exe) && step.msgAfter.Matches(files.msg);
}

std::optional<Pair> Reverse(const Step& step, const Pair& files) {
    for (const Region& region : step.regions) {
        const store::Bytes& file = region.file == GameFile::Executable ? files.exe : files.msg;
        if (region.offset + region.oldBytes.size() > file.size()) {
            return std::nullopt;
        }
    }
    Pair before{Applied(files.exe, step.regions, GameFile::Executable, false), {}};
    if (step.replacedMessageFile) {
        auto old = store::ReadWholeFile(step.folder / kOldMessageName);
        if (!old || !step.msgBefore.Matches(*old)) {
            return std::nullopt;
        }
        before.msg = std::move(*old);
    } else {
        before.msg = Applied(files.msg, step.regions, GameFile::Message, false);
    }
    return before;
}

}  // namespace velmora::history

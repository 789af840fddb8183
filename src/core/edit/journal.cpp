/*
 * Turns a Journal into a checked binary record and back, and computes the fingerprints that record
 * carries. EncodeJournal writes only the current format. DecodeJournal picks a decoder by the
 * leading magic, checks length and checksum, then reads fields through Reader, where any overrun
 * rejects the record. The fingerprint helpers hash an executable around its changed regions, or a
 * file as if bytes were replaced, without copying it. The path helpers name the journal, its draft
 * and the temporary file beside the message file, and resolve the executable against the journal's
 * folder.
 */
#include "core/edit/journal.h"

#include "core/store/path_text.h"

#include <xxhash.h>

#include <algorithm>
#include <array>
#include <string>

namespace velmora::edit {

namespace {

using Magic = std::array<std::uint8_t, 8>;
// DecodeJournal chooses the decoder by which of these two the record starts with; only kMagic is
// ever written.
constexpr Magic kFirstMagic = {'V', 'M', 'J', 'O', 'U', 'R', '0', '1'};
constexpr Magic kMagic = {'V', 'M', 'J', 'O', 'U', 'R', '0', '2'};
constexpr std::size_t kWordBytes = 8;
// The header is 16 bytes, so with the 8-byte checksum no current record is shorter than 24 bytes.
constexpr std::size_t kHeaderBytes = kMagic.size() + kWordBytes;  // magic and body length
constexpr std::size_t kChecksumBytes = kWordBytes;

// The 64-bit FNV-1a hash of first-format journals: each byte is xored in, then multiplied by the
// prime, wrapping modulo 2^64.
std::uint64_t Fnv1a(store::ByteSpan bytes) {
    constexpr std::uint64_t kOffset = 0xcbf29ce484222325ULL;
    constexpr std::uint64_t kPrime = 0x100000001b3ULL;
    std::uint64_t hash = kOffset;
    for (const std::uint8_t b : bytes) {
        hash = (hash ^ b) * kPrime;
    }
    return hash;
}

std::uint64_t Xxh3(store::ByteSpan bytes) {
    return XXH3_64bits(bytes.data(), bytes.size());
}

std::uint64_t Hash(HashKind kind, store::ByteSpan bytes) {
    return kind == HashKind::Xxh3 ? Xxh3(bytes) : Fnv1a(bytes);
}

// Little-endian: 0x0102 is written as 02 01 followed by six zero bytes, and Reader::U64 reads it
// back the same way.
void PutU64(store::Bytes& out, std::uint64_t value) {
    for (std::size_t i = 0; i < kWordBytes; ++i) {
        out.push_back(static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF));
    }
}

// Length-prefixed, so Counted can read back a field of any size.
void PutBytes(store::Bytes& out, store::ByteSpan bytes) {
    PutU64(out, bytes.size());
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// Paths are kept as UTF-8 with forward slashes on every system: Windows' narrow strings are
// in the local code page, which cannot hold every folder name and differs between machines.
void PutPath(store::Bytes& out, const std::filesystem::path& path) {
    const std::u8string text = path.generic_u8string();
    PutBytes(out, store::ByteSpan(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// The hash kind is not stored; the decoder supplies it from the format it is reading.
void PutFingerprint(store::Bytes& out, const Fingerprint& fingerprint) {
    PutU64(out, fingerprint.length);
    PutU64(out, fingerprint.hash);
}

// Reads fields in order; any read past the end marks the whole record as bad.
class Reader {
  public:
    explicit Reader(store::ByteSpan bytes) : bytes_(bytes) {}
    bool good() const { return good_; }
    bool atEnd() const { return pos_ == bytes_.size(); }

    // Subtracting instead of adding keeps a huge count from a damaged record from overflowing.
    // Once bad, the reader stays bad and hands out empty spans, so later fields read as zero or
    // empty and Finished rejects the record.
    store::ByteSpan Take(std::uint64_t count) {
        if (!good_ || bytes_.size() - pos_ < count) {
            good_ = false;
            return {};
        }
        const std::size_t from = pos_;
        pos_ += static_cast<std::size_t>(count);
        return bytes_.subspan(from, static_cast<std::size_t>(count));
    }
    std::uint64_t U64() {
        const store::ByteSpan b = Take(kWordBytes);
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < b.size(); ++i) {
            value |= static_cast<std::uint64_t>(b[i]) << (8 * i);
        }
        return value;
    }
    std::uint8_t U8() {
        const store::ByteSpan b = Take(1);
        return b.empty() ? 0 : b[0];
    }
    std::int32_t I32() { return store::Int32At(Take(4), 0); }
    store::Bytes Fixed(std::uint64_t count) {
        const store::ByteSpan b = Take(count);
        return {b.begin(), b.end()};
    }
    // A damaged length larger than what remains fails in Take rather than allocating that many
    // bytes.
    store::Bytes Counted() { return Fixed(U64()); }
    std::filesystem::path Path() {
        const store::Bytes b = Counted();
        return store::PathFromUtf8(std::string(b.begin(), b.end()));
    }
    Fingerprint Print(HashKind kind) {
        Fingerprint fingerprint;
        fingerprint.length = U64();
        fingerprint.hash = U64();
        fingerprint.kind = kind;
        return fingerprint;
    }

  private:
    store::ByteSpan bytes_;
    std::size_t pos_ = 0;
    bool good_ = true;
};

bool StartsWith(store::ByteSpan bytes, const Magic& magic) {
    return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

// Every byte must have been read, so trailing data makes the record invalid.
std::optional<Journal> Finished(const Reader& in, Journal journal) {
    if (!in.good() || !in.atEnd()) {
        return std::nullopt;
    }
    return journal;
}

// The first format: magic, absolute executable path, start offset, both tables, both message
// file fingerprints (FNV-1a), and an FNV-1a checksum of all that. Its length is not recorded.
std::optional<Journal> DecodeFirstFormat(store::ByteSpan bytes) {
    // The checksum is the last 8 bytes and covers everything before it, magic included; the fields
    // start after the magic.
    if (bytes.size() < kFirstMagic.size() + kChecksumBytes) {
        return std::nullopt;
    }
    const store::ByteSpan body = bytes.first(bytes.size() - kChecksumBytes);
    if (Reader(bytes.last(kChecksumBytes)).U64() != Fnv1a(body)) {
        return std::nullopt;
    }
    Reader in(body.subspan(kFirstMagic.size()));
    Journal journal;
    journal.format = kFirstJournalFormat;
    journal.exe = in.Path();
    const std::int32_t startOffset = in.I32();
    ExeRegion table;
    table.offset = static_cast<std::uint32_t>(startOffset);
    table.oldBytes = in.Fixed(store::kTableBytes);
    table.newBytes = in.Fixed(store::kTableBytes);
    journal.regions.push_back(std::move(table));
    MessageFileChange change;
    change.oldFile = in.Print(HashKind::Fnv1a);
    change.newFile = in.Print(HashKind::Fnv1a);
    journal.messageFile = std::move(change);
    // The offset is checked after all fields are read, since reads on a bad reader return harmless
    // empty values.
    if (startOffset < 0) {
        return std::nullopt;
    }
    return Finished(in, std::move(journal));
}

std::optional<Journal> DecodeBody(store::ByteSpan body) {
    Reader in(body);
    Journal journal;
    journal.exe = in.Path();
    journal.exeOutsideRegions = in.Print(HashKind::Xxh3);
    const std::uint64_t regions = in.U64();
    // in.good() ends the loop once a read fails, so a damaged region count cannot keep it running.
    for (std::uint64_t k = 0; in.good() && k < regions; ++k) {
        ExeRegion region;
        region.offset = in.U64();
        region.oldBytes = in.Counted();
        region.newBytes = in.Counted();
        // RegionsHoldOldOrNew walks the length of oldBytes and indexes newBytes with it, so the
        // two lengths must be equal.
        if (region.oldBytes.size() != region.newBytes.size()) {
            return std::nullopt;
        }
        journal.regions.push_back(std::move(region));
    }
    // The flag byte is nonzero for a rewrite, and the message file change follows it. It is 0 for
    // a list apply. A missing byte reads as 0, and the reader is already bad, so Finished rejects
    // the record.
    if (in.U8() != 0) {
        MessageFileChange change;
        change.name = in.Path();
        change.oldFile = in.Print(HashKind::Xxh3);
        change.newFile = in.Print(HashKind::Xxh3);
        journal.messageFile = std::move(change);
    }
    return Finished(in, std::move(journal));
}

std::filesystem::path WithSuffix(const std::filesystem::path& path, const char* suffix) {
    std::filesystem::path result = path;
    result += suffix;
    return result;
}

// Falls back to the path as given when it cannot be made absolute. lexically_normal drops "." and
// ".." parts without touching the disk.
std::filesystem::path Absolute(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return (error ? path : absolute).lexically_normal();
}

}  // namespace

bool Fingerprint::Matches(store::ByteSpan bytes) const {
    // The length is compared first. The hash is taken with the fingerprint's own kind, so a
    // first-format fingerprint is checked with FNV-1a.
    return length == bytes.size() && hash == Hash(kind, bytes);
}

Fingerprint FingerprintOf(store::ByteSpan bytes) {
    return {bytes.size(), Xxh3(bytes), HashKind::Xxh3};
}

// Sorts the regions by offset through pointers and hashes the gaps between them in one stream.
// Example: a 100-byte file with a 4-byte region at 10 hashes bytes 0-9 and 14-99. Offsets past the
// end are clamped to the file's size, and max keeps from from moving back. The length recorded is
// that of the whole file.
Fingerprint FingerprintOutside(store::ByteSpan exe, const std::vector<ExeRegion>& regions) {
    std::vector<const ExeRegion*> ordered;
    for (const ExeRegion& region : regions) {
        ordered.push_back(&region);
    }
    std::sort(ordered.begin(), ordered.end(),
              [](const ExeRegion* a, const ExeRegion* b) { return a->offset < b->offset; });
    XXH3_state_t* state = XXH3_createState();
    XXH3_64bits_reset(state);
    std::uint64_t from = 0;
    for (const ExeRegion* region : ordered) {
        const std::uint64_t to = std::min<std::uint64_t>(region->offset, exe.size());
        if (to > from) {
            XXH3_64bits_update(state, exe.data() + from, static_cast<std::size_t>(to - from));
        }
        from = std::max(from, std::min<std::uint64_t>(to + region->oldBytes.size(), exe.size()));
    }
    XXH3_64bits_update(state, exe.data() + from, static_cast<std::size_t>(exe.size() - from));
    const std::uint64_t hash = XXH3_64bits_digest(state);
    XXH3_freeState(state);
    return {exe.size(), hash, HashKind::Xxh3};
}

// Example: for a 10-byte file and 3 bytes at offset 2, this hashes file bytes 0-1, the 3 new
// bytes, then file bytes 5-9. The loop stops at the first replacement that starts before the
// previous one ended or runs past the end.
std::optional<Fingerprint> FingerprintReplacing(store::ByteSpan file,
                                                const std::vector<Replacement>& replacements) {
    XXH3_state_t* state = XXH3_createState();
    XXH3_64bits_reset(state);
    std::uint64_t from = 0;
    bool fits = true;
    for (const Replacement& replacement : replacements) {
        if (replacement.offset < from || replacement.offset > file.size() ||
            file.size() - replacement.offset < replacement.bytes.size()) {
            fits = false;
            break;
        }
        XXH3_64bits_update(state, file.data() + from,
                           static_cast<std::size_t>(replacement.offset - from));
        XXH3_64bits_update(state, replacement.bytes.data(), replacement.bytes.size());
        from = replacement.offset + replacement.bytes.size();
    }
    if (fits) {
        XXH3_64bits_update(state, file.data() + from, static_cast<std::size_t>(file.size() - from));
    }
    // The state is digested and freed on both paths before the result is chosen.
    const std::uint64_t hash = XXH3_64bits_digest(state);
    XXH3_freeState(state);
    if (!fits) {
        return std::nullopt;
    }
    // The length is the file's own, since each replacement takes the place of as many bytes as it
    // holds.
    return Fingerprint{file.size(), hash, HashKind::Xxh3};
}

bool RegionsHoldOldOrNew(store::ByteSpan exe, const std::vector<ExeRegion>& regions) {
    return std::all_of(regions.begin(), regions.end(), [exe](const ExeRegion& region) {
        const std::size_t length = region.oldBytes.size();
        // Written as a subtraction so that a large offset cannot overflow.
        if (region.offset > exe.size() || exe.size() - region.offset < length) {
            return false;
        }
        const store::ByteSpan found = exe.subspan(static_cast<std::size_t>(region.offset), length);
        for (std::size_t i = 0; i < length; ++i) {
            // Compared byte by byte, so a region written only halfway still passes. Example: with
            // old 00 00 and new 11 22, found 11 00 passes but found 33 00 fails.
            if (found[i] != region.oldBytes[i] && found[i] != region.newBytes[i]) {
                return false;
            }
        }
        return true;
    });
}

Journal RewriteJournal(const std::filesystem::path& exeFromFolder, store::ByteSpan oldExe,
                       std::int32_t startOffset, const store::BlockTable& oldTable,
                       const store::BlockTable& newTable, const std::filesystem::path& msgName,
                       store::ByteSpan oldImage, store::ByteSpan newImage) {
    Journal journal;
    journal.exe = exeFromFolder;
    journal.regions.push_back({static_cast<std::uint32_t>(startOffset), store::TableBytes(oldTable),
                               store::TableBytes(newTable)});
    // The table at the start offset is the only region, so this fingerprint of the old executable
    // outside it also holds once the new table is written.
    journal.exeOutsideRegions = FingerprintOutside(oldExe, journal.regions);
    journal.messageFile =
        MessageFileChange{msgName, FingerprintOf(oldImage), FingerprintOf(newImage)};
    return journal;
}

// The field order here must match DecodeBody exactly.
store::Bytes EncodeJournal(const Journal& journal) {
    store::Bytes body;
    PutPath(body, journal.exe);
    PutFingerprint(body, journal.exeOutsideRegions);
    PutU64(body, journal.regions.size());
    for (const ExeRegion& region : journal.regions) {
        PutU64(body, region.offset);
        PutBytes(body, region.oldBytes);
        PutBytes(body, region.newBytes);
    }
    body.push_back(journal.messageFile ? 1 : 0);
    if (journal.messageFile) {
        PutPath(body, journal.messageFile->name);
        PutFingerprint(body, journal.messageFile->oldFile);
        PutFingerprint(body, journal.messageFile->newFile);
    }
    store::Bytes out(kMagic.begin(), kMagic.end());
    PutU64(out, body.size());
    out.insert(out.end(), body.begin(), body.end());
    // The checksum covers magic, length and body together.
    PutU64(out, Xxh3(out));
    return out;
}

std::optional<Journal> DecodeJournal(store::ByteSpan bytes) {
    if (StartsWith(bytes, kFirstMagic)) {
        return DecodeFirstFormat(bytes);
    }
    if (!StartsWith(bytes, kMagic) || bytes.size() < kHeaderBytes + kChecksumBytes) {
        return std::nullopt;
    }
    const std::uint64_t bodyLength = Reader(bytes.subspan(kMagic.size(), kWordBytes)).U64();
    // The recorded body length must equal exactly what lies between header and checksum, so a
    // record cut short or extended fails before its checksum is computed.
    if (bodyLength != bytes.size() - kHeaderBytes - kChecksumBytes) {
        return std::nullopt;
    }
    const store::ByteSpan checked = bytes.first(bytes.size() - kChecksumBytes);
    if (Reader(bytes.last(kChecksumBytes)).U64() != Xxh3(checked)) {
        return std::nullopt;
    }
    return DecodeBody(checked.subspan(kHeaderBytes));
}

std::filesystem::path JournalPath(const std::filesystem::path& msg) {
    return WithSuffix(msg, ".journal");
}

std::filesystem::path JournalDraftPath(const std::filesystem::path& msg) {
    return WithSuffix(msg, ".journal.new");
}

std::filesystem::path TempPath(const std::filesystem::path& msg) {
    return WithSuffix(msg, ".tmp");
}

// lexically_relative gives an empty path when no relative form exists, as for another root, and
// the absolute path is kept then. Example: folder /g and file /g/bin/x give bin/x.
std::filesystem::path PathFromFolder(const std::filesystem::path& folder,
                                     const std::filesystem::path& file) {
    const std::filesystem::path absoluteFile = Absolute(file);
    const std::filesystem::path relative = absoluteFile.lexically_relative(Absolute(folder));
    return relative.empty() ? absoluteFile : relative;
}

std::filesystem::path ExecutableOf(const Journal& journal, const std::filesystem::path& folder) {
    // Example: with folder /g, a relative bin/x gives /g/bin/x, while an absolute /old/x gives
    // /g/x.
    if (journal.format == kFirstJournalFormat || journal.exe.is_absolute()) {
        return folder / journal.exe.filename();
    }
    return folder / journal.exe;
}

}  // namespace velmora::edit

#include "core/edit/journal.h"

#include <algorithm>
#include <array>
#include <string>

namespace velmora::edit {

namespace {

constexpr std::array<std::uint8_t, 8> kMagic = {'V', 'M', 'J', 'O', 'U', 'R', '0', '1'};
constexpr std::uint64_t kFnvOffset = 0xcbf29ce484222325ULL;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ULL;
constexpr std::size_t kChecksumBytes = 8;

std::uint64_t Fnv1a(store::ByteSpan bytes) {
    std::uint64_t hash = kFnvOffset;
    for (const std::uint8_t b : bytes) {
        hash = (hash ^ b) * kFnvPrime;
    }
    return hash;
}

void PutU64(store::Bytes& out, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) {
        out.push_back(static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF));
    }
}

void PutI32(store::Bytes& out, std::int32_t value) {
    out.resize(out.size() + 4);
    store::PutInt32(out, out.size() - 4, value);
}

void PutTable(store::Bytes& out, const store::BlockTable& table) {
    for (const std::int32_t entry : table) {
        PutI32(out, entry);
    }
}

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

    store::ByteSpan Take(std::size_t count) {
        if (!good_ || bytes_.size() - pos_ < count) {
            good_ = false;
            return {};
        }
        pos_ += count;
        return bytes_.subspan(pos_ - count, count);
    }
    std::uint64_t U64() {
        const store::ByteSpan b = Take(8);
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < b.size(); ++i) {
            value |= static_cast<std::uint64_t>(b[i]) << (8 * i);
        }
        return value;
    }
    std::int32_t I32() { return store::Int32At(Take(4), 0); }
    store::BlockTable Table() { return store::ParseBlockTable(Take(store::kTableBytes)); }
    Fingerprint Print() {
        Fingerprint fingerprint;
        fingerprint.length = U64();
        fingerprint.hash = U64();
        return fingerprint;
    }

  private:
    store::ByteSpan bytes_;
    std::size_t pos_ = 0;
    bool good_ = true;
};

std::filesystem::path WithSuffix(const std::filesystem::path& path, const char* suffix) {
    std::filesystem::path result = path;
    result += suffix;
    return result;
}

}  // namespace

Fingerprint FingerprintOf(store::ByteSpan bytes) {
    return {bytes.size(), Fnv1a(bytes)};
}

store::Bytes EncodeJournal(const Journal& journal) {
    store::Bytes out(kMagic.begin(), kMagic.end());
    const std::string exe = journal.exe.string();
    PutU64(out, exe.size());
    out.insert(out.end(), exe.begin(), exe.end());
    PutI32(out, journal.startOffset);
    PutTable(out, journal.oldTable);
    PutTable(out, journal.newTable);
    PutFingerprint(out, journal.oldMessageFile);
    PutFingerprint(out, journal.newMessageFile);
    PutU64(out, Fnv1a(out));
    return out;
}

std::optional<Journal> DecodeJournal(store::ByteSpan bytes) {
    if (bytes.size() < kMagic.size() + kChecksumBytes) {
        return std::nullopt;
    }
    const store::ByteSpan body = bytes.first(bytes.size() - kChecksumBytes);
    Reader checksum(bytes.last(kChecksumBytes));
    if (checksum.U64() != Fnv1a(body)) {
        return std::nullopt;
    }
    Reader in(body);
    const store::ByteSpan magic = in.Take(kMagic.size());
    if (!std::equal(magic.begin(), magic.end(), kMagic.begin(), kMagic.end())) {
        return std::nullopt;
    }
    Journal journal;
    const std::uint64_t exeLength = in.U64();
    const store::ByteSpan exe = in.Take(static_cast<std::size_t>(exeLength));
    journal.exe = std::string(exe.begin(), exe.end());
    journal.startOffset = in.I32();
    journal.oldTable = in.Table();
    journal.newTable = in.Table();
    journal.oldMessageFile = in.Print();
    journal.newMessageFile = in.Print();
    if (!in.good() || !in.atEnd()) {
        return std::nullopt;
    }
    return journal;
}

std::filesystem::path JournalPath(const std::filesystem::path& msg) {
    return WithSuffix(msg, ".journal");
}

std::filesystem::path TempPath(const std::filesystem::path& msg) {
    return WithSuffix(msg, ".tmp");
}

}  // namespace velmora::edit

// Scratch files on Windows: a file in the user's temporary folder, named by a path that the C
// runtime's narrow fopen opens whatever the system's code page: the folder's path as it is
// when it is plain ASCII, else its short (8.3) form, else its form in the system's code page
// when that holds it exactly.
#ifdef _WIN32

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>

#include "core/store/scratch_file.h"

namespace velmora::store {

namespace {

bool IsAscii(const std::wstring& text) {
    for (const wchar_t c : text) {
        if (c == 0 || c > 0x7E) {
            return false;
        }
    }
    return true;
}

std::string AsciiOf(const std::wstring& text) {
    return std::string(text.begin(), text.end());  // every unit is below 0x7F
}

std::wstring ShortForm(const std::wstring& path) {
    const DWORD needed = ::GetShortPathNameW(path.c_str(), nullptr, 0);
    if (needed == 0) {
        return {};
    }
    std::wstring shortened(needed, L'\0');
    const DWORD written = ::GetShortPathNameW(path.c_str(), shortened.data(), needed);
    shortened.resize(written < needed ? written : 0);
    return shortened;
}

// The path in the system's code page, empty when a character has no exact code there.
std::string CodePageForm(const std::wstring& path) {
    BOOL lossy = FALSE;
    const int needed =
        ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path.c_str(),
                              static_cast<int>(path.size()), nullptr, 0, nullptr, &lossy);
    if (needed <= 0 || lossy) {
        return {};
    }
    std::string narrow(static_cast<std::size_t>(needed), '\0');
    ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path.c_str(), static_cast<int>(path.size()),
                          narrow.data(), needed, nullptr, &lossy);
    return lossy ? std::string() : narrow;
}

std::string NarrowPath(const std::wstring& path) {
    if (IsAscii(path)) {
        return AsciiOf(path);
    }
    if (const std::wstring shortened = ShortForm(path); !shortened.empty() && IsAscii(shortened)) {
        return AsciiOf(shortened);
    }
    return CodePageForm(path);
}

std::wstring WideOf(const std::string& narrow) {
    const int needed = ::MultiByteToWideChar(CP_ACP, 0, narrow.c_str(),
                                             static_cast<int>(narrow.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(needed > 0 ? needed : 0), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, narrow.c_str(), static_cast<int>(narrow.size()), wide.data(),
                          needed);
    return wide;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

std::optional<ScratchFile> ScratchFile::Create() {
    wchar_t folder[MAX_PATH + 1];
    wchar_t name[MAX_PATH + 1];
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, folder);
    if (length == 0 || length > MAX_PATH || ::GetTempFileNameW(folder, L"vel", 0, name) == 0) {
        return std::nullopt;
    }
    const std::string narrow = NarrowPath(name);
    if (narrow.empty()) {
        ::DeleteFileW(name);
        return std::nullopt;
    }
    return ScratchFile(0, narrow);
}

ScratchFile::ScratchFile(ScratchFile&& other) noexcept
    : handle_(other.handle_), path_(std::move(other.path_)) {
    other.handle_ = -1;
    other.path_.clear();
}

ScratchFile::~ScratchFile() {
    if (!path_.empty()) {
        ::DeleteFileW(WideOf(path_).c_str());
    }
}

bool ScratchFile::Write(ByteSpan bytes) {
    const File file(std::fopen(path_.c_str(), "wb"));
    if (!file) {
        return false;
    }
    const bool written =
        bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    return written && std::fflush(file.get()) == 0;
}

std::optional<Bytes> ScratchFile::Read() const {
    const File file(std::fopen(path_.c_str(), "rb"));
    if (!file) {
        return std::nullopt;
    }
    Bytes bytes;
    std::uint8_t chunk[65536];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    if (std::ferror(file.get()) != 0) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace velmora::store

#endif  // _WIN32

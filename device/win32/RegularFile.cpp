#include "device/RegularFile.h"

#include <algorithm>
#include <cstring>

#include "device/win32/Win32Text.h"

namespace {
constexpr int kNotRegular = -1;
constexpr int kSymbolicLink = -2;

HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

DWORD Attributes(const std::string& path) { return GetFileAttributesW(Wide(path).c_str()); }

}  // namespace

RegularFile::RegularFile(const std::string& path, FileAccess access) {
    const DWORD attributes = Attributes(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        error_ = EISDIR;
        return;
    }
    // A link (a reparse point) in the last place is refused for Append, as O_NOFOLLOW does.
    if (access == FileAccess::Append && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        error_ = kSymbolicLink;
        return;
    }
    // The read-only attribute holds for the administrator too (wine run as root would write anyway).
    if (access != FileAccess::Read && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        error_ = EACCES;
        return;
    }
    DWORD desired = GENERIC_READ;
    DWORD disposition = OPEN_EXISTING;
    if (access == FileAccess::Write) desired = GENERIC_WRITE;
    if (access == FileAccess::Append) {
        desired = FILE_APPEND_DATA | SYNCHRONIZE;
        disposition = OPEN_ALWAYS;
    }
    // Others may go on reading, writing and replacing the file (a log is read while written, a
    // settings file replaced by a rename).
    const HANDLE handle = CreateFileW(Wide(path).c_str(), desired, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error_ = ErrnoOf(GetLastError());
        return;
    }
    // A named pipe, a console or a device opens at once here; only a disk file is kept.
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        error_ = kNotRegular;
        CloseHandle(handle);
        return;
    }
    handle_ = reinterpret_cast<std::intptr_t>(handle);
}

RegularFile::~RegularFile() {
    if (IsOpen()) CloseHandle(AsHandle(handle_));
}

std::string RegularFile::Reason() const {
    if (error_ == kNotRegular) return "Not a regular file";
    if (error_ == kSymbolicLink) return "A symbolic link";
    return std::strerror(error_);
}

bool IsSymbolicLink(const std::string& path) {
    const DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool IsRegularFile(const std::string& path) {
    const DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
}

bool NothingAt(const std::string& path) {
    if (Attributes(path) != INVALID_FILE_ATTRIBUTES) return false;
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

bool MayReadAndWrite(const std::string& path) {
    const HANDLE handle = CreateFileW(Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    CloseHandle(handle);
    return true;
}

std::string FolderWriteProblem(const std::string& folder) {
    // Windows' permissions are lists that only an attempt answers: a file made and gone at once.
    wchar_t name[MAX_PATH];
    if (GetTempFileNameW(Wide(folder).c_str(), L"qlk", 0, name) == 0) return SystemMessage(GetLastError());
    DeleteFileW(name);
    return {};
}

std::string RegularFile::Read(std::size_t limit) {
    std::string bytes(limit, '\0');
    std::size_t got = 0;
    while (IsOpen() && got < limit) {
        DWORD n = 0;
        const DWORD ask = DWORD(std::min<std::size_t>(limit - got, 1u << 20));
        if (!ReadFile(AsHandle(handle_), bytes.data() + got, ask, &n, nullptr) || n == 0) break;
        got += n;
    }
    bytes.resize(got);
    return bytes;
}

bool RegularFile::Write(std::string_view bytes) {
    if (!IsOpen()) return false;
    std::size_t written = 0;
    while (written < bytes.size()) {
        DWORD n = 0;
        const DWORD ask = DWORD(std::min<std::size_t>(bytes.size() - written, 1u << 20));
        if (!WriteFile(AsHandle(handle_), bytes.data() + written, ask, &n, nullptr)) {
            error_ = ErrnoOf(GetLastError());
            return false;
        }
        // A write that takes nothing without an error is a full disk.
        if (n == 0) {
            error_ = ENOSPC;
            return false;
        }
        written += n;
    }
    error_ = 0;
    return true;
}

std::optional<FileTail> ReadFileTail(const std::string& path, std::size_t limit) {
    RegularFile file(path, FileAccess::Read);
    LARGE_INTEGER size{};
    if (!file.IsOpen() || !GetFileSizeEx(AsHandle(file.NativeHandle()), &size)) return std::nullopt;
    const auto total = std::uint64_t(std::max<LONGLONG>(size.QuadPart, 0));
    FileTail tail;
    tail.skipped = total > limit ? total - limit : 0;
    LARGE_INTEGER start{};
    start.QuadPart = LONGLONG(tail.skipped);
    if (!SetFilePointerEx(AsHandle(file.NativeHandle()), start, nullptr, FILE_BEGIN)) return std::nullopt;
    // What the file holds from there; it may have grown or shrunk since.
    tail.bytes = file.Read(std::size_t(total - tail.skipped));
    return tail;
}

/*
 * Opens files on POSIX and refuses anything but a regular file, keeping the errno or one of two
 * negative codes of its own in error_ for Reason to put into words. The open never blocks and
 * never takes a controlling terminal. Once the descriptor is known to be a regular file, it goes
 * back to blocking mode. The free helpers probe paths with stat, lstat and access, WriteAll loops
 * until every byte is out, and ReadFileTail reads only the last limit bytes.
 */
#include "device/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "device/posix/WriteAll.h"

namespace {
// Both codes are negative so they cannot collide with errno values, which are positive.
constexpr int kNotRegular = -1;
constexpr int kSymbolicLink = -2;

int OpenFlags(FileAccess access) {
    switch (access) {
        case FileAccess::Read: return O_RDONLY;
        case FileAccess::Write: return O_WRONLY;
        case FileAccess::Append: return O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW;
    }
    return O_RDONLY;
}

}  // namespace

RegularFile::RegularFile(const std::string& path, FileAccess access) {
    const int flags = OpenFlags(access);
    // O_NONBLOCK: an open() of a pipe without a partner returns at once instead of waiting.
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        error_ = errno;
        // With O_NOFOLLOW, open fails with ELOOP on a symbolic link, and lstat confirms the path
        // is one before the code is replaced.
        if (error_ == ELOOP && (flags & O_NOFOLLOW) && IsSymbolicLink(path)) error_ = kSymbolicLink;
        // A pipe opened for writing without a reader fails with a code that says little.
        struct stat info {};
        if (error_ == ENXIO && stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) error_ = kNotRegular;
        return;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error_ = S_ISDIR(info.st_mode) ? EISDIR : kNotRegular;
        ::close(fd);
        return;
    }
    // A file with no write permission bit at all is refused for writing, even where open granted
    // write access.
    if ((flags & O_ACCMODE) != O_RDONLY && (info.st_mode & 0222) == 0) {
        error_ = EACCES;
        ::close(fd);
        return;
    }
    // O_NONBLOCK is cleared once the open is done, so later reads and writes run in blocking mode.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    handle_ = fd;
}

RegularFile::~RegularFile() {
    if (handle_ >= 0) ::close(int(handle_));
}

std::string RegularFile::Reason() const {
    if (error_ == kNotRegular) return "Not a regular file";
    if (error_ == kSymbolicLink) return "A symbolic link";
    return std::strerror(error_);
}

bool IsSymbolicLink(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool NothingAt(const std::string& path) {
    struct stat info {};
    // Returns true only when lstat reports ENOENT, so a dangling link or an unreadable path does
    // not count as nothing.
    return ::lstat(path.c_str(), &info) != 0 && errno == ENOENT;
}

bool MayReadAndWrite(const std::string& path) { return ::access(path.c_str(), R_OK | W_OK) == 0; }

std::string FolderWriteProblem(const std::string& folder) {
    return ::access(folder.c_str(), W_OK | X_OK) == 0 ? std::string() : std::strerror(errno);
}

std::string RegularFile::Read(std::size_t limit) {
    std::string bytes(limit, '\0');
    std::size_t got = 0;
    while (handle_ >= 0 && got < limit) {
        const ssize_t n = ::read(int(handle_), bytes.data() + got, limit - got);
        if (n < 0 && errno == EINTR) continue;
        // A read of 0 means end of file, and the string is then shrunk to the bytes actually read.
        if (n <= 0) break;
        got += std::size_t(n);
    }
    bytes.resize(got);
    return bytes;
}

bool RegularFile::Write(std::string_view bytes) {
    if (handle_ < 0) return false;
    error_ = WriteAll(int(handle_), bytes);
    return error_ == 0;
}

int WriteAll(int fd, std::string_view bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        // A write that takes nothing without an error is a full disk.
        if (n <= 0) return n < 0 ? errno : ENOSPC;
        written += std::size_t(n);
    }
    return 0;
}

std::optional<FileTail> ReadFileTail(const std::string& path, std::size_t limit) {
    RegularFile file(path, FileAccess::Read);
    struct stat info {};
    if (!file.IsOpen() || fstat(int(file.NativeHandle()), &info) != 0) return std::nullopt;
    const auto size = std::uint64_t(std::max<off_t>(info.st_size, 0));
    FileTail tail;
    // For a size of 5000 and a limit of 2048, skipped is 2952, so the seek goes there and up to
    // 2048 bytes are read. A file smaller than the limit is read whole.
    tail.skipped = size > limit ? size - limit : 0;
    if (lseek(int(file.NativeHandle()), off_t(tail.skipped), SEEK_SET) < 0) return std::nullopt;
    // What the file holds from there; it may have grown or shrunk since fstat.
    tail.bytes = file.Read(std::size_t(size - tail.skipped));
    return tail;
}

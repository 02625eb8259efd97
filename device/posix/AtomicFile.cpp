#include "device/AtomicFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "device/RegularFile.h"
#include "device/posix/WriteAll.h"

namespace {

std::string Reason(int error) { return std::strerror(error); }

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a plain write through `path` would change, following symbolic links; it need not exist.
std::optional<std::string> FollowLinks(std::string path, int& error) {
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        char target[PATH_MAX];
        const ssize_t length = readlink(path.c_str(), target, sizeof target);
        if (length < 0 || std::size_t(length) == sizeof target) {
            error = length < 0 ? errno : ENAMETOOLONG;
            return std::nullopt;
        }
        const std::string link(target, std::size_t(length));
        path = link.starts_with('/') ? link : FolderOf(path) + "/" + link;
    }
    error = ELOOP;
    return std::nullopt;
}

// ".<name>.quenlark-tmp." + six letters: ours, and never a name a user would choose.
std::string TemporaryPrefix(const std::string& name) { return "." + name + ".quenlark-tmp."; }
constexpr std::size_t kTemporaryLetters = 6;  // mkstemp's XXXXXX

// Temporaries left by a write that was killed before its rename. A write in progress holds a lock
// on its temporary, so one of another running program is left alone.
void RemoveStaleTemporaries(const std::string& folder, const std::string& prefix) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (!name.starts_with(prefix) || name.size() != prefix.size() + kTemporaryLetters) continue;
        const int fd = openat(dirfd(dir), name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat info {};
        if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0)
            unlinkat(dirfd(dir), name.c_str(), 0);
        close(fd);
    }
    closedir(dir);
}

// Overwrites the open file `fd` (of `oldSize` bytes) with `bytes`. A copy of them goes to the
// temporary folder first, and room for them is reserved in the file, so that a full disk shows
// before a byte of the file changes; should the overwrite itself fail, the copy is kept and named.
std::optional<std::string> WriteInPlace(int fd, off_t oldSize, const std::string& bytes) {
    std::error_code folderError;
    const std::string folder = std::filesystem::temp_directory_path(folderError).string();
    if (folderError) return "No temporary folder for a copy: " + folderError.message();
    std::string copy = folder + "/quenlark-save.XXXXXX";
    const int copyFd = mkostemp(copy.data(), O_CLOEXEC);
    if (copyFd < 0) return "Cannot copy to " + folder + ": " + Reason(errno);
    int failure = WriteAll(copyFd, bytes);
    if (failure == 0 && fsync(copyFd) != 0) failure = errno;
    close(copyFd);
    if (failure != 0) {
        unlink(copy.c_str());
        return "Cannot copy to " + folder + ": " + Reason(failure);
    }
    const auto size = off_t(bytes.size());
    if (size > oldSize) failure = posix_fallocate(fd, oldSize, size - oldSize);
    if (failure != 0) {
        // A reservation that failed may have grown the file by zeros.
        (void)!ftruncate(fd, oldSize);
        unlink(copy.c_str());
        return Reason(failure);
    }
    if (lseek(fd, 0, SEEK_SET) != 0) failure = errno;
    if (failure == 0) failure = WriteAll(fd, bytes);
    if (failure == 0 && ftruncate(fd, size) != 0) failure = errno;
    if (failure == 0 && fsync(fd) != 0) failure = errno;
    if (failure != 0) return Reason(failure) + "; the new contents are kept in " + copy;
    unlink(copy.c_str());
    return std::nullopt;
}

}  // namespace

std::optional<std::string> WriteFileAtomically(const std::string& path, const std::string& bytes) {
    if (path.empty()) return Reason(ENOENT);
    int error = 0;
    const std::optional<std::string> followed = FollowLinks(path, error);
    if (!followed) return Reason(error);
    const std::string& target = *followed;

    // Opened for writing first, so that what a plain write would refuse is refused here too.
    RegularFile old(target, FileAccess::Write);
    struct stat info {};
    if (old.IsOpen() && fstat(int(old.NativeHandle()), &info) != 0) return Reason(errno);
    if (!old.IsOpen() && !old.Absent()) return old.Reason();
    const bool exists = old.IsOpen();

    const std::string folder = FolderOf(target);
    const bool folderWritable = access(folder.c_str(), W_OK | X_OK) == 0;
    if (ChooseSaveWay(exists, folderWritable, exists ? info.st_nlink : 0) == SaveWay::InPlace)
        return WriteInPlace(int(old.NativeHandle()), info.st_size, bytes);

    // The replacement keeps the old file's permissions; a new file gets those of a plain new file.
    mode_t mode = info.st_mode & 07777;
    if (!exists) {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    const std::string prefix = TemporaryPrefix(NameOf(target));
    RemoveStaleTemporaries(folder, prefix);
    std::string temporary = folder + "/" + prefix + std::string(kTemporaryLetters, 'X');
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return Reason(errno);
    // Held until the rename is done.
    flock(fd, LOCK_EX);

    auto fail = [&](int failure) -> std::optional<std::string> {
        unlink(temporary.c_str());
        close(fd);
        return Reason(failure);
    };
    // The old file's owner and group, where this user may give them (only the administrator may
    // give a file away); set before the permissions, which a change of owner can clear.
    if (exists && fchown(fd, info.st_uid, info.st_gid) != 0 && errno != EPERM) return fail(errno);
    fchmod(fd, mode);
    if (const int failure = WriteAll(fd, bytes)) return fail(failure);
    if (fsync(fd) != 0) return fail(errno);
    if (std::rename(temporary.c_str(), target.c_str()) != 0) return fail(errno);
    close(fd);
    // The rename itself reaches the disk with the folder's entry.
    if (const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return std::nullopt;
}

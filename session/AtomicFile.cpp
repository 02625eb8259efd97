#include "session/AtomicFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "device/RegularFile.h"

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

}  // namespace

std::optional<std::string> WriteFileAtomically(const std::string& path, const std::string& bytes) {
    int error = 0;
    const std::optional<std::string> followed = FollowLinks(path, error);
    if (!followed) return Reason(error);
    const std::string& target = *followed;

    // Opened for writing first, so that what a plain write would refuse is refused here too. The
    // replacement keeps the old file's permissions; a new file gets those of a plain new file.
    mode_t mode = 0;
    {
        RegularFile old(target, O_WRONLY);
        struct stat info {};
        if (old.IsOpen() && fstat(old.Fd(), &info) == 0) {
            mode = info.st_mode & 07777;
        } else if (old.Absent()) {
            const mode_t mask = umask(0);
            umask(mask);
            mode = 0666 & ~mask;
        } else {
            return old.Reason();
        }
    }

    const std::string folder = FolderOf(target);
    const std::string prefix = TemporaryPrefix(NameOf(target));
    RemoveStaleTemporaries(folder, prefix);
    std::string temporary = folder + "/" + prefix + std::string(kTemporaryLetters, 'X');
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return Reason(errno);
    // Held until the rename is done.
    flock(fd, LOCK_EX);
    fchmod(fd, mode);

    auto fail = [&](int failure) -> std::optional<std::string> {
        unlink(temporary.c_str());
        close(fd);
        return Reason(failure);
    };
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

/*
 * Replaces a file's contents in one step: the bytes go to a fresh temporary file beside it, which
 * is flushed, closed and renamed over the target, and then the folder is flushed too. Returns
 * nothing on success, otherwise the strerror text of the call that failed.
 */
#include "app/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::string Reason(int error) { return std::strerror(error); }
}  // namespace

std::optional<std::string> WriteFileAtomically(const std::string& path, const std::string& bytes) {
    std::string temporary = path + ".XXXXXX";
    // mkstemp rewrites the six X's in place with a unique suffix and creates the file exclusively,
    // so the string must stay writable.
    const int fd = mkstemp(temporary.data());
    if (fd < 0) return Reason(errno);
    // The replacement keeps the old file's permissions; a new file gets those of a plain new file.
    struct stat old {};
    if (stat(path.c_str(), &old) == 0) {
        fchmod(fd, old.st_mode & 07777);
    } else {
        const mode_t mask = umask(0);
        // The umask can only be read by setting it, so it is restored at once; a mask of 022 gives
        // 0644.
        umask(mask);
        fchmod(fd, 0666 & ~mask);
    }

    auto fail = [&](int error) -> std::optional<std::string> {
        close(fd);
        unlink(temporary.c_str());
        return Reason(error);
    };
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail(n < 0 ? errno : ENOSPC);
        written += std::size_t(n);
    }
    if (fsync(fd) != 0) return fail(errno);
    if (close(fd) != 0) {
        const int error = errno;
        unlink(temporary.c_str());
        return Reason(error);
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        unlink(temporary.c_str());
        return Reason(error);
    }
    // The rename itself reaches the disk with the folder's entry.
    const std::size_t slash = path.find_last_of('/');
    // "a.ini" gives ".", "/a.ini" gives "/", and "/x/a.ini" gives "/x".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    if (const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY); dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return std::nullopt;
}

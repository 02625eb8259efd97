/*
 * Accepts an absolute program path only when its resolved file is a regular, owner-executable file
 * owned by root that group and others cannot write. Every folder from its parent up to top, or to
 * the root, must follow the same write rule. It returns the resolved path, and nullopt otherwise.
 */
#include "device/RootOnlyProgram.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>

namespace {

bool OnlyRootWrites(const struct stat& info) {
    return info.st_uid == 0 && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::string ParentFolder(const std::string& path) {
    const std::string::size_type slash = path.find_last_of('/');
    // '/usr/bin/tool' gives '/usr/bin', while '/tool' and a path with no slash give '/'.
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

}  // namespace

std::optional<std::string> RootOnlyProgram(const std::string& path, const std::string& top) {
    char resolved[PATH_MAX];
    if (path.empty() || path.front() != '/' || ::realpath(path.c_str(), resolved) == nullptr) return std::nullopt;
    const std::string real = resolved;
    struct stat info {};
    if (::lstat(real.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || !OnlyRootWrites(info) ||
        (info.st_mode & S_IXUSR) == 0)
        return std::nullopt;
    // Whoever may write a folder on the way may put another program in its place.
    for (std::string folder = ParentFolder(real);; folder = ParentFolder(folder)) {
        if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || !OnlyRootWrites(info)) return std::nullopt;
        if (folder == "/" || folder == top) break;
    }
    return real;
}

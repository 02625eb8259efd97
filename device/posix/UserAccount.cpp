/*
 * Gives the real user's id, and the home folder from the password database, which is empty when
 * the lookup fails.
 */
#include "device/UserAccount.h"

#include <pwd.h>
#include <unistd.h>
#include <vector>

std::string HomeFromPasswordDatabase() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // When sysconf gives no size, 16384 bytes are used.
    std::vector<char> buffer(std::size_t(size > 0 ? size : 16384));
    passwd entry {};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir) return {};
    return found->pw_dir;
}

unsigned long CurrentUserId() { return getuid(); }

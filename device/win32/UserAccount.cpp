#include "device/UserAccount.h"

#include "device/win32/Win32Text.h"

#include <algorithm>

// Windows has no password database: the profile folder the system set up for the user, with "/"
// as the program's paths have it.
std::string HomeFromPasswordDatabase() {
    std::string home = EnvironmentVariable(L"USERPROFILE");
    std::replace(home.begin(), home.end(), '\\', '/');
    return home;
}

// Windows names users by SID, not number; only the Linux lock folder uses this, and the Windows
// lock is a named mutex of the user's session.
unsigned long CurrentUserId() { return 0; }

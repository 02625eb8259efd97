#include "device/UserAccount.h"

#include "device/win32/Win32Text.h"

// Windows has no password database: the profile folder the system set up for the user.
std::string HomeFromPasswordDatabase() { return EnvironmentVariable(L"USERPROFILE"); }

// Windows names users by SID, not number; only the Linux lock folder uses this, and the Windows
// lock is a named mutex of the user's session.
unsigned long CurrentUserId() { return 0; }

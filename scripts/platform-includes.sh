#!/usr/bin/env bash
# Lists every file that reaches the system outside its platform's folder: a POSIX, Linux, udev or
# hidapi header anywhere but a platform folder (device/posix, device/win32) or a header of
# device/posix anywhere but there, a Windows header (or one of device/win32) anywhere but
# device/win32, and a test of the platform (#ifdef _WIN32, __linux__,
# Q_OS_…) anywhere in the layers. Protocol, session, ui and the front ends app/ and cli/ see the
# system only through device/'s portable headers; CMake alone picks the platform's folder. sim/ is
# left out: the simulator plays a programmer on a Linux pseudo-terminal. Exits 1 when it lists any.
set -uo pipefail
cd "${1:-$(dirname "$0")/..}" || exit 2
posix='#include +<(unistd|fcntl|termios|poll|sys/[a-z_]+|libudev|pthread|dirent|pwd|grp|signal|errno|pty|spawn|dlfcn|linux/[a-z_]+|hidapi/[a-z_]+)\.h>'
windows='#include +<(windows|winbase|winreg|winuser|winioctl|setupapi|hidsdi|hidpi|hidclass|hidusage|dbt|devguid|initguid|cfgmgr32|shlobj|shellapi|knownfolders|io|conio|process|direct)\.h>'
tested='^ *# *(if|ifdef|ifndef|elif)\b.*\b(_WIN32|_WIN64|WIN32|__linux__|__unix__|__APPLE__|Q_OS_[A-Z0-9_]+)\b'
layers=(protocol session ui app cli device)
found=$( {
  # The Windows C runtime has an <fcntl.h> and an <io.h> of its own.
  grep -rlE --include='*.cpp' --include='*.h' -e "$posix" "${layers[@]}" | grep -vE '^device/(posix|win32)/'
  grep -rlE --include='*.cpp' --include='*.h' -e '#include +"device/posix/' "${layers[@]}" | grep -v '^device/posix/'
  grep -rlE --include='*.cpp' --include='*.h' -e "$windows" -e '#include +"device/win32/' "${layers[@]}" | grep -v '^device/win32/'
  grep -rlE --include='*.cpp' --include='*.h' -e "$tested" "${layers[@]}" | grep -vE '^device/(posix|win32)/'
} | sort -u)
if [ -n "$found" ]; then
  echo "system headers or platform tests outside their platform's folder:"
  echo "$found"
  exit 1
fi

#!/usr/bin/env bash
# Lists every file that reaches the system outside the platform's folder device/posix: a POSIX,
# Linux, udev or hidapi header, or a header of the platform folder itself. Protocol, session, ui
# and the front ends app/ and cli/ see the system only through device/'s portable headers, so
# that another platform's folder can take device/posix's place. sim/ is left out: the simulator
# plays a programmer on a Linux pseudo-terminal. Exits 1 when it lists any.
set -uo pipefail
cd "${1:-$(dirname "$0")/..}" || exit 2
system='#include +<(unistd|fcntl|termios|poll|sys/[a-z_]+|libudev|pthread|dirent|pwd|grp|signal|errno|pty|spawn|dlfcn|linux/[a-z_]+|hidapi/[a-z_]+)\.h>'
platform='#include +"device/posix/'
found=$(grep -rlE --include='*.cpp' --include='*.h' -e "$system" -e "$platform" protocol session ui app cli device |
        grep -v '^device/posix/')
if [ -n "$found" ]; then
  echo "system headers outside device/posix:"
  echo "$found"
  exit 1
fi

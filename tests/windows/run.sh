#!/usr/bin/env bash
# The Windows build under wine: the Windows test programs; the Win32 serial port against the Linux
# simulator on a pseudo-terminal mapped to COM5 (identify, read and a write of three pagers, each
# compared with what the Linux build sends and prints; the serial faults, each ending in the Linux
# build's message with nothing hung); the portable zip and the installer, installed silently and
# started. Says SKIPPED where wine is not installed. Ends with "N passed, N failed".
# Usage: bash tests/windows/run.sh [WINDOWS_BUILD] [LINUX_BUILD]   (default: build-win build)
set -uo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
win=$(cd "${1:-$top/build-win}" && pwd)
linux=$(cd "${2:-$top/build}" && pwd)
started=$SECONDS
if ! command -v wine >/dev/null || ! command -v wineserver >/dev/null; then
  echo "Windows tests: SKIPPED (wine is not installed)"
  exit 0
fi
for needed in "$win/bin/quenlark-cli.exe" "$win/windows-tests.txt" "$linux/bin/quenlark-sim" "$linux/bin/quenlark-cli"; do
  [ -e "$needed" ] || { echo "Windows tests: $needed is missing (build it first: scripts/windows.sh, the Linux build)"; exit 1; }
done

work=$(mktemp -d /tmp/quenlark-wine.XXXXXX)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEARCH=win64 QT_QPA_PLATFORM=offscreen
. "$top/tests/windows/wine-checks.sh"

# One server for the whole run, its own output kept out of the programs' (it reports its objects on
# stderr as a process ends in some cases). Qt 6 asks for Windows 10.
mkdir -p "$WINEPREFIX"
wineserver -p >/dev/null 2>&1
wine winecfg /v win10 >/dev/null 2>&1 || { echo "Windows tests: wine cannot set up a prefix"; exit 1; }
echo "Windows tests: wine prefix ready after $((SECONDS - started)) s"

echo "== the Windows test programs"
while read -r program; do
  [ -n "$program" ] || continue
  output=$(cd "$win/bin" && timeout 300 wine "./$program.exe" 2>&1)
  status=$?
  summary=$(echo "$output" | grep -E '^\[  (PASSED|FAILED)  \]' | head -1)
  if [ $status -eq 0 ] && [[ $summary == *PASSED* ]]; then pass "$program: ${summary#*] }"
  else fail "$program (exit $status)"; echo "$output" | grep -E 'FAILED|Failure|error' | head -10 | sed 's/^/    /'; fi
done <"$win/windows-tests.txt"

# A simulator on a pseudo-terminal at PATH; its frames go to RECORD. Waits for the port to appear.
start_sim() { # path, record, simulator options...
  local path=$1 record=$2; shift 2
  rm -f "$path"
  "$linux/bin/quenlark-sim" --link "$path" --record "$record" "$@" >"$record.out" 2>&1 &
  children+=($!)
  for _ in $(seq 100); do [ -L "$path" ] && return 0; sleep 0.05; done
  echo "    the simulator did not start: $(cat "$record.out")"
  return 1
}
# The frames of a record without their times.
frames() { cut -d' ' -f2- "$1"; }

# The Linux command line as a portable copy of its own (its LOG stays in the work folder).
mkdir -p "$work/linux"
cp "$linux/bin/quenlark-cli" "$work/linux/" && cp "$top/resources/Quenlark.ini" "$work/linux/"
com5=$WINEPREFIX/dosdevices/com5
linux_port=$work/linux-port
# Runs one command on both builds against a simulator each with the same options; sets
# linux_out/err/status and win_out/err/status and leaves the records in $work/{linux,win}.rec.
# The Windows run's stdin is `input`; both runs must end within the bound.
input=""
both() { # "simulator options" then -- then the command's words with PORT for the port
  local options=() words=()
  while [ "$1" != -- ]; do options+=("$1"); shift; done
  shift
  words=("$@")
  stop_children
  # The simulator appends to its record: each command's frames alone.
  rm -f "$work/linux.rec" "$work/win.rec"
  start_sim "$linux_port" "$work/linux.rec" "${options[@]}" || return 1
  start_sim "$com5" "$work/win.rec" "${options[@]}" || return 1
  local linux_words=("${words[@]/PORT/$linux_port}") win_words=("${words[@]/PORT/COM5}")
  linux_words=("${linux_words[@]/FILE/$work/page.txt}")
  win_words=("${win_words[@]/FILE/Z:$work/page.txt}")
  linux_out=$(printf '%b' "$input" | timeout 120 "$work/linux/quenlark-cli" "${linux_words[@]}" 2>"$work/linux.err"); linux_status=$?
  win_out=$(cd "$win/bin" && printf '%b' "$input" | timeout 120 wine ./quenlark-cli.exe "${win_words[@]}" 2>"$work/win.err"); win_status=$?
  linux_err=$(sed "s|$linux_port|PORT|g" "$work/linux.err")
  win_err=$(sed 's|\\\\\.\\COM5|PORT|g; s|COM5|PORT|g' "$work/win.err")
  stop_children
}

echo "== the Win32 serial port: quenlark-cli.exe against the simulator on COM5 (a pseudo-terminal)"
both --model TORVEK --version V-00 -- identify PORT
same "identify: output and exit code as on Linux" "$linux_status $linux_out" "$win_status $win_out"
same "identify: the frames the programmer saw" "$(frames "$work/linux.rec")" "$(frames "$work/win.rec")"

both --model TORVEK --version V-00 -- read PORT
same "read: the settings text and exit code as on Linux" "$linux_status $linux_out" "$win_status $win_out"
same "read: the frames the programmer saw" "$(frames "$work/linux.rec")" "$(frames "$work/win.rec")"
echo "$linux_out" >"$work/page.txt"
# A folder name outside the ANSI code page (a Korean dealer's): the command line reaches the
# program whole, and the file is written there.
mkdir -p "$work/판매점"
start_sim "$com5" "$work/korean.rec" --model TORVEK --version V-00
(cd "$win/bin" && timeout 120 wine ./quenlark-cli.exe read COM5 -o "Z:$work/판매점/pager.txt" >/dev/null 2>&1); status=$?
stop_children
same "read -o into a folder with a Korean name" "0 $linux_out" "$status $(cat "$work/판매점/pager.txt" 2>/dev/null)"

input='\n\n'
both --model TORVEK --version V-00 -- write PORT FILE --count 3
input=""
same "write --count 3: the pagers written and exit code as on Linux" "$linux_status $linux_out" "$win_status $win_out"
same "write --count 3: the frames the programmer saw" "$(frames "$work/linux.rec")" "$(frames "$work/win.rec")"
echo "    $(grep -c ' rx ' "$work/win.rec") frames to the programmer, $(grep -c ' tx ' "$work/win.rec") replies; $(echo "$win_out" | grep -c '^Successfully Write') pagers written"
# What the Windows build sent and heard, for the reader of the log (control bytes shown as ^X).
frames "$work/win.rec" | cat -v | sed 's/^/      /'

echo "== serial faults on the Win32 port: the Linux build's message and exit code, nothing hung"
fault() { # name, simulator options..., --, command words
  local name=$1; shift
  both "$@"
  if [ "$win_status" -eq 124 ] || [ "$linux_status" -eq 124 ]; then fail "$name: hung (ended by the time bound)"; return; fi
  same "$name: exit $win_status, $(echo "$win_err" | head -1)" "$linux_status $linux_err" "$win_status $win_err"
}
fault "silent programmer" --model PELLWIN --silent -- identify PORT
fault "garbage for an answer" --model TORVEK --version "" -- identify PORT
fault "silent programmer during read" --model TORVEK --silent -- read PORT
fault "removed before the read's reply" --model TORVEK --version V-00 --unplug-on 2 -- read PORT
fault "removed during read" --model TORVEK --version V-00 --unplug-mid-reply 2 -- read PORT
fault "removed during write" --model TORVEK --version V-00 --unplug-after 3 -- write PORT FILE
# A flood: one line with the count of dropped reads (the count depends on timing).
both --model TORVEK --version V-00 --flood-after 2 -- read PORT
flood_pattern='^buff full \([0-9]+ reads dropped\)$'
if [ "$win_status" -eq "$linux_status" ] && [ "$(echo "$win_err" | grep -cE "$flood_pattern")" -eq 1 ] &&
   [ "$(echo "$win_err" | grep -c '^buff full')" -eq 1 ]; then
  pass "flood during read: $(echo "$win_err" | head -1), exit $win_status"
else
  fail "flood during read (Linux: exit $linux_status $(echo "$linux_err" | head -1); Windows: exit $win_status $(echo "$win_err" | head -2))"
fi
# A real serial line with nothing on it (wine's COM1 is /dev/ttyS0): its driver waits for events
# by polling the modem lines, and closing the port must end that wait.
if [ -r /dev/ttyS0 ] && [ -w /dev/ttyS0 ] && [ "$(cat /sys/class/tty/ttyS0/type 2>/dev/null)" != 0 ]; then
  com1=$(cd "$win/bin" && timeout 60 wine ./quenlark-cli.exe identify COM1 2>&1); status=$?
  same "nothing on a real serial line (COM1, /dev/ttyS0)" "4 ERROR : <!> COM1 - Please confirm 'Port'" "$status $com1"
else
  echo "  skipped: nothing on a real serial line (no usable /dev/ttyS0 here)"
fi
win_missing=$(cd "$win/bin" && timeout 60 wine ./quenlark-cli.exe identify COM9 2>&1); status=$?
same "no such port" "4 ERROR : <!> Port Open Error.
\\\\.\\COM9: missing" "$status $win_missing"

echo "== the portable zip and the installer"
zip=$(ls "$win"/quenlark-*-win64.zip 2>/dev/null | head -1)
setup=$(ls "$win"/quenlark-*-setup.exe 2>/dev/null | head -1)
if [ -z "$zip" ] || [ -z "$setup" ]; then
  fail "no zip or installer in $win (scripts/windows.sh makes them)"
else
  mkdir -p "$work/portable" && (cd "$work/portable" && unzip -q "$zip")
  portable=$(ls -d "$work"/portable/quenlark-*)
  start_sim "$com5" "$work/win.rec" --model TORVEK --version V-00
  out=$(cd "$portable" && timeout 60 wine ./quenlark-cli.exe identify COM5 2>&1)
  same "the portable copy runs from its folder" "TORVEK	V-00" "$out"
  # The ports Windows names (a USB serial driver's entry in SERIALCOMM, made here by hand) and those
  # of Quenlark.ports beside the program, each with its probe.
  wine reg add 'HKLM\HARDWARE\DEVICEMAP\SERIALCOMM' /v '\Device\USBSER000' /t REG_SZ /d COM5 /f >/dev/null 2>&1
  start_sim "$WINEPREFIX/dosdevices/com6" "$work/com6.rec" --model PELLWIN --version V-01
  printf 'USBSER901 COM6\r\n' >"$portable/Quenlark.ports"
  out=$(cd "$portable" && timeout 120 wine ./quenlark-cli.exe ports 2>&1); status=$?
  if [ $status -eq 0 ] && echo "$out" | grep -qx "COM5	TORVEK" && echo "$out" | grep -qx "COM6	PELLWIN"; then
    pass "ports: COM5 from the system's list and COM6 from Quenlark.ports, each with its model"
  else
    fail "ports (exit $status): $out"
  fi
  if ls "$portable"/LOG/*.log >/dev/null 2>&1 || [ -n "$(ls -A "$portable/LOG" 2>/dev/null)" ]; then pass "the portable copy logs beside itself (LOG\\$(ls "$portable/LOG" | head -1))"
  else fail "the portable copy left no log beside itself"; fi

  timeout 120 wine "$setup" /S
  installed="$WINEPREFIX/drive_c/Program Files/Quenlark"
  missing=""
  for file in quenlark.exe quenlark-cli.exe Qt6Core.dll Qt6Widgets.dll platforms/qwindows.dll styles/qwindowsvistastyle.dll \
              libstdc++-6.dll uninstall.exe defaults/Quenlark.ini; do
    [ -f "$installed/$file" ] || missing+=" $file"
  done
  if [ -z "$missing" ] && [ ! -e "$installed/Quenlark.ini" ]; then pass "setup.exe /S installs into Program Files (no Quenlark.ini beside the program)"
  else fail "setup.exe /S: missing$missing"; fi
  [ -f "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Quenlark.lnk" ] && pass "Start-menu entry" || fail "no Start-menu entry"
  out=$(cd "$work" && timeout 60 wine "C:\\Program Files\\Quenlark\\quenlark-cli.exe" identify COM5 2>&1)
  same "the installed quenlark-cli.exe runs" "TORVEK	V-00" "$out"
  user=$(ls "$WINEPREFIX/drive_c/users" | grep -vx Public | head -1)
  appdata="$WINEPREFIX/drive_c/users/$user/AppData"
  if [ -f "$appdata/Roaming/Quenlark/Quenlark.ini" ] && [ -n "$(ls -A "$appdata/Local/Quenlark/LOG" 2>/dev/null)" ] && [ ! -e "$installed/LOG" ]; then
    pass "installed, the files live in %APPDATA%\\Quenlark and %LOCALAPPDATA%\\Quenlark\\LOG"
  else
    fail "installed files: $(cd "$appdata" 2>/dev/null && find . -path '*Quenlark*' | head; ls "$installed")"
  fi
  # The window program starts to its main window (off screen) and stays up until it is ended.
  (cd "$work" && timeout 10 wine "C:\\Program Files\\Quenlark\\quenlark.exe" >"$work/window.out" 2>&1); status=$?
  if [ $status -eq 124 ]; then pass "the installed quenlark.exe starts and runs (ended after 10 s)"
  else fail "the installed quenlark.exe ended by itself (exit $status): $(head -3 "$work/window.out")"; fi
  wineserver -k >/dev/null 2>&1
  timeout 120 wine "C:\\Program Files\\Quenlark\\uninstall.exe" /S
  for _ in $(seq 50); do [ -e "$installed/quenlark.exe" ] || break; sleep 0.2; done
  [ ! -e "$installed/quenlark.exe" ] && pass "the uninstaller removes the program" || fail "the uninstaller left the program"
  stop_children
fi

# The window program on a display of its own (tests/windows/window.sh); its checks count here.
window_out=$(bash "$top/tests/windows/window.sh" "$win" "$linux" 2>&1)
echo "$window_out" | grep -v '^Windows window program: [0-9]'
passed=$((passed + $(echo "$window_out" | grep -c '^  ok:')))
failed=$((failed + $(echo "$window_out" | grep -c '^  FAILED:')))

echo "Windows tests: $((SECONDS - started)) s; $passed passed, $failed failed"
[ "$failed" -eq 0 ]

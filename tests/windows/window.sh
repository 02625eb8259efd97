#!/usr/bin/env bash
# The Windows window program under wine on Xvfb: a portable copy with one connection made before
# and the registry's "Ver" equal to its version word starts to its main window and opens the port
# check by itself, which lists the Linux simulator on COM5 (a pseudo-terminal, named in the copy's
# Quenlark.ports as a USB serial device) as a Quenlark programmer. Read from the program's own log
# and its windows' titles. With QUENLARK_WINDOW_SHOT=FILE a screenshot of the screen is left there.
# Then the driver step: a copy without the registry's copy asks for the driver update, and OK opens
# the installer for the reported system from Virtual_comport_driver beside the program (a stand-in
# that leaves a mark; QUENLARK_DRIVER_SHOT=FILE for a screenshot after it).
# Says SKIPPED where wine, Xvfb or xdotool is missing. Ends with "N passed, N failed".
# Usage: bash tests/windows/window.sh [WINDOWS_BUILD] [LINUX_BUILD]   (default: build-win build)
set -uo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
win=$(cd "${1:-$top/build-win}" && pwd)
linux=$(cd "${2:-$top/build}" && pwd)
for tool in wine wineserver Xvfb xdotool; do
  command -v $tool >/dev/null || { echo "Windows window program: SKIPPED ($tool is not installed)"; exit 0; }
done
copy=$(ls -d "$win"/package/quenlark-*-win64 2>/dev/null | head -1)
for needed in "$copy/quenlark.exe" "$win/bin/fake-driver-installer.exe" "$linux/bin/quenlark-sim"; do
  [ -e "$needed" ] || { echo "  FAILED: $needed is missing (build it first: scripts/windows.sh, the Linux build)"; exit 1; }
done

work=$(mktemp -d /tmp/quenlark-wine-window.XXXXXX)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEARCH=win64
# On the windows platform, on the display below, whatever the caller chose for its tests.
unset QT_QPA_PLATFORM
. "$top/tests/windows/wine-checks.sh"

echo "== the window program under wine on Xvfb"
# A display of its own, set before wine starts its desktop on it. Xvfb picks a free number and
# writes it out once it is ready.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.err" 2>&1 &
children+=($!)
display=""
for _ in $(seq 100); do display=$(head -1 "$work/display" 2>/dev/null) && [ -n "$display" ] && break; sleep 0.1; done
[ -n "$display" ] || { fail "Xvfb did not start: $(cat "$work/xvfb.err")"; exit 1; }
export DISPLAY=:$display
# A window manager, when there is one, gives the windows their frames as a desktop would.
if command -v openbox >/dev/null; then openbox >/dev/null 2>&1 & children+=($!); fi

mkdir -p "$WINEPREFIX"
wineserver -p >/dev/null 2>&1
wine winecfg /v win10 >/dev/null 2>&1 || { fail "wine cannot set up a prefix"; exit 1; }
wine reg add 'HKCU\Software\Quenlark' /v Ver /t REG_SZ /d ver1.0 /f >/dev/null 2>&1

app=$work/app
cp -r "$copy" "$app"
printf 'QUENLARK-SETUP\r\nver1.0\r\n1\r\n' >"$app/Quenlark.ini"
# Listed first, before the serial ports the system lists (a serial port of this machine's own
# may be slow to answer or not answer at all).
printf 'USBSER900 COM5\r\n' >"$app/Quenlark.ports"
log="$app/LOG/[$(date +%F)]_Quenlark_log.txt"

com5=$WINEPREFIX/dosdevices/com5
rm -f "$com5"
"$linux/bin/quenlark-sim" --model MIRALDOS --link "$com5" >"$work/sim.out" 2>&1 &
children+=($!)
for _ in $(seq 100); do [ -L "$com5" ] && break; sleep 0.05; done
[ -L "$com5" ] || { fail "the simulator did not start: $(cat "$work/sim.out")"; exit 1; }

(cd "$app" && exec wine ./quenlark.exe >"$work/window.out" 2>&1) &
window=$!
children+=($window)
# Within `tries` quarter seconds: a visible window titled `title`.
shown() { # title, tries
  local i
  for i in $(seq 1 "$2"); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 && return 0
    sleep 0.25
  done
  return 1
}
if shown '::: QUENLARK ver 1.0 :::' 240; then pass "the main window is up, titled from Quenlark.ini (::: QUENLARK ver 1.0 :::)"
else fail "no main window within 60 s: $(head -3 "$work/window.out")"; fi
# The registry's copy matched: the port check opens without "You need a driver update.".
if shown '::: QUENLARK PORT CHECK :::' 120; then pass "the port check opens by itself: the registry's Ver was read"
else fail "no port check dialog within 30 s"; fi
for _ in $(seq 240); do grep -aq '\[port search\]--Quenlark' "$log" 2>/dev/null && break; sleep 0.25; done
if grep -aq '\[port search\]--Quenlark' "$log" 2>/dev/null; then pass "the port check lists COM5 as a Quenlark programmer"
else fail "COM5 not listed as a Quenlark programmer; the log: $(tr -d '\r' <"$log" 2>/dev/null | tail -3)"; fi
if [ -n "${QUENLARK_WINDOW_SHOT:-}" ] && command -v import >/dev/null; then
  sleep 1
  import -window root "$QUENLARK_WINDOW_SHOT" && echo "  screenshot: $QUENLARK_WINDOW_SHOT"
fi


echo "== the driver step under wine: the installer for the reported system, from the program's folder"
kill "$window" 2>/dev/null; wait "$window" 2>/dev/null
wineserver -k >/dev/null 2>&1
# No copy of the version word yet: the driver check fails at the start.
wine reg delete 'HKCU\Software\Quenlark' /v Ver /f >/dev/null 2>&1
driver=$work/driver
cp -r "$copy" "$driver"
printf 'QUENLARK-SETUP\r\nver1.0\r\n1\r\n' >"$driver/Quenlark.ini"
# Whichever the reported system picks; the one started says which it was.
for folder in Win8 Win7; do
  mkdir -p "$driver/Virtual_comport_driver/$folder"
  for name in dpinst_amd64.exe dpinst_x86.exe; do
    cp "$win/bin/fake-driver-installer.exe" "$driver/Virtual_comport_driver/$folder/$name"
  done
done
export QUENLARK_INSTALLER_MARK="Z:$work/installer-started"
# Started from another folder: the installer is found beside the program all the same.
(cd "$work" && exec wine "$driver/quenlark.exe" >"$work/driver.out" 2>&1) &
window=$!
children+=($window)
box=""
for _ in $(seq 240); do
  box=$(xdotool search --onlyvisible --name '^QUENLARK$' 2>/dev/null | head -1)
  [ -n "$box" ] && break
  sleep 0.25
done
if [ -n "$box" ]; then
  pass "a box asks for the driver update at the start"
  # The box may take the key only once it has the focus: Return again while it is still up.
  for _ in $(seq 30); do
    [ -s "$work/installer-started" ] && break
    if xdotool search --onlyvisible --name '^QUENLARK$' >/dev/null 2>&1; then
      xdotool windowfocus "$box" 2>/dev/null
      xdotool key Return
    fi
    sleep 1
  done
  if [ -s "$work/installer-started" ]; then
    pass "OK opens the driver installer without waiting: $(tr -d '\r' <"$work/installer-started")"
  else
    fail "no driver installer was started after OK"
  fi
else
  fail "no box asked for the driver update within 60 s"
fi
if [ -n "${QUENLARK_DRIVER_SHOT:-}" ] && command -v import >/dev/null; then
  sleep 1
  import -window root "$QUENLARK_DRIVER_SHOT" && echo "  screenshot: $QUENLARK_DRIVER_SHOT"
fi

echo "Windows window program: $passed passed, $failed failed"
[ "$failed" -eq 0 ]

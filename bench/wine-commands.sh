#!/usr/bin/env bash
# The Windows build's figures under wine, as scripts/bench.sh prints Linux's: the pumped wait (and
# the system's own timers without Qt, to tell wine's costs from ours), and each page's connection,
# WRITE and READ against the Linux simulator on a pseudo-terminal mapped to COM5 (prescribed waits,
# wall time, their ratio, CPU time and share); then the window program's peak resident memory 4 s
# after start beside the Linux build's (Linux offscreen, as scripts/bench.sh takes it; Windows on
# Xvfb, where the Linux process's VmHWM is what wine reports as the peak working set). Figures only:
# nothing fails on a measured time.
# Usage: bash bench/wine-commands.sh [WINDOWS_BUILD] [LINUX_BUILD]   (default: build-win build)
# The Windows build needs the benchmarks: cmake -S . -B build-win -DQUENLARK_BENCH=ON after
# scripts/windows.sh, then cmake --build build-win --target bench_commands bench_pump_messages
# bench_windows_timers.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
win=$(cd "${1:-$top/build-win}" && pwd)
linux=$(cd "${2:-$top/build}" && pwd)
command -v wine >/dev/null || { echo "wine is not installed"; exit 1; }
for needed in "$win/bin/bench_commands.exe" "$win/bin/bench_pump_messages.exe" "$win/bin/bench_windows_timers.exe" "$linux/bin/quenlark-sim"; do
  [ -e "$needed" ] || { echo "$needed is missing (see the usage at the top of $0)"; exit 1; }
done

work=$(mktemp -d /tmp/quenlark-wine-bench.XXXXXX)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEARCH=win64 QT_QPA_PLATFORM=offscreen
sim=""
xvfb=""
cleanup() {
  [ -n "$sim" ] && kill "$sim" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wineserver -k >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$WINEPREFIX"
wineserver -p >/dev/null 2>&1
wine winecfg /v win10 >/dev/null 2>&1 || { echo "wine cannot set up a prefix"; exit 1; }

echo "== pumped wait (wine)"
(cd "$win/bin" && wine ./bench_pump_messages.exe 2>/dev/null | tr -d '\r')
echo "== the system's own timers, without Qt (wine)"
(cd "$win/bin" && wine ./bench_windows_timers.exe 2>/dev/null | tr -d '\r')

echo "== page commands against the simulator on COM5 (wine)"
com5=$WINEPREFIX/dosdevices/com5
header=()
while IFS=$'\t' read -r label programmer pager; do
  [ -n "$label" ] || continue
  rm -f "$com5"
  "$linux/bin/quenlark-sim" --model "$programmer" --pager "$pager" --link "$com5" >"$work/sim.out" 2>&1 &
  sim=$!
  for _ in $(seq 100); do [ -L "$com5" ] && break; sleep 0.05; done
  if [ -L "$com5" ]; then
    (cd "$win/bin" && timeout 300 wine ./bench_commands.exe --setup "$label" --port COM5 "${header[@]}" 2>/dev/null | tr -d '\r')
  else
    echo "$label: the simulator did not start: $(cat "$work/sim.out")"
  fi
  kill "$sim" 2>/dev/null; wait "$sim" 2>/dev/null; sim=""
  header=(--no-header)
done < <(cd "$win/bin" && wine ./bench_commands.exe --list 2>/dev/null | tr -d '\r')

echo "== start-up: the window program's resident memory (Windows: its working set)"
# Peak and current resident memory of PID after 4 s, then ends it. Under wine on a display the
# share of Mesa's software OpenGL (which a Windows PC's own graphics driver replaces) is told apart.
resident_after_start() { # pid
  sleep 4
  awk '/VmHWM|VmRSS/ {printf "%s %s %s  ", $1, $2, $3}' "/proc/$1/status" 2>/dev/null
  awk '/^[0-9a-f]+-/ {mesa = ($6 ~ /LLVM|_dri\.so|wined3d|opengl32/)} /^Rss:/ && mesa {kb += $2}
       END {if (kb) printf "of which software OpenGL: %d kB  ", kb}' "/proc/$1/smaps" 2>/dev/null
  kill "$1" 2>/dev/null; wait "$1" 2>/dev/null
}
if [ -x "$linux/bin/quenlark" ]; then
  mkdir -p "$work/linux"
  cp "$linux/bin/quenlark" "$linux/bin/Quenlark.ini" "$work/linux/"
  XDG_CONFIG_HOME="$work/linux/config" XDG_RUNTIME_DIR="$work/linux" "$work/linux/quenlark" >/dev/null 2>&1 &
  echo "Linux:   $(resident_after_start $!)(offscreen)"
else
  echo "Linux:   $linux/bin/quenlark is missing"
fi
# Wine's windows need a display even when Qt draws offscreen.
if [ ! -e "$win/bin/quenlark.exe" ]; then
  echo "Windows: $win/bin/quenlark.exe is missing"
elif ! command -v Xvfb >/dev/null; then
  echo "Windows: Xvfb is not installed"
else
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb=$!
  display=""
  for _ in $(seq 100); do display=$(head -1 "$work/display" 2>/dev/null) && [ -n "$display" ] && break; sleep 0.1; done
  # A copy of its own, so that its settings and log stay out of the build.
  app=$work/windows
  mkdir -p "$app"
  cp -r "$win/bin/quenlark.exe" "$win/bin/Quenlark.ini" "$win"/bin/*.dll "$win/bin/platforms" "$win/bin/styles" "$app/"
  # The program's resident memory after start on PLATFORM, as a line.
  windows_start() { # platform
    (cd "$app" && DISPLAY=:$display QT_QPA_PLATFORM=$1 exec wine ./quenlark.exe >/dev/null 2>&1) &
    local starter=$! pid="" candidate
    # The wine process that runs the program is not the one started here: found by its name.
    for _ in $(seq 100); do
      for candidate in $(pgrep -x quenlark.exe); do
        tr '\0' '\n' <"/proc/$candidate/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" && pid=$candidate
      done
      [ -n "$pid" ] && break
      sleep 0.1
    done
    if [ -z "$pid" ]; then echo "quenlark.exe did not start"; return; fi
    resident_after_start "$pid"
    wait "$starter" 2>/dev/null
  }
  # The first start in a new prefix also builds wine's font cache: not counted.
  windows_start windows >/dev/null
  echo "Windows: $(windows_start windows)(the windows platform on Xvfb, under wine)"
fi
exit 0

#!/usr/bin/env bash
# The Windows build's figures under wine, as scripts/bench.sh prints Linux's: the pumped wait, and
# each page's connection, WRITE and READ against the Linux simulator on a pseudo-terminal mapped to
# COM5 (prescribed waits, wall time, their ratio, CPU time and share). Figures only: nothing fails
# on a measured time.
# Usage: bash bench/wine-commands.sh [WINDOWS_BUILD] [LINUX_BUILD]   (default: build-win build)
# The Windows build needs the benchmarks: cmake -S . -B build-win -DQUENLARK_BENCH=ON after
# scripts/windows.sh, then cmake --build build-win --target bench_commands bench_pump_messages.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
win=$(cd "${1:-$top/build-win}" && pwd)
linux=$(cd "${2:-$top/build}" && pwd)
command -v wine >/dev/null || { echo "wine is not installed"; exit 1; }
for needed in "$win/bin/bench_commands.exe" "$win/bin/bench_pump_messages.exe" "$linux/bin/quenlark-sim"; do
  [ -e "$needed" ] || { echo "$needed is missing (see the usage at the top of $0)"; exit 1; }
done

work=$(mktemp -d /tmp/quenlark-wine-bench.XXXXXX)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEARCH=win64 QT_QPA_PLATFORM=offscreen
sim=""
cleanup() {
  [ -n "$sim" ] && kill "$sim" 2>/dev/null
  wineserver -k >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$WINEPREFIX"
wineserver -p >/dev/null 2>&1
wine winecfg /v win10 >/dev/null 2>&1 || { echo "wine cannot set up a prefix"; exit 1; }

echo "== pumped wait (wine)"
(cd "$win/bin" && wine ./bench_pump_messages.exe 2>/dev/null | tr -d '\r')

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
exit 0

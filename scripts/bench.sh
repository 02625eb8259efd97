#!/usr/bin/env bash
# Prints the benchmark figures: the pumped wait, the program's start-up memory, and (when the
# simulator is built) the page commands against it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/deps.sh
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench -j "$(nproc)" >/dev/null
export QT_QPA_PLATFORM=offscreen

echo "== pumped wait"
build-bench/bin/bench_pump_messages

echo "== log viewer, a day of 200,000 lines"
build-bench/bin/bench_log_viewer

echo "== start-up, offscreen"
work=$(mktemp -d)
cp build-bench/bin/quenlark build-bench/bin/Quenlark.ini "$work/"
XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work" "$work/quenlark" &
pid=$!
sleep 4
peak=$(awk '/VmHWM/ {print $2, $3}' "/proc/$pid/status")
kill "$pid"; wait "$pid" 2>/dev/null || true
echo "peak resident memory after start: $peak"
rm -rf "$work"

for extra in build-bench/bin/bench_commands; do
  [ -x "$extra" ] && { echo "== page commands against the simulator"; "$extra"; }
done
exit 0

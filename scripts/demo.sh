#!/usr/bin/env bash
# Shows the tool with a simulated programmer: bash scripts/demo.sh [MIRALDOS|TORVEK|PELLWIN|ZUNOVEX|QUENLARK]
# The simulator's port is registered in the Quenlark.ports beside the program and removed again
# when the tool closes.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
model=${1:-TORVEK}
build=${QUENLARK_BUILD_DIR:-build}

bash scripts/deps.sh
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target quenlark quenlark-sim

bin="$build/bin"
out=$(mktemp)
"$bin/quenlark-sim" --model "$model" --register "$bin/Quenlark.ports" >"$out" &
sim=$!
stop_sim() {
  kill -TERM "$sim" 2>/dev/null || true
  wait "$sim" 2>/dev/null || true
  rm -f "$out"
}
trap stop_sim EXIT

# The first line of its output is the port.
for _ in $(seq 100); do
  [ -s "$out" ] && break
  kill -0 "$sim" 2>/dev/null || { echo "quenlark-sim did not start" >&2; exit 1; }
  sleep 0.05
done
echo "Simulated $model programmer on $(head -n 1 "$out"), registered in $bin/Quenlark.ports"

if [ -z "${DISPLAY:-}" ]; then
  xvfb-run -a "$bin/quenlark"
else
  "$bin/quenlark"
fi

#!/usr/bin/env bash
# Fuzzes the READ reply parser, the settings text file reader, the identify evaluation, the
# Quenlark.ports reader and the Quenlark.ini reader with libFuzzer under AddressSanitizer +
# UndefinedBehaviorSanitizer, each for a bounded time, on a copy of its seed corpus. Run by hand: bash scripts/fuzz.sh [seconds per target, default 60].
# Exits non-zero on any crash, sanitizer report or broken invariant.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
seconds=${1:-60}
[[ "$seconds" =~ ^[0-9]+$ ]] || { echo "usage: $0 [seconds per target]" >&2; exit 2; }

{ command -v clang++ && command -v cmake; } >/dev/null || bash scripts/deps.sh

out=$top/build-fuzz
# No build type: the fuzz targets bring their own -g -O1, and asserts stay on.
mkdir -p "$out"
cmake -S "$top" -B "$out" -DQUENLARK_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE= >"$out/configure.log" 2>&1 ||
  { cat "$out/configure.log"; exit 1; }

# target, -max_len
targets=(
  "fuzz_read_reply 512"
  "fuzz_settings_file 2048"
  "fuzz_identify 128"
  "fuzz_device_ports 4096"
  "fuzz_settings_tokens 1024"
)

names=()
for entry in "${targets[@]}"; do names+=("${entry%% *}"); done
echo "== building ${names[*]}"
cmake --build "$out" -j2 --target "${names[@]}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

failed=0
for entry in "${targets[@]}"; do
  read -r name max_len <<<"$entry"
  corpus=$work/$name
  mkdir -p "$corpus" "$work/$name-artifacts"
  cp fuzz/corpus/"$name"/* "$corpus"/
  echo "== running $name for ${seconds}s"
  if ! "$out/bin/$name" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
       -print_final_stats=1 -artifact_prefix="$work/$name-artifacts/" "$corpus" >"$work/$name.log" 2>&1; then
    failed=1
    tail -n 60 "$work/$name.log"
    mkdir -p "$out/artifacts"
    cp "$work/$name-artifacts"/* "$out/artifacts/" 2>/dev/null || true
    echo "!! $name failed; reproducer kept in $out/artifacts/ (run: $out/bin/$name <file>)"
  else
    grep -E '^stat::(number_of_executed_units|average_exec_per_sec|new_units_added)' "$work/$name.log" | sed "s/^/   /"
  fi
done
exit $failed

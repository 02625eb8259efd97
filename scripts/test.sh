#!/usr/bin/env bash
# The whole suite, headless: a plain build with the USB bench, the package check and the Windows
# build under wine, an AddressSanitizer + UndefinedBehaviorSanitizer build, and the threaded link
# tests under ThreadSanitizer.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
started=$SECONDS
trap 'echo "test command: $((SECONDS - started)) s in all"' EXIT
bash scripts/deps.sh
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

build() { # dir, target, extra cmake args...
  local dir=$1 target=$2; shift 2
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$jobs" --target "$target"
}

build build all
ctest --test-dir build --output-on-failure -j "$jobs"
# The real Linux USB path: a QEMU machine whose kernel plays both the programmer (a USB gadget) and
# the computer (cdc-acm, hidraw, udev). Says SKIPPED where this machine cannot run one; prints its
# time and a closing "N passed, N failed".
bash tests/usb/run.sh build
# The Debian package: built, validated, unpacked and started; nothing is installed.
bash scripts/package-check.sh build
# The Windows build (its own folder build-win), its zip and installer, and its tests under wine
# against the Linux simulator; says SKIPPED without wine.
bash scripts/windows.sh build-win
bash tests/windows/run.sh build-win build

# The sanitizer builds are for finding faults, not for shipping: -O1 (what the sanitizers advise)
# and line tables only, which keep their reports readable and compile about a third faster.
sanitizer_flags=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG")

export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
build build-asan all -DQUENLARK_SANITIZE="address;undefined" -DQUENLARK_BENCH=OFF "${sanitizer_flags[@]}"
ctest --test-dir build-asan --output-on-failure -j "$jobs"

export TSAN_OPTIONS="halt_on_error=1 suppressions=$top/tests/tsan.supp"
build build-tsan link_tests -DQUENLARK_SANITIZE=thread -DQUENLARK_BENCH=OFF "${sanitizer_flags[@]}"
ctest --test-dir build-tsan --output-on-failure -j "$jobs" -L link

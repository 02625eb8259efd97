# What the wine test scripts share; sourced once $work (the run's own folder) is set.
# Processes started in the background go into `children`; at the end they are stopped, wine's
# services for this prefix ended and $work removed. pass/fail count the checks; same compares.
children=()
stop_children() {
  for pid in "${children[@]}"; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
  children=()
}
cleanup() {
  stop_children
  wineserver -k >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT
passed=0
failed=0
pass() { passed=$((passed + 1)); echo "  ok: $*"; }
fail() { failed=$((failed + 1)); echo "  FAILED: $*"; }
# Equal, or FAILED showing both.
same() { # what, expected, got
  if [ "$2" == "$3" ]; then pass "$1"; else fail "$1"; diff <(echo "$2") <(echo "$3") | head -20 | sed 's/^/    /'; fi
}

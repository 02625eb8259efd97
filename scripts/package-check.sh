#!/usr/bin/env bash
# Builds the Debian package from a build folder and checks it without installing anything on this
# machine: the package's files, lintian, the validators on the desktop entry and the metainfo, the udev
# rules, and a first start of the unpacked program with private XDG folders.
# Usage: bash scripts/package-check.sh [BUILD_FOLDER]   (default: build)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
fail() { echo "package check: $*" >&2; exit 1; }

cmake --build "$build" -j "$(nproc)" --target quenlark quenlark-cli quenlark-sim >/dev/null
rm -f "$build"/quenlark_*.deb
(cd "$build" && cpack -G DEB >/dev/null 2>&1) || fail "cpack failed"
deb=$(ls "$build"/quenlark_*.deb)

work=$(mktemp -d)
pid=""
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
root=$work/root
dpkg-deb -x "$deb" "$root"

echo "== $(basename "$deb"): files"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6, $7, $8}'
for file in usr/bin/quenlark usr/bin/quenlark-cli usr/bin/quenlark-programmer-simulator \
            usr/lib/udev/rules.d/60-quenlark.rules usr/libexec/quenlark/quenlark-install-udev-rules \
            usr/libexec/quenlark/60-quenlark.rules usr/share/applications/quenlark.desktop \
            usr/share/icons/hicolor/32x32/apps/quenlark.png usr/share/metainfo/org.quenlark.Quenlark.metainfo.xml \
            usr/share/quenlark/Quenlark.ini usr/share/doc/quenlark/copyright usr/share/doc/quenlark/changelog.gz \
            usr/share/man/man1/quenlark.1.gz usr/share/man/man1/quenlark-cli.1.gz \
            usr/share/man/man1/quenlark-programmer-simulator.1.gz; do
  [ -e "$root/$file" ] || fail "$file is missing"
done
# Nothing beside the program would make the installed copy a portable one.
[ ! -e "$root/usr/bin/Quenlark.ini" ] || fail "Quenlark.ini beside the program"
depends=$(dpkg-deb -f "$deb" Depends)
echo "== Depends: $depends"
case "$depends" in *libqt6widgets6*) ;; *) fail "the dependencies were not computed from the libraries" ;; esac

echo "== lintian"
# Every error and warning fails the check, so the package stays clean.
lintian --fail-on error,warning "$deb" || fail "lintian found errors or warnings"
echo "clean"

echo "== desktop-file-validate"
desktop-file-validate "$root/usr/share/applications/quenlark.desktop"
echo "passed"
echo "== appstreamcli validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.quenlark.Quenlark.metainfo.xml"

echo "== udev rules"
if command -v udevadm >/dev/null && udevadm verify --help >/dev/null 2>&1; then
  udevadm verify "$root/usr/lib/udev/rules.d/60-quenlark.rules"
else
  echo "this udev has no 'udevadm verify': the rules are checked by the UdevRules tests"
fi
sh -n "$root/usr/libexec/quenlark/quenlark-install-udev-rules"
cmp -s "$root/usr/libexec/quenlark/60-quenlark.rules" "$root/usr/lib/udev/rules.d/60-quenlark.rules" ||
  fail "the rule installer does not find the packaged rules"
# The installer refuses a link, and the program gives pkexec only an installer root alone can change.
[ ! -L "$root/usr/libexec/quenlark/60-quenlark.rules" ] || fail "the rules beside the installer are a link"
listing=$(dpkg-deb -c "$deb")
grep -Eq '^-rwxr-xr-x root/root .* \./usr/libexec/quenlark/quenlark-install-udev-rules$' <<<"$listing" ||
  fail "the rule installer is not root's with mode 0755"

echo "== command line"
"$root/usr/bin/quenlark" --version
"$root/usr/bin/quenlark" --help | head -1
status=0
QT_QPA_PLATFORM=offscreen "$root/usr/bin/quenlark" --no-such-option 2>/dev/null || status=$?
[ "$status" -eq 2 ] || fail "an unknown argument gave status $status, not a usage error"
"$root/usr/bin/quenlark-cli" --help | head -1

echo "== first start of the unpacked program (offscreen, private XDG folders)"
mkdir -p "$work/home" "$work/run"
chmod 700 "$work/run"
env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" \
    XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM=offscreen "$root/usr/bin/quenlark" >"$work/out.txt" 2>&1 &
pid=$!
log_folder=$work/state/quenlark/LOG
# The start logs "[program Start]"; the model pages, made after the splash, log the start-up disconnect.
for _ in $(seq 1 300); do
  if cat "$log_folder"/*_Quenlark_log.txt 2>/dev/null | grep -q "disconnect button press"; then break; fi
  kill -0 "$pid" 2>/dev/null || { cat "$work/out.txt"; fail "the program ended at its start"; }
  sleep 0.1
done
log=$(cat "$log_folder"/*_Quenlark_log.txt 2>/dev/null) || fail "no log in $log_folder"
echo "$log" | grep -q "program Start" || fail "no program start in the log"
echo "$log" | grep -q "disconnect button press" || fail "the window did not finish its start"
cmp "$work/config/Quenlark/Quenlark.ini" "$root/usr/share/quenlark/Quenlark.ini" || fail "Quenlark.ini was not seeded"
[ -z "$(ls -A "$root/usr/bin" | grep -v '^quenlark')" ] || fail "the program wrote beside itself"
echo "log: $(ls "$log_folder")"
kill -TERM "$pid"
status=0
for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
wait "$pid" || status=$?
pid=""
[ "$status" -eq 143 ] || fail "the program did not end on SIGTERM (status $status)"
echo "it started, logged in the installed layout's place and ended"
echo "package check passed"

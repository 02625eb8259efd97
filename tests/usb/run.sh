#!/usr/bin/env bash
# The real Linux USB path: a QEMU machine whose kernel is both the programmer (a USB gadget on
# dummy_hcd: an ACM serial function and a HID function, vendor 0483, answered by quenlark-sim) and
# the computer (cdc-acm, usbhid/hidraw, udev), running this build's programs from the host's root.
#
#   bash tests/usb/run.sh [BUILD_DIR] [SCENARIO...]     (default: build, every scenario)
#
# Prints PASS/FAIL lines and a closing "N passed, N failed"; exits 1 on a FAIL. Where this machine
# cannot run it (no QEMU, no kernel package to be had) it says SKIPPED and exits 0.
# The kernel, its modules and the initramfs are kept in QUENLARK_USB_CACHE
# (default ${XDG_CACHE_HOME:-~/.cache}/quenlark-usb).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
build=build
if [ $# -gt 0 ] && [ -d "$1" ]; then build=$1; shift; fi
build=$(cd "$build" && pwd)
scenarios=("$@")
cache=${QUENLARK_USB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quenlark-usb}
started=$(date +%s)

skip() { echo "usb bench: SKIPPED: $*"; exit 0; }

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; elif sudo -n true 2>/dev/null; then sudo "$@"; else return 1; fi; }

# What the bench needs from Debian, installed only when missing.
need=()
command -v qemu-system-x86_64 >/dev/null || need+=(qemu-system-x86)
[ -x /bin/busybox ] && file -L /bin/busybox 2>/dev/null | grep -q static || need+=(busybox-static)
[ -x /lib/systemd/systemd-udevd ] || [ -x /usr/lib/systemd/systemd-udevd ] || need+=(udev)
command -v cpio >/dev/null || need+=(cpio)
command -v modinfo >/dev/null || need+=(kmod)
command -v file >/dev/null || need+=(file)
# The window program's scenario: a display server and a hand on its mouse and keys.
command -v Xvfb >/dev/null || need+=(xvfb)
command -v xdotool >/dev/null || need+=(xdotool)
if [ ${#need[@]} -gt 0 ]; then
  echo "usb bench: installing ${need[*]}"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${need[@]}" >/dev/null 2>&1 \
    || skip "cannot install ${need[*]}"
fi
command -v qemu-system-x86_64 >/dev/null || skip "no qemu-system-x86_64"
for program in quenlark quenlark-cli quenlark-sim; do
  [ -x "$build/bin/$program" ] || { echo "usb bench: FAIL: $build/bin/$program is not built"; exit 1; }
done

# The kernel package: Debian's current amd64 kernel, unpacked, never installed.
mkdir -p "$cache"
kernel_dir=$cache/kernel
if [ ! -f "$kernel_dir/ready" ]; then
  package=$(apt-cache depends linux-image-amd64 2>/dev/null | awk '/Depends: linux-image-/{print $2; exit}')
  [ -n "$package" ] || skip "no linux-image-amd64 package known to apt"
  rm -rf "$kernel_dir" "$cache/deb" && mkdir -p "$kernel_dir" "$cache/deb"
  (cd "$cache/deb" && apt-get download "$package" >/dev/null 2>&1) || skip "cannot download $package"
  dpkg-deb -x "$cache"/deb/*.deb "$kernel_dir" || skip "cannot unpack $package"
  rm -rf "$cache/deb"
  touch "$kernel_dir/ready"
fi
vmlinuz=$(ls "$kernel_dir"/boot/vmlinuz-* | head -1)
modules=$(ls -d "$kernel_dir"/lib/modules/* | head -1)

# The initramfs: busybox, the modules in the order of their dependencies, and the init script.
initrd=$cache/initrd.gz
if [ ! -f "$initrd" ] || [ "$here/init" -nt "$initrd" ] || [ "$here/run.sh" -nt "$initrd" ] || [ "$kernel_dir/ready" -nt "$initrd" ]; then
  work=$(mktemp -d)
  mkdir -p "$work"/{bin,proc,sys,dev,lower,rw,newroot,modules}
  cp /bin/busybox "$work/bin/busybox"
  declare -A file_of=() loaded=()
  while IFS= read -r path; do
    name=$(basename "$path" .ko); file_of[${name//-/_}]=$path
  done < <(find "$modules/kernel" -name '*.ko')
  order=()
  load() {
    local name=${1//-/_} dep
    [ -n "${loaded[$name]:-}" ] && return
    loaded[$name]=1
    [ -n "${file_of[$name]:-}" ] || return 0  # built into the kernel
    for dep in $(modinfo -F depends "${file_of[$name]}" | tr ',' ' '); do load "$dep"; done
    order+=("$name")
  }
  for name in virtio_pci 9pnet_virtio 9p overlay configfs libcomposite dummy_hcd u_serial usb_f_acm usb_f_hid \
      cdc_acm usbhid hid_generic; do
    load "$name"
  done
  for name in "${order[@]}"; do cp "${file_of[$name]}" "$work/modules/$name.ko"; done
  printf '%s\n' "${order[@]}" > "$work/modules/order"
  cp "$here/init" "$work/init" && chmod +x "$work/init"
  (cd "$work" && find . | cpio -o -H newc --quiet | gzip -1) > "$initrd.tmp" && mv "$initrd.tmp" "$initrd"
  rm -rf "$work"
fi

# The run: its job and results in a folder the machine writes into.
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
{
  echo "top=$top"
  echo "build=$build"
  echo "scenarios=${scenarios[*]:-}"
  # Another quenlark-cli than the build's, for example an older one to compare with.
  echo "cli=${QUENLARK_USB_CLI:-$build/bin/quenlark-cli}"
} > "$results/job"
log=$cache/last-run.log
echo "usb bench: booting (TCG; the console goes to $log)"
timeout 900 qemu-system-x86_64 -accel tcg,thread=multi -smp 2 -m 1536 -nographic -no-reboot \
  -kernel "$vmlinuz" -initrd "$initrd" -append "console=ttyS0 quiet loglevel=2 panic=-1" \
  -virtfs local,path=/,mount_tag=hostroot,security_model=none,readonly=on,multidevs=remap \
  -virtfs local,path="$results",mount_tag=results,security_model=none,multidevs=remap \
  -nic none </dev/null > "$log" 2>&1
status=$?
# The port search probes the machine's console port too: its frames can lead a line.
lines() { tr -d '\r' < "$log" | grep -aoE '(PASS|FAIL|INFO) .*'; }
lines
passed=$(lines | grep -c '^PASS ')
failed=$(lines | grep -c '^FAIL ')
if ! tr -d '\r' < "$log" | grep -aq 'DONE$'; then
  echo "FAIL usb-bench: the machine did not finish (qemu status $status); the end of its console:"
  tail -n 30 "$log"
  failed=$((failed + 1))
fi
echo "usb bench: $passed passed, $failed failed in $(( $(date +%s) - started )) s"
[ "$failed" -eq 0 ]

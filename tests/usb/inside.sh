#!/bin/bash
# Inside the bench machine (started by tests/usb/run.sh through its init): udev, the programmer's
# gadget, quenlark-sim on the gadget's ends, and the scenarios. One PASS or FAIL line each on the
# console, "INFO" lines for what a reader wants to see, "DONE" at the end.
set -u
export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
mkdir -p /dev/pts /dev/shm /run /tmp
mount -t devpts devpts /dev/pts
# What a running system has in /dev beside the nodes: the installer reads its rules through /dev/fd.
[ -e /dev/fd ] || ln -s /proc/self/fd /dev/fd
mount -t tmpfs tmpfs /run
mount -t tmpfs tmpfs /tmp
mount -t tmpfs tmpfs /dev/shm
mount -t configfs configfs /sys/kernel/config
top=$(sed -n 's/^top=//p' /results/job)
build=$(sed -n 's/^build=//p' /results/job)
read -r -a wanted <<< "$(sed -n 's/^scenarios=//p' /results/job)"
bin=$build/bin
cli_program=$(sed -n 's/^cli=//p' /results/job)
export HOME=/tmp/home QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME"
cd /tmp || exit 1

finish() { echo DONE; sync; poweroff -f; }
trap finish EXIT

udevd=$(command -v systemd-udevd || echo /lib/systemd/systemd-udevd)
"$udevd" --daemon
udevadm trigger --action=add >/dev/null 2>&1
udevadm settle -t 20

gadgets=/sys/kernel/config/usb_gadget
# The programmer (0483) with ACM + HID on the first dummy controller; a device of another vendor,
# the same functions, on the second: it must be left alone.
make_gadget() { # name vendor product udc
  local g=$gadgets/$1
  mkdir -p "$g" && cd "$g" || return 1
  echo "$2" > idVendor
  echo "$3" > idProduct
  mkdir -p strings/0x409
  echo "Quenlark bench" > strings/0x409/manufacturer
  echo "programmer $1" > strings/0x409/product
  echo "QB$1" > strings/0x409/serialnumber
  mkdir -p configs/c.1 functions/acm.usb0 functions/hid.usb0
  echo 100 > configs/c.1/MaxPower
  echo 0 > functions/hid.usb0/protocol
  echo 0 > functions/hid.usb0/subclass
  echo 64 > functions/hid.usb0/report_length
  # Vendor page, one 64-byte input and one 64-byte output report, no report ids.
  printf '\x06\x00\xff\x09\x01\xa1\x01\x09\x02\x15\x00\x26\xff\x00\x75\x08\x95\x40\x81\x02\x09\x03\x15\x00\x26\xff\x00\x75\x08\x95\x40\x91\x02\xc0' \
    > functions/hid.usb0/report_desc
  ln -s functions/acm.usb0 configs/c.1/
  ln -s functions/hid.usb0 configs/c.1/
  cd /tmp
}
UDC=$gadgets/programmer/UDC
bind() { echo "$2" > "$gadgets/$1/UDC"; }
unbind() { echo > "$gadgets/$1/UDC" 2>/dev/null || true; }

# The host side's node of a vendor: /dev/ttyACMn or /dev/hidrawN whose USB device has that vendor.
# (Few forks: each costs much under TCG.)
node_of() { # class vendor
  local each dev pattern=hidraw*
  [ "$1" = tty ] && pattern=ttyACM*
  for each in /sys/class/$1/$pattern; do
    [ -e "$each" ] || continue
    dev=$(readlink -f "$each/device")
    while [ -n "$dev" ] && [ ! -f "$dev/idVendor" ]; do dev=${dev%/*}; done
    if [ -f "$dev/idVendor" ] && [ "$(cat "$dev/idVendor")" = "$2" ]; then echo "/dev/${each##*/}"; return 0; fi
  done
  return 1
}
# Until both of the programmer's host nodes are there and udev is done with them.
wait_programmer() {
  local i
  for i in $(seq 1 100); do
    ACM=$(node_of tty 0483) && HIDRAW=$(node_of hidraw 0483) && {
      [ -n "${TRACE:-}" ] && echo "INFO nodes at $(uptime) s"
      udevadm settle -t 10
      [ -n "${TRACE:-}" ] && echo "INFO settled at $(uptime) s"
      return 0
    }
    sleep 0.2
  done
  echo "INFO the programmer's ttyACM/hidraw did not appear"
  return 1
}
wait_gone() {
  local i
  for i in $(seq 1 50); do node_of tty 0483 >/dev/null || node_of hidraw 0483 >/dev/null || return 0; sleep 0.2; done
  return 1
}

# The programmer's model: MIRALDOS unless a scenario plugs in another.
SIMS=()
# The programmer's two ends. /dev/hidg0 exists only while the gadget is bound: the HID end starts
# after the bind (the serial port stays).
start_tty_sim() { # extra options
  "$bin/quenlark-sim" --model "${SIM_MODEL:-MIRALDOS}" --tty /dev/ttyGS0 --udc "$UDC" --record /tmp/sim-tty.record $1 >/dev/null 2>>/tmp/sim.err &
  SIMS+=($!)
}
start_hid_sim() { # extra options
  local i
  for i in $(seq 1 50); do [ -e /dev/hidg0 ] && break; sleep 0.1; done
  "$bin/quenlark-sim" --model "${SIM_MODEL:-MIRALDOS}" --hidg /dev/hidg0 --udc "$UDC" --record /tmp/sim-hid.record $1 >/dev/null 2>>/tmp/sim.err &
  SIMS+=($!)
}
stop_sims() {
  local pid i
  for pid in "${SIMS[@]}"; do kill "$pid" 2>/dev/null; done
  for i in $(seq 1 20); do
    alive=0; for pid in "${SIMS[@]}"; do kill -0 "$pid" 2>/dev/null && alive=1; done
    [ $alive = 0 ] && break; sleep 0.1
  done
  for pid in "${SIMS[@]}"; do
    kill -0 "$pid" 2>/dev/null && { echo "INFO simulator $pid did not stop on SIGTERM"; kill -9 "$pid"; }
    wait "$pid" 2>/dev/null
  done
  SIMS=()
}
# The programmer plugged in again, with fresh simulators.
replug() { # serial options, HID options
  echo "INFO replug at $(uptime) s"
  stop_sims
  unbind programmer
  wait_gone
  start_tty_sim "${1:-}"
  bind programmer dummy_udc.0
  start_hid_sim "${2:-}"
  wait_programmer
}

uptime() { cut -d' ' -f1 /proc/uptime; }
PASSED=0 FAILED=0
T0=0
begin() { T0=$(date +%s.%N); }
seconds() { awk -v a="$T0" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }'; }
pass() { PASSED=$((PASSED + 1)); echo "PASS $1 ($(seconds) s)"; }
fail() { FAILED=$((FAILED + 1)); echo "FAIL $1 ($(seconds) s): $2"; }
check() { # name, description of the failure, test command...
  local name=$1 why=$2; shift 2
  if "$@"; then pass "$name"; else fail "$name" "$why"; fi
}
selected() { [ ${#wanted[@]} -eq 0 ] && return 0; local w; for w in "${wanted[@]}"; do [[ $1 == $w* ]] && return 0; done; return 1; }

# quenlark-cli with a bound: OUT, ERR, CODE and the time it took (a hang ends as code 124).
cli() {
  local started=$(date +%s.%N)
  timeout 60 "$cli_program" "$@" > /tmp/cli.out 2> /tmp/cli.err < "${CLI_INPUT:-/dev/null}"
  CODE=$?
  OUT=$(cat /tmp/cli.out) ERR=$(cat /tmp/cli.err)
  TOOK=$(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')
}
quick() { awk -v t="$TOOK" 'BEGIN { exit !(t < 8) }'; }

echo "INFO udev up at $(uptime) s"
make_gadget programmer 0x0483 0x5740
make_gadget other 0x1234 0x5678
echo "INFO gadgets made at $(uptime) s"
start_tty_sim ""
bind programmer dummy_udc.0
echo "INFO gadgets bound at $(uptime) s"
bind other dummy_udc.1
start_hid_sim ""
echo "INFO HID end served at $(uptime) s"
TRACE=1
# The other vendor's device reads what it is sent and answers nothing, as a device that is no
# programmer (a port nobody reads would hold each probe's close for cdc-acm's 30 s closing wait).
"$bin/quenlark-sim" --model MIRALDOS --silent --tty /dev/ttyGS1 >/dev/null 2>>/tmp/sim.err &
OTHER_SIMS=($!)
for i in $(seq 1 50); do [ -e /dev/hidg1 ] && break; sleep 0.1; done
"$bin/quenlark-sim" --model MIRALDOS --silent --hidg /dev/hidg1 >/dev/null 2>>/tmp/sim.err &
OTHER_SIMS+=($!)
wait_programmer || exit 1
TRACE=
echo "INFO gadgets up at $(uptime) s"
dmesg | grep -E "ttyACM|hidraw|new (full|high)-speed" | sed 's/^/INFO kernel: /' 
OTHER_ACM=$(node_of tty 1234) OTHER_HIDRAW=$(node_of hidraw 1234)
echo "INFO programmer at $ACM and $HIDRAW; the other vendor's device at ${OTHER_ACM:-none} and ${OTHER_HIDRAW:-none}"

source "$top/tests/usb/scenarios.sh"
stop_sims
kill "${OTHER_SIMS[@]}" 2>/dev/null
sed 's/^/INFO sim: /' /tmp/sim.err
echo "INFO scenarios done at $(uptime) s"
echo "INFO $PASSED passed, $FAILED failed inside"

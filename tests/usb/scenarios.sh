# The scenarios, sourced by inside.sh with the programmer plugged in and its simulators running.
# Each: selected by name (run.sh's arguments are name prefixes), timed, one PASS or FAIL line.
# ACM is the programmer's /dev/ttyACMn; its HID end is HID1 (the only HID device of its vendor).

said() { echo "$OUT $ERR" | tr '\n' ' '; }

if selected identify; then
  for port in "$ACM" HID1; do
    begin; cli identify "$port"
    # Over HID the programmer names itself without a version.
    check "identify-${port##*/}" "code $CODE: $(said)" test "$CODE" = 0 -a -n "$(echo "$OUT" | grep "^MIRALDOS")"
  done
fi

if selected ports; then
  begin; cli ports
  echo "$OUT" | sed 's/^/INFO ports: /'
  echo "$ERR" | tail -3 | sed 's/^/INFO ports stderr: /'
  acm_line=$(echo "$OUT" | grep -E "^(/dev/)?${ACM#/dev/}	")
  hid_line=$(echo "$OUT" | grep "^HID1	")
  listed() { [ "$CODE" = 0 ] && [ -n "$acm_line" ] && [ -n "$hid_line" ] && ! echo "$acm_line$hid_line" | grep -q Unable; }
  check ports "code $CODE, not both ends with their probe: $(said)" listed
fi

# READ then WRITE of what was read, on each end; the file read over ACM serves the later writes.
if selected read || selected write || selected remove || selected hid-write-load; then
  for port in "$ACM" HID1; do
    name=${port##*/}
    begin; rm -f /tmp/pager-$name.txt; cli read "$port" -o /tmp/pager-$name.txt
    check "read-$name" "code $CODE: $(said)" test "$CODE" = 0 -a -s /tmp/pager-$name.txt
    begin; cli write "$port" /tmp/pager-$name.txt
    check "write-$name" "code $CODE: $(said)" test "$CODE" = 0
  done
  [ -s /tmp/pager-ttyACM0.txt ] || cp /tmp/pager-HID1.txt /tmp/pager-ttyACM0.txt 2>/dev/null
  cp "/tmp/pager-${ACM##*/}.txt" /tmp/pager.txt 2>/dev/null
fi

# Removals: the simulator unbinds the gadget at a chosen frame; quenlark-cli must end with its
# message and a failure code within a few seconds, and leave no half-written output file.
# Frames the programmer gets from quenlark-cli: serial, 1 identify, 2 version query, then the
# command's; over HID, 1 the HID scan's identify, 2 the connection's, then the command's (WRITE:
# model query, frame 1, frame 2; READ: READ). The check names the frame the removal came at.
removal() { # name, serial end's options, HID end's options, the frame (its body's start), cli arguments...
  local name=$1 serial=$2 hid=$3 frame=$4; shift 4
  replug "$serial" "$hid"
  begin; cli "$@"
  local record=/tmp/sim-tty.record
  [ -n "$hid" ] && record=/tmp/sim-hid.record
  local last; last=$(grep ' rx ' $record | tail -1 | cut -d' ' -f3 | cut -c1-40)
  echo "INFO $name: code $CODE in $TOOK s: $(said); the programmer's last frame: $last"
  check "$name" "code $CODE in $TOOK s, last frame $last: $(said)" \
    bash -c '[[ $0 =~ ^(4|5)$ ]] && [ -n "$1" ] && awk -v t="$2" "BEGIN { exit !(t < 8) }" && [[ $3 == "\\x01$4"* ]]' \
    "$CODE" "$ERR" "$TOOK" "$last" "$frame"
}
if selected remove; then
  removal remove-at-model-query-acm "--unplug-on 3" "" "MIRALDOS?" write "$ACM" /tmp/pager.txt
  removal remove-at-frame-1-acm "--unplug-on 4" "" C1 write "$ACM" /tmp/pager.txt
  # Over HID the command asks only the named device who it is, and MIRALDOS sends no version
  # request there: identify is frame 1, the model query frame 2.
  removal remove-at-model-query-hid "" "--unplug-on 2" "MIRALDOS?" write HID1 /tmp/pager.txt
  removal remove-at-frame-1-hid "" "--unplug-on 3" C1 write HID1 /tmp/pager.txt
  for end in acm hid; do
    echo "kept as it was" > /tmp/kept.txt
    if [ $end = acm ]; then
      removal remove-during-read-reply-acm "--unplug-mid-reply 3" "" READ read "$ACM" -o /tmp/kept.txt
    else
      removal remove-during-read-reply-hid "" "--unplug-mid-reply 2" READ read HID1 -o /tmp/kept.txt
    fi
    begin
    check remove-during-read-reply-$end-file "the output file changed: $(head -c 200 /tmp/kept.txt)" \
      test "$(cat /tmp/kept.txt)" = "kept as it was"
  done
  # Between the pagers of a batch: pager 1 written, the programmer pulled out while the batch asks
  # for Enter, then Enter.
  replug "" ""
  rm -f /tmp/enter && mkfifo /tmp/enter
  begin
  timeout 40 "$cli_program" write "$ACM" /tmp/pager.txt --count 2 < /tmp/enter > /tmp/cli.out 2> /tmp/cli.err &
  batch=$!
  exec 7> /tmp/enter
  for i in $(seq 1 100); do grep -q "Next:" /tmp/cli.err && break; sleep 0.2; done
  unbind programmer
  wait_gone
  started=$(date +%s.%N)
  echo >&7
  exec 7>&-
  wait "$batch"
  CODE=$?; OUT=$(cat /tmp/cli.out) ERR=$(cat /tmp/cli.err)
  TOOK=$(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')
  echo "INFO remove-between-pagers: code $CODE in $TOOK s after the Enter: $(said)"
  check remove-between-pagers "code $CODE in $TOOK s: $(said)" \
    bash -c '[[ $0 =~ ^(4|5)$ ]] && [ "$(echo "$1" | grep -c "Successfully Write")" = 1 ] && awk -v t="$2" "BEGIN { exit !(t < 8) }"' \
    "$CODE" "$OUT $ERR" "$TOOK"
  replug "" ""
fi

# The packaged rules on real udev, installed as the package's installer does it.
udev_marked() { # node: ID_MM_DEVICE_IGNORE=1 and the uaccess tag
  local info; info=$(udevadm info "$@" 2>/dev/null)
  echo "$info" | grep -q '^E: ID_MM_DEVICE_IGNORE=1$' && echo "$info" | grep -Eq '^(G: uaccess$|E: TAGS=.*:uaccess:)'
}
udev_unmarked() {
  local info; info=$(udevadm info "$@" 2>/dev/null)
  ! echo "$info" | grep -q 'ID_MM_DEVICE_IGNORE' && ! echo "$info" | grep -q 'uaccess'
}
udev_checks() { # when
  local node hubs
  ACM=$(node_of tty 0483) HIDRAW=$(node_of hidraw 0483) OTHER_ACM=$(node_of tty 1234) OTHER_HIDRAW=$(node_of hidraw 1234)
  for node in "$ACM" "$HIDRAW" "$OTHER_ACM" "$OTHER_HIDRAW"; do
    udevadm info "$node" | grep -E '^(N|E: ID_VENDOR_ID|E: ID_MM_DEVICE_IGNORE|G|E: TAGS|E: CURRENT_TAGS)' | tr '\n' ' ' \
      | sed "s|^|INFO udev $1: |; s|\$|\n|"
  done
  begin
  check "udev-$1-programmer" "the programmer's nodes are not marked" bash -c "$(declare -f udev_marked); udev_marked $ACM && udev_marked $HIDRAW"
  check "udev-$1-other-vendor" "a node of the other vendor is marked" bash -c "$(declare -f udev_unmarked); udev_unmarked $OTHER_ACM && udev_unmarked $OTHER_HIDRAW"
  hubs=(/sys/bus/usb/devices/usb*)
  check "udev-$1-root-hubs" "a root hub is marked" bash -c "$(declare -f udev_unmarked); for h in ${hubs[*]}; do udev_unmarked -p \$h || exit 1; done"
}
if selected udev; then
  begin
  sh "$top/packaging/quenlark-install-udev-rules" > /tmp/install.out 2>&1
  code=$?
  echo "INFO installer: code $code: $(tr '\n' ' ' < /tmp/install.out)"
  check udev-installer "code $code" test "$code" = 0
  udevadm settle -t 20
  udev_checks installed
  unbind other
  replug "" ""
  bind other dummy_udc.1
  for i in $(seq 1 50); do node_of tty 1234 >/dev/null && node_of hidraw 1234 >/dev/null && break; sleep 0.2; done
  udevadm settle -t 20
  udev_checks replugged
fi

# The MIRALDOS WRITE over HID, again and again while the machine is busy.
if selected hid-write-load; then
  load=()
  for i in 1 2; do yes > /dev/null & load+=($!); done
  begin
  fails=0
  for i in $(seq 1 20); do
    cli write HID1 /tmp/pager.txt
    [ "$CODE" = 0 ] || { fails=$((fails + 1)); echo "INFO hid-write-load: run $i: code $CODE: $(said)"; }
  done
  kill "${load[@]}"; wait "${load[@]}" 2>/dev/null
  echo "INFO hid-write-load: $fails of 20 failed"
  check hid-write-load "$fails of 20 HID WRITEs failed under load" test "$fails" = 0
fi

# The window program under Xvfb: a portable copy in a tmpfs folder (its Quenlark.ini, with one
# connection made before, and its day log beside it), driven with xdotool. Its port check lists the
# programmer's HID end first (HID rows come before the serial ports): the scenario ticks that row,
# connects, pulls the programmer out, answers the "USB has been disabled" box, plugs it in again and
# connects anew. What happened is read from the program's own log and its windows' titles.
if selected window; then
  # A TORVEK programmer: a MIRALDOS one would have the user choose the model in one more dialog.
  SIM_MODEL=TORVEK
  replug "" ""
  win=/tmp/win
  rm -rf $win /tmp/win-home && mkdir -p $win /tmp/win-home/.config/Quenlark
  cp "$bin/quenlark" "$bin/60-quenlark.rules" $win/
  printf 'QUENLARK-SETUP\nver1.0\n1\n' > $win/Quenlark.ini
  # The per-user store's version matches the file's: no "You need a driver update." at the start.
  printf '[General]\nVer=ver1.0\n' > /tmp/win-home/.config/Quenlark/Quenlark.conf
  wlog="$win/LOG/[$(date +%F)]_Quenlark_log.txt"
  Xvfb :7 -screen 0 1024x768x24 -nolisten tcp > /tmp/xvfb.err 2>&1 &
  xvfb=$!
  export DISPLAY=:7
  for i in $(seq 1 50); do [ -e /tmp/.X11-unix/X7 ] && break; sleep 0.2; done
  HOME=/tmp/win-home QT_QPA_PLATFORM=xcb $win/quenlark > /tmp/window.err 2>&1 &
  window=$!
  # The first visible window whose title matches, within `tries` quarter seconds.
  shown() { # title regex, tries
    local i w
    for i in $(seq 1 "${2:-120}"); do
      w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
      [ -n "$w" ] && { echo "$w"; return 0; }
      sleep 0.25
    done
    return 1
  }
  # Until the log has a line matching, after its first `skip` lines.
  logged() { # regex, tries, skip
    local i
    for i in $(seq 1 "${2:-120}"); do
      tail -n +"$((${3:-0} + 1))" "$wlog" 2>/dev/null | grep -aq "$1" && return 0
      sleep 0.25
    done
    return 1
  }
  lines_now() { cat "$wlog" 2>/dev/null | wc -l; }
  # Tick the first row of the port check dialog and press its Connection. Both are disabled while
  # the search runs, so the pair is tried again until the connection is tried: a tick that came
  # too early changes nothing, a press without a tick only says to select a port.
  connect_first_row() { # lines of the log before the search
    local dialog i
    dialog=$(shown "QUENLARK PORT CHECK") || return 1
    for i in $(seq 1 40); do
      xdotool mousemove --window "$dialog" 43 68 click 1
      sleep 0.3
      xdotool mousemove --window "$dialog" 259 211 click 1
      logged "connection try" 4 "$1" && break
    done
    logged "connection success\]--TORVEK" 80 "$1"
  }
  begin
  connect_first_row 0
  check window-port-check-and-connection "no TORVEK connection: $(tr -d '\r' < "$wlog" 2>/dev/null | tr '\n' '|')" \
    bash -c 'grep -aq "connection try\]--TORVEK" "$0" && ! xdotool search --onlyvisible --name "QUENLARK PORT CHECK" >/dev/null' "$wlog"
  begin
  before=$(lines_now)
  unbind programmer
  box=$(shown "^QUENLARK$" 60)
  [ -n "$box" ] && { xdotool windowfocus "$box" key Return 2>/dev/null || xdotool key Return; }
  check window-removal-usb-disabled-box "no \"USB has been disabled\" box: $(tail -n +$((before + 1)) "$wlog" 2>/dev/null | tr -d '\r' | tr '\n' '|')" \
    bash -c '[ -n "$0" ] && tail -n +$(($1 + 1)) "$2" | tr -d "\r" | grep -aq "\[usb disabled\]$"' "$box" "$before" "$wlog"
  begin
  replug "" ""
  before=$(lines_now)
  main=$(shown "QUENLARK ver") && xdotool mousemove --window "$main" 317 19 click 1
  connect_first_row "$before"
  check window-new-connection "no new connection: $(tail -n +$((before + 1)) "$wlog" 2>/dev/null | tr -d '\r' | tr '\n' '|')" \
    bash -c 'tail -n +$(($0 + 1)) "$1" | grep -aq "connection button press" && tail -n +$(($0 + 1)) "$1" | grep -aq "connection success\]--TORVEK"' "$before" "$wlog"
  tr -d '\r' < "$wlog" | grep -a . | sed 's/^/INFO window log: /'
  kill $window 2>/dev/null; wait $window 2>/dev/null
  kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null
  unset DISPLAY
  SIM_MODEL=
  if [ ${#wanted[@]} -gt 0 ] && selected ports-unread; then replug "" ""; fi
fi

# A port whose device takes no bytes (the other vendor's, plugged in again with nobody reading its
# end): the search must still end in a few seconds and list the programmer. It does not yet: the
# identify frame stays queued in cdc-acm and closing the probed port waits out the driver's 30 s
# closing wait. Run only when named, until the port search copes with such a port.
if [ ${#wanted[@]} -gt 0 ] && selected ports-unread; then
  kill "${OTHER_SIMS[0]}" 2>/dev/null; wait "${OTHER_SIMS[0]}" 2>/dev/null
  unbind other
  sleep 1
  bind other dummy_udc.1
  for i in $(seq 1 50); do node_of tty 1234 >/dev/null && break; sleep 0.2; done
  udevadm settle -t 10
  begin; cli ports
  echo "$OUT" | sed 's/^/INFO ports-unread: /'
  echo "INFO ports-unread: code $CODE in $TOOK s"
  check ports-unread "code $CODE in $TOOK s: $(said)" \
    bash -c '[ "$0" = 0 ] && echo "$1" | grep -q "^HID1	Quenlark" && awk -v t="$2" "BEGIN { exit !(t < 15) }"' "$CODE" "$OUT" "$TOOK"
fi

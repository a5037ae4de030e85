#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up, memory and idle cost of the tray program, in the test desktop:
#   - time from start to the tray icon being registered with the StatusNotifierWatcher,
#   - resident memory 10 s after start, and after 100 steps of "下一个",
#   - CPU time and wake-ups (voluntary context switches) over IDLE seconds of rest.
# Usage: bench/tray.sh [BUILD/bin] [IDLE_SECONDS (default 300)]
# PAUSE=1: both pause boxes ticked (full screen, battery), UPower stood in by python3-dbusmock
# on a private system bus, so that the program watches the window manager and UPower.
set -eEuo pipefail

# A benchmark that cannot finish says why: every step that fails (a grep without a match, a
# D-Bus call, a command whose status a pipeline would otherwise carry away) ends it with a
# line naming the step. Command substitutions fail in their parent, so only the main shell
# reports.
fail() { echo "tray.sh: cannot finish: $*" >&2; exit 1; }
trap 'status=$?; [[ $BASHPID == "$$" ]] && echo "tray.sh: cannot finish: line $LINENO: \`$BASH_COMMAND\` failed (status $status)" >&2' ERR

bin=${1:-$(dirname "$0")/../build/bin}
idle=${2:-300}
root=$(cd "$(dirname "$0")/.." && pwd)
td=$root/scripts/test-desktop
work=$(mktemp -d "${TMPDIR:-/tmp}/bench-tray.XXXXXX")
D=$work/desktop
trap '"$td" stop "$D" 2>/dev/null; rm -rf "$work"' EXIT
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS

mkdir -p "$work/app/pics"
cp "$bin/lumiva-wallpaper" "$work/app/"
for c in red:ff0000 lime:00ff00 blue:0000ff; do
  convert -size 1920x1080 "xc:#${c#*:}" "BMP3:$work/app/pics/${c%%:*}.bmp"
done
{
  printf '<?xml version="1.0" encoding="GB2312"?>\n<PicInfo>'
  for p in red lime blue; do printf '<PicItem><FileName>%s</FileName></PicItem>' "$work/app/pics/$p.bmp"; done
  printf '</PicInfo>\n'
} >"$work/app/PictureList.xml"

if [[ ${PAUSE:-0} == 1 ]]; then
  printf '[System]\nPauseWhenFullScreen=1\nPauseOnBattery=1\n' >"$work/app/Wallpaper.ini"
  { read -r DBUS_SYSTEM_BUS_ADDRESS; read -r system_bus_pid; } < <(dbus-daemon --session --fork --print-address=1 --print-pid=1)
  export DBUS_SYSTEM_BUS_ADDRESS
  /usr/bin/python3 -m dbusmock --system --template upower >/dev/null 2>&1 &
  upower_pid=$!
  trap '"$td" stop "$D" 2>/dev/null; kill "$upower_pid" "$system_bus_pid" 2>/dev/null; rm -rf "$work"' EXIT
  gdbus wait --system --timeout 15 org.freedesktop.UPower || fail "no UPower stand-in on the private system bus"
fi
"$td" start "$D" >/dev/null
in_d() { "$td" exec "$D" -- "$@"; }
now_ns() { date +%s%N; }
items() {
  in_d gdbus call --session --dest org.kde.StatusNotifierWatcher --object-path /StatusNotifierWatcher \
    --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher RegisteredStatusNotifierItems
}
status_of() { awk -v k="$1:" '$1 == k { print $2 }' "/proc/$pid/status"; }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }

item_count() { { items | grep -o 'StatusNotifierItem' || true; } | wc -l; }
# The program under measure is still there (a crash would otherwise read as missing figures).
alive() { [[ -r /proc/$pid/status ]] || fail "$1: the program (pid $pid) is no longer running"; }
# start NAME COMMAND...: runs it in the desktop, times its icon's registration, sets pid_NAME.
start() {
  local name=$1 before t0 t1 found
  shift
  before=$(item_count)
  t0=$(now_ns)
  in_d "$@" >/dev/null 2>&1 &
  until (($(item_count) > before)); do
    (($(now_ns) - t0 < 60000000000)) || fail "$name: no tray icon registered within 60 s"
    sleep 0.005
  done
  t1=$(now_ns)
  found=$(pgrep -n -f "$1") || fail "$name: no process found for $1"
  printf -v "pid_$name" '%s' "$found"
  echo "$name: icon registered after $(((t1 - t0) / 1000000)) ms"
}

# A bare Qt tray program (icon, menu) as the yardstick, then ours.
probe=$bin/e2e_tray_probe
[[ -x $probe ]] && start bare "$probe"
start lumiva "$work/app/lumiva-wallpaper"
pid=$pid_lumiva
sleep 10
alive "10 s after start"
[[ -n ${pid_bare:-} ]] && echo "bare: resident 10 s after start: $(pid=$pid_bare status_of VmRSS) kB"
echo "lumiva: resident 10 s after start: $(status_of VmRSS) kB"

# 100 steps through the menu the panel shows (the DBusMenu "clicked" event of 下一个).
# Our item is the one whose bus connection belongs to our process: the watcher's list is not
# in the order the items registered.
registered=$(items) || fail "the StatusNotifierWatcher does not answer"
service=
for name in $({ grep -o "':[0-9.]*" <<<"$registered" || true; } | tr -d "'"); do
  owner=$(in_d gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.GetConnectionUnixProcessID "$name") || continue
  [[ $owner == "(uint32 $pid,)" ]] && service=$name
done
[[ -n $service ]] || fail "no tray item of the program (pid $pid) among the registered ones: $registered"
layout=$(in_d gdbus call --session --dest "$service" --object-path /MenuBar \
  --method com.canonical.dbusmenu.GetLayout -- 0 -1 "['label']") || fail "no menu from $service"
next_id=$(grep -oP "\(\K[0-9]+(?=, \{[^}]*'label': <'下一个'>)" <<<"$layout" || true)
[[ -n $next_id ]] || fail "下一个 not found in the menu of $service"
for round in 1 2 3; do
  for step in $(seq 100); do
    in_d gdbus call --session --dest "$service" --object-path /MenuBar \
      --method com.canonical.dbusmenu.Event "$next_id" "'clicked'" '<0>' 0 >/dev/null \
      || fail "step $(((round - 1) * 100 + step)) of 下一个: the menu event was not delivered"
  done
  sleep 2
  alive "after $((round * 100)) steps"
  echo "lumiva: resident after $((round * 100)) steps of 下一个: $(status_of VmRSS) kB"
done

hz=$(getconf CLK_TCK)
names=(lumiva)
[[ -n ${pid_bare:-} ]] && names+=(bare)
declare -A c0 w0
for n in "${names[@]}"; do
  pid_var=pid_$n pid=${!pid_var}
  c0[$n]=$(cpu_ticks) w0[$n]=$(status_of voluntary_ctxt_switches)
done
sleep "$idle"
for n in "${names[@]}"; do
  pid_var=pid_$n pid=${!pid_var}
  alive "$n after ${idle} s of rest"
  c1=$(cpu_ticks) w1=$(status_of voluntary_ctxt_switches)
  echo "$n: idle ${idle} s: CPU $(((c1 - c0[$n]) * 1000 / hz)) ms, wake-ups $((w1 - w0[$n])) ($(((w1 - w0[$n]) * 60 / idle)) a minute)"
done

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The test desktop (scripts/test-desktop) checked from outside and, through a tiny tray
# program, from inside: the panel and its status tray, the work area, notifications,
# tray clicks, screenshots, several desktops at once, and that `stop` and `run` leave
# no process behind, also when `run` is interrupted.
#
# Usage: test_desktop_smoke.sh PATH/TO/e2e_tray_probe
# Leaves the last screenshot in ./e2e_desktop.png (the build's tests folder under ctest).
set -uo pipefail

probe=${1:?usage: test_desktop_smoke.sh PATH/TO/e2e_tray_probe}
[[ -x $probe ]] || { echo "no tray probe at $probe"; exit 1; }
td=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/scripts/test-desktop
work=$(mktemp -d "${TMPDIR:-/tmp}/e2e-desktop.XXXXXX")
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS # the desktop needs none of these

tab=$'\t'
passed=0 failed=0
ok() { passed=$((passed + 1)); echo "ok   - $1"; }
not_ok() { failed=$((failed + 1)); echo "FAIL - $1"; }
check() { # check DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@"; then ok "$what"; else not_ok "$what"; fi
}
now_ms() { local t=${EPOCHREALTIME/./}; echo $((t / 1000)); }
# Polls COMMAND every 50 ms for at most SECONDS.
eventually() {
  local deadline=$(($(now_ms) + $1 * 1000))
  shift
  until "$@" >/dev/null 2>&1; do
    (($(now_ms) >= deadline)) && return 1
    sleep 0.05
  done
}
# Processes still carrying a desktop's marker.
marked() { grep -lzxF "TEST_DESKTOP_ID=$1" /proc/[0-9]*/environ 2>/dev/null; }
none_marked() { [[ -z $(marked "$1") ]]; }

cleanup() {
  local d
  for d in "$work"/*/; do "$td" stop "$d" 2>/dev/null; done
  [[ -n ${probe_pid:-} ]] && kill "$probe_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

A=$work/a
in_a() { "$td" exec "$A" -- "$@"; }

# --- start -------------------------------------------------------------------------------
t0=$(now_ms)
envfile=$("$td" start "$A") || { not_ok "desktop A starts"; exit 1; }
echo "# desktop up in $(($(now_ms) - t0)) ms"
check "start prints the env file" test "$envfile" = "$A/env"
id_a=$(in_a printenv TEST_DESKTOP_ID)
display_a=$(in_a printenv DISPLAY)
# Tests run side by side, and the next server to start may take this display number as
# soon as ours is gone: a socket of that name then belongs to a server that is not ours.
socket_a=/tmp/.X11-unix/X${display_a#:}
check "env points HOME and XDG folders into the desktop's folder" \
  test "$(in_a sh -c 'echo $HOME $XDG_CONFIG_HOME $XDG_RUNTIME_DIR $NO_AT_BRIDGE')" = \
  "$A/home $A/home/.config $A/runtime 1"
check "XDG_RUNTIME_DIR is private (0700)" test "$(stat -c %a "$A/runtime")" = 700
x_answers() { "$td" exec "$1" -- xdpyinfo >/dev/null 2>&1; }
check "the X server answers on $display_a" x_answers "$A"
screen=$(in_a xdpyinfo | awk '/dimensions:/ { print $2 }')
check "the screen is 1280x800" test "$screen" = 1280x800

# --- panel and work area ------------------------------------------------------------------
sni_host=$(in_a dbus-send --session --print-reply=literal --dest=org.kde.StatusNotifierWatcher \
  /StatusNotifierWatcher org.freedesktop.DBus.Properties.Get \
  string:org.kde.StatusNotifierWatcher string:IsStatusNotifierHostRegistered)
check "the panel registered a StatusNotifier host" grep -q 'boolean true' <<<"$sni_host"
read -r wx wy ww wh < <(in_a xprop -root _NET_WORKAREA | sed 's/.*= //; s/,//g')
read -r px py pw ph < <("$td" panel "$A")
echo "# work area $wx $wy $ww $wh, panel $px $py $pw $ph"
check "the work area leaves out a strip at the bottom" test "$wx $wy $ww" = "0 0 1280" -a "$wh" -lt 800
check "the panel fills that strip, full width" test "$px $py $pw $((py + ph))" = "0 $wh 1280 800"
panel_colour=$("$td" pixel "$A" 5 $((py + ph / 2)))
desktop_colour=$("$td" pixel "$A" 5 5)
check "the panel is drawn ($panel_colour over a $desktop_colour desktop)" test "$panel_colour" != "$desktop_colour"
check "an empty tray shows no icon" sh -c '! "$0" tray-icon "$1" 2>/dev/null' "$td" "$A"

# --- notifications --------------------------------------------------------------------------
in_a notify-send -a smoke "Smoke 测试" "first line
second line"
check "notify-send reaches dunst" eventually 5 grep -qF "smoke${tab}Smoke 测试${tab}first line\nsecond line${tab}NORMAL" "$A/notifications.log"
check "dunst shows it" test "$(in_a dunstctl count displayed)" -ge 1
owner=$(in_a dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
  org.freedesktop.DBus.GetConnectionUnixProcessID string:org.freedesktop.Notifications | awk '{ print $2 }')
check "our dunst owns org.freedesktop.Notifications (no bus-started second one)" \
  grep -qx "dunst $owner" "$A/pids"

# --- a tray program -------------------------------------------------------------------------
in_a "$probe" "Probe 标题" "点击 body" >"$work/probe.out" 2>"$work/probe.err" &
probe_pid=$!
check "the tray program starts" eventually 10 grep -q '^ready' "$work/probe.out"
read -r _ tray avx avy avw avh _ < <(grep '^ready' "$work/probe.out")
check "Qt sees a system tray" test "${tray:-0}" = 1
check "QScreen::availableGeometry() leaves out the panel" test "$avx $avy $avw $avh" = "$wx $wy $ww $wh"
items=$(in_a dbus-send --session --print-reply=literal --dest=org.kde.StatusNotifierWatcher \
  /StatusNotifierWatcher org.freedesktop.DBus.Properties.Get \
  string:org.kde.StatusNotifierWatcher string:RegisteredStatusNotifierItems)
check "its icon is a StatusNotifierItem" grep -q StatusNotifierItem <<<"$items"
icon=$("$td" tray-icon "$A" 5)
read -r ix iy iw ih <<<"$icon"
echo "# tray icon at ${icon:-nowhere}"
check "the icon shows in the right end of the panel" \
  test -n "$icon" -a "${ix:-0}" -gt 1000 -a "${iy:-0}" -ge "$py" -a $((${iy:-0} + ${ih:-0})) -le 800
check "it is the program's red icon" test "$("$td" pixel "$A" $((ix + iw / 2)) $((iy + ih / 2)))" = "#dc1414"
# The menu first: while the program shows a message, Qt updates the item, and the panel
# closes an open menu of an item that changed.
"$td" click-tray "$A" 3
menu_shown() { # a visible popup menu window of the panel's tray plugin
  local w types=""
  for w in $(in_a xdotool search --onlyvisible --class '^wrapper-2.0$'); do
    types+=$(in_a xprop -id "$w" _NET_WM_WINDOW_TYPE)
  done
  [[ $types == *_NET_WM_WINDOW_TYPE_POPUP_MENU* ]]
}
menu_gone() { ! menu_shown; }
check "a right click opens the panel's copy of the program's menu" eventually 5 menu_shown
in_a xdotool key Escape
check "Escape closes it" eventually 5 menu_gone
"$td" click-tray "$A" 1
check "a left click arrives as activated(Trigger)" eventually 5 grep -qx 'activated 3' "$work/probe.out"
check "showMessage() reaches the notification daemon" \
  eventually 5 grep -qF "Probe 标题${tab}点击 body" "$A/notifications.log"

"$td" screenshot "$A" "$work/shot.png"
check "a screenshot is the whole screen" test "$(identify -format %wx%h "$work/shot.png")" = 1280x800
cp "$work/shot.png" e2e_desktop.png 2>/dev/null

# --- two more desktops at once, through `run`: one ends, one is interrupted --------------------
"$td" run "$work/c" -- sh -c 'echo "$DISPLAY $TEST_DESKTOP_ID" >"$TEST_DESKTOP_DIR/seen"; exec sleep 60' &
run_c=$!
"$td" run "$work/b" -- sh -c 'echo "$DISPLAY $TEST_DESKTOP_ID" >"$TEST_DESKTOP_DIR/seen"; exit 7'
status=$?
check "run exits with the command's status" test "$status" = 7
read -r display_b id_b <"$work/b/seen"
check "run leaves nothing of its desktop running" none_marked "$id_b"
check "desktop A is still up after B's teardown" x_answers "$A"
if eventually 20 test -s "$work/c/seen"; then
  read -r display_c id_c <"$work/c/seen"
  check "each desktop has its own display ($display_a $display_b $display_c)" \
    test "$(printf '%s\n' "$display_a" "$display_b" "$display_c" | sort -u | wc -l)" = 3
  kill -TERM "$run_c"
  eventually 5 sh -c '! kill -0 "$0"' "$run_c"
  wait "$run_c"
  status=$?
  check "an interrupted run exits 128+SIGTERM" test "$status" = 143
  check "and leaves nothing running, the command included" none_marked "$id_c"
else
  not_ok "run starts its command"
fi

# --- stop ------------------------------------------------------------------------------------
t0=$(now_ms)
"$td" stop "$A"
echo "# desktop down in $(($(now_ms) - t0)) ms"
check "stop ends every process of the desktop, the tray program too" eventually 1 none_marked "$id_a"
wait "$probe_pid" 2>/dev/null
probe_pid=""
# Gone, or bound again by another server: ours has ended (checked above), so a socket it
# left behind has nobody behind it.
socket_gone() {
  [[ ! -e $socket_a ]] || grep -q " $socket_a\$" /proc/net/unix
}
check "the display's socket is gone" eventually 1 socket_gone
check "the env file is gone" test ! -e "$A/env"
check "stop again is harmless" "$td" stop "$A"

echo "$passed passed, $failed failed"
((failed == 0))

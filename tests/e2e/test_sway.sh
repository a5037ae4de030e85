#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program in sway with two headless outputs side by side, as a user runs it:
# sway starts it (exec), it runs through Xwayland and picks the sway back end by itself,
# and swaybar's tray (its own StatusNotifierWatcher) holds its item, whose menu is chosen
# over D-Bus the way swaybar's menu chooses it. "下一个" shows the next picture on both
# outputs; then "每个显示器使用不同的图片" is ticked in the settings dialog (opened from the
# tray menu, its controls reached with Tab in its form's order) and two more
# "下一个" each show two new pictures, one on each output. What is checked is what sway
# drew, read back with grim.
#
# sway runs as an ordinary user: one made for the test when it runs as root (as CI does),
# removed again at the end. Every process started here carries this run's marker in its
# environment, and goes at the end.
#
# Usage: test_sway.sh BUILD/bin
set -uo pipefail

bin=${1:?usage: test_sway.sh BUILD/bin}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$root/tests/e2e/lib.sh"
for p in sway swaybar swaymsg grim Xwayland xdotool dbus-daemon gdbus; do
  command -v "$p" >/dev/null || { echo "SKIP: $p is not installed (scripts/install-deps test)"; exit 77; }
done

readonly W=1280 H=800 user=lumiva-sway-e2e
work=$(mktemp -d "${TMPDIR:-/tmp}/e2e-sway.XXXXXX")
chmod 755 "$work"
app=$work/app home=$work/home runtime=$work/runtime logs=$work/logs
made_user=0
if ((EUID == 0)) && ! id "$user" >/dev/null 2>&1; then
  useradd --system --no-create-home --shell /usr/sbin/nologin "$user" || { echo "# could not add $user"; exit 1; }
  made_user=1
fi
cleanup() {
  stop_marked LUMIVA_SWAY_TEST "$work"
  rm -rf "$work"
  ((made_user)) && userdel "$user" 2>/dev/null
}
trap cleanup EXIT

mkdir -p "$home" "$logs" && mkdir -m 700 "$runtime"
bus_address=
# A command as the session's user, in the session's environment (sway's socket once it is up).
as_user() {
  local env=(env -i "HOME=$home" "XDG_RUNTIME_DIR=$runtime" "PATH=/usr/bin:/bin" "LUMIVA_SWAY_TEST=$work"
    "DBUS_SESSION_BUS_ADDRESS=$bus_address" "WAYLAND_DISPLAY=wayland-1" LANG=C.UTF-8)
  if ((EUID == 0)); then runuser -u "$user" -- "${env[@]}" "$@"; else "${env[@]}" "$@"; fi
}
on_session() { as_user "$@"; }
sock() { ls "$runtime"/sway-ipc.*.sock 2>/dev/null | head -n 1; }
sway_msg() { as_user swaymsg -s "$(sock)" "$@"; }

# A bitmap, then a JPEG, then the pictures shown one on each output.
program_folder "$app" "$bin/lumiva-wallpaper" red.bmp:#ff0000 lime.jpg:#00ff00 "${per_monitor_pictures[@]}"
((EUID == 0)) && chown -R "$user" "$home" "$runtime" "$app" "$logs"

t0=$(now_ms)
as_user dbus-daemon --session --nofork --print-address=3 3>"$work/address" >/dev/null 2>&1 &
eventually 5 test -s "$work/address" || { not_ok "the session bus starts"; summary; exit 1; }
bus_address=$(head -n 1 "$work/address")

cat >"$work/sway.conf" <<CONF
output HEADLESS-1 mode ${W}x$H position 0 0 bg #000000 solid_color
output HEADLESS-2 mode ${W}x$H position $W 0 bg #000000 solid_color
bar {
  position top
  tray_output *
}
CONF
as_user env WLR_BACKENDS=headless WLR_HEADLESS_OUTPUTS=2 WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
  sway -c "$work/sway.conf" >"$logs/sway.log" 2>&1 &
sway_up() { [[ -n $(sock) ]] && sway_msg -t get_version >/dev/null; }
check "sway starts with two headless outputs" eventually 20 sway_up
echo "# sway up $(($(now_ms) - t0)) ms after start; sway $(sway_msg -t get_version -r | sed -n 's/.*"human_readable": *"\([^"]*\)".*/\1/p')"
check "swaybar's tray takes the StatusNotifierWatcher name" eventually 20 on_bus org.kde.StatusNotifierWatcher

monitor_rects() {
  sway_msg -t get_outputs -r | python3 -c '
import json, sys
for r in sorted((o["rect"] for o in json.load(sys.stdin) if o.get("active")), key=lambda r: r["x"]):
    print(r["x"], r["y"], r["width"], r["height"])'
}
check "two outputs side by side, ${W}x$H each ($(monitor_rects | tr '\n' ' '))" \
  test "$(monitor_rects | tr '\n' ' ')" = "0 0 $W $H $W 0 $W $H "

# What sway shows, read back from it.
screen_now() { as_user grim "$logs/shot.png" 2>/dev/null; }
pixel() { convert "$logs/shot.png" -crop "1x1+$1+$2" -depth 8 txt:- | sed -n 's/.*\(#[0-9A-Fa-f]\{6\}\).*/\1/p' | tr 'A-F' 'a-f'; }
save_screen() { cp "$logs/shot.png" "./$1" 2>/dev/null; }
each_shows() { # COLOUR: the middle of both outputs
  local x y w h
  screen_now || return 1
  while read -r x y w h; do near "$(pixel $((x + w / 2)) $((y + h / 2)))" "$1" || return 1; done < <(monitor_rects)
}

# The program, as sway's own exec starts it: DISPLAY (Xwayland) and SWAYSOCK come from sway.
t1=$(now_ms)
sway_msg exec "env XDG_CURRENT_DESKTOP=sway QT_QPA_PLATFORM=xcb $app/lumiva-wallpaper >$logs/program.log 2>&1" >/dev/null
check "the program's icon registers with swaybar's tray" eventually 30 program_in_tray
echo "# icon registered $(($(now_ms) - t1)) ms after the program started"
choose() { tray_choose "$program_pid" "$1"; }

t1=$(now_ms)
choose '下一个'
check "下一个 shows the next picture (lime, a JPEG) on both outputs" eventually 15 each_shows '#00ff00'
echo "# shown $(($(now_ms) - t1)) ms after the menu"
save_screen e2e_sway_lime.png

# The dialogs are Xwayland windows: sway's tree tells where their client areas are, and
# the keyboard sway gives them takes xdotool's keys.
dialog_client() {
  sway_msg -t get_tree -r | python3 -c '
import json, sys
def walk(n):
    yield n
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        yield from walk(c)
for n in walk(json.load(sys.stdin)):
    if n.get("name") == sys.argv[1] and n.get("visible"):
        r, w = n["rect"], n["window_rect"]
        print(r["x"] + w["x"], r["y"] + w["y"], w["width"], w["height"])
        sys.exit(0)
sys.exit(1)' "$1"
}
keys() { as_user env DISPLAY="$(xdisplay)" xdotool key --delay 80 "$@"; }
xdisplay() { tr '\0' '\n' <"/proc/$program_pid/environ" | sed -n 's/^DISPLAY=//p'; }
focus() { :; }   # sway gives a new window the keyboard
dismiss() { keys Return; }

t1=$(now_ms)
turn_on_per_monitor
steps_per_monitor 15 e2e_permonitor_sway
echo "# a picture on each output: $(($(now_ms) - t1)) ms"

choose '退出程序'
check "退出程序 ends the program" eventually 10 program_gone
printed_nothing "$logs/program.log"
((failed)) && tail -n 20 "$logs/sway.log" | sed 's/^/# sway: /'
echo "# whole check $(($(now_ms) - t0)) ms"
summary

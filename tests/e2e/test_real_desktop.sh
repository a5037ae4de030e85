#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program on a real desktop with two monitors, as a user runs it: the desktop's
# own session is up first, the program starts inside it and picks its back end by itself,
# and "下一个" is chosen from its tray menu over D-Bus, the way the desktop's tray chooses
# it. The desktop then draws the next picture (a JPEG, through "Wallpaper.bmp") on both
# monitors and keeps it in its own settings; the picture after it, decoded into the same
# "Wallpaper.bmp", shows too.
#
# Then "每个显示器使用不同的图片" is ticked in the settings dialog, opened from the tray menu
# and reached with Tab in its form's order, and saved; two more "下一个" each show two new
# pictures, one on each monitor, each filling its monitor (their bands tell them apart).
#
# The X server is Xorg's dummy driver with two outputs side by side (scripts/test-desktop);
# the screen is read back from it, so what is checked is what the desktop drew.
#
# Usage: test_real_desktop.sh BUILD/bin DESKTOP
#   DESKTOP  kde       Plasma 5: kwin_x11 (no compositing), kded5 and plasmashell, as a
#                      Plasma session starts them (the session manager has kded5 load its
#                      second phase, which holds the tray's StatusNotifierWatcher)
#            cinnamon  Cinnamon: its whole session (cinnamon-session), Mesa's software GL
#            budgie    Budgie 10.7: its session (gnome-session), Mesa's software GL
#            xfce      xfdesktop in the test desktop (openbox and XFCE's own panel)
#            x11       no desktop at all, the test desktop's openbox and panel: the
#                      program paints the root window itself
set -uo pipefail

bin=${1:?usage: test_real_desktop.sh BUILD/bin kde|cinnamon|budgie|xfce|x11}
desktop=${2:?usage: test_real_desktop.sh BUILD/bin kde|cinnamon|budgie|xfce|x11}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$root/tests/e2e/lib.sh"
in_own_test_desktop "desktop-$desktop"

# Per desktop: its name for the program (XDG_CURRENT_DESKTOP), the programs it needs, the
# bus name that says it is up, how long a change may take to show, how to start it, and
# what it keeps of the picture (`kept FILE`: the setting names our copy).
export TEST_DESKTOP_MONITORS=2 TEST_DESKTOP_BARE=1
settings_env=() tray=statusnotifier
case $desktop in
  kde)
    session=KDE programs=(kwin_x11 kded5 plasmashell) service=org.kde.plasmashell patience=20
    settings_env=(KDE_FULL_SESSION=true KDE_SESSION_VERSION=5)   # as startplasma sets them
    start_desktop() {
      in_session env KWIN_COMPOSE=N kwin_x11 --replace >"$work/kwin.log" 2>&1 &
      in_session kded5 >"$work/kded.log" 2>&1 &
      eventually 20 on_bus org.kde.kded5 &&
        in_d gdbus call --session --dest org.kde.kded5 --object-path /kded --method org.kde.kded5.loadSecondPhase >/dev/null
      in_session plasmashell --no-respawn >"$work/shell.log" 2>&1 &
    }
    kept() { grep -q "^Image=file://$1\$" "$D/home/.config/plasma-org.kde.plasma.desktop-appletsrc"; }
    ;;
  cinnamon)
    session=X-Cinnamon programs=(cinnamon-session cinnamon csd-background) service=org.Cinnamon patience=15
    settings_env=(GSETTINGS_BACKEND=dconf)
    start_desktop() {
      plain_background org.cinnamon.desktop.background
      in_session cinnamon-session --session cinnamon >"$work/shell.log" 2>&1 &
    }
    kept() { [[ $(in_session gsettings get org.cinnamon.desktop.background picture-uri) == "'file://$1'" ]]; }
    ;;
  budgie)
    # Budgie 10.7's tray is an XEmbed one.
    session=Budgie:GNOME programs=(budgie-wm budgie-panel budgie-daemon gnome-session) service=org.budgie_desktop.Panel
    tray=xembed patience=15 settings_env=(GSETTINGS_BACKEND=dconf "DBUS_SYSTEM_BUS_ADDRESS=unix:path=$work/system_bus")
    start_desktop() {
      plain_background org.gnome.desktop.background
      # Budgie's panel needs a login manager and UPower on the system bus: python3-dbusmock's
      # stand in on a private one. Its session as Budgie ships it (budgie-desktop), less the
      # polkit agent, which needs a real login session and would end the session without one.
      system_bus logind upower || return 1
      mkdir -p "$D/home/.config/gnome-session/sessions"
      sed -n '/^\[GNOME Session\]/p; /^Name=/p; /^DesktopName=/p
              /^RequiredComponents=/{ s/org\.buddiesofbudgie\.BudgiePolkit;//; p; }' \
        /usr/share/gnome-session/sessions/org.buddiesofbudgie.BudgieDesktop.session \
        >"$D/home/.config/gnome-session/sessions/budgie-test.session"
      in_session gnome-session --builtin --session=budgie-test >"$work/shell.log" 2>&1 &
    }
    kept() { [[ $(in_session gsettings get org.gnome.desktop.background picture-uri) == "'file://$1'" ]]; }
    ;;
  xfce)
    export TEST_DESKTOP_BARE=0
    session=XFCE programs=(xfdesktop xfconf-query) service=org.xfce.xfdesktop patience=10
    start_desktop() { in_session xfdesktop >"$work/shell.log" 2>&1 & }
    kept() { # on every monitor
      local m
      for m in DUMMY0 DUMMY1; do
        [[ $(in_session xfconf-query -c xfce4-desktop -p "/backdrop/screen0/monitor$m/workspace0/last-image") == "$1" ]] ||
          return 1
      done
    }
    ;;
  x11)
    export TEST_DESKTOP_BARE=0
    session='' programs=(openbox xfce4-panel) service='' patience=10
    start_desktop() { :; }
    kept() { in_d xprop -root _XROOTPMAP_ID | grep -q 'pixmap id'; }   # what a root painter leaves
    ;;
  *) echo "unknown desktop $desktop" >&2; exit 2 ;;
esac
for p in "${programs[@]}"; do
  command -v "$p" >/dev/null || { echo "SKIP: $p is not installed (scripts/install-deps test)"; exit 77; }
done
[[ $desktop != budgie ]] || /usr/bin/python3 -c "import dbusmock" 2>/dev/null ||
  { echo "SKIP: python3-dbusmock is not installed (scripts/install-deps test)"; exit 77; }
[[ -e /usr/lib/xorg/modules/drivers/dummy_drv.so ]] ||
  { echo "SKIP: Xorg's dummy driver is not installed (scripts/install-deps test)"; exit 77; }

in_session() { in_d env XDG_CURRENT_DESKTOP=$session "${settings_env[@]}" "$@"; }
# A private system bus with python3-dbusmock's stand-ins for the services named.
system_bus() { # TEMPLATE...
  local t
  system_bus_config "unix:path=$work/system_bus" >"$work/system.conf"
  in_d dbus-daemon --config-file="$work/system.conf" --nofork >"$work/system-bus.log" 2>&1 &
  eventually 5 test -S "$work/system_bus" || { echo "# the private system bus did not start"; return 1; }
  for t in "$@"; do
    in_session /usr/bin/python3 -m dbusmock --system --template "$t" >"$work/$t.log" 2>&1 &
  done
}
# A fresh account's background is a picture Debian may not ship: start from a grey one.
plain_background() { # SCHEMA
  convert -size 64x48 xc:#808080 "$work/grey.png" &&
    in_session gsettings set "$1" picture-uri "'file://$work/grey.png'" &&
    in_session gsettings set "$1" picture-options "'zoom'"
}
on_session() { in_d "$@"; }
# The middle of each monitor, as the desktop laid them out (a desktop may choose other
# modes for them than the test desktop's).
monitor_rects() { # "X Y W H", left to right
  in_d xrandr --listmonitors |
    sed -n 's|^ *[0-9]*: [^ ]* \([0-9]*\)/[0-9]*x\([0-9]*\)/[0-9]*+\([0-9]*\)+\([0-9]*\).*|\3 \4 \1 \2|p' | sort -n
}
middles() { monitor_rects | while read -r x y w h; do echo "$((x + w / 2)) $((y + h / 2))"; done; }
each_shows() { # TEST COLOUR: TEST (near or not_near) holds at the middle of both monitors
  local x y n=0
  while read -r x y; do
    "$1" "$("$td" pixel "$D" "$x" "$y")" "$2" || return 1
    n=$((n + 1))
  done < <(middles)
  ((n == 2))
}
not_near() { ! near "$@"; }
if [[ $tray == statusnotifier ]]; then
  # The desktop's tray draws the menu itself and chooses over D-Bus.
  choose() { tray_choose "$program_pid" "$1"; }
else
  # An XEmbed tray: the icon is a small window of the program's, docked in the panel; a
  # left click on it opens the program's own menu, whose entries are chosen by keys.
  icon_window() {
    local w
    for w in $(in_d xdotool search --onlyvisible --classname '^lumiva-wallpaper$'); do
      in_d xdotool getwindowgeometry "$w" | grep -Eq 'Geometry: ([1-9]|[1-5][0-9]|6[0-4])x' && { echo "$w"; return 0; }
    done
    return 1
  }
  program_in_tray() { program_pid=$(pgrep -n -f "^$app/lumiva-wallpaper") && icon_window >/dev/null; }
  menu_open() { (($(in_d xdotool search --onlyvisible --classname '^lumiva-wallpaper$' | wc -l) > 1)); }
  declare -A keys_of=([下一个]="Down Down Down Return" [系统设置]="s" [退出程序]="x")
  choose() {
    local w
    w=$(icon_window) || return 1
    in_d xdotool mousemove --window "$w" 4 4 click 1
    eventually 5 menu_open || { echo "# the menu did not open"; return 1; }
    sleep 0.4   # the popup takes the keyboard a moment after it is mapped
    in_d xdotool key --delay 80 ${keys_of[$1]}
  }
fi
next() { choose '下一个'; }
# The program's windows, seen and pressed the way a user does it, on the X server.
pixel() { "$td" pixel "$D" "$1" "$2"; }
window_of() { in_d xdotool search --onlyvisible --name "^$1\$" | head -n 1; }
dialog_client() {
  local w
  w=$(window_of "$1") && [[ -n $w ]] || return 1
  in_d xwininfo -id "$w" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { print x, y, w, h }'
}
focus() { in_d xdotool mousemove "$1" "$2" click 1; }
keys() { in_d xdotool key --delay 80 "$@"; }
dismiss() { # the window manager gives it the keyboard first
  local w
  w=$(window_of "$1") && [[ -n $w ]] || return 1
  in_d timeout 5 xdotool windowactivate --sync "$w"
  keys Return
}
save_screen() { "$td" screenshot "$D" "$work/$1" && cp "$work/$1" "./$1" 2>/dev/null; }
copy_of() { echo "$D/home/.local/share/LumivaWallpaper/shown/"; }

# A bitmap, then two JPEGs: both JPEGs reach the desktop through "Wallpaper.bmp".
program_folder "$app" "$bin/lumiva-wallpaper" red.bmp:#ff0000 lime.jpg:#00ff00 blue.jpg:#0000ff \
  "${per_monitor_pictures[@]}"

"$td" start "$D" >/dev/null || { not_ok "the test desktop starts (two monitors)"; summary; exit 1; }
t0=$(now_ms)
start_desktop
if [[ -n $service ]]; then
  check "$desktop's $service comes onto the bus" eventually 60 on_bus "$service"
  check "and it draws its desktop on both monitors" eventually 30 each_shows not_near '#000000'
fi
echo "# desktop up $(($(now_ms) - t0)) ms after start; monitors (middles): $(middles | tr '\n' ' ')"

t1=$(now_ms)
in_session "$app/lumiva-wallpaper" >"$work/program.log" 2>&1 &
check "the program's icon registers with the desktop's tray" eventually 30 program_in_tray
echo "# icon registered $(($(now_ms) - t1)) ms after the program started"

t1=$(now_ms)
next
check "下一个 shows the next picture (lime, a JPEG) on both monitors" eventually $patience each_shows near '#00ff00'
echo "# shown $(($(now_ms) - t1)) ms after the menu"
check "the picture shown came through Wallpaper.bmp" test -f "$app/Wallpaper.bmp"
first=$(ls -t "$(copy_of)" 2>/dev/null | head -n 1)
check "and the desktop keeps our copy of it in its own settings" eventually 5 kept "$(copy_of)$first"

next
check "the next 下一个, through the same Wallpaper.bmp, shows too (blue) on both" eventually $patience each_shows near '#0000ff'
second=$(ls -t "$(copy_of)" 2>/dev/null | head -n 1)
check "under a new name the desktop has not seen" test -n "$second" -a "$second" != "$first"
check "which it keeps" eventually 5 kept "$(copy_of)$second"
"$td" screenshot "$D" "$work/blue.png"
cp "$work/blue.png" "e2e_desktop_$desktop.png" 2>/dev/null

t1=$(now_ms)
turn_on_per_monitor
steps_per_monitor $patience "e2e_permonitor_$desktop"
echo "# a picture on each monitor: $(($(now_ms) - t1)) ms"

choose '退出程序'
check "退出程序 ends the program" eventually 10 program_gone
printed_nothing "$work/program.log"
((failed)) && for f in "$work"/shell.log "$work"/kwin.log; do [[ -s $f ]] && tail -n 20 "$f" | sed "s|^|# $(basename "$f"): |"; done
echo "# whole check $(($(now_ms) - t0)) ms"
summary

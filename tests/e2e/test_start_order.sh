#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program starts before the desktop's own shell, as it may at login: it falls back to
# painting the root window. Once the shell is on the bus, "下一个" goes to the shell and
# shows on screen (the shell's desktop window covers the root window: a change painted
# behind it would be invisible), the shell keeps it in its own settings, and the next
# picture, decoded into the same "Wallpaper.bmp", shows too. The menu's entries are chosen
# over D-Bus, as the shell's own tray chooses them (a click in the panel is
# test_tray_program.sh's part; Plasma's panel would cover the test desktop's here).
#
# Usage: test_start_order.sh BUILD/bin SHELL
#   SHELL  lxqt   pcmanfm-qt drawing the desktop of an LXQt session
#          kde    plasmashell (Plasma 5), under kwin_x11 without compositing
set -uo pipefail

bin=${1:?usage: test_start_order.sh BUILD/bin lxqt|kde}
shell=${2:?usage: test_start_order.sh BUILD/bin lxqt|kde}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$root/tests/e2e/lib.sh"
in_own_test_desktop order

case $shell in
  lxqt)
    session=LXQt programs=(pcmanfm-qt) patience=10 service=org.pcmanfm.PCManFM
    settings=.config/pcmanfm-qt/lxqt/settings.conf key=Wallpaper=
    start_shell() { in_session pcmanfm-qt --desktop --profile=lxqt >"$work/shell.log" 2>&1 & }
    ;;
  kde)
    session=KDE programs=(kwin_x11 plasmashell) patience=40 service=org.kde.plasmashell   # 1.5 s idle, 9 s busy
    settings=.config/plasma-org.kde.plasma.desktop-appletsrc key=Image=file://
    start_shell() {
      in_session env KWIN_COMPOSE=N kwin_x11 --replace >"$work/kwin.log" 2>&1 &
      in_session plasmashell --no-respawn >"$work/shell.log" 2>&1 &
    }
    ;;
  *) echo "unknown shell $shell" >&2; exit 2 ;;
esac
for p in "${programs[@]}"; do
  command -v "$p" >/dev/null || { echo "SKIP: $p is not installed (scripts/install-deps test)"; exit 77; }
done

# The test desktop clears the desktop's name: the program and the shell get it here.
in_session() { in_d env XDG_CURRENT_DESKTOP=$session "$@"; }
pixel() { "$td" pixel "$D" 160 120; }
shows() { near "$(pixel)" "$1"; }
not_shows() { ! shows "$1"; }
on_session() { in_d "$@"; }
menu_open() { in_d xdotool search --onlyvisible --classname '^lumiva-wallpaper$' >/dev/null; }
choose() { # KEYS...: open the menu with a left click on the icon, then type
  "$td" click-tray "$D" 1 10 >/dev/null
  eventually 5 menu_open || { echo "# the menu did not open"; return 1; }
  sleep 0.4   # the popup takes the keyboard a moment after it is mapped
  in_d xdotool key --delay 80 "$@"
}
# Plasma's panel covers the test desktop's: there, the entries are chosen as Plasma's tray
# chooses them, over D-Bus.
if [[ $shell == kde ]]; then
  next() { tray_choose "$program_pid" '下一个'; }
  quit() { tray_choose "$program_pid" '退出程序'; }
else
  next() { choose Down Down Down Return; }   # 下一个, the menu's third entry
  quit() { choose x; }
fi
kept() { grep -q "^$key$D/home/.local/share/LumivaWallpaper/shown/" "$D/home/$settings"; }

# Two bitmaps, then two JPEGs: both JPEGs reach the desktop through "Wallpaper.bmp".
program_folder "$app" "$bin/lumiva-wallpaper" red.bmp:#ff0000 lime.bmp:#00ff00 blue.jpg:#0000ff yellow.jpg:#ffff00

"$td" start "$D" >/dev/null || { not_ok "the test desktop starts"; summary; exit 1; }
t0=$(now_ms)
in_session "$app/lumiva-wallpaper" >"$work/program.log" 2>&1 &
check "the icon registers with the tray" eventually 15 program_in_tray

next
check "before $shell's shell, 下一个 paints the root window (lime)" eventually 5 shows '#00ff00'

start_shell
check "$service comes onto the bus" eventually 30 on_bus "$service"
check "and its desktop covers the root window" eventually 20 not_shows '#00ff00'
"$td" screenshot "$D" "$work/shell.png"
t1=$(now_ms)
next
check "after the shell came, 下一个 shows on its desktop (blue, a JPEG)" eventually $patience shows '#0000ff'
echo "# shown $(($(now_ms) - t1)) ms after the menu"
check "and the shell keeps it in its own settings" eventually 5 kept
check "the picture shown came through Wallpaper.bmp" test -f "$app/Wallpaper.bmp"
"$td" screenshot "$D" "$work/blue.png"

next
check "the next 下一个, through the same Wallpaper.bmp, shows too (yellow)" eventually $patience shows '#ffff00'
"$td" screenshot "$D" "$work/yellow.png"
cp "$work/yellow.png" "e2e_start_order_$shell.png" 2>/dev/null

quit
check "退出程序 ends the program" eventually 10 program_gone
printed_nothing "$work/program.log"
((failed)) && for f in "$work"/shell.log "$work"/kwin.log; do [[ -s $f ]] && tail -n 20 "$f" | sed "s|^|# $(basename "$f"): |"; done
echo "# whole check $(($(now_ms) - t0)) ms"

summary

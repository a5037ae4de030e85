#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The three dialogs of the real program in the test desktop, opened from the tray menu as a
# user does: each shows up with its caption and client size, centred, and is left as a
# screenshot (./e2e_dialog_*.png, the build's tests folder under ctest) to be looked at.
# The picture dialog previews an entry with a Chinese path; the settings dialog stores 1
# for a typed 0 saved with Alt+S and writes the autostart entry; the about dialog's link
# goes to the desktop's opener.
#
# Usage: test_dialogs.sh BUILD/bin
set -uo pipefail

bin=${1:?usage: test_dialogs.sh BUILD/bin}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$root/tests/e2e/lib.sh"
in_own_test_desktop dialogs

# --- a program folder of its own -----------------------------------------------------------
chinese="$app/壁纸 集"
mkdir -p "$app/pics" "$chinese" "$work/opener"
cp "$bin/lumiva-wallpaper" "$app/"
for c in red:ff0000 lime:00ff00; do
  convert -size 64x48 "xc:#${c#*:}" "BMP3:$app/pics/${c%%:*}.bmp"
done
sunset="$chinese/一张很长名字的风景照片_2023年夏天_海边日落.jpg"
convert -size 320x180 xc:#ff00ff -quality 95 "$sunset"
{
  printf '<?xml version="1.0" encoding="GB2312"?>\n<PicInfo>'
  for p in "$app/pics/red.bmp" "$app/pics/lime.bmp" "$sunset"; do
    printf '<PicItem><FileName>%s</FileName></PicItem>' "$p"
  done
  printf '</PicInfo>\n'
} | iconv -f UTF-8 -t GB2312 >"$app/PictureList.xml"
# The desktop's opener, standing in for the browser: notes what it was asked to open.
cat >"$work/opener/xdg-open" <<EOF
#!/bin/sh
printf '%s\n' "\$*" >>"$work/opened"
EOF
chmod +x "$work/opener/xdg-open"

# --- start -----------------------------------------------------------------------------------
"$td" start "$D" >/dev/null || { not_ok "the test desktop starts"; echo "0 passed, 1 failed"; exit 1; }
in_d env PATH="$work/opener:$PATH" "$app/lumiva-wallpaper" >"$work/program.log" 2>&1 &
check "the icon shows in the tray" eventually 15 "$td" tray-icon "$D" 1
# The first-start greeting updates the tray item, which closes a menu the panel has open:
# let it pass first.
eventually 10 grep -qF '已经在这里运行了' "$D/notifications.log"
sleep 0.5

window() { in_d xdotool search --onlyvisible --name "^$1\$" | head -n 1; }
has_window() { [[ -n $(window "$1") ]]; }
no_window() { ! has_window "$1"; }
menu_open() { # the program's own popup, or the panel's copy of the menu
  local w
  in_d xdotool search --onlyvisible --classname '^lumiva-wallpaper$' >/dev/null && return 0
  for w in $(in_d xdotool search --onlyvisible --class '^wrapper-2.0$'); do
    in_d xprop -id "$w" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_POPUP_MENU && return 0
  done
  return 1
}
open_from_menu() { # KEY CAPTION: the tray menu's access key, the dialog's caption
  "$td" click-tray "$D" 1 5 >/dev/null
  eventually 5 menu_open || return 1
  sleep 0.4   # the popup takes the keyboard a moment after it is mapped
  in_d xdotool key "$1"
  eventually 5 has_window "$2"
}
client() { # CAPTION: "X Y W H" of the dialog's client area on the screen
  in_d xwininfo -id "$(window "$1")" | awk '
    /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { print x, y, w, h }'
}
centred() { # X Y W H: the client's middle near the screen's (1280x800), title bar allowed
  local cx=$(($1 + $3 / 2)) cy=$(($2 + $4 / 2))
  ((cx > 620 && cx < 660 && cy > 380 && cy < 430))
}
shot() { sleep 0.4; "$td" screenshot "$D" "$work/$1" && cp "$work/$1" "./$1"; }
magenta() { # X Y: a strong magenta there (the JPEG's own colour, give or take)
  local c
  c=$("$td" pixel "$D" "$1" "$2")
  ((16#${c:1:2} > 200 && 16#${c:3:2} < 60 && 16#${c:5:2} > 200))
}

# --- picture settings ----------------------------------------------------------------------------
check "图片设置(&P) opens the picture settings" open_from_menu p 图片设置
read -r x y w h < <(client 图片设置)
check "its client area is 739 x 510 ($w x $h)" test "$w $h" = "739 510"
check "it is centred on the screen (at $x,$y)" centred "$x" "$y" "$w" "$h"
# Into the list, to its last entry, the picture in the Chinese folder: the preview shows it.
in_d xdotool key Tab End
check "the preview shows the chosen entry, scaled into the panel" eventually 5 magenta $((x + 503)) $((y + 225))
shot e2e_dialog_picset.png
in_d xdotool key Escape
check "Escape closes it" eventually 5 no_window 图片设置

# --- system settings -----------------------------------------------------------------------------
check "系统设置(&S) opens the system settings" open_from_menu s 系统设置
read -r x y w h < <(client 系统设置)
check "its client area is 346 x 465 ($w x $h)" test "$w $h" = "346 465"
check "it is centred on the screen (at $x,$y)" centred "$x" "$y" "$w" "$h"
shot e2e_dialog_systemset.png
# Tick the autostart box, type 0 into the interval and save with the access key from there.
in_d xdotool key space Tab Tab ctrl+a
in_d xdotool type 0
in_d xdotool key alt+s
check "saving confirms with 提示" eventually 5 has_window 提示
shot e2e_dialog_saved.png
in_d xdotool key Return
check "the typed 0 is stored as 1 minute" eventually 5 grep -qx 'PicChangeInterval=1' "$app/Wallpaper.ini"
autostart_names_program() {
  grep '^Exec=' "$D/home/.config/autostart/LumivaWallpaper.desktop" | grep -qF "$app/lumiva-wallpaper"
}
check "the autostart entry names the program" autostart_names_program
in_d xdotool key Escape
check "Escape closes it" eventually 5 no_window 系统设置

# --- about ---------------------------------------------------------------------------------------
check "关于(&A) opens the about box" open_from_menu a 关于
read -r x y w h < <(client 关于)
check "its client area is 298 x 213 ($w x $h)" test "$w $h" = "298 213"
check "it is centred on the screen (at $x,$y)" centred "$x" "$y" "$w" "$h"
shot e2e_dialog_about.png
in_d xdotool mousemove --sync $((x + 40)) $((y + 142)) click 1
check "the home page link goes to the desktop's opener" eventually 5 grep -q '^https\?://' "$work/opened"
in_d xdotool key Return
check "Enter presses OK" eventually 5 no_window 关于

# --- exit ----------------------------------------------------------------------------------------
"$td" click-tray "$D" 1 5 >/dev/null && eventually 5 menu_open && sleep 0.4 && in_d xdotool key x
check "the program printed nothing" test ! -s "$work/program.log"
[[ -s $work/program.log ]] && sed 's/^/# program: /' "$work/program.log"

summary

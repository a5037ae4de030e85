#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program in the test desktop, driven as a user would: a second copy ends, the
# first-start greeting reaches the notification daemon, the menu (the panel's copy over
# D-Bus and the program's own on a left click) has every caption, "下一个" and "上一个"
# change what the root window shows, the removal question takes Enter as Yes, the reload
# call makes the next step use a hand-edited list, and exit takes the icon away.
#
# Usage: test_tray_program.sh BUILD/bin
set -uo pipefail

bin=${1:?usage: test_tray_program.sh BUILD/bin}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$root/tests/e2e/lib.sh"
in_own_test_desktop tray

bus_get() { # OBJECT INTERFACE PROPERTY (on the StatusNotifierWatcher)
  in_d dbus-send --session --print-reply=literal --dest=org.kde.StatusNotifierWatcher \
    /StatusNotifierWatcher org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierWatcher "string:$1"
}
items() { bus_get RegisteredStatusNotifierItems | grep -o ':[0-9.]*' ; }
item_count() { items | wc -l; }
items_are() { [[ $(item_count) == "$1" ]]; }
program_running() { kill -0 "$program_pid" 2>/dev/null; }
program_gone() { ! program_running; }
pixel() { "$td" pixel "$D" 160 120; }
shows() { [[ $(pixel) == "$1" ]]; }

# --- a program folder of its own, with solid-colour pictures ---------------------------------
mkdir -p "$app/pics"
cp "$bin/lumiva-wallpaper" "$app/"
for c in red:ff0000 lime:00ff00 blue:0000ff yellow:ffff00 magenta:ff00ff; do
  convert -size 64x48 "xc:#${c#*:}" "BMP3:$app/pics/${c%%:*}.bmp"
done
list() { # writes PictureList.xml with the given pictures
  {
    printf '<?xml version="1.0" encoding="GB2312"?>\n<PicInfo>'
    for p in "$@"; do printf '<PicItem><FileName>%s</FileName></PicItem>' "$app/pics/$p.bmp"; done
    printf '</PicInfo>\n'
  } >"$app/PictureList.xml"
}
list red lime blue

# --- start -----------------------------------------------------------------------------------
"$td" start "$D" >/dev/null || { not_ok "the test desktop starts"; echo "0 passed, 1 failed"; exit 1; }
t0=$(now_ms)
in_d "$app/lumiva-wallpaper" >"$work/program.log" 2>&1 &
program_pid=$!
check "the icon registers with the tray" eventually 15 items_are 1
echo "# icon registered $(($(now_ms) - t0)) ms after start"
icon=$("$td" tray-icon "$D" 10)
echo "# tray icon at ${icon:-nowhere}"
check "the icon shows in the panel" test -n "$icon"

greeting=$'Lumiva桌面壁纸软件\t提示\tLumiva桌面壁纸软件 已经在这里运行了。'
check "the first-start greeting reaches the notification daemon" \
  eventually 10 grep -qF "$greeting" "$D/notifications.log"
check "the start is counted" eventually 5 grep -qx 1 "$D/home/.config/LumivaWallpaper/RunTimes"
check "an existing list is kept on the first start" grep -q pics/lime.bmp "$app/PictureList.xml"

# --- a second copy ---------------------------------------------------------------------------
in_d timeout 20 "$app/lumiva-wallpaper" >"$work/second.log" 2>&1
status=$?
check "a second copy ends by itself, silently (status $status)" test "$status" = 0 -a ! -s "$work/second.log"
[[ -s $work/second.log ]] && sed "s/^/# second copy: /" "$work/second.log"
check "the first copy keeps running with one icon" items_are 1
check "only one start was counted" grep -qx 1 "$D/home/.config/LumivaWallpaper/RunTimes"

# --- the panel's copy of the menu, over D-Bus --------------------------------------------------
service=$(items | head -n 1)
menu_path=$(in_d dbus-send --session --print-reply=literal --dest="$service" /StatusNotifierItem \
  org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierItem string:Menu | awk '{ print $NF }')
layout=$(in_d dbus-send --session --print-reply --dest="$service" "$menu_path" \
  com.canonical.dbusmenu.GetLayout int32:0 int32:-1 array:string:label)
for caption in '自动更换壁纸(_U)' '上一个' '下一个' '文件与路径' '在列表中移除当前图片' '打开程序所在路径' \
  '打开当前图片所在路径' '图片设置(_P)' '系统设置(_S)' '关于(_A)' '退出程序(_X)'; do
  check "the panel's menu offers $caption" grep -qF "\"$caption\"" <<<"$layout"
done

# --- the program's own menu on a left click ------------------------------------------------------
menu_open() { in_d xdotool search --onlyvisible --classname '^lumiva-wallpaper$' >/dev/null; }
choose() { # KEYS...: open the menu with a left click, then type
  "$td" click-tray "$D" 1 5 >/dev/null
  eventually 5 menu_open || return 1
  sleep 0.4   # the popup takes the keyboard a moment after it is mapped
  in_d xdotool key --delay 80 "$@"
}
"$td" screenshot "$D" "$work/before-menu.png"
before=$(pixel)
choose Down Down Down || echo "# the menu did not open"
sleep 0.3
"$td" screenshot "$D" "$work/menu.png"
cp "$work/menu.png" e2e_tray_menu.png 2>/dev/null
in_d xdotool key Return
check "下一个 shows the next picture (lime) on the root window" eventually 5 shows '#00ff00'
check "and stores the cursor" grep -q 'CurrentIndex=1' "$app/Wallpaper.ini"
choose Down Down Return
check "上一个 goes back to red" eventually 5 shows '#ff0000'

# --- the removal question: Qt's buttons in Chinese, Enter answers Yes ------------------------
question_open() { [[ -n $(in_d xdotool search --onlyvisible --name '^提示$' | head -n 1) ]]; }
choose Down Down Down Down Right Return
check "在列表中移除当前图片 asks first (提示)" eventually 5 question_open
sleep 0.4
"$td" screenshot "$D" "$work/question.png"
cp "$work/question.png" e2e_tray_question.png 2>/dev/null   # buttons 是(Y) / 否(N)
in_d xdotool key Return
check "Enter removes red from the list" eventually 5 sh -c '! grep -q pics/red.bmp "$0"' "$app/PictureList.xml"
check "and shows the picture after the next one (blue)" eventually 5 shows '#0000ff'
choose Down Down Return
check "上一个 from there shows lime, now the first entry" eventually 5 shows '#00ff00'

# --- reload after a hand edit --------------------------------------------------------------------
list yellow magenta
in_d dbus-send --session --type=method_call --dest=com.lumiva.Wallpaper /com/lumiva/Wallpaper \
  com.lumiva.Wallpaper.ReloadPicList
sleep 0.3
choose Down Down Down Return
check "after the reload call, 下一个 steps through the edited list (magenta)" eventually 5 shows '#ff00ff'

# --- the panel restarts ----------------------------------------------------------------------
panel_pid=$(awk '$1 == "panel" { print $2 }' "$D/pids")
kill "$panel_pid"
check "the tray goes away with the panel" eventually 5 sh -c '! "$0" exec "$1" -- gdbus call --session \
  --dest org.kde.StatusNotifierWatcher --object-path /StatusNotifierWatcher \
  --method org.freedesktop.DBus.Peer.Ping' "$td" "$D"
in_d xfce4-panel --sm-client-disable >"$work/panel2.log" 2>&1 &
check "the icon comes back when the panel is back" eventually 15 items_are 1

# --- exit ----------------------------------------------------------------------------------------
choose x
check "退出程序 ends the program" eventually 10 program_gone
check "and its icon leaves the tray" eventually 5 items_are 0
check "the wallpaper stays after exit" shows '#ff00ff'
check "the program printed nothing" test ! -s "$work/program.log"
[[ -s $work/program.log ]] && sed 's/^/# program: /' "$work/program.log"

summary

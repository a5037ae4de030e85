#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The command line against the real program in the test desktop: --help and --version
# without a display, usage errors that start nothing, "no copy runs" before the program is
# there and after it ended, and each command with the exit status and message it must give,
# seen in what the root window shows and in the check mark of "自动更换壁纸" in the panel's
# copy of the menu.
#
# Usage: test_command_line.sh BUILD/bin
set -uo pipefail

bin=${1:?usage: test_command_line.sh BUILD/bin}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$root/tests/e2e/lib.sh"
in_own_test_desktop cmdline
version=$(sed -n 's/^project(LumivaWallpaper VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")

program_folder "$app" "$bin/lumiva-wallpaper" red.bmp:#ff0000 lime.bmp:#00ff00 blue.bmp:#0000ff ||
  { not_ok "the program folder is made"; summary; exit 1; }
printf '[Wallpaper]\nRunTimes=5\n' >"$app/Wallpaper.ini"   # no greeting in the way

# Runs the program with ARGS (in the desktop unless RUN is set to run it here): status, out, err.
run() {
  ${RUN:-in_d} timeout 40 "$app/lumiva-wallpaper" "$@" >"$work/out" 2>"$work/err"
  status=$?
  out=$(<"$work/out") err=$(<"$work/err")
}
# WHAT STATUS MESSAGE ARGS...: the exit status, and standard error holding MESSAGE (nothing
# at all when MESSAGE is empty; one line for the running copy's failures and "no copy").
expect() {
  local what=$1 want=$2 message=$3 lines
  shift 3
  run "$@"
  lines=$(wc -l <"$work/err")
  if [[ $status != "$want" ]]; then
    not_ok "$what: status $want (got $status, stderr: $err)"
  elif [[ -z $message && -n $err ]]; then
    not_ok "$what: nothing on stderr (got: $err)"
  elif [[ -n $message && $err != *"$message"* ]]; then
    not_ok "$what: stderr says \"$message\" (got: $err)"
  elif [[ $want == [13] && $lines != 1 ]]; then
    not_ok "$what: one line on stderr (got $lines: $err)"
  else
    ok "$what: status $want${message:+, \"$message\"}"
  fi
}
on_session() { in_d "$@"; }
copies() { pgrep -c -f "^$app/lumiva-wallpaper( |$)" || true; }
pixel() { "$td" pixel "$D" 160 120; }
shows() { [[ $(pixel) == "$1" ]]; }

# --- no display, no session bus --------------------------------------------------------------
RUN=env expect "--help without a display" 0 "" --help
check "help starts GNU's way (用法：lumiva-wallpaper)" grep -q '^用法：lumiva-wallpaper' "$work/out"
for option in --next --previous --pause --resume --toggle-pause --help --version; do
  check "help lists $option" grep -qe "^  $option " "$work/out"
done
RUN=env expect "--version" 0 "" --version
check "version's first line is lumiva-wallpaper $version" test "$(head -n 1 "$work/out")" = "lumiva-wallpaper $version"
check "version names its licence" grep -q 'GPL' "$work/out"
RUN=env expect "--next without a session bus" 3 "没有正在运行" --next

# --- the test desktop, before the program runs ------------------------------------------------
"$td" start "$D" >/dev/null || { not_ok "the test desktop starts"; summary; exit 1; }
expect "--next with no copy running" 3 "本会话中没有正在运行的 Lumiva桌面壁纸软件" --next
expect "an unknown option" 2 "无法识别的选项“--frobnicate”" --frobnicate
check "the usage error says where help is" grep -q -- '--help' "$work/err"
check "and no copy started" test "$(copies)" = 0

# --- the program -------------------------------------------------------------------------------
in_d "$app/lumiva-wallpaper" >"$work/program.log" 2>&1 &
offers_commands() {
  in_d gdbus introspect --session --dest com.lumiva.Wallpaper --object-path /com/lumiva/Wallpaper |
    grep -q 'TogglePause'
}
check "the program offers its commands on the session bus" eventually 20 offers_commands

# The check mark of "自动更换壁纸" in the menu the panel reads over D-Bus.
tray_service() {
  in_d dbus-send --session --print-reply=literal --dest=org.kde.StatusNotifierWatcher /StatusNotifierWatcher \
    org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierWatcher string:RegisteredStatusNotifierItems |
    grep -o ':[0-9.]*' | head -n 1
}
check "the icon registers with the tray" eventually 15 program_in_tray
service=$(tray_service)
menu_path=$(in_d dbus-send --session --print-reply=literal --dest="$service" /StatusNotifierItem \
  org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierItem string:Menu | awk '{ print $NF }')
auto_change_state() { # prints 1 (ticked) or 0; an item's properties come in their names' order
  in_d dbus-send --session --print-reply --dest="$service" "$menu_path" \
    com.canonical.dbusmenu.GetLayout int32:0 int32:-1 array:string:label,toggle-state |
    grep -A6 -F '"自动更换壁纸(_U)"' | grep -A1 -F '"toggle-state"' | grep -oP 'int32 \K-?[0-9]+'
}
ticked() { [[ $(auto_change_state) == "$1" ]]; }
check "自动更换壁纸 starts ticked in the panel's menu" eventually 5 ticked 1

expect "--next" 0 "" --next
check "--next shows lime on the root window" eventually 5 shows '#00ff00'
expect "--previous" 0 "" --previous
check "--previous goes back to red" eventually 5 shows '#ff0000'
check "and stores the cursor as the menu does" grep -q 'CurrentIndex=0' "$app/Wallpaper.ini"

expect "--pause" 0 "" --pause
check "--pause unticks 自动更换壁纸" eventually 5 ticked 0
expect "--pause when paused" 0 "" --pause
check "it stays unticked" eventually 5 ticked 0
expect "--resume" 0 "" --resume
check "--resume ticks it again" eventually 5 ticked 1
expect "--toggle-pause" 0 "" --toggle-pause
check "--toggle-pause unticks it" eventually 5 ticked 0
expect "--toggle-pause again" 0 "" --toggle-pause
check "and ticks it again" eventually 5 ticked 1
expect "--pause" 0 "" --pause
expect "--next while paused" 0 "" --next
check "still steps: lime again" eventually 5 shows '#00ff00'
expect "--resume" 0 "" --resume

# A missing picture: the running copy's notice comes back as the failure, and as the balloon.
rm "$app/pics/blue.bmp"
expect "--next onto a missing picture" 1 "图片 $app/pics/blue.bmp 不存在。" --next
check "the balloon shows it too" eventually 5 grep -qF "图片 $app/pics/blue.bmp 不存在。" "$D/notifications.log"
check "no error box opened" sh -c '! "$0" exec "$1" -- xdotool search --onlyvisible --name "^Lumiva桌面壁纸软件$"' "$td" "$D"
expect "--next from there" 0 "" --next
check "shows red, the first picture again" eventually 5 shows '#ff0000'

expect "two commands at once" 2 "不能同时使用" --next --pause
expect "an argument to an option" 2 "不接受参数" --next=2
expect "a bare word" 2 "多余的参数" picture.jpg
check "none of them started a copy" test "$(copies)" = 1
check "nor changed the picture" shows '#ff0000'

# --- the program ends ----------------------------------------------------------------------------
check "退出程序 from the panel's menu" tray_choose "$program_pid" 退出程序
check "ends the program" eventually 10 program_gone
expect "--next after it ended" 3 "没有正在运行" --next
printed_nothing "$work/program.log"

summary

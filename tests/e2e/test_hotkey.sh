#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program's global key of "下一个" in the test desktop: with NextPictureHotkey in its
# "Wallpaper.ini", the key typed by xdotool (also with Num Lock on) changes what the root window
# shows; a key another X client holds already is told once in a balloon and changes nothing.
#
# Usage: test_hotkey.sh BUILD/bin
set -uo pipefail

bin=${1:?usage: test_hotkey.sh BUILD/bin}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$root/tests/e2e/lib.sh"
in_own_test_desktop hotkey

pixel() { "$td" pixel "$D" 160 120; }
shows() { [[ $(pixel) == "$1" ]]; }
program_gone() { ! kill -0 "$program_pid" 2>/dev/null; }
start_program() { # RUNTIMES: what the start counter reads once it started
  in_d "$app/lumiva-wallpaper" >>"$work/program.log" 2>&1 &
  eventually 15 grep -qx "$1" "$D/home/.config/LumivaWallpaper/RunTimes" || return 1
  # The program itself, not test-desktop's exec in front of it.
  program_pid=$(pgrep -n -f "^$app/lumiva-wallpaper")
}
stop_program() {
  kill "$program_pid" 2>/dev/null
  eventually 10 program_gone
}

program_folder "$app" "$bin/lumiva-wallpaper" red.bmp:#ff0000 lime.bmp:#00ff00 blue.bmp:#0000ff yellow.bmp:#ffff00 ||
  { not_ok "the program folder is made"; summary; exit 1; }
printf '[System]\r\nNextPictureHotkey=Ctrl+Alt+N\r\n' >"$app/Wallpaper.ini"

"$td" start "$D" >/dev/null || { not_ok "the test desktop starts"; summary; exit 1; }

# --- the key held ------------------------------------------------------------------------------
check "the program starts" start_program 1
before=$(pixel)
in_d xdotool key ctrl+alt+n
check "Ctrl+Alt+N shows the next picture (lime) on the root window (was $before)" eventually 5 shows '#00ff00'
check "and stores the cursor" grep -q 'CurrentIndex=1' "$app/Wallpaper.ini"
in_d xdotool key Num_Lock
in_d xdotool key ctrl+alt+n
check "with Num Lock on too (blue)" eventually 5 shows '#0000ff'
in_d xdotool key Num_Lock
in_d xdotool key ctrl+alt+m
sleep 0.5
check "another key changes nothing" shows '#0000ff'
check "no balloon about the key" sh -c '! grep -qF 快捷键 "$0"' "$D/notifications.log"
check "the program ends" stop_program

# --- the key taken by another client -----------------------------------------------------------
in_d "$bin/e2e_key_holder" Ctrl+Alt+N >"$work/holder.out" 2>&1 &
holder_pid=$!
check "another X client holds Ctrl+Alt+N" eventually 5 grep -qx held "$work/holder.out"
check "the program starts again" start_program 2
taken=$'Lumiva桌面壁纸软件\t提示\t快捷键 Ctrl+Alt+N 已被其他程序占用'
check "a balloon says the key is taken" eventually 10 grep -qF "$taken" "$D/notifications.log"
in_d xdotool key ctrl+alt+n
sleep 0.5
check "the key then changes nothing" shows '#0000ff'
check "the balloon came once" test "$(grep -cF "$taken" "$D/notifications.log")" = 1
kill "$holder_pid" 2>/dev/null
check "the program ends" stop_program
# Ended by a signal, as at logout: what test-desktop's exec says about that is not the program's.
grep -vx Terminated "$work/program.log" >"$work/program-own.log"
printed_nothing "$work/program-own.log"

summary

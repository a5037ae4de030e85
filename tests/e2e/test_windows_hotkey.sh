#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows program's global key of "下一个" under Wine, in a test desktop of its own with a
# fresh Wine prefix: installed silently, started with NextPictureHotkey=Ctrl+Alt+N in its
# "Wallpaper.ini", the key typed by xdotool on Wine's X display sets the next picture as the
# wallpaper Wine records. Wine sees X key events only through its own windows: a key typed
# while no Wine window has the focus reaches no Windows program, so the test also types it
# while another Windows program's window (Wine's Notepad) has the focus, as a user on Windows
# would type it over any program.
#
# Usage: test_windows_hotkey.sh BUILD-WINDOWS/LumivaWallpaper-VERSION-setup.exe
set -uo pipefail

setup=$(realpath "${1:?usage: test_windows_hotkey.sh PATH/TO/LumivaWallpaper-VERSION-setup.exe}")
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$root/tests/e2e/lib.sh"
[[ -f $setup ]] || { echo "FAIL - no installer at $setup"; exit 1; }
in_own_test_desktop windows-hotkey
source "$root/tests/e2e/wine.sh"

"$td" start "$D" >/dev/null || { not_ok "the test desktop starts"; summary; exit 1; }
wine_desktop_started
install_program "$setup" || { summary; exit 1; }

pics=$prefix/drive_c/pics
mkdir -p "$pics"
names=(red.bmp lime.bmp blue.bmp yellow.bmp)
for c in red:ff0000 lime:00ff00 blue:0000ff yellow:ffff00; do
  convert -size 64x48 "xc:#${c#*:}" "BMP3:$pics/${c%%:*}.bmp"
done
{
  printf '<?xml version="1.0" encoding="GB2312"?>\r\n<PicInfo>'
  for p in "${names[@]}"; do printf '<PicItem><FileName>C:\\pics\\%s</FileName></PicItem>' "$p"; done
  printf '</PicInfo>\r\n'
} >"$folder/PictureList.xml"
printf '[System]\r\nNextPictureHotkey=Ctrl+Alt+N\r\n' >"$folder/Wallpaper.ini"

w wine "$folder/lumiva-wallpaper.exe" >"$work/program.log" 2>&1 &
icon=$("$td" tray-icon "$D" 60)
check "the program starts, its icon in the tray" test -n "$icon"
eventually 10 grep -q '^RunTimes=\|^CurrentIndex=' "$folder/Wallpaper.ini"
sleep 1
before=$(current_index)
echo "# before: wallpaper '$(wallpaper)', CurrentIndex '${before}'"
next=$(((${before:-0} + 1) % ${#names[@]}))

# --- no Wine window has the focus ------------------------------------------------------------
x xdotool key ctrl+alt+n
if eventually 5 index_is "$next"; then
  echo "# Wine delivered the key with no Wine window focused"
  next=$(((next + 1) % ${#names[@]}))
else
  echo "# Wine delivered nothing with no Wine window focused (it grabs no keys)"
fi

# --- another Windows program has the focus ----------------------------------------------------
w wine notepad >"$work/notepad.log" 2>&1 &
notepad_window() { x xdotool search --onlyvisible --classname '^notepad.exe$' 2>/dev/null | tail -n 1; }
notepad_shown() { [[ -n $(notepad_window) ]]; }
check "Notepad opens" eventually 30 notepad_shown
sleep 1
x xdotool windowactivate --sync "$(notepad_window)" 2>/dev/null || x xdotool windowfocus --sync "$(notepad_window)"
sleep 0.5
x xdotool key ctrl+alt+n
want='C:\pics\'${names[next]}
check "Ctrl+Alt+N over Notepad sets the next picture, $want, as the wallpaper" eventually 10 is_wallpaper "$want"
check "and moves the cursor in Wallpaper.ini to $next" eventually 5 index_is "$next"
next=$(((next + 1) % ${#names[@]}))
x xdotool key ctrl+alt+m
sleep 1
check "another key changes nothing" index_is "$(((next + ${#names[@]} - 1) % ${#names[@]}))"
x xdotool key ctrl+alt+n
check "the key again steps on to ${names[next]}" eventually 10 is_wallpaper 'C:\pics\'"${names[next]}"

# --- exit --------------------------------------------------------------------------------------
choose -1 || echo "# the menu did not open for 退出程序"
check "退出程序 ends the program" eventually 15 gone lumiva-wallpaper.exe
w wineserver -k 2>/dev/null

summary

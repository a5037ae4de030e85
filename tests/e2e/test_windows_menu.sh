#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every item of the installed Windows program's menu and its three dialogs, under Wine, in a
# test desktop of its own with a fresh prefix, each checked by its exact outcome: the picture
# Wine records as the wallpaper (HKCU\Control Panel\Desktop, Wallpaper), the cursor in
# Wallpaper.ini, the bytes of PictureList.xml, the folder the shell was asked to open, the
# Run value. The menu is clicked line by line (keys do not reach a popup menu under Wine);
# the dialogs take keys and clicks at their controls' places.
#   - 自动更换壁纸 off and on again: its check mark goes and comes back;
#   - 下一个, 上一个: the neighbouring pictures;
#   - 在列表中移除当前图片, answered 否 (nothing changes) and 是 (the entry leaves the list,
#     the next picture is applied);
#   - 打开程序所在路径, 打开当前图片所在路径: a recording program stands in for the shell's
#     file browser (HKCR\Folder\shell\open\command), so ShellExecute's real path is taken;
#   - another program rewrites the list and posts WM_USER + 1: 下一个 follows the new list;
#   - 系统设置: the start-with-Windows box writes and removes the Run value, the interval
#     lands in Wallpaper.ini;
#   - 关于 opens and closes;
#   - 图片设置: pictures added through its file dialog, the preview of each kind (.ico, .jpg,
#     and GIF and PNG files without extension, which the loader recognises by content), one
#     removed, the list saved: GB2312 bytes, a Chinese file name among them;
#   - 退出程序;
#   - the menu and the dialogs again at 144 DPI (Wine's LogPixels).
# Screenshots of the menu and of each dialog, at 96 and at 144 DPI, are kept in the folder
# the test runs in (e2e_windows_*dpi.png, e2e_windows_{question,submenu,open,picset,picset_preview,
# systemset,about}.png).
#
# Usage: test_windows_menu.sh BUILD-WINDOWS/LumivaWallpaper-VERSION-setup.exe HELPER.exe
#   HELPER: tests/windows/e2e_wine_helper.cpp, built statically
set -uo pipefail

setup=$(realpath "${1:?usage: test_windows_menu.sh SETUP.exe HELPER.exe}")
helper=$(realpath "${2:?usage: test_windows_menu.sh SETUP.exe HELPER.exe}")
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$root/tests/e2e/lib.sh"
[[ -f $setup ]] || { echo "FAIL - no installer at $setup"; exit 1; }
[[ -f $helper ]] || { echo "FAIL - no helper at $helper"; exit 1; }
in_own_test_desktop windows-menu
keep=$PWD
source "$root/tests/e2e/wine.sh"

# Room for the picture dialog at 144 DPI (1109 x 765 with its frame).
export TEST_DESKTOP_SCREEN=1920x1200
"$td" start "$D" >/dev/null || { not_ok "the test desktop starts"; summary; exit 1; }
wine_desktop_started
install_program "$setup" || { not_ok "the program is installed"; summary; exit 1; }
list=$folder/PictureList.xml
ini=$folder/Wallpaper.ini

# --- pictures, the helper, the shell's stand-in file browser ---------------------------------
pics=$prefix/drive_c/pics
mkdir -p "$pics/add"
for c in red:ff0000 lime:00ff00 blue:0000ff yellow:ffff00; do
  convert -size 64x48 "xc:#${c#*:}" "BMP3:$pics/${c%%:*}.bmp"
done
convert -size 32x32 xc:'#ff00ff' "$pics/图标.ico"
convert -size 64x48 xc:'#ff8000' -quality 95 "$pics/add/photo.jpg"
convert -size 64x48 xc:'#00ffff' "GIF:$pics/add/anim"
convert -size 64x48 xc:'#8000ff' "PNG:$pics/add/shot"
cp "$helper" "$prefix/drive_c/helper.exe"
opened=$prefix/drive_c/opened.txt
# Wine's shell opens a folder (class Folder) by DDE to its own explorer first, and may wait
# for its answer a long time; without the DDE entry it runs the command. The entry stays
# until the program has shown that such a wait does not hold up its menu.
for class in Folder Directory; do
  w wine reg add "HKCR\\$class\\shell\\open\\command" /ve /d 'C:\helper.exe record C:\opened.txt "%1"' /f >/dev/null 2>&1
done

# A list file as the program writes it: GB2312, paths given in UTF-8 here.
list_bytes() { # PATH...
  {
    printf '<?xml version="1.0" encoding="GB2312"?>\n<PicInfo>'
    printf '<PicItem><FileName>%s</FileName></PicItem>' "$@"
    printf '</PicInfo>\n'
  } | iconv -f UTF-8 -t GB2312
}
list_is() { cmp -s <(list_bytes "$@") "$list"; }
p() { printf 'C:\\pics\\%s' "$1"; }
list_bytes "$(p red.bmp)" "$(p lime.bmp)" "$(p blue.bmp)" "$(p yellow.bmp)" >"$list"
printf '[System]\r\nCurrentIndex=1\r\n' >"$ini"
# Past the first two starts, which greet with a balloon above the icon, where the menu opens
# (test_windows_program.sh sees the first start).
w wine reg add 'HKCU\Software\LumivaWallpaper' /v RunTimes /t REG_DWORD /d 5 /f >/dev/null 2>&1

# --- start ----------------------------------------------------------------------------------------
start_program() {
  w wine "$folder/lumiva-wallpaper.exe" >>"$work/program.log" 2>&1 &
  icon=$("$td" tray-icon "$D" 60)
  check "the icon appears in the panel's tray" test -n "$icon"
  eventually 40 above_icon_clear || echo "# something stays drawn above the icon"
}
above_icon_clear() { # nothing draws on the root window here: black when nothing is there
  local ix iy iw ih
  read -r ix iy iw ih <<<"$icon"
  [[ $("$td" screenshot "$D" "$work/above.png" "$((iw + 200))x70+$((ix + iw - 200 > 0 ? ix + iw - 200 : 0))+$((iy - 90))" &&
    convert "$work/above.png" -colorspace gray -format '%[max]' info:) == 0 ]]
}
start_program

# --- windows, keys, clicks ------------------------------------------------------------------------
window_named() { x xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
has_window() { [[ -n $(window_named "$1") ]]; }
no_window() { [[ -z $(window_named "$1") ]]; }
# Keys to the window of that caption, as a user types them once it has the focus.
keys_to() { # CAPTION KEY...
  local id
  id=$(window_named "$1") && [[ -n $id ]] || return 1
  shift
  x xdotool windowactivate --sync "$id" >/dev/null 2>&1 || x xdotool windowfocus --sync "$id"
  sleep 0.3
  x xdotool key --clearmodifiers --delay 80 "$@"
}
type_to() { # CAPTION TEXT
  local id
  id=$(window_named "$1") && [[ -n $id ]] || return 1
  x xdotool windowactivate --sync "$id" >/dev/null 2>&1 || x xdotool windowfocus --sync "$id"
  sleep 0.3
  x xdotool type --clearmodifiers --delay 40 "$2"
}
# A click at a point of the window's client area, in the 96 DPI pixels the form is laid out in.
click_in() { # CAPTION X Y
  local id wx wy
  id=$(window_named "$1") && [[ -n $id ]] || return 1
  read -r wx wy _ _ <<<"$(window_geometry "$id")"
  x xdotool mousemove $((wx + $2)) $((wy + $3)) click 1
}
# The window with its frame, into the build folder as NAME.
keep_window() { # CAPTION NAME
  local id gx gy gw gh
  id=$(window_named "$1") && [[ -n $id ]] || return 1
  sleep 0.5   # drawn
  read -r gx gy gw gh <<<"$(window_geometry "$id")"
  "$td" screenshot "$D" "$work/$2.png" "$((gw + 8))x$((gh + 34))+$((gx > 4 ? gx - 4 : 0))+$((gy > 30 ? gy - 30 : 0))"
  cp "$work/$2.png" "$keep/$2.png" 2>/dev/null
  echo "# $1 at $gx,$gy ${gw}x$gh: $2.png"
}
colour_in() { # CAPTION X Y: the colour at that client point
  local id wx wy
  id=$(window_named "$1") && [[ -n $id ]] || return 1
  read -r wx wy _ _ <<<"$(window_geometry "$id")"
  "$td" pixel "$D" $((wx + $2)) $((wy + $3))
}
# The Yes/No question and the information box both carry the caption 提示.
answer() { # KEY: Return (是, the default) or Escape (否)
  eventually 10 has_window 提示 || return 1
  keys_to 提示 "$1" && eventually 10 no_window 提示
}

# --- 自动更换壁纸 --------------------------------------------------------------------------------
# The check mark sits left of the line's text; this line has no picture, so ink there is the mark.
mark_ink() { # SHOT: dark pixels in the check column of line 1 of the last menu
  local y=${rows[0]}
  convert "$1" -crop "22x14+$((mx + 3))+$((y - 7))" +repage -colorspace gray -threshold 50% -negate \
    -format '%[fx:int(mean * w * h + 0.5)]' info:
}
# A click beside the menu does not close it under Wine (the root window is not Wine's), so
# each look at the menu ends with a click on one of its lines.
click_line() { x xdotool mousemove $((mx + mw / 2)) "$(line_y "$1")" click 1; }
open_menu 8 "$work/e2e_windows_menu_96dpi.png" && cp "$work/e2e_windows_menu_96dpi.png" "$keep/"
check "the menu has its eight lines" test "${#rows[@]}" -eq 8
mh96=$mh mw96=$mw
ink_on=$(mark_ink "$work/e2e_windows_menu_96dpi.png")
click_line 1
eventually 5 menu_closed
open_menu 8 "$work/menu-auto-off.png"
ink_off=$(mark_ink "$work/menu-auto-off.png")
click_line 1
eventually 5 menu_closed
open_menu 8 "$work/menu-auto-on.png"
ink_again=$(mark_ink "$work/menu-auto-on.png")
echo "# check column ink: at start $ink_on, after one click $ink_off, after two $ink_again"
check "自动更换壁纸 is checked at start" test "${ink_on:-0}" -ge 10
check "one click takes its check mark away" test "${ink_off:-99}" -le 2
check "a second click puts it back" test "${ink_again:-0}" -ge 10

# --- 下一个, 上一个 ------------------------------------------------------------------------------
echo "# at start: wallpaper '$(wallpaper)', CurrentIndex '$(current_index)'"
click_line 3
check "下一个 sets C:\\pics\\blue.bmp" eventually 10 is_wallpaper 'C:\pics\blue.bmp'
check "and the cursor 2" eventually 5 index_is 2
choose 2
check "上一个 sets C:\\pics\\lime.bmp" eventually 10 is_wallpaper 'C:\pics\lime.bmp'
check "and the cursor 1" eventually 5 index_is 1

# --- 在列表中移除当前图片 (文件与路径) ----------------------------------------------------------
choose_sub 4 1 "$work/e2e_windows_submenu.png" && cp "$work/e2e_windows_submenu.png" "$keep/"
check "在列表中移除当前图片 asks first" eventually 10 has_window 提示
keep_window 提示 e2e_windows_question
check "否 answers it" answer Escape
check "and leaves the list file as it was" list_is "$(p red.bmp)" "$(p lime.bmp)" "$(p blue.bmp)" "$(p yellow.bmp)"
check "the wallpaper (C:\\pics\\lime.bmp)" is_wallpaper 'C:\pics\lime.bmp'
check "and the cursor (1)" index_is 1
choose_sub 4 1
check "asked again, 是 answers it" answer Return
# The cursor stays at 1, where blue moved up to; the step after the removal lands on yellow.
check "是 removes C:\\pics\\lime.bmp from the list file" eventually 5 list_is "$(p red.bmp)" "$(p blue.bmp)" "$(p yellow.bmp)"
check "and applies the picture after its place, C:\\pics\\yellow.bmp" eventually 10 is_wallpaper 'C:\pics\yellow.bmp'
check "the cursor 2" eventually 5 index_is 2
check "the picture file stays on disk" test -f "$pics/lime.bmp"

# --- 打开程序所在路径, 打开当前图片所在路径 -------------------------------------------------------
# What the shell handed the stand-in: one argument; a folder ending in a backslash comes out
# of the command line's quoting with a quote in its place.
last_opened() { [[ -f $opened ]] && tail -n 1 "$opened" | sed 's/"$//; s/\\$//'; }
opened_lines() { [[ -f $opened ]] && wc -l <"$opened" || echo 0; }
same_folder() { [[ ${1,,} == "${2,,}" ]]; }
opened_more() { (($(opened_lines) > before)); }
# First with Wine's own DDE entry: the shell's wait on its explorer must not hold up the
# program (the tray menu and the dialogs still answer).
# Wine's shell reports the failed DDE conversation in a box of its own, shown by the thread
# that asked; the program's menu and dialogs answer meanwhile.
choose_sub 4 2
eventually 15 has_window Error || echo "# the shell showed no DDE error box"
choose 7
check "while the shell waits on a folder window's DDE answer, the menu still answers (关于 opens)" \
  eventually 10 has_window 关于
keys_to 关于 Return
eventually 10 no_window 关于
if has_window Error; then
  keys_to Error Return
  check "the shell's box closes" eventually 10 no_window Error
fi
w wine reg delete 'HKCR\Folder\shell\open\ddeexec' /f >/dev/null 2>&1
before=$(opened_lines)
choose_sub 4 2
eventually 10 opened_more
check "打开程序所在路径 has the shell open the program's folder ('$(last_opened)')" \
  same_folder "$(last_opened)" "${programs%\\}"
before=$(opened_lines)
choose_sub 4 3
eventually 10 opened_more
check "打开当前图片所在路径 has the shell open C:\\pics ('$(last_opened)')" same_folder "$(last_opened)" 'C:\pics'

# --- the list rewritten by another program --------------------------------------------------------
list_bytes "$(p blue.bmp)" "$(p yellow.bmp)" "$(p red.bmp)" "$(p lime.bmp)" "$(p 图标.ico)" >"$list"
check "another program's WM_USER + 1 reaches the running copy" w wine 'C:\helper.exe' reload
sleep 1
choose 3
# From the cursor 2 the old list [red, blue, yellow] would wrap round to red.
check "下一个 then follows the new list: C:\\pics\\lime.bmp" eventually 10 is_wallpaper 'C:\pics\lime.bmp'
check "the cursor 3" eventually 5 index_is 3

# --- 系统设置 ------------------------------------------------------------------------------------
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
run_value() { w wine reg query "$run_key" /v LumivaWallpaper 2>/dev/null | tr -d '\r' | sed -n 's/^ *LumivaWallpaper *REG_SZ *//p'; }
no_run_value() { [[ -z $(run_value) ]]; }
ini_interval() { sed -n 's/^PicChangeInterval=//p' "$ini" | tr -d '\r'; }
choose 6
check "系统设置 opens its dialog" eventually 10 has_window 系统设置
keep_window 系统设置 e2e_windows_systemset
# The box 启动WINDOWS时启动 at 16,24 and the interval at 131,100 in the frame at 8,8.
click_in 系统设置 31 40
click_in 系统设置 170 119
keys_to 系统设置 ctrl+a
type_to 系统设置 5
keys_to 系统设置 alt+s
check "保存(&S) confirms with a message" answer Return
check "the Run value LumivaWallpaper names the installed program ('$(run_value)')" \
  same_folder "$(run_value | tr -d '"')" "$programs\\lumiva-wallpaper.exe"
check "the interval, 5 minutes, is in Wallpaper.ini" test "$(ini_interval)" = 5
click_in 系统设置 31 40
keys_to 系统设置 alt+s
check "saved again" answer Return
check "unticked, the Run value is removed" no_run_value
keys_to 系统设置 alt+c
check "关闭(&C) closes it" eventually 10 no_window 系统设置

# --- 关于 ----------------------------------------------------------------------------------------
choose 7
check "关于 opens its dialog" eventually 10 has_window 关于
keep_window 关于 e2e_windows_about
keys_to 关于 Return
check "Enter (OK) closes it" eventually 10 no_window 关于

# --- 图片设置 ------------------------------------------------------------------------------------
choose 5
check "图片设置 opens its dialog" eventually 10 has_window 图片设置
keep_window 图片设置 e2e_windows_picset
keys_to 图片设置 alt+a
check "添加图片(&A) opens the file dialog" eventually 10 has_window 打开
# The folder first; its one file the filter lets through, photo.jpg, clicked for the
# dialog's own preview; then the three files at once, typed into the name field.
type_to 打开 'C:\pics\add'
keys_to 打开 Return
sleep 1
# The folder's files are listed a moment later: click until the preview shows.
open_preview_is() { click_in 打开 146 73 && sleep 0.3 && near "$(colour_in 打开 649 200)" "$1"; }
check "the file dialog previews the JPEG picture" eventually 8 open_preview_is '#ff8000'
click_in 打开 273 361
keys_to 打开 ctrl+a
type_to 打开 '"photo.jpg" "anim" "shot"'
sleep 0.5
keep_window 打开 e2e_windows_open
keys_to 打开 Return
check "the file dialog closes" eventually 10 no_window 打开
# The preview's middle: the panel at 287,8 (417 x 353) on the page below the tab.
preview_is() { near "$(colour_in 图片设置 506 218)" "$1"; }
click_in 图片设置 60 53         # the first line, blue.bmp
check "a click on a bitmap shows it in the preview" eventually 5 preview_is '#0000ff'
keys_to 图片设置 End
check "the PNG picture without extension shows" eventually 5 preview_is '#8000ff'
keep_window 图片设置 e2e_windows_picset_preview
keys_to 图片设置 Up
check "the GIF picture without extension shows" eventually 5 preview_is '#00ffff'
keys_to 图片设置 Up
check "the JPEG picture shows" eventually 5 preview_is '#ff8000'
keys_to 图片设置 Up
check "the icon (a Chinese file name) shows" eventually 5 preview_is '#ff00ff'
keys_to 图片设置 Up Up     # red.bmp, the only one selected
keys_to 图片设置 alt+d
click_in 图片设置 552 480      # 保存
check "保存 confirms with a message" answer Return
check "the list file holds exactly the edited list, in GB2312" list_is "$(p blue.bmp)" "$(p yellow.bmp)" \
  "$(p lime.bmp)" "$(p 图标.ico)" "$(p 'add\photo.jpg')" "$(p 'add\anim')" "$(p 'add\shot')"
check "saving moves neither the cursor (3)" index_is 3
check "nor the wallpaper" is_wallpaper 'C:\pics\lime.bmp'
keys_to 图片设置 alt+c
check "关闭(&C) closes it" eventually 10 no_window 图片设置

# --- 退出程序 ----------------------------------------------------------------------------------
choose -1
check "退出程序 ends the program" eventually 15 gone lumiva-wallpaper.exe
check "Wine has no process of the program left (wineserver -w)" wine_idle 30

# --- at 144 DPI ---------------------------------------------------------------------------------
# Wine reads the screen's DPI at start from LogPixels.
w wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
wine_idle 30
start_program
open_menu 8 "$work/e2e_windows_menu_144dpi.png" && cp "$work/e2e_windows_menu_144dpi.png" "$keep/"
check "at 144 DPI the menu has its eight lines" test "${#rows[@]}" -eq 8
check "and is larger (${mw}x$mh against ${mw96}x$mh96)" test "$mh" -gt "$mh96" -a "$mw" -gt "$mw96"
first=1
for entry in 5:图片设置:picset 6:系统设置:systemset 7:关于:about; do
  IFS=: read -r n caption name <<<"$entry"
  if [[ -n $first ]]; then click_line "$n"; else choose "$n"; fi
  first=
  check "at 144 DPI $caption opens" eventually 10 has_window "$caption"
  keep_window "$caption" "e2e_windows_${name}_144dpi"
  if [[ $caption == 图片设置 ]]; then
    keys_to "$caption" alt+a
    check "and its file dialog opens" eventually 10 has_window 打开
    keep_window 打开 e2e_windows_open_144dpi
    keys_to 打开 Escape
    check "and closes" eventually 10 no_window 打开
  fi
  if [[ $caption == 关于 ]]; then keys_to "$caption" Return; else keys_to "$caption" alt+c; fi
  check "and closes" eventually 10 no_window "$caption"
done
choose -1
check "退出程序 ends it" eventually 15 gone lumiva-wallpaper.exe
wine_idle 30
[[ -s $work/program.log ]] && sed 's/^/# program: /' "$work/program.log"

summary

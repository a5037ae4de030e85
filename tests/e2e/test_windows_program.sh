#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows program under Wine, installed the way a user installs it, in a test desktop of
# its own (scripts/test-desktop) with a fresh Wine prefix:
#   - the installer runs silently (/S) into %LOCALAPPDATA%\Programs\LumivaWallpaper;
#   - the installed program starts and its icon appears in the panel's tray (Wine hands it
#     over by XEmbed);
#   - a second copy ends at once and leaves one icon;
#   - "下一个" from the icon's menu (right click) sets the next picture of the list as the
#     wallpaper Wine records (HKCU\Control Panel\Desktop, Wallpaper) and moves the cursor in
#     Wallpaper.ini to it (every other item: test_windows_menu.sh);
#   - "退出程序" ends it, and Wine has no process of it left;
#   - the installed corner window helper slides its window up at the bottom right of the
#     work area, rests there about five seconds and ends. The page itself cannot be seen:
#     Debian's Wine has no Gecko, so the browser control shows nothing here.
# Screenshots of the menu and of the resting corner window are kept in the folder the test
# runs in (e2e_windows_menu.png, e2e_windows_ad.png).
#
# Usage: test_windows_program.sh BUILD-WINDOWS/LumivaWallpaper-VERSION-setup.exe
set -uo pipefail

setup=$(realpath "${1:?usage: test_windows_program.sh PATH/TO/LumivaWallpaper-VERSION-setup.exe}")
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$root/tests/e2e/lib.sh"
[[ -f $setup ]] || { echo "FAIL - no installer at $setup"; exit 1; }
in_own_test_desktop windows
keep=$PWD
source "$root/tests/e2e/wine.sh"

"$td" start "$D" >/dev/null || { not_ok "the test desktop starts"; summary; exit 1; }
wine_desktop_started

# --- a fresh prefix and the silent install --------------------------------------------------
install_program "$setup"
for f in lumiva-wallpaper.exe lumiva-wallpaper-ad.exe Uninstall.exe Qt6Core.dll platforms/qwindows.dll \
  imageformats/qgif.dll imageformats/qico.dll imageformats/qjpeg.dll; do
  check "the install folder has $f" test -f "$folder/$f"
done
[[ -f $folder/lumiva-wallpaper.exe ]] || { summary; exit 1; }

# Three plain pictures on drive C:, listed by their Windows paths.
pics=$prefix/drive_c/pics
mkdir -p "$pics"
for c in red:ff0000 lime:00ff00 blue:0000ff; do
  convert -size 64x48 "xc:#${c#*:}" "BMP3:$pics/${c%%:*}.bmp"
done
{
  printf '<?xml version="1.0" encoding="GB2312"?>\r\n<PicInfo>'
  for p in red lime blue; do printf '<PicItem><FileName>C:\\pics\\%s.bmp</FileName></PicItem>' "$p"; done
  printf '</PicInfo>\r\n'
} >"$folder/PictureList.xml"

# --- start: the icon in the panel's tray ------------------------------------------------------
t0=$(now_ms)
w wine "$folder/lumiva-wallpaper.exe" >"$work/program.log" 2>&1 &
icon=$("$td" tray-icon "$D" 60)
check "the icon appears in the panel's tray" test -n "$icon"
echo "# tray icon at ${icon:-nowhere}, $(($(now_ms) - t0)) ms after start"
check "the program is running" running lumiva-wallpaper.exe
"$td" screenshot "$D" "$work/started.png"
# Wine draws a balloon (the first-start greeting) just above the icon, where the menu opens;
# it goes after 10 to 30 s. Nothing draws on the root window here, so the spot is black again.
above_icon_clear() {
  local ix iy iw ih
  read -r ix iy iw ih <<<"$icon"
  [[ $("$td" screenshot "$D" "$work/above.png" "$((iw + 200))x70+$((ix + iw - 200 > 0 ? ix + iw - 200 : 0))+$((iy - 90))" &&
    convert "$work/above.png" -colorspace gray -format '%[max]' info:) == 0 ]]
}
[[ -n $icon ]] && { eventually 40 above_icon_clear || echo "# something stays drawn above the icon"; }

# --- a second copy ------------------------------------------------------------------------------
t0=$(now_ms)
w timeout 30 wine "$folder/lumiva-wallpaper.exe" >"$work/second.log" 2>&1
status=$?
check "a second copy ends at once by itself (status $status, $(($(now_ms) - t0)) ms)" test "$status" = 0
check "one copy is left running" test "$(wine_pids lumiva-wallpaper.exe | wc -l)" = 1
check "with its icon in the tray" test -n "$("$td" tray-icon "$D" 0)"

# --- 下一个 --------------------------------------------------------------------------------------
index_before=$(current_index)
echo "# before: wallpaper '$(wallpaper)', CurrentIndex '${index_before}'"
# The menu: a separator, 自动更换壁纸, 上一个, 下一个, …, 退出程序 last.
check "a right click opens the program's menu, 下一个 is clicked" choose 3 "$work/menu.png"
cp "$work/menu.png" "$keep/e2e_windows_menu.png" 2>/dev/null
names=(red lime blue)
expected=$(((${index_before:-0} + 1) % 3))
want='C:\pics\'${names[expected]}.bmp
check "下一个 sets the next picture, $want, as the wallpaper Wine records" eventually 10 is_wallpaper "$want"
echo "# after: wallpaper '$(wallpaper)'"
check "and moves the cursor in Wallpaper.ini to $expected" eventually 5 index_is "$expected"
echo "# CurrentIndex now '$(current_index)'"

# --- exit ---------------------------------------------------------------------------------------
choose -1 || echo "# the menu did not open for 退出程序"
check "退出程序 ends the program" eventually 15 gone lumiva-wallpaper.exe
check "and its icon leaves the tray" eventually 10 sh -c '! "$0" tray-icon "$1" 0' "$td" "$D"
check "Wine has no process of the program left (wineserver -w)" wine_idle 30
[[ -s $work/program.log ]] && sed 's/^/# program: /' "$work/program.log"

# --- the corner window --------------------------------------------------------------------------
screen_w=${TEST_DESKTOP_SCREEN:-1280x800} screen_h=${screen_w#*x} screen_w=${screen_w%x*}
read -r _ area_y _ area_h < <(in_d xprop -root _NET_WORKAREA |
  sed -n 's/^_NET_WORKAREA(CARDINAL) = \([0-9]*\), \([0-9]*\), \([0-9]*\), \([0-9]*\).*/\1 \2 \3 \4/p')
panel_y=$((area_y + area_h))
echo "# screen ${screen_w}x$screen_h, work area ends at $panel_y"

ad_window() { x xdotool search --name '^Ad$' 2>/dev/null | head -n 1; }
frame_geometry() { # "X Y W H" of the window with the frame the window manager adds (Wine
  local info x y w h l=0 r=0 t=0 b=0 ext # draws the frame of a tool window itself: 0)
  info=$(x xwininfo -id "$1" 2>/dev/null) || return 1
  x=$(awk '/Absolute upper-left X/ { print $4 }' <<<"$info")
  y=$(awk '/Absolute upper-left Y/ { print $4 }' <<<"$info")
  w=$(awk '/^ *Width:/ { print $2 }' <<<"$info")
  h=$(awk '/^ *Height:/ { print $2 }' <<<"$info")
  ext=$(x xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null) || return 1
  if [[ $ext =~ =\ ([0-9]+),\ ([0-9]+),\ ([0-9]+),\ ([0-9]+) ]]; then
    l=${BASH_REMATCH[1]} r=${BASH_REMATCH[2]} t=${BASH_REMATCH[3]} b=${BASH_REMATCH[4]}
  fi
  echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}

url="http://127.0.0.1:9/ad/WpRightBottomAd.asp?rnd=100"   # nothing listens there
w wine "$folder/lumiva-wallpaper-ad.exe" "$url" --screen "0,0,$screen_w,$screen_h" \
  --taskbar $((screen_h - panel_y)) >"$work/ad.log" 2>&1 &
win=""
deadline=$(($(now_ms) + 60000))
until win=$(ad_window) && [[ -n $win ]]; do
  (($(now_ms) < deadline)) || break
  sleep 0.02
done
check "the corner window appears" test -n "$win"
if [[ -n $win ]]; then
  state=$(x xprop -id "$win" _NET_WM_STATE)
  check "it has no taskbar entry (a tool window)" grep -q _NET_WM_STATE_SKIP_TASKBAR <<<"$state"
  check "it is not kept on top" sh -c '! grep -q _NET_WM_STATE_ABOVE' <<<"$state"

  # Follow it from its start below the work area until it has not moved for 0.6 s (it moves
  # every 0.1 s while it slides). Before that the window manager may show it once where it
  # fits on the screen, as it does with any window mapped off the screen: not yet the slide.
  first="" last="" last_change=$(now_ms) moved_down="" rested=""
  deadline=$(($(now_ms) + 30000))
  while (($(now_ms) < deadline)); do
    geo=$(frame_geometry "$win") || break
    read -r _ y_now _ h_now <<<"$geo"
    if [[ -z $first ]]; then
      ((y_now + h_now > panel_y)) && first=$geo last=$geo last_change=$(now_ms)
    elif [[ $geo != "$last" ]]; then
      read -r _ y_prev _ _ <<<"$last"
      ((y_now <= y_prev)) || moved_down="$last -> $geo"
      last=$geo last_change=$(now_ms)
    elif (($(now_ms) - last_change >= 600)); then
      rested=1
      break
    fi
    sleep 0.02
  done
  rest_since=$last_change
  check "it starts below the work area, at the screen's bottom edge" test -n "$first"
  read -r x y width height <<<"${last:-0 0 0 0}"
  echo "# corner window first seen below the work area at ${first:-never}, rests at x=$x y=$y ${width}x$height"
  check "it comes to rest" test -n "$rested"
  check "it only ever moves up${moved_down:+ (moved down: $moved_down)}" test -z "$moved_down"
  # Qt places it by the frame Windows 10 and 11 show, whose side borders are invisible
  # there; Wine draws them (2 px each side), so here the drawn frame may overhang by 4 px.
  check "it rests flush with the screen's right edge (right edge $((x + width)))" \
    test $((x + width)) -ge "$screen_w" -a $((x + width)) -le $((screen_w + 4))
  check "it rests on top of the panel (bottom $((y + height)), panel top $panel_y)" \
    test $((y + height)) -le "$panel_y" -a $((y + height)) -gt $((panel_y - 10))
  # The client area is 202 x 137; the small caption and the borders come on top.
  check "its size is 202 x 137 and a tool window's frame (${width}x$height)" \
    test "$width" -ge 202 -a "$width" -le 222 -a "$height" -ge 137 -a "$height" -le 177
  "$td" screenshot "$D" "$work/ad.png"
  cp "$work/ad.png" "$keep/e2e_windows_ad.png" 2>/dev/null
  gone_window() { [[ -z $(ad_window) ]]; }
  eventually 15 gone_window
  closed_after=$(($(now_ms) - rest_since))
  check "it closes about five seconds after it came to rest ($closed_after ms)" \
    test "$closed_after" -ge 4000 -a "$closed_after" -le 9000
fi
check "the helper ends with its window" eventually 10 gone lumiva-wallpaper-ad.exe
check "and Wine has nothing of it left (wineserver -w)" wine_idle 30
[[ -s $work/ad.log ]] && sed 's/^/# helper: /' "$work/ad.log"

summary

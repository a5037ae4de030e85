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
#   - stepping on with "下一个" through a PNG, a WebP and a HEIC phone photo stored sideways
#     (read by the plugins and libheif.dll shipped in the folder) hands the desktop the
#     program's Wallpaper.bmp, each time that photo upright;
#   - the command line (lumiva-wallpaper.exe --next, ...) reaches the running copy: each
#     command's exit status and message, --next setting the next picture, a missing picture
#     failing with its notice, --help and --version printing, a usage error starting nothing;
#   - "退出程序" ends it, and Wine has no process of it left; the command line then finds no copy;
#   - the installed corner window helper, on a page that cannot be loaded, ends by itself
#     without ever showing its window. (Debian's Wine has no Gecko, so no page loads here:
#     the window's place and slide are tst_wincornerwindow's, on a stand-in page.)
# A screenshot of the menu is kept in the folder the test runs in (e2e_windows_menu.png).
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
  imageformats/qgif.dll imageformats/qico.dll imageformats/qjpeg.dll imageformats/qtiff.dll \
  imageformats/qwebp.dll libheif.dll licenses/libheif.txt licenses/dav1d.txt; do
  check "the install folder has $f" test -f "$folder/$f"
done
[[ -f $folder/lumiva-wallpaper.exe ]] || { summary; exit 1; }

# On drive C:, listed by their Windows paths: two plain bitmaps, then a PNG, a WebP and a
# HEIC photo stored sideways as phones store portrait shots (the PNG and the WebP with the
# EXIF orientation 6, the HEIC with HEIF's own rotation). Upright, each has four vertical
# bands, bright in the upper half and dark in the lower, in colours of its own: left sideways,
# mirrored or upside down, or an earlier picture left in the bitmap, it would show other
# colours at the bands' places.
pics=$prefix/drive_c/pics
mkdir -p "$pics"
for c in red:ff0000 lime:00ff00; do
  convert -size 64x48 "xc:#${c#*:}" "BMP3:$pics/${c%%:*}.bmp"
done
declare -A bands=(
  [png]='#ff0000 #00ff00 #0000ff #ffff00'
  [webp]='#00ff00 #0000ff #ffff00 #ff0000'
  [heic]='#0000ff #ffff00 #ff0000 #00ff00'
)
# The upright photo is 120x160, each band 30 px wide; stored turned a quarter anticlockwise.
sideways_photo() { # OUT COLOURS
  local i=0 colour draw=()
  for colour in $2; do
    draw+=(-fill "$colour" -draw "rectangle $((i * 30)),0 $((i * 30 + 29)),159")
    i=$((i + 1))
  done
  convert -size 120x160 xc:black "${draw[@]}" \( +clone -crop 120x80+0+80 +repage -fill black \
    -colorize 50% \) -geometry +0+80 -composite -rotate -90 -depth 8 "PNG24:$1"
}
{
  sideways_photo "$work/png-stored.png" "${bands[png]}" &&
    "$root/scripts/tag-orientation" "$work/png-stored.png" 6 "$pics/photo.png"
  sideways_photo "$work/webp-stored.png" "${bands[webp]}" &&
    convert "$work/webp-stored.png" -quality 95 -sampling-factor 1x1 "$work/webp-stored.jpg" &&
    "$root/scripts/tag-orientation" "$work/webp-stored.jpg" 6 "$work/webp-tagged.jpg" &&
    cwebp -quiet -q 95 -metadata exif "$work/webp-tagged.jpg" -o "$pics/photo.webp"
  # From a JPEG, as a phone's camera gives it: heif-enc 1.15 garbles the colours of a PNG.
  sideways_photo "$work/heic-stored.png" "${bands[heic]}" &&
    convert "$work/heic-stored.png" -quality 95 -sampling-factor 1x1 "$work/heic-stored.jpg" &&
    heif-enc -q 95 "$work/heic-stored.jpg" -o "$work/heic-stored.heic" >/dev/null &&
    "$root/scripts/tag-orientation" "$work/heic-stored.heic" 6 "$pics/photo.heic"
} || not_ok "the photos are made"
names=(red.bmp lime.bmp photo.png photo.webp photo.heic)
{
  printf '<?xml version="1.0" encoding="GB2312"?>\r\n<PicInfo>'
  for p in "${names[@]}"; do printf '<PicItem><FileName>C:\\pics\\%s</FileName></PicItem>' "$p"; done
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
expected=$(((${index_before:-0} + 1) % ${#names[@]}))
want='C:\pics\'${names[expected]}
check "下一个 sets the next picture, $want, as the wallpaper Wine records" eventually 10 is_wallpaper "$want"
echo "# after: wallpaper '$(wallpaper)'"
check "and moves the cursor in Wallpaper.ini to $expected" eventually 5 index_is "$expected"
echo "# CurrentIndex now '$(current_index)'"

# --- 下一个 through the PNG, the WebP and the HEIC photo ---------------------------------------
bitmap=$folder/Wallpaper.bmp
# The bitmap is the upright 120x160 photo with KIND's bands: each bright colour in the upper
# half, at half brightness in the lower.
bitmap_shows() { # KIND
  [[ $(identify -format '%wx%h' "BMP:$bitmap" 2>/dev/null) == 120x160 ]] || return 1
  local i=0 colour dark seen
  for colour in ${bands[$1]}; do
    dark=$(half_brightness "$colour")
    seen=$(convert "BMP:$bitmap" -depth 8 -format "#%[hex:p{$((i * 30 + 15)),40}] #%[hex:p{$((i * 30 + 15)),120}]" info:) ||
      return 1
    near "${seen% *}" "$colour" 48 && near "${seen#* }" "$dark" 48 || return 1
    i=$((i + 1))
  done
}
desktop_has_bitmap() { [[ $(unix_path "$(wallpaper)") == "$bitmap" ]]; }
for kind in png webp heic; do
  expected=$(((expected + 1) % ${#names[@]}))
  [[ ${names[expected]} == photo.$kind ]] || { not_ok "the list steps to photo.$kind (at $expected)"; break; }
  check "下一个 steps to the $kind photo" choose 3 "$work/menu-$kind.png"
  check "and moves the cursor in Wallpaper.ini to $expected" eventually 10 index_is "$expected"
  check "Wallpaper.bmp is the $kind photo upright, 120x160" eventually 15 bitmap_shows "$kind"
  check "the wallpaper Wine records is Wallpaper.bmp" desktop_has_bitmap
  convert "BMP:$bitmap" "$keep/e2e_windows_$kind.png" 2>/dev/null
done
echo "# wallpaper now '$(wallpaper)'"

# --- the command line -------------------------------------------------------------------------
# WHAT STATUS MESSAGE ARGS...: the installed program run with ARGS gives that exit status,
# and its standard error holds MESSAGE (nothing when MESSAGE is empty).
command_line() {
  local what=$1 want=$2 message=$3 status err
  shift 3
  w timeout 60 wine "$folder/lumiva-wallpaper.exe" "$@" >"$work/out" 2>"$work/err"
  status=$?
  err=$(tr -d '\r' <"$work/err")
  if [[ $status != "$want" ]]; then
    not_ok "$what: status $want (got $status, stderr: $err)"
  elif [[ -z $message && -n $err ]] || [[ -n $message && $err != *"$message"* ]]; then
    not_ok "$what: stderr ${message:+says \"$message\"}${message:-is empty} (got: $err)"
  else
    ok "$what: status $want${message:+, \"$message\"}"
  fi
}
command_line "--help" 0 "" --help
check "it prints the help (用法：lumiva-wallpaper)" grep -q '用法：lumiva-wallpaper' "$work/out"
command_line "--version" 0 "" --version
check "it prints the version" grep -q "^lumiva-wallpaper $(sed -n 's/^project(LumivaWallpaper VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")" "$work/out"
command_line "an unknown option" 2 "无法识别的选项“--frobnicate”" --frobnicate
check "one copy is still running" test "$(wine_pids lumiva-wallpaper.exe | wc -l)" = 1
expected=$(((expected + 1) % ${#names[@]}))
command_line "--next" 0 "" --next
want='C:\pics\'${names[expected]}
check "--next sets $want as the wallpaper Wine records" eventually 10 is_wallpaper "$want"
check "and moves the cursor to $expected" eventually 5 index_is "$expected"
command_line "--pause" 0 "" --pause
command_line "--resume" 0 "" --resume
command_line "--toggle-pause" 0 "" --toggle-pause
command_line "--toggle-pause again" 0 "" --toggle-pause
missing='C:\pics\'${names[expected + 1]}
rm -f "$pics/${names[expected + 1]}"
command_line "--next onto a missing picture" 1 "图片 $missing 不存在。" --next
command_line "--previous" 0 "" --previous
check "--previous moves the cursor back to $expected" eventually 5 index_is "$expected"
check "and $want is the wallpaper still" is_wallpaper "$want"

# --- exit ---------------------------------------------------------------------------------------
choose -1 || echo "# the menu did not open for 退出程序"
check "退出程序 ends the program" eventually 15 gone lumiva-wallpaper.exe
check "and its icon leaves the tray" eventually 10 sh -c '! "$0" tray-icon "$1" 0' "$td" "$D"
check "Wine has no process of the program left (wineserver -w)" wine_idle 30
[[ -s $work/program.log ]] && sed 's/^/# program: /' "$work/program.log"
command_line "--next with no copy running" 3 "没有正在运行" --next

# --- the corner window --------------------------------------------------------------------------
screen_w=${TEST_DESKTOP_SCREEN:-1280x800} screen_h=${screen_w#*x} screen_w=${screen_w%x*}
read -r _ area_y _ area_h < <(in_d xprop -root _NET_WORKAREA |
  sed -n 's/^_NET_WORKAREA(CARDINAL) = \([0-9]*\), \([0-9]*\), \([0-9]*\), \([0-9]*\).*/\1 \2 \3 \4/p')
panel_y=$((area_y + area_h))
echo "# screen ${screen_w}x$screen_h, work area ends at $panel_y"

ad_window() { x xdotool search --name '^Ad$' 2>/dev/null | head -n 1; }
alive() { # PID: running, not a zombie waiting to be reaped
  local stat
  { read -r stat <"/proc/$1/stat"; } 2>/dev/null || return 1
  stat=${stat##*) }
  [[ ${stat%% *} != Z ]]
}

# Nothing listens on port 9: the browser control reports the navigation error, and the helper
# ends without ever showing its window (its place and slide: tst_wincornerwindow, on a page
# that loads). Watched past the helper's load bound of 30 s.
url="http://127.0.0.1:9/ad/WpRightBottomAd.asp?rnd=100"
w wine "$folder/lumiva-wallpaper-ad.exe" "$url" --screen "0,0,$screen_w,$screen_h" \
  --taskbar $((screen_h - panel_y)) >"$work/ad.log" 2>&1 &
ad_pid=$!
started=$(now_ms) seen=""
while alive "$ad_pid" && (($(now_ms) - started < 40000)); do
  [[ -z $seen && -n $(ad_window) ]] && seen=$(ad_window)
  sleep 0.02
done
ran=$(($(now_ms) - started)) ended=1
alive "$ad_pid" && ended=""
check "the helper ends by itself on a page that cannot be loaded ($ran ms)" test -n "$ended"
kill "$ad_pid" 2>/dev/null
wait "$ad_pid"
ad_status=$?
check "and says so in its exit status ($ad_status)" test "$ad_status" = 1
check "no corner window appeared" test -z "$seen"
check "the helper's processes have ended" eventually 10 gone lumiva-wallpaper-ad.exe
check "and Wine has nothing of it left (wineserver -w)" wine_idle 30
[[ -s $work/ad.log ]] && sed 's/^/# helper: /' "$work/ad.log"

summary

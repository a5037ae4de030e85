#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A portrait phone photo, stored sideways with the EXIF orientation 6 as phones write it,
# becomes an upright wallpaper in the test desktop: the real program steps to it from its
# tray menu, and the root window shows the picture the way a viewer shows it.
#
# The upright photo has four vertical bands, bright in its upper half and dark in its lower
# half, and the word "UP" in the middle. The screen (landscape) shows the photo's middle part,
# filled to its width: sideways, the bands would lie across the screen; mirrored or upside
# down, they would come in the other order or dark above bright.
#
# Usage: test_upright_photo.sh BUILD/bin
set -uo pipefail

bin=${1:?usage: test_upright_photo.sh BUILD/bin}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$root/tests/e2e/lib.sh"
in_own_test_desktop upright

# --- the photo -------------------------------------------------------------------------------
mkdir -p "$app/pics"
cp "$bin/lumiva-wallpaper" "$app/"
convert -size 480x320 xc:none \
  -fill '#ff0000' -draw 'rectangle 0,0 119,319' -fill '#00ff00' -draw 'rectangle 120,0 239,319' \
  -fill '#0000ff' -draw 'rectangle 240,0 359,319' -fill '#ffff00' -draw 'rectangle 360,0 479,319' \
  "$work/bright.png"
convert "$work/bright.png" -fill black -colorize 50% "$work/dark.png"
convert "$work/bright.png" "$work/dark.png" -append +repage \
  -fill black -stroke white -strokewidth 3 -pointsize 90 -gravity center -annotate +0+0 'UP' \
  "$work/upright.png"
# Stored turned a quarter anticlockwise; the tag says to turn it a quarter clockwise.
convert "$work/upright.png" -rotate -90 -quality 95 -sampling-factor 1x1 "$work/stored.jpg"
"$root/scripts/tag-orientation" "$work/stored.jpg" 6 "$app/pics/phone.jpg"
check "the photo is stored sideways (640x480) with orientation 6" \
  test "$(identify -format '%wx%h %[EXIF:Orientation]' "$app/pics/phone.jpg")" = "640x480 6"
printf '<?xml version="1.0" encoding="GB2312"?>\n<PicInfo><PicItem><FileName>%s</FileName></PicItem></PicInfo>\n' \
  "$app/pics/phone.jpg" >"$app/PictureList.xml"

# --- the program steps to it -------------------------------------------------------------------
"$td" start "$D" >/dev/null || { not_ok "the test desktop starts"; echo "0 passed, 1 failed"; exit 1; }
in_d "$app/lumiva-wallpaper" >"$work/program.log" 2>&1 &
program_pid=$!
check "the icon shows in the panel" test -n "$("$td" tray-icon "$D" 15)"
menu_open() { in_d xdotool search --onlyvisible --classname '^lumiva-wallpaper$' >/dev/null; }
"$td" click-tray "$D" 1 5 >/dev/null
check "the tray menu opens" eventually 5 menu_open
sleep 0.4   # the popup takes the keyboard a moment after it is mapped
in_d xdotool key --delay 80 Down Down Down Return   # 下一个: the only entry again

bitmap=$app/Wallpaper.bmp
bmp_size() { od -An -td4 -j18 -N8 "$bitmap" | awk '{ print $1 "x" $2 }'; }
check "Wallpaper.bmp is the upright photo, 480x640" eventually 10 test "$(bmp_size 2>/dev/null)" = 480x640

# --- what the root window shows ----------------------------------------------------------------
shows_near() { near "$("$td" pixel "$D" "$1" "$2")" "$3" 40; }   # JPEG and scaling
read -r screen_w screen_h < <(in_d xdotool getdisplaygeometry)
band_x=(0 0 0 0)
for i in 0 1 2 3; do band_x[i]=$(((2 * i + 1) * screen_w / 8)); done
upper=$((screen_h / 4)) lower=$((screen_h * 3 / 4))
check "the wallpaper is set" eventually 10 shows_near "${band_x[0]}" "$upper" '#ff0000'
"$td" screenshot "$D" "$work/upright-wallpaper.png"
cp "$work/upright-wallpaper.png" e2e_upright_photo.png 2>/dev/null
bright=('#ff0000' '#00ff00' '#0000ff' '#ffff00')
dark=('#800000' '#008000' '#000080' '#808000')
for i in 0 1 2 3; do
  check "band $((i + 1)) from the left is ${bright[i]} above" shows_near "${band_x[i]}" "$upper" "${bright[i]}"
  check "band $((i + 1)) from the left is ${dark[i]} below" shows_near "${band_x[i]}" "$lower" "${dark[i]}"
done

kill "$program_pid" 2>/dev/null
check "the program printed nothing" test ! -s "$work/program.log"
[[ -s $work/program.log ]] && sed 's/^/# program: /' "$work/program.log"
summary

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Phone photos as PNG, WebP and HEIC become upright wallpapers in the test desktop: the real
# program steps through them from its tray menu, and the root window shows each the way a
# viewer shows it.
#
# Each photo is stored sideways, as phones store portrait shots: the PNG and the WebP with the
# EXIF orientation 6, the HEIC with HEIF's own rotation (irot), which is what phones write
# there. Upright, a photo has four vertical bands, bright in its upper half and dark in its
# lower half, in colours of its own, so that each step shows which photo is on the screen: a
# photo left sideways would lay its bands across the screen, a mirrored one would show them
# in the other order, an upside-down one dark above bright.
#
# Usage: test_picture_formats.sh BUILD/bin
set -uo pipefail

bin=${1:?usage: test_picture_formats.sh BUILD/bin}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$root/tests/e2e/lib.sh"
in_own_test_desktop formats

# --- the photos --------------------------------------------------------------------------------
mkdir -p "$app/pics"
cp "$bin/lumiva-wallpaper" "$app/"
declare -A bands=(
  [png]='#ff0000 #00ff00 #0000ff #ffff00'
  [webp]='#00ffff #ff00ff #ffffff #ff0000'
  [heic]='#0000ff #ffff00 #ff0000 #00ff00'
)
# The upright photo, 480x640, of the four band colours given; then stored turned a quarter
# anticlockwise (640x480), as the camera saw it.
sideways_photo() { # OUT COLOUR...
  local out=$1 draw=() i
  shift
  local colours=("$@")
  for i in 0 1 2 3; do
    draw+=(-fill "${colours[i]}" -draw "rectangle $((i * 120)),0 $((i * 120 + 119)),319")
  done
  convert -size 480x320 xc:none "${draw[@]}" "$work/bright.png" &&
    convert "$work/bright.png" -fill black -colorize 50% "$work/dark.png" &&
    convert "$work/bright.png" "$work/dark.png" -append +repage \
      -fill black -stroke white -strokewidth 3 -pointsize 90 -gravity center -annotate +0+0 'UP' \
      -rotate -90 "$out"
}
# shellcheck disable=SC2086 # the colours are words
{
  sideways_photo "$work/png-stored.png" ${bands[png]} &&
    "$root/scripts/tag-orientation" "$work/png-stored.png" 6 "$app/pics/phone.png"
  sideways_photo "$work/webp-stored.png" ${bands[webp]} &&
    convert "$work/webp-stored.png" -quality 95 -sampling-factor 1x1 "$work/webp-stored.jpg" &&
    "$root/scripts/tag-orientation" "$work/webp-stored.jpg" 6 "$work/webp-tagged.jpg" &&
    cwebp -quiet -q 95 -metadata exif "$work/webp-tagged.jpg" -o "$app/pics/phone.webp"
  # From a JPEG, as a phone's camera gives it: heif-enc 1.15 garbles the colours of a PNG.
  sideways_photo "$work/heic-stored.png" ${bands[heic]} &&
    convert "$work/heic-stored.png" -quality 95 -sampling-factor 1x1 "$work/heic-stored.jpg" &&
    heif-enc -q 95 "$work/heic-stored.jpg" -o "$work/heic-stored.heic" >/dev/null &&
    "$root/scripts/tag-orientation" "$work/heic-stored.heic" 6 "$app/pics/phone.heic"
} || { not_ok "the photos are made"; summary; exit 1; }
check "the WebP photo carries its EXIF block" \
  test "$(webpinfo "$app/pics/phone.webp" 2>/dev/null | grep -c 'Chunk EXIF')" = 1
check "the HEIC photo carries a rotation" \
  grep -q irot "$app/pics/phone.heic"
printf '<?xml version="1.0" encoding="GB2312"?>\n<PicInfo>%s</PicInfo>\n' \
  "$(for f in phone.png phone.webp phone.heic; do printf '<PicItem><FileName>%s</FileName></PicItem>' "$app/pics/$f"; done)" \
  >"$app/PictureList.xml"

# --- the program steps through them ------------------------------------------------------------
"$td" start "$D" >/dev/null || { not_ok "the test desktop starts"; summary; exit 1; }
in_d "$app/lumiva-wallpaper" >"$work/program.log" 2>&1 &
program_pid=$!
check "the icon shows in the panel" test -n "$("$td" tray-icon "$D" 15)"
menu_open() { in_d xdotool search --onlyvisible --classname '^lumiva-wallpaper$' >/dev/null; }
next_picture() {
  "$td" click-tray "$D" 1 5 >/dev/null
  eventually 5 menu_open || return 1
  sleep 0.4   # the popup takes the keyboard a moment after it is mapped
  in_d xdotool key --delay 80 Down Down Down Return   # 下一个
}

bitmap=$app/Wallpaper.bmp
bmp_size() { od -An -td4 -j18 -N8 "$bitmap" | awk '{ print $1 "x" $2 }'; }
shows_near() { near "$("$td" pixel "$D" "$1" "$2")" "$3" 48; }
read -r screen_w screen_h < <(in_d xdotool getdisplaygeometry)
upper=$((screen_h / 4)) lower=$((screen_h * 3 / 4))
band_x() { echo $(((2 * $1 + 1) * screen_w / 8)); }

# The list starts at its first entry; each 下一个 moves one on: WebP, HEIC, then PNG again.
for format in webp heic png; do
  read -ra colours <<<"${bands[$format]}"
  check "$format: the tray menu steps to it" next_picture
  check "$format: Wallpaper.bmp is the upright photo, 480x640" eventually 10 test "$(bmp_size 2>/dev/null)" = 480x640
  check "$format: the wallpaper shows it" eventually 10 shows_near "$(band_x 0)" "$upper" "${colours[0]}"
  "$td" screenshot "$D" "$work/$format-wallpaper.png"
  cp "$work/$format-wallpaper.png" "e2e_picture_formats_$format.png" 2>/dev/null
  for i in 0 1 2 3; do
    check "$format: band $((i + 1)) from the left is ${colours[i]} above" \
      shows_near "$(band_x "$i")" "$upper" "${colours[i]}"
    check "$format: band $((i + 1)) from the left is its dark half below" \
      shows_near "$(band_x "$i")" "$lower" "$(half_brightness "${colours[i]}")"
  done
done

kill "$program_pid" 2>/dev/null
check "the program printed nothing" test ! -s "$work/program.log"
[[ -s $work/program.log ]] && sed 's/^/# program: /' "$work/program.log"
summary

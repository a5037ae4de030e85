#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Compares the wallpaper's JPEG-to-BMP conversion (jpeg2bmp) with libjpeg-turbo's djpeg
# using the same decoder settings, on colour and greyscale, baseline and progressive test
# pictures of 1920x1080, 3840x2160 and 7680x4320; then on 3840x2160 photos carrying an EXIF
# orientation tag (the same pictures with the tag added), whose bitmap must be djpeg's
# turned upright by ImageMagick (rotate, transpose, flip or flop as the tag says). In those
# rows djpeg's time is for decoding alone, so the ratio includes the cost of turning.
#
#   bench/convert.sh [PATH/TO/jpeg2bmp]      (default: build/bin/jpeg2bmp)
#
# One line per picture: CPU time (user + system) of jpeg2bmp divided by djpeg's, peak
# resident memory of both, and whether the pixel rows (and for 8-bit bitmaps the colour
# table) are byte for byte the same. The headers differ on purpose (djpeg fills in other
# optional fields), so the pixel rows are compared from each file's own pixel offset.
# Each tool is timed in ROUNDS alternating rounds (default 3) of REPS runs (default: about
# 15 megapixels' worth), and the CPU times shown are per run.
# Exits with 1 when any output differs.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
jpeg2bmp=$(realpath "${1:-$repo/build/bin/jpeg2bmp}")
[[ -x $jpeg2bmp ]] || { echo "convert.sh: $jpeg2bmp not built" >&2; exit 2; }
for tool in convert djpeg /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "convert.sh: $tool missing (run scripts/install-deps)" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One detailed picture at the largest size; the smaller ones are scaled down from it, so
# every size has the same kind of detail. Quality 90, 4:2:0 chroma: a typical photograph.
echo "making test pictures in $work ..." >&2
convert -seed 7 -size 7680x4320 plasma:fractal "$work/master.png"
make_jpegs() {
  local size=$1
  local base=(-quality 90 -sampling-factor 2x2)
  convert "$work/master.png" -resize "$size!" "$work/scaled.png"
  convert "$work/scaled.png" "${base[@]}" "$work/colour-$size-baseline.jpg"
  convert "$work/scaled.png" "${base[@]}" -interlace JPEG "$work/colour-$size-progressive.jpg"
  convert "$work/scaled.png" -colorspace Gray "${base[@]}" "$work/grey-$size-baseline.jpg"
  convert "$work/scaled.png" -colorspace Gray "${base[@]}" -interlace JPEG "$work/grey-$size-progressive.jpg"
  rm "$work/scaled.png"
}
sizes=(1920x1080 3840x2160 7680x4320)
rounds=${ROUNDS:-3}
for size in "${sizes[@]}"; do make_jpegs "$size"; done
rm "$work/master.png"

# Runs a command REPS times under /usr/bin/time; prints "cpu_seconds peak_kib".
measure() {
  local reps=$1; shift
  # shellcheck disable=SC2016 # the loop's variables belong to the inner shell
  /usr/bin/time -f '%U %S %M' -o "$work/time" \
    sh -c 'n=$1; shift; i=0; while [ $i -lt $n ]; do "$@" || exit 1; i=$((i + 1)); done' sh "$reps" "$@"
  awk '{ printf "%.3f %d\n", $1 + $2, $3 }' "$work/time"
}

u32() { od -An -tu4 -j"$2" -N4 "$1" | tr -d ' '; }

# Colour table and pixel rows compared separately; prints "pixels table".
compare() {
  local ours=$1 theirs=$2
  local off_ours off_theirs pixels=identical table=-
  off_ours=$(u32 "$ours" 10)
  off_theirs=$(u32 "$theirs" 10)
  cmp -s <(tail -c +$((off_ours + 1)) "$ours") <(tail -c +$((off_theirs + 1)) "$theirs") || pixels=DIFFERENT
  if ((off_ours > 54 || off_theirs > 54)); then
    table=identical
    cmp -s <(head -c "$off_ours" "$ours" | tail -c +55) \
           <(head -c "$off_theirs" "$theirs" | tail -c +55) || table=DIFFERENT
  fi
  echo "$pixels $table"
}

# ImageMagick's operation that shows a picture stored with the given orientation upright.
upright_op=(none none -flop '-rotate 180' -flip -transpose '-rotate 90' -transverse '-rotate 270')

# Pixels of both bitmaps as plain RGB, djpeg's turned upright; prints "pixels table".
compare_turned() {
  local ours=$1 theirs=$2 orientation=$3 pixels=identical
  # shellcheck disable=SC2086 # the operation is one or two words
  convert "$theirs" ${upright_op[$orientation]} "rgb:$work/theirs.rgb"
  convert "$ours" "rgb:$work/ours.rgb"
  cmp -s "$work/ours.rgb" "$work/theirs.rgb" || pixels=DIFFERENT
  # shellcheck disable=SC2086
  [[ $(identify -format '%wx%h' "$ours") == $(convert "$theirs" ${upright_op[$orientation]} -format '%wx%h' info:) ]] \
    || pixels=DIFFERENT
  rm -f "$work/ours.rgb" "$work/theirs.rgb"
  echo "$pixels -"
}

# One line: NAME JPG ORIENTATION(0: untagged) REPS, then djpeg's options.
bench_row() {
  local name=$1 jpg=$2 orientation=$3 reps=$4; shift 4
  local djpeg_opts=("$@") pixels table cpu mem
  # The first run of each also warms the caches.
  "$jpeg2bmp" "$jpg" "$work/ours.bmp"
  djpeg "${djpeg_opts[@]}" -outfile "$work/theirs.bmp" "$jpg"
  if ((orientation == 0)); then
    read -r pixels table < <(compare "$work/ours.bmp" "$work/theirs.bmp")
  else
    read -r pixels table < <(compare_turned "$work/ours.bmp" "$work/theirs.bmp" "$orientation")
  fi
  # Alternating rounds, so that other load on the machine falls on both tools alike.
  local cpu_ours=0 cpu_theirs=0 mem_ours=0 mem_theirs=0 round
  for ((round = 0; round < rounds; round++)); do
    read -r cpu mem < <(measure "$reps" "$jpeg2bmp" "$jpg" "$work/ours.bmp")
    cpu_ours=$(awk -v a="$cpu_ours" -v b="$cpu" 'BEGIN { print a + b }')
    ((mem > mem_ours)) && mem_ours=$mem
    read -r cpu mem < <(measure "$reps" djpeg "${djpeg_opts[@]}" -outfile "$work/theirs.bmp" "$jpg")
    cpu_theirs=$(awk -v a="$cpu_theirs" -v b="$cpu" 'BEGIN { print a + b }')
    ((mem > mem_theirs)) && mem_theirs=$mem
  done
  [[ $pixels == identical && $table != DIFFERENT ]] || status=1
  awk -v n="$name" -v co="$cpu_ours" -v ct="$cpu_theirs" -v mo="$mem_ours" -v mt="$mem_theirs" \
      -v r="$((reps * rounds))" -v p="$pixels" -v t="$table" 'BEGIN {
    printf "%-36s %7.2f %8.3fs %8.3fs %5.1f MiB %5.1f MiB %-9s %-9s\n",
           n, (ct > 0 ? co / ct : 0), co / r, ct / r, mo / 1024, mt / 1024, p, t }'
  rm -f "$work/ours.bmp" "$work/theirs.bmp"
}

djpeg_options() {
  local kind=$1
  echo -dct float -bmp
  [[ $kind == grey ]] && echo -colors 236
  return 0
}

printf '%-36s %7s %9s %9s %9s %9s %-9s %-9s\n' picture ratio 'cpu ours' 'cpu djpeg' \
  'mem ours' 'mem djpeg' pixels table
status=0
for size in "${sizes[@]}"; do
  IFS=x read -r w h <<<"$size"
  reps=${REPS:-$(( (15000000 + w * h - 1) / (w * h) ))}
  for kind in colour grey; do
    # shellcheck disable=SC2046 # one option a word
    set -- $(djpeg_options "$kind")
    for mode in baseline progressive; do
      bench_row "$kind-$size-$mode" "$work/$kind-$size-$mode.jpg" 0 "$reps" "$@"
    done
  done
done

# Tagged photos: held whole for the quarter turns (6, 8), streamed for the others (3).
size=3840x2160
reps=${REPS:-2}
for row in colour-baseline-6 colour-progressive-6 colour-baseline-8 colour-baseline-3 grey-baseline-6; do
  IFS=- read -r kind mode orientation <<<"$row"
  jpg=$work/$kind-$size-$mode-exif$orientation.jpg
  "$repo/scripts/tag-orientation" "$work/$kind-$size-$mode.jpg" "$orientation" "$jpg"
  # shellcheck disable=SC2046
  set -- $(djpeg_options "$kind")
  bench_row "$kind-$size-$mode-exif$orientation" "$jpg" "$orientation" "$reps" "$@"
done
exit "$status"

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Compares the wallpaper's conversion of PNG, GIF, TIFF, WebP, HEIC and AVIF pictures to BMP
# (picture2bmp) with each format's own decoder writing the same picture: ImageMagick's
# `convert x bmp3:y` for PNG, GIF and TIFF, libwebp's `dwebp -bmp` for WebP, libheif's
# `heif-convert` for HEIC and AVIF. heif-convert writes PNG, JPEG or Y4M; it is timed writing
# Y4M, its fastest (the decoded planes as they are, with no conversion to RGB at all), and
# writes a PNG once for the pixel comparison.
#
#   bench/pictures.sh [PATH/TO/picture2bmp]      (default: build/bin/picture2bmp)
#   SIZES="3840x2160" FORMATS="heic avif" bench/pictures.sh     (a part of the table)
#   BENCH_PICTURES=DIR bench/pictures.sh      (the pictures kept in DIR and made only once)
#
# The pictures are made here: a plasma fractal with some noise (detail at every scale, like
# a photograph) at 7680x4320, scaled down for the smaller size, encoded as 8-bit and 16-bit
# PNG, GIF, LZW TIFF, lossy and lossless WebP, HEIC (x265) and AVIF (aom).
#
# One line per picture: CPU time (user + system) of picture2bmp divided by the reference's,
# the CPU time of one run of each, peak resident memory of both, the decoded picture's size
# (4 bytes a pixel, 8 for 16-bit PNG: what Qt's image formats hold), the "excess": our peak
# less the decoded picture and less our peak on a 16x16 picture of the same format (the
# program's own constant, printed first), and how far our pixels are from the reference's
# (the largest difference of one channel, 0 to 255; 0 is "identical").
# Each tool is timed in ROUNDS alternating rounds (default 3) of REPS runs (default: about
# 15 megapixels' worth), and the CPU times shown are per run.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
picture2bmp=$(realpath "${1:-$repo/build/bin/picture2bmp}")
[[ -x $picture2bmp ]] || { echo "pictures.sh: $picture2bmp not built" >&2; exit 2; }
for tool in convert compare cwebp dwebp heif-enc heif-convert /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "pictures.sh: $tool missing (run scripts/install-deps)" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
read -ra sizes <<<"${SIZES:-3840x2160 7680x4320}"
read -ra formats <<<"${FORMATS:-png8 png16 gif tiff webp-lossy webp-lossless heic avif}"
rounds=${ROUNDS:-3}

# PICTURE.png (16 bits a channel) encoded as FORMAT into OUT.
encode() {
  local format=$1 png=$2 out=$3
  case $format in
    png8) convert "$png" -depth 8 "png24:$out" ;;
    png16) convert "$png" -depth 16 "png48:$out" ;;
    gif) convert "$png" -depth 8 "gif:$out" ;;
    tiff) convert "$png" -depth 8 -compress lzw "tiff:$out" ;;
    webp-lossy | webp-lossless | heic | avif)
      convert "$png" -depth 8 "png24:$work/eight.png"
      case $format in
        webp-lossy) cwebp -quiet -q 90 "$work/eight.png" -o "$out" ;;
        # -z 1: a quick lossless effort; decoding costs about the same at every level.
        webp-lossless) cwebp -quiet -lossless -z 1 "$work/eight.png" -o "$out" ;;
        # Fast encoder settings keep the setup short; the stream is decoded the same way.
        heic) heif-enc -q 90 -p preset=veryfast -o "$out" "$work/eight.png" >/dev/null ;;
        avif) heif-enc -A -q 80 -p speed=9 -o "$out" "$work/eight.png" >/dev/null ;;
      esac
      rm "$work/eight.png" ;;
  esac
}

suffix_of() {
  case $1 in
    png*) echo png ;;
    webp*) echo webp ;;
    *) echo "$1" ;;
  esac
}

# The reference decoder's command writing SOURCE as OUT (without the suffix it adds), into
# the array "command".
reference_command() {
  local format=$1 source=$2 out=$3
  case $format in
    webp*) command=(dwebp -quiet -bmp "$source" -o "$out.bmp") ;;
    heic | avif) command=(heif-convert --quiet "$source" "$out.y4m") ;;
    *) command=(convert "$source" "bmp3:$out.bmp") ;;
  esac
}

# The reference's picture to compare pixels with: its bitmap, or for HEIF a PNG.
reference_picture() {
  local format=$1 source=$2 out=$3
  case $format in
    heic | avif)
      heif-convert --quiet "$source" "$out.png" >/dev/null
      echo "$out.png" ;;
    *) echo "$out.bmp" ;;
  esac
}

pictures=${BENCH_PICTURES:-$work}
mkdir -p "$pictures"
picture_of() { echo "$pictures/$1-$2.$(suffix_of "$1")"; }
missing=0
for format in "${formats[@]}"; do
  for size in 16x16 "${sizes[@]}"; do
    [[ -s $(picture_of "$format" "$size") ]] || missing=1
  done
done
if ((missing)); then
  echo "making test pictures in $pictures ..." >&2
  largest=${sizes[-1]}
  for size in "${sizes[@]}"; do
    [[ $(awk -F x '{ print $1 * $2 }' <<<"$size") -gt $(awk -F x '{ print $1 * $2 }' <<<"$largest") ]] \
      && largest=$size
  done
  convert -seed 7 -size "$largest" plasma:fractal -attenuate 0.3 +noise Gaussian -depth 16 "$work/master.png"
  for size in 16x16 "${sizes[@]}"; do
    scaled=$work/master.png
    if [[ $size != "$largest" ]]; then
      convert "$work/master.png" -resize "$size!" "$work/scaled.png"
      scaled=$work/scaled.png
    fi
    for format in "${formats[@]}"; do
      out=$(picture_of "$format" "$size")
      [[ -s $out ]] && continue
      echo "  $format $size" >&2
      encode "$format" "$scaled" "$out"
    done
    rm -f "$work/scaled.png"
  done
  rm "$work/master.png"
fi

# Runs a command REPS times under /usr/bin/time; prints "cpu_seconds peak_kib".
measure() {
  local reps=$1; shift
  # shellcheck disable=SC2016 # the loop's variables belong to the inner shell
  /usr/bin/time -f '%U %S %M' -o "$work/time" \
    sh -c 'n=$1; shift; i=0; while [ $i -lt $n ]; do "$@" >/dev/null || exit 1; i=$((i + 1)); done' sh "$reps" "$@"
  awk '{ printf "%.3f %d\n", $1 + $2, $3 }' "$work/time"
}

# The largest difference of one channel between two pictures, in 8-bit steps.
max_difference() {
  local pae
  # compare prints the peak absolute error to stderr and fails when the pictures differ.
  pae=$(compare -metric PAE "$1" "$2" null: 2>&1 || true)
  awk '{ v = $1 / 257; printf "%d\n", v + 0.5 }' <<<"$pae"
}

# Our peak on a 16x16 picture of each format: the constant that every picture pays.
declare -A baseline
printf '%-28s' 'constant (16x16 picture):' >&2
for format in "${formats[@]}"; do
  tiny=$(picture_of "$format" 16x16)
  "$picture2bmp" "$tiny" "$work/ours.bmp"
  read -r _ mem < <(measure 1 "$picture2bmp" "$tiny" "$work/ours.bmp")
  baseline[$format]=$mem
  printf ' %s %.1f MiB' "$format" "$(awk -v m="$mem" 'BEGIN { print m / 1024 }')" >&2
done
echo >&2
rm -f "$work/ours.bmp"

bench_row() {
  local format=$1 size=$2 reps=$3
  local source w h bytes difference cpu mem command
  source=$(picture_of "$format" "$size")
  IFS=x read -r w h <<<"$size"
  [[ $format == png16 ]] && bytes=8 || bytes=4
  reference_command "$format" "$source" "$work/theirs"
  # The first run of each also warms the caches.
  "$picture2bmp" "$source" "$work/ours.bmp"
  "${command[@]}" >/dev/null
  difference=$(max_difference "$work/ours.bmp" "$(reference_picture "$format" "$source" "$work/theirs")")
  # Alternating rounds, so that other load on the machine falls on both tools alike.
  local cpu_ours=0 cpu_theirs=0 mem_ours=0 mem_theirs=0 round
  for ((round = 0; round < rounds; round++)); do
    read -r cpu mem < <(measure "$reps" "$picture2bmp" "$source" "$work/ours.bmp")
    cpu_ours=$(awk -v a="$cpu_ours" -v b="$cpu" 'BEGIN { print a + b }')
    ((mem > mem_ours)) && mem_ours=$mem
    read -r cpu mem < <(measure "$reps" "${command[@]}")
    cpu_theirs=$(awk -v a="$cpu_theirs" -v b="$cpu" 'BEGIN { print a + b }')
    ((mem > mem_theirs)) && mem_theirs=$mem
  done
  awk -v n="$format $size" -v co="$cpu_ours" -v ct="$cpu_theirs" -v mo="$mem_ours" -v mt="$mem_theirs" \
      -v r="$((reps * rounds))" -v d="$difference" -v dec="$((w * h * bytes))" \
      -v base="${baseline[$format]}" 'BEGIN {
    mib = 1024 * 1024
    printf "%-24s %6.2f %8.3fs %8.3fs %7.1f MiB %7.1f MiB %7.1f MiB %+7.1f MiB %s\n",
           n, (ct > 0 ? co / ct : 0), co / r, ct / r, mo / 1024, mt / 1024, dec / mib,
           (mo * 1024 - dec - base * 1024) / mib, (d == 0 ? "identical" : "max " d) }'
  rm -f "$work/ours.bmp" "$work/theirs".*
}

printf '%-24s %6s %9s %9s %11s %11s %11s %11s %s\n' picture ratio 'cpu ours' 'cpu ref' \
  'mem ours' 'mem ref' decoded excess pixels
for size in "${sizes[@]}"; do
  IFS=x read -r w h <<<"$size"
  reps=${REPS:-$(( (15000000 + w * h - 1) / (w * h) ))}
  for format in "${formats[@]}"; do
    bench_row "$format" "$size" "$reps"
  done
done

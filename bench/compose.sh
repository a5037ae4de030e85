#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A picture per monitor on a desktop that spans one picture over all monitors: two JPEGs
# composed into one bitmap of the virtual screen (wallcompose compose: each picture decoded,
# placed on its monitor, dropped, then the whole written), against what one change costs
# today with a single picture, done for both pictures one after the other (wallcompose
# convert: the JPEG path's conversion to BMP, twice).
#
#   bench/compose.sh [PATH/TO/wallcompose]      (default: build/bin/wallcompose)
#   BENCH_PICTURES=DIR bench/compose.sh         (the pictures kept in DIR and made only once)
#   ROUNDS=5 REPS=3 bench/compose.sh
#
# The monitors are two 3840x2160 side by side. The pictures: 3840x2160 photos (no scaling
# under Fill) and 6000x4000 camera photos (3:2, cropped to 16:9 and scaled down under Fill;
# shown whole on a dark background under Fit), baseline JPEGs at quality 90 of a plasma
# fractal with noise (detail at every scale, like a photograph).
#
# One line per case: CPU time (user + system) of the composition divided by the two
# conversions', the CPU time of one run of each, and the peak resident memory of both. Each
# is timed in ROUNDS alternating rounds (default 3) of REPS runs (default 2).
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
wallcompose=$(realpath "${1:-$repo/build/bin/wallcompose}")
[[ -x $wallcompose ]] || { echo "compose.sh: $wallcompose not built" >&2; exit 2; }
for tool in convert /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "compose.sh: $tool missing (run scripts/install-deps)" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rounds=${ROUNDS:-3}
reps=${REPS:-2}
monitors=3840x2160+0+0,3840x2160+3840+0

pictures=${BENCH_PICTURES:-$work}
mkdir -p "$pictures"
for size in 3840x2160 6000x4000; do
  for seed in 1 2; do
    out=$pictures/photo-$size-$seed.jpg
    [[ -s $out ]] && continue
    echo "making $out ..." >&2
    convert -seed "$seed" -size "$size" plasma:fractal -attenuate 0.3 +noise Gaussian \
      -quality 90 -sampling-factor 2x2 "$out"
  done
done

# Runs a command REPS times under /usr/bin/time; prints "cpu_seconds peak_kib".
measure() {
  # shellcheck disable=SC2016 # the loop's variables belong to the inner shell
  /usr/bin/time -f '%U %S %M' -o "$work/time" \
    sh -c 'n=$1; shift; i=0; while [ $i -lt $n ]; do "$@" >/dev/null || exit 1; i=$((i + 1)); done' sh "$reps" "$@"
  awk '{ printf "%.3f %d\n", $1 + $2, $3 }' "$work/time"
}

bench_row() {
  local name=$1 position=$2 size=$3
  local one=$pictures/photo-$size-1.jpg two=$pictures/photo-$size-2.jpg
  local composed=("$wallcompose" compose "$work/composed.bmp" "$position" "$monitors" "$one" "$two")
  local converted=("$wallcompose" convert "$work/converted.bmp" "$one" "$two")
  # The first run of each also warms the caches.
  "${composed[@]}"
  "${converted[@]}"
  local cpu mem cpu_composed=0 cpu_converted=0 mem_composed=0 mem_converted=0 round
  for ((round = 0; round < rounds; round++)); do
    read -r cpu mem < <(measure "${composed[@]}")
    cpu_composed=$(awk -v a="$cpu_composed" -v b="$cpu" 'BEGIN { print a + b }')
    ((mem > mem_composed)) && mem_composed=$mem
    read -r cpu mem < <(measure "${converted[@]}")
    cpu_converted=$(awk -v a="$cpu_converted" -v b="$cpu" 'BEGIN { print a + b }')
    ((mem > mem_converted)) && mem_converted=$mem
  done
  awk -v n="$name" -v cc="$cpu_composed" -v cv="$cpu_converted" -v mc="$mem_composed" -v mv="$mem_converted" \
      -v r="$((reps * rounds))" 'BEGIN {
    printf "%-34s %6.2f %9.3fs %9.3fs %8.1f MiB %8.1f MiB %6.2f\n",
           n, (cv > 0 ? cc / cv : 0), cc / r, cv / r, mc / 1024, mv / 1024, (mv > 0 ? mc / mv : 0) }'
  rm -f "$work/composed.bmp" "$work/converted.bmp"
}

printf '%-34s %6s %10s %10s %12s %12s %6s\n' case 'ratio' 'composed' 'converted' \
  'mem composed' 'mem converted' 'mem ratio'
bench_row "3840x2160 photos, fill" fill 3840x2160
bench_row "6000x4000 photos, fill" fill 6000x4000
bench_row "6000x4000 photos, fit" fit 6000x4000

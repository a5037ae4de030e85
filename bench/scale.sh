#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# How the picture list scales: lists of 1000, 100000 and 1000000 entries (or the sizes
# given), each in a fresh folder, through the program's own code (bench/listscale.cpp).
#
#   bench/scale.sh [PATH/TO/listscale] [SIZES...]     (default: build/bin/listscale)
#
# Prints a Markdown table: file size, save and load times (best of several runs), the cost
# of one step forward (averaged), resident memory with the list loaded, and the load time of
# `xmllint --noout` on the same file (best of several runs), with the ratios the targets are
# stated in: load / xmllint and save / load. The peak resident memory of loading alone (a
# fresh process that only loads the list) is set against the peak of `xmllint --noout`.
# The folders are made in SCALE_DIR (default: the temporary folder); saves and steps flush
# to disk, so SCALE_DIR=/dev/shm shows the program's own cost without the disk's.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
listscale=$(realpath "${1:-$repo/build/bin/listscale}")
shift || true
sizes=("${@:-1000 100000 1000000}")
read -r -a sizes <<<"${sizes[*]}"
[[ -x $listscale ]] || { echo "scale.sh: $listscale not built" >&2; exit 2; }
command -v xmllint >/dev/null || { echo "scale.sh: xmllint missing (run scripts/install-deps)" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "scale.sh: /usr/bin/time missing (run scripts/install-deps)" >&2; exit 2; }

best_ms() { # best_ms RUNS COMMAND...: the shortest wall time of RUNS runs, in ms
  local runs=$1 best= start end ms
  shift
  for ((i = 0; i < runs; i++)); do
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    ms=$(((end - start) / 1000))
    [[ -z $best || $ms -lt $best ]] && best=$ms
  done
  awk -v us="$best" 'BEGIN { printf "%.1f", us / 1000 }'
}

peak_mb() { # peak_mb COMMAND...: the peak resident memory of one run, in MB
  /usr/bin/time -f %M -o /dev/stdout "$@" | tail -n 1 | awk '{ printf "%.0f", $1 / 1024 }'
}

echo "| entries | file | save | load | xmllint --noout | load / xmllint | save / load | one step | resident (loaded) | peak of loading | peak of xmllint | peak / xmllint's |"
echo "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
for n in "${sizes[@]}"; do
  work=$(mktemp -d -p "${SCALE_DIR:-${TMPDIR:-/tmp}}")
  read -r count bytes save load step rss < <("$listscale" "$n" "$work")
  read -r loaded peak < <("$listscale" --load "$work/PictureList.xml")
  [[ $loaded == "$count" ]] || { echo "scale.sh: $loaded of $count entries loaded" >&2; exit 1; }
  runs=5
  ((n > 100000)) && runs=2
  lint=$(best_ms "$runs" xmllint --noout "$work/PictureList.xml")
  lintpeak=$(peak_mb xmllint --noout "$work/PictureList.xml")
  rm -rf "$work"
  awk -v n="$count" -v b="$bytes" -v s="$save" -v l="$load" -v x="$lint" -v st="$step" -v r="$rss" -v p="$peak" -v xp="$lintpeak" 'BEGIN {
    printf "| %d | %.1f MB | %.1f ms | %.1f ms | %.1f ms | %.2f | %.2f | %.0f µs | %d MB | %d MB | %d MB | %.2f |\n",
           n, b / 1048576, s, l, x, l / x, s / l, st, r, p, xp, p / xp }'
done

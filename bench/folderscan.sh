#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Adding a folder at scale: a tree of 100000 files (or FILES) in 300 folders (or FOLDERS),
# walked by the program's folder scan and by find(1), and added to the picture settings
# dialog (offscreen) while a 10 ms timer watches the event loop (bench/folderscan.cpp).
#
#   bench/folderscan.sh [PATH/TO/folderscan] [FILES] [FOLDERS]   (default: build/bin/folderscan)
#
# Prints a Markdown table. Walk times are the best of 5 runs with the tree in the page cache
# (one run before to fill it), process start included for both; CPU is user + system.
# The tree is made in SCAN_DIR (default: the temporary folder) and removed afterwards.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
folderscan=$(realpath "${1:-$repo/build/bin/folderscan}")
files=${2:-100000}
folders=${3:-300}
[[ -x $folderscan ]] || { echo "folderscan.sh: $folderscan not built" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "folderscan.sh: /usr/bin/time missing (run scripts/install-deps)" >&2; exit 2; }

work=$(mktemp -d -p "${SCAN_DIR:-${TMPDIR:-/tmp}}")
trap 'rm -rf "$work"' EXIT
pictures=$("$folderscan" make "$work/tree" "$files" "$folders")

# The same names the program takes (pictureSuffixes), any case.
find_pictures() {
  find "$1" -type f \( -iname '*.jpg' -o -iname '*.jpeg' -o -iname '*.bmp' -o -iname '*.png' \
    -o -iname '*.gif' -o -iname '*.tif' -o -iname '*.tiff' -o -iname '*.webp' -o -iname '*.heic' \
    -o -iname '*.heif' -o -iname '*.avif' \) -print
}

best() { # best NAME COMMAND...: "count wall_ms cpu_ms" of the fastest of 5 runs (output lines counted)
  local name=$1 best_wall='' best_cpu='' count out
  shift
  "$@" >/dev/null
  for _ in 1 2 3 4 5; do
    out=$( { /usr/bin/time -f '%e %U %S' -o "$work/time" "$@" | wc -l; } )
    count=$out
    read -r wall user sys <"$work/time"
    wall=$(awk -v w="$wall" 'BEGIN { printf "%.0f", w * 1000 }')
    cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.0f", (u + s) * 1000 }')
    if [[ -z $best_wall || $wall -lt $best_wall ]]; then best_wall=$wall; best_cpu=$cpu; fi
  done
  echo "$name $count $best_wall $best_cpu"
}

export -f find_pictures
# shellcheck disable=SC2016 # "$0" belongs to the inner shell
read -r _ found_find find_wall find_cpu < <(best find bash -c 'find_pictures "$0"' "$work/tree")
# folderscan scan prints one line: its own count, and its own timing of the walk alone.
read -r _ _ scan_wall scan_cpu < <(best scan "$folderscan" scan "$work/tree")
read -r found_scan walk_ms walk_cpu_ms < <("$folderscan" scan "$work/tree")
# The dialog: best of 3 by the longest gap, each a fresh process.
dialog() { # dialog MODE: "listed added_ms longest_gap progress_ms" of the run with the shortest gap
  local best='' line
  for _ in 1 2 3; do
    line=$("$folderscan" "$1" "$work/tree" 2>/dev/null)
    if [[ -z $best || $(cut -f3 <<<"$line") -lt $(cut -f3 <<<"$best") ]]; then best=$line; fi
  done
  echo "$best"
}
read -r listed added_ms longest_gap progress_ms < <(dialog gui)
read -r _ oneblock_ms oneblock_gap _ < <(dialog gui-oneblock)

[[ $found_find == "$pictures" && $found_scan == "$pictures" && $listed == "$pictures" ]] || {
  echo "folderscan.sh: counts differ: made $pictures, find $found_find, scan $found_scan, listed $listed" >&2
  exit 1
}
echo "| files | folders | pictures | find: wall | find: CPU | folderscan: wall | folderscan: CPU | walk alone (in process) | dialog: progress window at | dialog: in the list after | dialog: longest event-loop gap | one block: in the list after | one block: longest gap |"
echo "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
echo "| $files | $folders | $pictures | $find_wall ms | $find_cpu ms | $scan_wall ms | $scan_cpu ms | $walk_ms ms wall, $walk_cpu_ms ms CPU | $progress_ms ms | $added_ms ms | $longest_gap ms | $oneblock_ms ms | $oneblock_gap ms |"

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Resident memory around one showing of the corner window, in the test desktop with the
# page from a loopback server. The program side is e2e_ad_driver: the tray program's
# schedule and launcher, linked like the program (the app layer, no web engine).
#
#   bench/ad_memory.sh [PATH/TO/e2e_ad_driver]     (default: build/bin/e2e_ad_driver)
#
# Prints VmRSS of the program before the showing, its highest figure during it and its
# figure after the helper has ended; and for the helper with all its web engine processes,
# the highest sum of VmRSS and of Pss (Pss counts shared pages once) during the showing.
# Exits with 1 when the program's figure after the showing is more than 1 MiB above the
# one before, or when anything of the helper is left running.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
say() { printf 'ad_memory: %s\n' "$*" >&2; }
now_ms() { local t=${EPOCHREALTIME/./}; echo $((t / 1000)); }

if [[ ${1:-} != --inside ]]; then
  driver=$(realpath "${1:-$repo/build/bin/e2e_ad_driver}")
  [[ -x $driver ]] || { say "$driver not built"; exit 2; }
  work=$(mktemp -d)
  server_pid=""
  trap '[[ -n $server_pid ]] && kill "$server_pid" 2>/dev/null; rm -rf "$work"' EXIT
  python3 "$repo/tests/e2e/ad_page_server.py" "$work/port" "$work/requests.log" &
  server_pid=$!
  for _ in $(seq 100); do [[ -s $work/port ]] && break; sleep 0.05; done
  "$repo/scripts/test-desktop" run "$work/desktop" -- "$0" --inside "$driver" "$work"
  exit $?
fi

driver=$2 work=$3
# Only here: the web engine will not start as root with its sandbox on, and Xvfb has no GPU.
export QTWEBENGINE_DISABLE_SANDBOX=1 QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu --no-sandbox"

# In KiB; 0 for a process that has just ended.
rss() { local v; v=$(awk '/^VmRSS:/ { print $2 }' "/proc/$1/status" 2>/dev/null) || true; echo "${v:-0}"; }
pss() { local v; v=$(awk '/^Pss:/ { print $2 }' "/proc/$1/smaps_rollup" 2>/dev/null) || true; echo "${v:-0}"; }

# The helper and every process below it (the web engine's zygote and renderers).
helper_tree() {
  local file pid exe stat ppid
  declare -A parent=()
  local roots=()
  for stat in /proc/[0-9]*/stat; do
    pid=${stat#/proc/}
    pid=${pid%/stat}
    { read -r stat <"/proc/$pid/stat"; } 2>/dev/null || continue
    stat=${stat##*) }
    read -r _ ppid _ <<<"$stat"
    parent[$pid]=$ppid
    exe=$(readlink "/proc/$pid/exe" 2>/dev/null) || continue
    [[ $exe == */lumiva-wallpaper-ad ]] && grep -qzxF "TEST_DESKTOP_ID=$TEST_DESKTOP_ID" "/proc/$pid/environ" 2>/dev/null &&
      roots+=("$pid")
  done
  ((${#roots[@]})) || return 0
  for pid in "${!parent[@]}"; do
    ppid=$pid
    while [[ -n ${parent[$ppid]:-} ]] && ((ppid > 1)); do
      if [[ " ${roots[*]} " == *" $ppid "* ]]; then
        echo "$pid"
        break
      fi
      ppid=${parent[$ppid]}
    done
  done
}

mkdir -p "$work/app"
"$driver" "http://127.0.0.1:$(<"$work/port")" "$work/app" 1000 4000 >"$work/driver.log" 2>/dev/null &
driver_pid=$!
until grep -q '^ready' "$work/driver.log"; do sleep 0.05; done
sleep 2
before=$(rss "$driver_pid")

# During: from the first tick until the helper and its processes are gone.
until grep -q ' shown$' "$work/driver.log"; do sleep 0.05; done
declare -A seen_pids=()
during_max=$before tree_rss_max=0 tree_pss_max=0 tree_procs_max=0 seen=0
deadline=$(($(now_ms) + 60000))
while (($(now_ms) < deadline)); do
  mapfile -t tree < <(helper_tree)
  r=$(rss "$driver_pid")
  ((r > during_max)) && during_max=$r
  if ((${#tree[@]} == 0 || ${#tree[0]} == 0)); then
    ((seen)) && break
  else
    seen=1
    sum_r=0 sum_p=0
    for pid in "${tree[@]}"; do
      sum_r=$((sum_r + $(rss "$pid")))
      sum_p=$((sum_p + $(pss "$pid")))
    done
    ((sum_r > tree_rss_max)) && tree_rss_max=$sum_r
    ((sum_p > tree_pss_max)) && tree_pss_max=$sum_p
    ((${#tree[@]} > tree_procs_max)) && tree_procs_max=${#tree[@]}
    for pid in "${tree[@]}"; do seen_pids[$pid]=1; done
  fi
  sleep 0.1
done
sleep 2
after=$(rss "$driver_pid")
left=0
for pid in "${!seen_pids[@]}"; do
  [[ -e /proc/$pid && $(awk '{ print $3 }' "/proc/$pid/stat" 2>/dev/null) != Z ]] && left=$((left + 1))
done
kill "$driver_pid"
wait "$driver_pid" 2>/dev/null || true

mib() { awk -v k="$1" 'BEGIN { printf "%.1f MiB", k / 1024 }'; }
echo "program before the showing:        $(mib "$before")"
echo "program during it (highest):       $(mib "$during_max")"
echo "program after the helper ended:    $(mib "$after")"
echo "helper tree during it (highest):   $(mib "$tree_rss_max") VmRSS sum, $(mib "$tree_pss_max") Pss sum, $tree_procs_max processes"
echo "helper processes left afterwards:  $left"
((left == 0)) || exit 1
((after - before <= 1024)) || exit 1

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start to tray icon and resident memory of the Windows program under Wine, beside a bare Qt
# tray program (bench/bare_tray.cpp) built the same way and started from the same folder of
# DLLs, in the test desktop with a Wine prefix of its own. The two take turns, RUNS times each.
#   - start to icon: from `wine X.exe` until the icon shows in the panel's tray (Wine hands it
#     over by XEmbed; seen by comparing the panel with its empty picture, so the figure is
#     coarse by one poll, printed at the end);
#   - resident: VmRSS of the program's process 10 s after its icon showed (Wine's own DLLs
#     included; the wineserver and Wine's explorer, shared by all, not).
# The wineserver is kept running between runs: every run but the first finds Wine's explorer
# (which draws nothing here but owns the tray) up, as a user's session would.
# Usage: bench/windows_tray.sh [BUILD-WINDOWS (default build-windows)] [RUNS (default 3)]
set -eEuo pipefail

fail() { echo "windows_tray.sh: cannot finish: $*" >&2; exit 1; }
trap 'status=$?; [[ $BASHPID == "$$" ]] && echo "windows_tray.sh: cannot finish: line $LINENO: \`$BASH_COMMAND\` failed (status $status)" >&2' ERR

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build-windows}")
runs=${2:-3}
folder=$build/LumivaWallpaper
bare=$build/bin/bare_tray.exe
[[ -f $folder/lumiva-wallpaper.exe ]] || fail "no $folder/lumiva-wallpaper.exe (make windows)"
[[ -f $bare ]] || fail "no $bare (cmake --build --preset windows --target bare_tray)"

td=$root/scripts/test-desktop
work=$(mktemp -d "${TMPDIR:-/tmp}/bench-windows-tray.XXXXXX")
D=$work/desktop
prefix=$work/wine
trap '"$td" stop "$D" 2>/dev/null; rm -rf "$work"' EXIT
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS

now_ms() { local t=${EPOCHREALTIME/./}; echo $((t / 1000)); }
w() { "$td" exec "$D" -- env WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" "$@"; }
icon_shown() { "$td" tray-icon "$D" 0 >/dev/null 2>&1; }
exe_pid() { # the Linux process of the Windows program EXE of this prefix
  local file pid
  for file in $(grep -lzxF "WINEPREFIX=$prefix" /proc/[0-9]*/environ 2>/dev/null); do
    pid=${file#/proc/}
    pid=${pid%/environ}
    tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -qiF "$1" && { echo "$pid"; return 0; }
  done
  return 0
}

"$td" start "$D" >/dev/null
# On the loaded machine a new prefix now and then fails half-made ("could not load
# kernel32.dll"): a second try on a clean folder.
for attempt in 1 2; do
  w timeout 120 wineboot -i >"$work/wineboot.log" 2>&1 && break
  ((attempt < 2)) || fail "no Wine prefix: $(tail -n 3 "$work/wineboot.log")"
  w wineserver -k 2>/dev/null || true
  rm -rf "$prefix"
done
# Then a wineserver that stays up between runs (it cannot be made so once it runs).
w timeout 60 wineserver -w || fail "the wineserver of the new prefix does not end"
w wineserver -p
# Both from one folder on drive C:, the program's own files beside it.
app=$prefix/drive_c/LumivaWallpaper
cp -r "$folder" "$app"
cp "$bare" "$app/"

# Cost of one look at the tray: the figures are coarse by about this much.
t0=$(now_ms)
for _ in 1 2 3 4 5; do icon_shown || true; done
poll=$((($(now_ms) - t0) / 5))

declare -A start_ms rss_kb
run() { # NAME EXE
  local name=$1 exe=$2 t0 t1 pid
  ! icon_shown || fail "$name: a tray icon is already there before the start"
  t0=$(now_ms)
  w wine "C:\\LumivaWallpaper\\$exe" >/dev/null 2>&1 &
  until icon_shown; do
    (($(now_ms) - t0 < 60000)) || fail "$name: no tray icon within 60 s"
    sleep 0.02
  done
  t1=$(now_ms)
  sleep 10
  pid=$(exe_pid "$exe")
  [[ -n $pid ]] || fail "$name: no process of $exe 10 s after its icon showed"
  last=$((t1 - t0))
  start_ms[$name]+="$last "
  rss_kb[$name]+="$(awk '$1 == "VmRSS:" { print $2 }' "/proc/$pid/status") "
  w wine taskkill /f /im "$exe" >/dev/null 2>&1 || kill "$pid"
  t0=$(now_ms)
  while icon_shown; do
    (($(now_ms) - t0 < 30000)) || fail "$name: its icon stays in the tray after it ended"
    sleep 0.2
  done
}

for i in $(seq "$runs"); do
  run bare bare_tray.exe
  line="run $i: start to icon: bare $last ms"
  run lumiva lumiva-wallpaper.exe
  echo "$line, lumiva $last ms"
done

median() { tr ' ' '\n' | sed '/^$/d' | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
echo "one look at the tray: $poll ms"
for name in bare lumiva; do
  echo "$name: start to tray icon (ms): ${start_ms[$name]}(median $(median <<<"${start_ms[$name]}"))"
  echo "$name: resident 10 s after the icon (kB): ${rss_kb[$name]}(median $(median <<<"${rss_kb[$name]}"))"
done
w wineserver -k || true

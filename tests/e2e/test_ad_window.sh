#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The corner window end to end, in the test desktop (scripts/test-desktop), with its page
# from a small HTTP server on 127.0.0.1:
#   - the schedule starts the helper, the page is requested once, with rnd=100;
#   - the window is a tool window (no taskbar entry, not kept on top) that slides up at the
#     bottom right, rests on top of the panel showing the page, and is gone about five
#     seconds later, together with the helper and every web engine process;
#   - no second window the same day, neither from later ticks nor after a restart;
#   - the helper on a page that does not load (a refused connection, an answer of 500 or 404
#     with a body) never maps a window and ends by itself, long before its load bound; on a
#     page that comes late its window appears only after the server's answer.
# A screenshot taken while the window rests is kept as e2e_ad_window.png in the folder the
# test runs in.
#
#   test_ad_window.sh PATH/TO/e2e_ad_driver
set -euo pipefail

say() { printf 'e2e_ad_window: %s\n' "$*" >&2; }
fail() { say "FAIL: $*"; exit 1; }
now_ms() { local t=${EPOCHREALTIME/./}; echo $((t / 1000)); }

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# ---------------------------------------------------------------------------------------
# Outside: the page server and the desktop.
if [[ ${1:-} != --inside ]]; then
  driver=$(realpath "$1")
  [[ -x $driver ]] || fail "$driver not built"
  work=$(mktemp -d)
  server_pid=""
  cleanup() {
    [[ -n $server_pid ]] && kill "$server_pid" 2>/dev/null
    rm -rf "$work"
  }
  trap cleanup EXIT
  python3 "$repo/tests/e2e/ad_page_server.py" "$work/port" "$work/requests.log" &
  server_pid=$!
  for _ in $(seq 100); do [[ -s $work/port ]] && break; sleep 0.05; done
  [[ -s $work/port ]] || fail "the page server did not start"
  set +e
  "$repo/scripts/test-desktop" run "$work/desktop" -- "$0" --inside "$driver" "$work" "$PWD"
  status=$?
  set -e
  exit "$status"
fi

# ---------------------------------------------------------------------------------------
# Inside the desktop.
driver=$2 work=$3 keep=$4
port=$(<"$work/port")
base="http://127.0.0.1:$port"
# The web engine refuses to run as root with its sandbox on; GPU is none in Xvfb. Both
# only for this test: the program never turns the sandbox off.
export QTWEBENGINE_DISABLE_SANDBOX=1 QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu --no-sandbox"

screen_w=${TEST_DESKTOP_SCREEN%x*} screen_h=${TEST_DESKTOP_SCREEN#*x}
# The panel's top edge: the bottom of the work area, the space the panel leaves free.
read -r _ area_y _ area_h < <(xprop -root _NET_WORKAREA |
  sed -n 's/^_NET_WORKAREA(CARDINAL) = \([0-9]*\), \([0-9]*\), \([0-9]*\), \([0-9]*\).*/\1 \2 \3 \4/p')
panel_y=$((area_y + area_h))
((panel_y < screen_h)) || fail "the desktop has no panel at the bottom"
say "screen ${screen_w}x$screen_h, panel top at $panel_y"

driver_pid=""
stop_driver() {
  if [[ -n $driver_pid ]]; then
    kill "$driver_pid" 2>/dev/null || true
    wait "$driver_pid" 2>/dev/null || true
    driver_pid=""
  fi
}
trap stop_driver EXIT

ad_window() { xdotool search --name '^Ad$' 2>/dev/null | head -n 1; }

# "X Y W H" of the window with its frame.
frame_geometry() {
  local info x y w h ext l r t b
  info=$(xwininfo -id "$1" 2>/dev/null) || return 1
  x=$(awk '/Absolute upper-left X/ { print $4 }' <<<"$info")
  y=$(awk '/Absolute upper-left Y/ { print $4 }' <<<"$info")
  w=$(awk '/^ *Width:/ { print $2 }' <<<"$info")
  h=$(awk '/^ *Height:/ { print $2 }' <<<"$info")
  ext=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null) || return 1
  [[ $ext =~ =\ ([0-9]+),\ ([0-9]+),\ ([0-9]+),\ ([0-9]+) ]] || ext="= 0, 0, 0, 0"
  [[ $ext =~ =\ ([0-9]+),\ ([0-9]+),\ ([0-9]+),\ ([0-9]+) ]]
  l=${BASH_REMATCH[1]} r=${BASH_REMATCH[2]} t=${BASH_REMATCH[3]} b=${BASH_REMATCH[4]}
  echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}

# Helper processes of this desktop (the web engine's processes rewrite their environment,
# so they are found below the helper instead).
helper_pids() {
  local file pid
  for file in $(grep -lzxF "TEST_DESKTOP_ID=$TEST_DESKTOP_ID" /proc/[0-9]*/environ 2>/dev/null); do
    pid=${file#/proc/}
    pid=${pid%/environ}
    [[ $(readlink "/proc/$pid/exe" 2>/dev/null) == */lumiva-wallpaper-ad ]] && echo "$pid"
  done
  return 0
}

# The process and everything below it.
process_tree() {
  local child
  echo "$1"
  for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do process_tree "$child"; done
}

alive() {
  local stat
  { read -r stat <"/proc/$1/stat"; } 2>/dev/null || return 1
  stat=${stat##*) }
  [[ ${stat%% *} != Z ]]
}

# --- first run of the program: the window is shown ---------------------------------------
mkdir -p "$work/app"
"$driver" "$base" "$work/app" 1000 500 >"$work/driver.log" 2>"$work/driver.err" &
driver_pid=$!

deadline=$(($(now_ms) + 20000))
win=""
until win=$(ad_window) && [[ -n $win ]]; do
  (($(now_ms) < deadline)) || fail "no window appeared within 20 s (driver: $(tr '\n' ' ' <"$work/driver.log"))"
  sleep 0.02
done
say "window $win appeared"

helper_pid=$(xprop -id "$win" _NET_WM_PID | awk '{ print $3 }')
[[ $(readlink "/proc/$helper_pid/exe") == */lumiva-wallpaper-ad ]] || fail "the window does not belong to the helper"

# A tool window, not kept on top, out of the taskbar.
type=$(xprop -id "$win" _NET_WM_WINDOW_TYPE)
[[ $type == *_NET_WM_WINDOW_TYPE_UTILITY* ]] || fail "not a tool window: $type"
state=$(xprop -id "$win" _NET_WM_STATE)
[[ $state == *_NET_WM_STATE_SKIP_TASKBAR* ]] || fail "not out of the taskbar: $state"
[[ $state != *_NET_WM_STATE_ABOVE* ]] || fail "kept on top: $state"

# Follow it until it sits on top of the panel and has not moved for 0.6 s (it moves every
# 0.1 s while it slides; a pause on the way, on a busy machine, is not taken for the rest).
first=$(frame_geometry "$win") || fail "window gone at once"
read -r _ first_y _ _ <<<"$first"
last=$first last_change=$(now_ms)
deadline=$(($(now_ms) + 30000))
while :; do
  (($(now_ms) < deadline)) || fail "window never came to rest on top of the panel (last at $last)"
  geo=$(frame_geometry "$win") || fail "window gone before it came to rest (last at $last)"
  read -r _ y_now _ h_now <<<"$geo"
  if [[ $geo != "$last" ]]; then
    read -r _ y_prev _ _ <<<"$last"
    ((y_now <= y_prev)) || fail "window moved down: $last -> $geo"
    last=$geo last_change=$(now_ms)
  elif ((y_now + h_now <= panel_y && $(now_ms) - last_change >= 600)); then
    break
  fi
  sleep 0.02
done
rest_since=$last_change
read -r x y w h <<<"$last"
say "first seen at y=$first_y, rests at x=$x y=$y ${w}x$h (frame)"

((first_y + h > panel_y)) || fail "the window did not start at the bottom edge (first seen at y=$first_y)"
((x + w == screen_w)) || fail "not flush right: right edge at $((x + w)), screen $screen_w"
bottom=$((y + h))
((bottom <= panel_y && bottom > panel_y - 10)) ||
  fail "not on top of the panel: bottom edge at $bottom, panel top at $panel_y"

# The page shows in the window: its colour fills the client area.
cx=$((x + w / 2)) cy=$((y + h / 2 + 10))
colour=""
until [[ $colour == "#1e90ff" ]]; do
  colour=$("$repo/scripts/test-desktop" pixel "$TEST_DESKTOP_DIR" "$cx" "$cy")
  [[ -n $(ad_window) ]] || fail "the page was never shown (pixel at $cx,$cy was $colour)"
  sleep 0.1
done
"$repo/scripts/test-desktop" screenshot "$TEST_DESKTOP_DIR" "$keep/e2e_ad_window.png"
# Its web engine runs in child processes (polled: under load they can lag behind the page).
for _ in $(seq 50); do
  mapfile -t engine < <(process_tree "$helper_pid")
  ((${#engine[@]} > 1)) && break
  sleep 0.1
done
((${#engine[@]} > 1)) || fail "the helper runs no web engine processes (tree: ${engine[*]}; $(ps -o pid=,ppid=,comm= -e | grep -i -e webengine -e lumiva | tr '\n' ';'))"
say "helper and web engine: ${#engine[@]} processes"
say "screenshot while resting: $keep/e2e_ad_window.png"

# Gone about five seconds after it came to rest, and the helper with it.
while [[ -n $(ad_window) ]]; do
  (($(now_ms) - rest_since < 10000)) || fail "window still there 10 s after it came to rest"
  sleep 0.02
done
rested=$(($(now_ms) - rest_since))
say "window closed ${rested} ms after its last move"
((rested >= 4000 && rested <= 9000)) || fail "rested $rested ms, not about 5 s"

deadline=$(($(now_ms) + 10000))
for pid in "${engine[@]}"; do
  while alive "$pid"; do
    (($(now_ms) < deadline)) || fail "still running 10 s after the window closed: $(ps -o args= -p "$pid")"
    sleep 0.05
  done
done
say "helper and web engine processes have ended"

# Later ticks the same day show nothing.
sleep 2
[[ -z $(ad_window) ]] || fail "a second window appeared"
stop_driver
shown=$(grep -c ' shown$' "$work/driver.log" || true)
ticks=$(grep -c '^tick ' "$work/driver.log" || true)
((shown == 1)) || fail "$shown showings in $ticks ticks"
((ticks >= 5)) || fail "only $ticks ticks ran"

today=$(date +%Y%m%d)
grep -q "^RightBottomDate=$today" "$work/app/Wallpaper.ini" || fail "RightBottomDate not stored: $(cat "$work/app/Wallpaper.ini")"

# --- a restart the same day shows nothing ------------------------------------------------
"$driver" "$base" "$work/app" 5 100 >"$work/driver2.log" 2>"$work/driver2.err" &
driver_pid=$!
wait "$driver_pid" || fail "second run failed: $(cat "$work/driver2.err")"
driver_pid=""
[[ $(grep -c ' skipped$' "$work/driver2.log") == 5 ]] || fail "after a restart: $(tr '\n' ' ' <"$work/driver2.log")"
sleep 1
[[ -z $(ad_window) && -z $(helper_pids) ]] || fail "a window was started after the restart"

# --- the page was asked for once, with rnd=100 -------------------------------------------
pages=$(grep -v '^/favicon' "$work/requests.log" || true)
[[ $pages == "/ad/WpRightBottomAd.asp?rnd=100" ]] || fail "page requests: $(tr '\n' ' ' <<<"$pages")"

# --- the helper alone, on pages that load late or not at all ----------------------------
helper=$(dirname "$driver")/lumiva-wallpaper-ad
[[ -x $helper ]] || fail "no helper beside the driver ($helper)"
page="ad/WpRightBottomAd.asp?rnd=100"

# Runs the helper on URL until it ends by itself, at most LIMIT ms, and watches for a window
# of it being mapped; sets helper_status, helper_ms (how long it ran) and helper_seen (when
# a window was first seen mapped, in ms since the epoch; 0: never).
run_helper() {
  local url=$1 limit=$2 pid started
  started=$(now_ms)
  "$helper" "$url" --screen "0,0,$screen_w,$screen_h" --taskbar $((screen_h - panel_y)) 2>"$work/helper.err" &
  pid=$!
  helper_seen=0
  while alive "$pid"; do
    if ((helper_seen == 0)) &&
      [[ -n $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null)$(xdotool search --onlyvisible --name '^Ad$' 2>/dev/null) ]]; then
      helper_seen=$(now_ms)
    fi
    if (($(now_ms) - started > limit)); then
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
      fail "the helper on $url still runs after $limit ms"
    fi
    sleep 0.02
  done
  wait "$pid" && helper_status=0 || helper_status=$?
  helper_ms=$(($(now_ms) - started))
}

# A port nobody listens on: bound for a moment and let go again.
refused_port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
while read -r name url; do
  # Well within the helper's load bound of 30 s: these fail at once.
  run_helper "$url" 20000
  ((helper_seen == 0)) || fail "$name: a window appeared"
  ((helper_status == 1)) || fail "$name: the helper ended with $helper_status ($(tr '\n' ' ' <"$work/helper.err"))"
  say "$name: no window, the helper ended by itself after $helper_ms ms ($(grep -h '^lumiva-wallpaper-ad:' "$work/helper.err"))"
done <<ROWS
refused http://127.0.0.1:$refused_port/$page
500 $base/status/500/$page
404 $base/status/404/$page
ROWS
grep -q "^/status/500/" "$work/requests.log" && grep -q "^/status/404/" "$work/requests.log" ||
  fail "the pages of status 500 and 404 were not asked for"

# A page that comes three seconds late: the window follows the answer, then shows as usual.
run_helper "$base/slow/3000/$page" 40000
((helper_seen > 0)) || fail "late page: no window appeared"
((helper_status == 0)) || fail "late page: the helper ended with $helper_status"
read -r _ answered <"$work/requests.log.answered" || fail "late page: the server never answered"
((helper_seen >= answered)) || fail "late page: the window appeared $((answered - helper_seen)) ms before the answer"
say "late page: window $((helper_seen - answered)) ms after the answer, helper ran $helper_ms ms"

say "PASS"

# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the end-to-end scripts of the Windows program under Wine, sourced after lib.sh
# and in_own_test_desktop: a fresh Wine prefix in the test desktop, the silent install, the
# program's processes, the wallpaper Wine records, and the tray menu chosen by clicks.
# Needs `work`; call wine_desktop_started once the desktop runs.

prefix=$work/wine
# Wine in the desktop: a prefix of its own (a wineserver started for another display
# would put the tray icon there), no Mono or Gecko installer dialogs, no debug output.
w() { in_d env WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" "$@"; }
# Linux processes of Windows programs of this prefix whose command line names EXE.
wine_pids() { # EXE
  local file pid
  for file in $(grep -lzxF "WINEPREFIX=$prefix" /proc/[0-9]*/environ 2>/dev/null); do
    pid=${file#/proc/}
    pid=${pid%/environ}
    tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -qiF "$1" && echo "$pid"
  done
  return 0
}
running() { [[ -n $(wine_pids "$1") ]]; }
gone() { ! running "$1"; }
# The wineserver ends once no Windows process of the prefix is left (it waits a few
# seconds first); `wineserver -w` waits for that.
wine_idle() { w timeout "$1" wineserver -w; }
unix_path() { w winepath -u "$1" 2>/dev/null | tr -d '\r'; }
wallpaper() { # what Wine records as the desktop wallpaper
  w wine reg query 'HKCU\Control Panel\Desktop' /v Wallpaper 2>/dev/null | tr -d '\r' |
    sed -n 's/^ *Wallpaper *REG_SZ *//p'
}
is_wallpaper() { [[ $(wallpaper) == "$1" ]]; }
# The cursor in the installed program's Wallpaper.ini (after install_program).
current_index() { sed -n 's/^CurrentIndex=//p' "$folder/Wallpaper.ini" 2>/dev/null | tr -d '\r'; }
index_is() { [[ $(current_index) == "$1" ]]; }
wine_desktop_started() { display=$(in_d sh -c 'echo "$DISPLAY"'); }
# X calls without going through `test-desktop exec` each time: the slide is followed by
# polling, and on a loaded machine every detour makes the observed times coarser.
x() { DISPLAY=$display "$@"; }

# On a loaded machine a new prefix now and then fails half-made ("could not load
# kernel32.dll"): a second try on a clean folder.
make_prefix() {
  local attempt
  for attempt in 1 2; do
    w timeout 120 wineboot -i && return 0
    echo "# the Wine prefix failed to come up (try $attempt)"
    w wineserver -k 2>/dev/null
    rm -rf "$prefix"
  done
  return 1
}
# A fresh prefix with the program installed silently; sets programs (its Windows folder)
# and folder (the same on this side).
install_program() { # SETUP.EXE
  local t0
  t0=$(now_ms)
  check "a fresh Wine prefix is made" make_prefix
  echo "# prefix made in $(($(now_ms) - t0)) ms"
  check "the installer runs silently (/S)" w timeout 120 wine "$1" /S
  programs=$(w wine cmd /c echo '%LOCALAPPDATA%\Programs\LumivaWallpaper' 2>/dev/null | tr -d '\r')
  folder=$(unix_path "$programs")
  echo "# installed into $programs ($folder)"
  [[ -f $folder/lumiva-wallpaper.exe ]]
}

# The open menus: Wine maps each as an override-redirect window of the program's class
# (the main menu first, then a submenu); the program's dialogs and message boxes are managed
# windows of the same class.
menu_windows() {
  local id
  for id in $(x xdotool search --onlyvisible --classname '^lumiva-wallpaper.exe$' 2>/dev/null); do
    x xwininfo -id "$id" 2>/dev/null | grep -q 'Override Redirect State: yes' && echo "$id"
  done
  return 0
}
menu_window() { menu_windows | head -n 1; }
menu_open() { [[ -n $(menu_window) ]]; }
menu_closed() { [[ -z $(menu_window) ]]; }
window_geometry() { # "X Y W H"
  x xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
    /^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print x, y, w, h }'
}
# The middle (screen y) of each line in a menu in the picture FILE, top down: the rows with
# ink, in runs of at least 5 (a separator is thinner), inside the menu's border.
menu_rows() { # FILE X Y W H
  local file=$1 mx=$2 my=$3 mw=$4 mh=$5
  convert "$file" -crop "$((mw - 8))x$((mh - 4))+$((mx + 4))+$((my + 2))" +repage -colorspace gray \
    -threshold 75% -negate -resize "1x$((mh - 4))!" -depth 8 txt:- |
    awk -v top=$((my + 2)) -F'[,:() ]+' 'BEGIN { start = -1 } NR > 1 { row = $2; ink = $4 > 4 }
      ink && start < 0 { start = row }
      !ink && start >= 0 { if (row - start >= 5) print top + int((start + row - 1) / 2); start = -1 }'
}
# Waits for a menu window besides those in SKIP (window ids) to be drawn with at least N
# lines; sets menu_geo ("X Y W H") and rows (screen y of each line). SHOT keeps the menu.
menu_lines() { # N SHOT [SKIP...]
  local n=$1 shot=$2 id deadline
  shift 2
  menu="" rows=()
  deadline=$(($(now_ms) + 10000))   # a busy machine may draw it late
  while (($(now_ms) < deadline)); do
    for id in $(menu_windows); do
      [[ " $* " == *" $id "* ]] || menu=$id
    done
    if [[ -n $menu ]]; then
      sleep 0.5   # drawn
      menu_geo=$(window_geometry "$menu")
      read -r mx my mw mh <<<"$menu_geo"
      "$td" screenshot "$D" "$shot"
      mapfile -t rows < <(menu_rows "$shot" "$mx" "$my" "$mw" "$mh")
      ((${#rows[@]} >= n)) && break
    fi
    sleep 0.3
  done
  echo "# menu at ${menu_geo:-nowhere}, lines at ${rows[*]}"
  ((${#rows[@]} >= n))
}
line_y() { # N: the screen y of line N of the last menu (-1: the last line)
  if (($1 < 0)); then echo "${rows[-1]:-}"; else echo "${rows[$1 - 1]:-}"; fi
}
# Right click on the icon; the menu drawn (SHOT keeps it). Keys do not reach a menu under
# Wine here (the popup never has the X keyboard focus), so lines are found in a screenshot.
open_menu() { # N SHOT
  local attempt
  # A program still starting up may miss the first click; a second one while the menu is
  # open would reach the panel instead, so only after waiting for it.
  for attempt in 1 2; do
    "$td" click-tray "$D" 3 5 >/dev/null || return 1
    eventually 8 menu_open && break
  done
  menu_open || return 1
  x xdotool mousemove 10 10  # no line lit up under the pointer, no tooltip over the menu
  main_menu=$(menu_window)
  menu_lines "$1" "$2"
}
# Right click on the icon, then a click on the menu's line number N (1 = the first line,
# -1 = the last).
choose() { # N [SHOT]
  local n=$1 shot=${2:-$work/menu-$1.png} row
  open_menu "$((n < 0 ? 1 : n))" "$shot" || return 1
  row=$(line_y "$n")
  [[ -n $row ]] || return 1
  x xdotool mousemove $((mx + mw / 2)) "$row" click 1
}
# The same through the submenu on line N of the menu: its line M.
choose_sub() { # N M [SHOT]
  local n=$1 m=$2 shot=${3:-$work/submenu-$1-$2.png} row
  open_menu "$n" "$work/menu-for-sub.png" || return 1
  row=$(line_y "$n")
  x xdotool mousemove $((mx + mw / 2)) "$row" click 1
  menu_lines "$m" "$shot" "$main_menu" || return 1
  row=$(line_y "$m")
  [[ -n $row ]] || return 1
  # Along the submenu's own line first: a diagonal path may cross another main-menu line.
  x xdotool mousemove $((mx + 10)) "$row" sleep 0.2 mousemove $((mx + mw / 2)) "$row" click 1
}

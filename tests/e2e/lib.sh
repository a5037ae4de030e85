# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the end-to-end scripts: counted checks, bounded polling, and a program folder
# of its own in a test desktop. Source it after setting `td` (scripts/test-desktop) and `D`
# (the desktop's folder); end the script with `summary`.

passed=0 failed=0
ok() { passed=$((passed + 1)); echo "ok   - $1"; }
not_ok() { failed=$((failed + 1)); echo "FAIL - $1"; }
check() { local what=$1; shift; if "$@"; then ok "$what"; else not_ok "$what"; fi; }
now_ms() { local t=${EPOCHREALTIME/./}; echo $((t / 1000)); }
eventually() { # SECONDS COMMAND...: polls every 100 ms, at most SECONDS
  local deadline=$(($(now_ms) + $1 * 1000))
  shift
  until "$@" >/dev/null 2>&1; do
    (($(now_ms) >= deadline)) && return 1
    sleep 0.1
  done
}
in_d() { "$td" exec "$D" -- "$@"; }
near() { # #rrggbb #rrggbb [MOST]: each channel within MOST, 8 unless given (a JPEG's solid
  # colour decodes a shade off; lossy coding and scaling of a photo move it further)
  local a=${1#\#} b=${2#\#} most=${3:-8} i d
  [[ ${#a} == 6 && ${#b} == 6 ]] || return 1
  for i in 0 2 4; do
    d=$((16#${a:i:2} - 16#${b:i:2}))
    ((d >= -most && d <= most)) || return 1
  done
}
half_brightness() { # #rrggbb: that colour at half brightness
  printf '#%02x%02x%02x' $((16#${1:1:2} / 2)) $((16#${1:3:2} / 2)) $((16#${1:5:2} / 2))
}
# For a script with a test desktop of its own: sets td, work (a fresh folder named after
# NAME), D (the desktop's folder in it) and app (the program folder's place), leaves the
# caller's display and session bus behind, and stops the desktop and removes work at exit.
# Needs `root`, the source tree.
in_own_test_desktop() { # NAME
  td=$root/scripts/test-desktop
  work=$(mktemp -d "${TMPDIR:-/tmp}/e2e-$1.XXXXXX")
  D=$work/desktop
  app=$work/app
  unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
  trap '"$td" stop "$D" 2>/dev/null; rm -rf "$work"' EXIT
}
# A program folder of its own: the program, pictures in pics/ (NAME.bmp a bitmap, NAME.jpg
# a JPEG, ...) and a "PictureList.xml" naming them in the order given. A picture is one
# colour, or with two colours two upright bands, the first on the left.
program_folder() { # DIR BIN/lumiva-wallpaper NAME:#rrggbb[:#rrggbb]...
  local dir=$1 program=$2 entry name colours picture
  shift 2
  mkdir -p "$dir/pics" && cp "$program" "$dir/" || return 1
  for entry in "$@"; do
    name=${entry%%:*} colours=${entry#*:}
    if [[ $colours == *:* ]]; then
      picture=(-size 32x48 "xc:${colours%%:*}" -size 32x48 "xc:${colours#*:}" +append)
    else
      picture=(-size 64x48 "xc:$colours")
    fi
    case $name in
      *.bmp) convert "${picture[@]}" "BMP3:$dir/pics/$name" ;;
      *) convert "${picture[@]}" -quality 95 "$dir/pics/$name" ;;
    esac || return 1
  done
  {
    printf '<?xml version="1.0" encoding="GB2312"?>\n<PicInfo>'
    for entry in "$@"; do printf '<PicItem><FileName>%s</FileName></PicItem>' "$dir/pics/${entry%%:*}"; done
    printf '</PicInfo>\n'
  } >"$dir/PictureList.xml"
}
# The program printed nothing to LOG; what it printed shows as comments.
printed_nothing() { # LOG
  check "the program printed nothing" test ! -s "$1"
  if [[ -s $1 ]]; then sed 's/^/# program: /' "$1"; fi
}
# The configuration of a private system bus listening at ADDRESS, open to everyone on it:
# desktops that want a login manager or UPower get python3-dbusmock's stand-ins there.
system_bus_config() { # ADDRESS
  cat <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>$1</listen>
  <policy context="default">
    <allow user="*"/><allow own="*"/><allow send_destination="*"/><allow receive_sender="*"/>
  </policy>
</busconfig>
CONF
}
# The closing line CTest's output is read for.
marked() { # VAR VALUE: the processes whose environment holds VAR=VALUE, this shell aside
  grep -lsz "^$1=$2\$" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3 | grep -vx "$$"
}
stop_marked() { # VAR VALUE: ends those processes, killing what is left after 3 s
  local pids
  pids=$(marked "$@")
  [[ -n $pids ]] && kill $pids 2>/dev/null
  for _ in $(seq 30); do pids=$(marked "$@"); [[ -z $pids ]] && break; sleep 0.1; done
  [[ -n $pids ]] && kill -KILL $pids 2>/dev/null
}

summary() {
  echo "$passed passed, $failed failed"
  ((failed == 0))
}

# The program's tray menu over D-Bus (com.canonical.dbusmenu), chosen the way a tray that
# draws the menu itself chooses it (GNOME's AppIndicator extension, Plasma's tray). The
# script defines `on_session CMD...`, which runs CMD on its session bus. A desktop's own
# programs register items too (Plasma's, for one), and the watcher's list is in no
# particular order: the program's item is the one whose bus connection is the program's.
on_bus() { # NAME: someone owns that name on the session bus
  on_session dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$1" | grep -q true
}
bus_pid() { # NAME: the process that owns that bus name
  on_session gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.GetConnectionUnixProcessID "$1" 2>/dev/null | grep -o '[0-9]\+' | tail -n 1
}
tray_item() { # PID: the bus name of that process's item, if it is registered with the tray
  local entry name
  for entry in $(on_session gdbus call --session --dest org.kde.StatusNotifierWatcher \
    --object-path /StatusNotifierWatcher --method org.freedesktop.DBus.Properties.Get \
    org.kde.StatusNotifierWatcher RegisteredStatusNotifierItems 2>/dev/null | grep -o "'[^']*'" | tr -d "'"); do
    # An entry is a bus name, or one and an object path: "NAME/PATH" (Plasma's, the test
    # desktop's) or "NAME@/PATH" (GNOME's AppIndicator extension).
    name=${entry%%[/@]*}
    [[ -n $name && $(bus_pid "$name") == "$1" ]] && { echo "$name"; return 0; }
  done
  return 1
}
tray_choose() { # PID LABEL: clicks the entry of that caption in that process's tray menu
  local item menu id
  item=$(tray_item "$1") || return 1
  menu=$(on_session gdbus call --session --dest "$item" --object-path /StatusNotifierItem \
    --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem Menu |
    sed -n "s/.*objectpath '\([^']*\)'.*/\1/p")
  [[ -n $menu ]] || return 1
  # An entry reads "(ID, {..., 'label': <'CAPTION(_K)'>, ...}, ...", K its access key.
  id=$(on_session gdbus call --session --dest "$item" --object-path "$menu" \
    --method com.canonical.dbusmenu.GetLayout 0 'int32 -1' "['label']" |
    grep -oP "\(\K[0-9]+(?=, \{[^}]*'label': <'\Q$2\E(\(_.\))?'>)" | head -n 1)
  [[ -n $id ]] || return 1
  on_session gdbus call --session --dest "$item" --object-path "$menu" \
    --method com.canonical.dbusmenu.Event "$id" "'clicked'" '<int32 0>' 0 >/dev/null
}
# The program started from $app: program_in_tray finds its process (program_pid) once its
# item is registered with the tray; program_gone, once that process has ended.
program_pid=
program_in_tray() { program_pid=$(pgrep -n -f "^$app/lumiva-wallpaper") && tray_item "$program_pid" >/dev/null; }
program_gone() { ! kill -0 "$program_pid" 2>/dev/null; }

# --- A different picture on each monitor -----------------------------------------------------
# Four pictures of two bands each, in eight colours of their own: filled into a monitor, a
# picture shows its left band at a quarter of the monitor's width and its right band at
# three quarters; one picture spread over both monitors would show one band on each. Two
# changes take them in list order, the left monitor the first of each pair.
per_monitor_pictures=(pm1.jpg:#ff8000:#0080ff pm2.jpg:#00ffff:#800000 pm3.bmp:#ff00ff:#008000 pm4.bmp:#ffff00:#000080)
# The script defines:
#   choose CAPTION            chooses that entry of the program's tray menu
#   dialog_client CAPTION     "X Y W H" of that window's client area on the screen
#   focus X Y                 gives the window there the keyboard (a click, where a pointer
#                             reaches the program's windows)
#   keys KEY...               presses those keys (xdotool's names) where the keyboard is
#   pixel X Y                 the colour shown there, as #rrggbb
#   monitor_rects             "X Y W H" of each monitor, one a line, left to right
#   save_screen FILE          a screenshot of the whole screen to FILE (.png)
# and, if the screen is read from a picture taken at once, screen_now to take it.
settings_form=$root/gui/dialogs/SystemSettingsDialog.ui
screen_now() { :; }
has_dialog() { dialog_client "$1" >/dev/null; }
no_dialog() { ! has_dialog "$1"; }
# The dialog's controls are reached with Tab in the form's tab order, as from a keyboard.
declare -A tab_place=()
tab_count=0 focus_at=0   # focus_at: the place that has the keyboard in the open dialog
read_form() {
  local name place count
  while read -r name place count; do tab_place[$name]=$place tab_count=$count; done < <(python3 \
    "$root/tests/e2e/form_tab_order.py" "$settings_form" chkPicPerMonitor BitBtn1 BitBtn2)
}
# The shorter way round, so that fields the desktop may grey (and Tab then passes over, as the
# key field where no global key can be held) lie off the way between the ones the tests use.
press_control() { # NAME: Tab (or Shift+Tab) from where the keyboard is to that control, then Space
  local place=${tab_place[$1]:--1} tabs=() i forward key=Tab
  ((place >= 0)) || return 1
  forward=$(((place - focus_at + tab_count) % tab_count))
  if ((tab_count - forward < forward)); then forward=$((tab_count - forward)) key=shift+Tab; fi
  for ((i = forward; i > 0; i--)); do tabs+=("$key"); done
  focus_at=$place
  keys "${tabs[@]}" space
}
per_monitor_saved() { grep -Eqx 'PicPerMonitor=(1|true)' "$app/Wallpaper.ini"; }
# Ticks "每个显示器使用不同的图片" in the settings dialog opened from the tray menu, saves,
# dismisses the confirmation and closes the dialog, each step a check.
turn_on_per_monitor() {
  local t x y
  t=$(now_ms)
  read_form
  check "the settings form has 每个显示器使用不同的图片 (chkPicPerMonitor) in its tab order" \
    test -n "${tab_place[chkPicPerMonitor]:-}"
  choose '系统设置'
  check "系统设置 from the tray menu opens the settings dialog" eventually 10 has_dialog 系统设置
  sleep 0.5   # a freshly mapped window may still be placed by the window manager
  read -r x y _ < <(dialog_client 系统设置) && [[ -n $y ]] || return 1
  focus $((x + 2)) $((y + 2))   # the dialog's margin: its first control keeps the keyboard
  focus_at=0
  press_control chkPicPerMonitor
  sleep 0.2
  press_control BitBtn1
  check "saving confirms with 提示 (保存成功！)" eventually 10 has_dialog 提示
  dismiss 提示
  check "which goes when dismissed" eventually 5 no_dialog 提示
  check "Wallpaper.ini holds PicPerMonitor on" eventually 5 per_monitor_saved
  press_control BitBtn2
  check "关闭 closes the dialog" eventually 5 no_dialog 系统设置
  echo "# settings dialog done in $(($(now_ms) - t)) ms"
}
shows_bands() { # X Y W H LEFT RIGHT: that monitor shows a picture of those two bands
  near "$(pixel $(($1 + $3 / 4)) $(($2 + $4 / 2)))" "$5" 12 &&
    near "$(pixel $(($1 + 3 * $3 / 4)) $(($2 + $4 / 2)))" "$6" 12
}
each_own() { # LEFT1 RIGHT1 LEFT2 RIGHT2: the left monitor the first, the right the second
  local rects
  screen_now || return 1
  mapfile -t rects < <(monitor_rects)
  ((${#rects[@]} == 2)) && shows_bands ${rects[0]} "$1" "$2" && shows_bands ${rects[1]} "$3" "$4"
}
colours_of() { local e=${1#*:}; echo "${e%%:*} ${e#*:}"; }
# Two changes with "下一个": each shows the next two pictures, one on each monitor.
# SHOT_PREFIX names the screenshots left in the current folder (the build's tests folder).
steps_per_monitor() { # PATIENCE SHOT_PREFIX
  local t step a b
  for step in 0 2; do
    a=$(colours_of "${per_monitor_pictures[step]}") b=$(colours_of "${per_monitor_pictures[step + 1]}")
    t=$(now_ms)
    choose '下一个'
    check "下一个: ${per_monitor_pictures[step]%%:*} on the left monitor, ${per_monitor_pictures[step + 1]%%:*} on the right" \
      eventually "$1" each_own $a $b
    echo "# shown $(($(now_ms) - t)) ms after the menu"
    save_screen "$2_$((step / 2 + 1)).png"
  done
}

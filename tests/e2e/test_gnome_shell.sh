#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program in a real GNOME Shell: headless, Wayland, two virtual monitors, Debian's
# AppIndicator extension for the tray. The program (through Xwayland) picks the GNOME back
# end by itself; "下一个" is chosen from its tray menu over D-Bus, the way the extension's
# menu chooses it; the shell's own screenshots show the picture on both monitors, also
# the second time through the same "Wallpaper.bmp" and with the dark colour scheme, and the
# shell's settings hold the copy we handed it. Then "每个显示器使用不同的图片" is ticked in
# the settings dialog, opened from the tray menu and reached with Tab in its form's order
# (the shell's own virtual pointer focuses it); two more "下一个" each show two new pictures, one on
# each monitor.
#
# Then the same shell through the desktop portal: the program starts again under a desktop
# name it does not know, so its detection falls to org.freedesktop.portal.Wallpaper, which
# the session bus starts on demand (xdg-desktop-portal with GNOME's back end, picked by the
# bus's own XDG_CURRENT_DESKTOP=GNOME). The portal's one question (whether programs outside
# a sandbox may set the background) is answered "Allow"; both changes then show on both
# monitors, and the shell's settings name the back end's copy of "Wallpaper.bmp", the same
# path both times. The second change comes without a question or a preview. With the answer
# turned to "no", a third change is refused, and the program keeps its copy of what shows.
#
# GNOME Shell needs a login manager on a system bus: python3-dbusmock's logind stands in
# on a private one. Every process started here (and every one the buses start on demand)
# carries this run's marker in its environment, and goes at the end.
#
# Usage: test_gnome_shell.sh BUILD/bin
set -uo pipefail

bin=${1:?usage: test_gnome_shell.sh BUILD/bin}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/e2e-gnome.XXXXXX")
app=$work/app
readonly W=1280 H=800

source "$root/tests/e2e/lib.sh"

for p in gnome-shell Xwayland dbus-daemon gdbus gsettings xdotool; do
  command -v "$p" >/dev/null || { echo "SKIP: $p is not installed (scripts/install-deps test)"; exit 77; }
done
/usr/bin/python3 -c "import dbusmock" 2>/dev/null || { echo "SKIP: python3-dbusmock is not installed"; exit 77; }
[[ -d /usr/share/gnome-shell/extensions/ubuntu-appindicators@ubuntu.com ]] ||
  { echo "SKIP: gnome-shell-extension-appindicator is not installed"; exit 77; }
for p in xdg-desktop-portal xdg-desktop-portal-gnome; do
  [[ -x /usr/libexec/$p ]] || { echo "SKIP: $p is not installed"; exit 77; }
done

# --- a private session -----------------------------------------------------------------------
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS DBUS_SYSTEM_BUS_ADDRESS XDG_SESSION_DESKTOP \
  DESKTOP_SESSION SESSION_MANAGER XAUTHORITY QT_QPA_PLATFORMTHEME GSETTINGS_BACKEND
export LUMIVA_GNOME_TEST=$work
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
export XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland NO_AT_BRIDGE=1
export LP_NUM_THREADS=0 # as in the test desktop: llvmpipe's drawing threads may crash under load
mkdir -p "$HOME" "$app/pics" && mkdir -m 700 "$XDG_RUNTIME_DIR"

cleanup() {
  stop_marked LUMIVA_GNOME_TEST "$work"
  rm -rf "$work"
}
trap cleanup EXIT

system_bus_config "unix:dir=$work" >"$work/system.conf"
bus() { # CONFIG...: a bus daemon of ours; prints its address
  dbus-daemon "$@" --nofork --print-address=3 3>"$work/address.$$" >/dev/null 2>&1 &
  eventually 5 test -s "$work/address.$$" && head -n 1 "$work/address.$$" && rm -f "$work/address.$$"
}
t0=$(now_ms)
DBUS_SYSTEM_BUS_ADDRESS=$(bus --config-file="$work/system.conf") &&
  DBUS_SESSION_BUS_ADDRESS=$(bus --session) ||
  { not_ok "the private buses start"; summary; exit 1; }
export DBUS_SYSTEM_BUS_ADDRESS DBUS_SESSION_BUS_ADDRESS
/usr/bin/python3 -m dbusmock --system --template logind >"$work/logind.log" 2>&1 &
system_has() { gdbus call --system --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
  --method org.freedesktop.DBus.NameHasOwner "$1" | grep -q true; }
check "the stand-in login manager is on the system bus" eventually 10 system_has org.freedesktop.login1

# The tray is the AppIndicator extension, switched on before the shell starts.
gsettings set org.gnome.shell enabled-extensions "['ubuntu-appindicators@ubuntu.com']"
gnome-shell --headless --wayland --unsafe-mode --virtual-monitor ${W}x$H --virtual-monitor ${W}x$H \
  >"$work/shell.log" 2>&1 &
shell_eval() { # JS: the shell's answer, or failure
  local out
  out=$(gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
    --method org.gnome.Shell.Eval "$1" 2>/dev/null) && [[ $out == "(true, "* ]] && printf '%s\n' "$out"
}
# It opens in the overview once its start-up animation ends; the desktop shows once it is
# closed after that.
overview_closed() {
  shell_eval "Main.layoutManager._startingUp ? 'starting' : (Main.overview.hide(), '' + Main.overview.visible)" |
    grep -q '"false"'
}
check "GNOME Shell starts, and its overview closes" eventually 40 overview_closed
echo "# shell up $(($(now_ms) - t0)) ms after start"
xdisplay=$(shell_eval "imports.gi.GLib.getenv('DISPLAY')" | sed -n 's/.*"\(:[0-9]*\)".*/\1/p')
xauthority=$(shell_eval "imports.gi.GLib.getenv('XAUTHORITY')" | sed -n 's/.*"\(\/[^"]*\)".*/\1/p')
check "the shell offers Xwayland ($xdisplay)" test -n "$xdisplay"
echo "# $(gnome-shell --version)"

shot() { # FILE: the shell's own screenshot of both monitors
  gdbus call --session --dest org.gnome.Shell.Screenshot --object-path /org/gnome/Shell/Screenshot \
    --method org.gnome.Shell.Screenshot.Screenshot false false "$1" | grep -q true
}
pixel_at() { convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- | sed -n 's/.*\(#[0-9A-Fa-f]\{6\}\).*/\1/p' | tr 'A-F' 'a-f'; }
both_show() { # COLOUR: the middle of each monitor, on the desktop itself
  overview_closed && shot "$work/shot.png" || return 1
  near "$(pixel_at "$work/shot.png" $((W / 2)) $((H / 2)))" "$1" &&
    near "$(pixel_at "$work/shot.png" $((W + W / 2)) $((H / 2)))" "$1"
}
uri_is_ours() { # KEY
  gsettings get org.gnome.desktop.background "$1" | grep -q "^'file://$XDG_DATA_HOME/LumivaWallpaper/shown/"
}

# --- the program ------------------------------------------------------------------------------
program_folder "$app" "$bin/lumiva-wallpaper" red.bmp:#ff0000 lime.jpg:#00ff00 blue.jpg:#0000ff \
  "${per_monitor_pictures[@]}"

t1=$(now_ms)
DISPLAY=$xdisplay XAUTHORITY=$xauthority QT_QPA_PLATFORM=xcb "$app/lumiva-wallpaper" >"$work/program.log" 2>&1 &
program_pid=$!
on_session() { "$@"; }
check "the icon registers with the shell's tray" eventually 20 program_in_tray
echo "# icon registered $(($(now_ms) - t1)) ms after the program started"
next() { tray_choose "$program_pid" '下一个'; }

next
check "下一个 shows the next picture (lime, a JPEG) on both monitors" eventually 15 both_show '#00ff00'
cp "$work/shot.png" e2e_gnome_lime.png 2>/dev/null
check "picture-uri is our copy" uri_is_ours picture-uri
check "and so is picture-uri-dark" uri_is_ours picture-uri-dark
first=$(gsettings get org.gnome.desktop.background picture-uri)

gsettings set org.gnome.desktop.interface color-scheme prefer-dark
next
check "with the dark scheme, 下一个 through the same Wallpaper.bmp shows blue on both" eventually 15 both_show '#0000ff'
cp "$work/shot.png" e2e_gnome_blue.png 2>/dev/null
check "under a new name the shell has not seen" test "$first" != "''" -a "$(gsettings get org.gnome.desktop.background picture-uri-dark)" != "$first"

# The settings dialog is an Xwayland window: the shell tells where its client area is, and
# its own virtual pointer gives it the keyboard, which xdotool's keys then press.
choose() { tray_choose "$program_pid" "$1"; }
shell_text() { shell_eval "$1" | sed -n 's/^(true, .\(.*\).)$/\1/p' | tr -d '"'; }
dialog_client() {
  local r
  r=$(shell_text "(() => { const w = global.get_window_actors().map(a => a.meta_window)
    .find(w => w.get_title() === '$1' && w.showing_on_its_workspace());
    if (!w) return ''; const r = w.frame_rect_to_client_rect(w.get_frame_rect());
    return [r.x, r.y, r.width, r.height].join(' '); })()")
  [[ -n $r ]] && echo "$r"
}
pointer() { # JS: runs JS with d, the shell's virtual pointer, and C, Clutter
  shell_eval "(() => { const C = imports.gi.Clutter;
    const d = globalThis.lumivaTestPointer ??= C.get_default_backend().get_default_seat()
      .create_virtual_device(C.InputDeviceType.POINTER_DEVICE);
    $1; return 'done'; })()" | grep -q 'done'
}
# A click gives the window the keyboard; Xwayland takes the keys from there.
focus() {
  pointer "d.notify_absolute_motion(0, $1, $2)" && sleep 0.1 &&
    pointer "d.notify_button(0, C.BUTTON_PRIMARY, C.ButtonState.PRESSED);
      d.notify_button(0, C.BUTTON_PRIMARY, C.ButtonState.RELEASED)"
}
keys() { DISPLAY=$xdisplay XAUTHORITY=$xauthority xdotool key --delay 80 "$@"; }
dismiss() { keys Return; }
screen_now() { overview_closed && shot "$work/shot.png"; }
pixel() { pixel_at "$work/shot.png" "$1" "$2"; }
save_screen() { cp "$work/shot.png" "./$1" 2>/dev/null; }
monitor_rects() {
  shell_text "Main.layoutManager.monitors.map(m => [m.x, m.y, m.width, m.height].join(' ')).join(',')" |
    tr ',' '\n' | sort -n
}
t1=$(now_ms)
turn_on_per_monitor
steps_per_monitor 15 e2e_permonitor_gnome
echo "# a picture on each monitor: $(($(now_ms) - t1)) ms"

stop_program() { kill "$program_pid" && eventually 10 program_gone; }
stop_program
printed_nothing "$work/program.log"

# --- the desktop portal -----------------------------------------------------------------------
# The same shell, seen by a program that does not know the desktop's name: on Wayland its
# detection falls to org.freedesktop.portal.Wallpaper. The session bus starts the portal and
# its GNOME back end on demand, in the bus's own environment (XDG_CURRENT_DESKTOP=GNOME,
# which is how the portal picks that back end, and this run's marker); the display and the
# language go there the way a session manager puts them: the back end is a GTK program on
# the shell's Wayland socket, and the portal's texts are matched below in English.
t2=$(now_ms)
wayland=$(shell_eval "imports.gi.GLib.getenv('WAYLAND_DISPLAY')" | sed -n 's/.*"\(wayland-[0-9]*\)".*/\1/p')
gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
  --method org.freedesktop.DBus.UpdateActivationEnvironment "{'WAYLAND_DISPLAY': '$wayland', 'LC_ALL': 'C.UTF-8'}" >/dev/null
check "the shell's Wayland socket ($wayland) is in the bus's activation environment" test -n "$wayland"

app=$work/portal-app
mkdir -p "$app" && cp "$bin/lumiva-wallpaper" "$app/"
# The portal's changes go red, lime, blue, as before the pictures for each monitor.
sed 's|<PicItem><FileName>[^<]*/pm[0-9][^<]*</FileName></PicItem>||g' "$work/app/PictureList.xml" >"$app/PictureList.xml"
# The program's debug lines tell which back end it chose and what the portal answered.
chose_portal='lumiva.wallpaper: wallpaper back end: "portal"'
DISPLAY=$xdisplay XAUTHORITY=$xauthority QT_QPA_PLATFORM=xcb XDG_CURRENT_DESKTOP=Elsewhere \
  QT_LOGGING_RULES='lumiva.wallpaper.debug=true' QT_MESSAGE_PATTERN='%{category}: %{message}' \
  "$app/lumiva-wallpaper" >"$work/program.log" 2>&1 &
program_pid=$!
check "the program, told of a desktop named Elsewhere, registers its icon" eventually 20 program_in_tray
check "and picks the portal by itself" grep -qxF "$chose_portal" "$work/program.log"

# The portal asks the user once whether applications outside a sandbox may set the
# background: it asks because the program wants no preview (the preview would be the
# consent), and keeps the answer in its permission store for every later change. The shell
# shows the question; it is answered here as the user would, well within the 25 s the
# portal waits for it.
open_dialogs() { # the titles of the shell's open access dialogs (the portal's questions)
  shell_eval "Main.layoutManager.modalDialogGroup.get_children()
    .filter(d => d.constructor.name.endsWith('AccessDialog') && d.state === imports.ui.modalDialog.State.OPENED)
    .map(d => d.contentLayout.get_first_child().title).join('|')" | sed -n 's/^(true, .\(.*\).)$/\1/p' | tr -d '"'
}
asks_for_backgrounds() { [[ $(open_dialogs) == 'Allow Applications to Set Backgrounds?' ]]; }
allow() {
  shell_eval "Main.layoutManager.modalDialogGroup.get_children()
    .find(d => d.constructor.name.endsWith('AccessDialog') && d.state === imports.ui.modalDialog.State.OPENED)
    .buttonLayout.get_children().find(b => b.label === 'Allow').emit('clicked', 1), 'clicked'" | grep -q clicked
}
# No question, and no window of the portal's back end (its preview): only the desktop.
nothing_asked() {
  local backend
  backend=$(bus_pid org.freedesktop.impl.portal.desktop.gnome)
  [[ -z $(open_dialogs) ]] && shell_eval "'' + Main.modalCount + ' ' +
    global.get_window_actors().filter(a => a.meta_window.get_pid() === ${backend:-0}).length" | grep -q '"0 0"'
}
from_the_portal() { # COLOUR: the shell shows it, and the back end's copy in its settings is our bitmap
  local key
  both_show "$1" || return 1
  for key in picture-uri picture-uri-dark; do
    gsettings get org.gnome.desktop.background $key | grep -qE "^'(file://)?$XDG_CONFIG_HOME/background'\$" || return 1
  done
  cmp -s "$XDG_CONFIG_HOME/background" "$app/Wallpaper.bmp"
}
wallpaper_allowed() {
  gdbus call --session --dest org.freedesktop.impl.portal.PermissionStore \
    --object-path /org/freedesktop/impl/portal/PermissionStore \
    --method org.freedesktop.impl.portal.PermissionStore.Lookup wallpaper wallpaper | grep -qF "{'': ['yes']}"
}
started_with_gnome() { # NAME: the bus started that service with GNOME as its desktop, and our marker
  local pid
  pid=$(bus_pid "$1") && [[ -n $pid ]] &&
    grep -qzx 'XDG_CURRENT_DESKTOP=GNOME' "/proc/$pid/environ" &&
    grep -qzx "LUMIVA_GNOME_TEST=$work" "/proc/$pid/environ"
}

next
check "下一个 through the portal: the shell asks once whether applications may set backgrounds" \
  eventually 15 asks_for_backgrounds
check "the bus started the portal with GNOME as its desktop" started_with_gnome org.freedesktop.portal.Desktop
check "and its GNOME back end" started_with_gnome org.freedesktop.impl.portal.desktop.gnome
check "the question is answered: Allow" allow
check "the shell shows lime on both monitors, from the back end's copy of Wallpaper.bmp" eventually 15 from_the_portal '#00ff00'
cp "$work/shot.png" e2e_gnome_portal_lime.png 2>/dev/null
check "the portal keeps the answer (yes, for programs outside a sandbox)" wallpaper_allowed

next
check "下一个 again, through the same Wallpaper.bmp: blue on both, from the same copy's path" eventually 15 from_the_portal '#0000ff'
cp "$work/shot.png" e2e_gnome_portal_blue.png 2>/dev/null
check "without a question or a preview" nothing_asked

# Had the user answered "Deny", the portal would keep "no" and refuse every later change
# with its Response, not with an error; the program hears that and keeps its copy of the
# picture the desktop shows.
refused='lumiva.wallpaper: portal: refused, response 2'
shown=$XDG_DATA_HOME/LumivaWallpaper/shown
gdbus call --session --dest org.freedesktop.impl.portal.PermissionStore \
  --object-path /org/freedesktop/impl/portal/PermissionStore \
  --method org.freedesktop.impl.portal.PermissionStore.SetPermission wallpaper true wallpaper '' "['no']" >/dev/null
next
check "with the answer no, 下一个 (red) is refused, and the program hears it" eventually 10 grep -qxF "$refused" "$work/program.log"
check "its copy of blue stays (and only that one)" sh -c '[ "$(ls "$0" | wc -l)" = 1 ] && cmp -s "$0"/* "$1"' "$shown" "$app/Wallpaper.bmp"
check "the shell still shows blue" both_show '#0000ff'

stop_program
# Besides its choice and the refusal, a debug line may tell that the first change left the
# question open for longer than the program waits.
said() { grep -vxF -e "$chose_portal" -e "$refused" -e 'lumiva.wallpaper: portal: no answer yet; the user may be asked' "$work/program.log"; }
check "the program printed nothing else" test -z "$(said)"
said | sed 's/^/# program: /'
echo "# portal phase $(($(now_ms) - t2)) ms"
((failed)) && tail -n 20 "$work/shell.log" | sed 's/^/# shell: /'
echo "# whole check $(($(now_ms) - t0)) ms"
summary

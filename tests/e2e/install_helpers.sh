# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the install tests (sourced, after lib.sh): the test desktop's tray, the
# installed program's process and its tray menu. Needs $td (scripts/test-desktop) and $D.

# Tray icons registered with the panel's StatusNotifierWatcher.
item_count() {
  in_d dbus-send --session --print-reply=literal --dest=org.kde.StatusNotifierWatcher \
    /StatusNotifierWatcher org.freedesktop.DBus.Properties.Get \
    string:org.kde.StatusNotifierWatcher string:RegisteredStatusNotifierItems | grep -o ':[0-9.]*' | wc -l
}
items_are() { [[ $(item_count) == "$1" ]]; }

# The process running the executable FILE (as /proc shows it), if any.
pid_running() {
  local exe
  for exe in /proc/[0-9]*/exe; do
    if [[ $(readlink "$exe" 2>/dev/null) == "$1" ]]; then
      exe=${exe#/proc/}
      echo "${exe%/exe}"
      return 0
    fi
  done
  return 1
}
not_running() { ! pid_running "$1" >/dev/null; }

pixel() { "$td" pixel "$D" 160 120; }
pixel_is_not() { [[ $(pixel) != "$1" ]]; }

# The program's own menu: left click on its icon, then keys. "下一个" is the third entry,
# "退出程序" has the accelerator x.
menu_open() { in_d xdotool search --onlyvisible --classname '^lumiva-wallpaper$' >/dev/null; }
choose() {
  "$td" click-tray "$D" 1 5 >/dev/null
  eventually 5 menu_open || return 1
  sleep 0.4 # the popup takes the keyboard a moment after it is mapped
  in_d xdotool key --delay 80 "$@"
}
next_picture() { choose Down Down Down Return; }
quit_program() { choose x; }

# Files (and links) below DIR, one a line, sorted.
files_below() { find "$1" \( -type f -o -type l \) -print 2>/dev/null | LC_ALL=C sort; }

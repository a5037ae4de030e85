# Shared by the install tests (sourced): results, polling, the test desktop in $D and the
# installed program's tray menu. Needs $td (scripts/test-desktop) and $D.

passed=0 failed=0
ok() { passed=$((passed + 1)); echo "ok   - $1"; }
not_ok() { failed=$((failed + 1)); echo "FAIL - $1"; }
check() { local what=$1; shift; if "$@"; then ok "$what"; else not_ok "$what"; fi; }
now_ms() { local t=${EPOCHREALTIME/./}; echo $((t / 1000)); }
eventually() { # SECONDS COMMAND...: polls every 100 ms
  local deadline=$(($(now_ms) + $1 * 1000))
  shift
  until "$@" >/dev/null 2>&1; do
    (($(now_ms) >= deadline)) && return 1
    sleep 0.1
  done
}
finish() { echo "$passed passed, $failed failed"; ((failed == 0)); }

in_d() { "$td" exec "$D" -- "$@"; }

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

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The installer under Wine, silently: installs per user into
# %LOCALAPPDATA%\Programs\LumivaWallpaper with its Start-menu entry and its entry in the
# list of installed programs; a silent uninstall removes all of that and the autostart
# entry, and keeps the user's "Wallpaper.ini" and "PictureList.xml"; /PURGE removes them too.
# Installing again over an installed copy keeps the user's files; a running copy is ended
# (silently: without asking) before the installer or the uninstaller touches its files.
#
#   test_installer.sh BUILD_DIR SETUP_EXE
set -euo pipefail
build=$(cd "$1" && pwd)
setup=$2
here=$(cd "$(dirname "$0")" && pwd)
[[ -f $setup ]] || { echo "no installer at $setup: build the target windows_package (make windows)" >&2; exit 1; }

export WINEPREFIX=${LUMIVA_WINEPREFIX:-$build/wine}
export WINEDEBUG=-all
run() { timeout 120 "$here/wine-run" --build "$build" "$@"; }
# Everything started in the prefix has ended (an uninstaller runs on from a copy of itself).
settle() { timeout 120 wineserver -w; }
fail() { echo "FAIL: $*" >&2; exit 1; }

local_appdata=$(run cmd /c echo %LOCALAPPDATA% | tr -d '\r')
start_menu=$(run cmd /c echo %APPDATA% | tr -d '\r')'\Microsoft\Windows\Start Menu\Programs'
dir=$(winepath -u "$local_appdata\\Programs\\LumivaWallpaper" 2>/dev/null)
link=$(winepath -u "$start_menu\\Lumiva桌面壁纸软件.lnk" 2>/dev/null)
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\LumivaWallpaper'
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
has_key() { run reg query "$@" >/dev/null 2>&1; }

install() {
  run "$setup" /S || fail "the installer failed"
  settle
  for f in lumiva-wallpaper.exe lumiva-wallpaper-ad.exe Uninstall.exe qt.conf Qt6Core.dll \
           platforms/qwindows.dll imageformats/qwebp.dll imageformats/qtiff.dll libheif.dll \
           translations/qtbase_zh_CN.qm Wallpaper/1.JPG Wallpaper/5.JPG; do
    [[ -f $dir/$f ]] || fail "$f not installed in $dir"
  done
  [[ -f $link ]] || fail "no Start-menu entry $link"
  has_key "$uninstall_key" || fail "not in the list of installed programs"
  # What the program itself writes beside itself, and its autostart entry.
  printf '[System]\r\nCurrentIndex=2\r\n' > "$dir/Wallpaper.ini"
  printf '<?xml version="1.0" encoding="GB2312"?>\r\n<PicList/>\r\n' > "$dir/PictureList.xml"
  printf 'BM' > "$dir/Wallpaper.bmp"
  run reg add "$run_key" /v LumivaWallpaper /t REG_SZ /d "$(winepath -w "$dir")\\lumiva-wallpaper.exe" /f >/dev/null
}

uninstall_removes_the_program() {
  [[ ! -e $dir/lumiva-wallpaper.exe && ! -e $dir/Uninstall.exe && ! -e $dir/Wallpaper.bmp ]] ||
    fail "program files left in $dir: $(ls -R "$dir")"
  [[ ! -e $dir/platforms && ! -e $dir/imageformats && ! -e $dir/Wallpaper ]] ||
    fail "folders left in $dir"
  [[ ! -e $link ]] || fail "the Start-menu entry is left"
  ! has_key "$uninstall_key" || fail "still in the list of installed programs"
  ! has_key "$run_key" /v LumivaWallpaper || fail "the autostart entry is left"
}

# The installed program running in this prefix: its Linux processes.
program_pids() {
  local file pid
  for file in $(grep -lzxF "WINEPREFIX=$WINEPREFIX" /proc/[0-9]*/environ 2>/dev/null); do
    pid=${file#/proc/}
    pid=${pid%/environ}
    tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -qiF lumiva-wallpaper.exe && echo "$pid"
  done
  return 0
}
eventually() { # SECONDS COMMAND...
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.2
  done
}
run_times() { { run reg query 'HKCU\Software\LumivaWallpaper' /v RunTimes 2>/dev/null || true; } | tr -d '\r' | awk '/RunTimes/ { print $3 }'; }
counted_start() { [[ $(run_times) != "$1" ]]; }
running() { [[ -n $(program_pids) ]]; }
not_running() { [[ -z $(program_pids) ]]; }
# Starts the installed program and waits until it is up: it has counted the start, the last
# thing it does before its event loop runs.
start_program() {
  local before
  before=$(run_times)
  "$here/wine-run" --build "$build" "$dir/lumiva-wallpaper.exe" >/dev/null 2>&1 &
  eventually 60 counted_start "$before" || fail "the installed program did not start"
  sleep 1
  running || fail "the installed program is not running"
}

echo "install, silent uninstall"
install
run "$dir/Uninstall.exe" /S || fail "the uninstaller failed"
settle
uninstall_removes_the_program
[[ $(cat "$dir/Wallpaper.ini") == *CurrentIndex=2* ]] || fail "Wallpaper.ini not kept"
[[ -f $dir/PictureList.xml ]] || fail "PictureList.xml not kept"
[[ $(ls -A "$dir" | sort | tr '\n' ' ') == "PictureList.xml Wallpaper.ini " ]] ||
  fail "more than the user's files left: $(ls -A "$dir")"

echo "install over the kept files"
install
echo "install again over the installed copy (an update): the user's files stay"
printf '[System]\r\nCurrentIndex=3\r\n' > "$dir/Wallpaper.ini"
printf '<?xml version="1.0" encoding="GB2312"?>\r\n<PicInfo/>\r\n' > "$dir/PictureList.xml"
run "$setup" /S || fail "the installer failed over an installed copy"
settle
[[ $(cat "$dir/Wallpaper.ini") == *CurrentIndex=3* ]] || fail "Wallpaper.ini not kept by an update"
[[ $(cat "$dir/PictureList.xml") == *'<PicInfo/>'* ]] || fail "PictureList.xml not kept by an update"
[[ -f $dir/lumiva-wallpaper.exe && -f $dir/Uninstall.exe ]] || fail "the update left no program"

echo "install over a running copy: it is ended first"
start_program
run "$setup" /S || fail "the installer failed over a running copy"
eventually 30 not_running || fail "the running copy was not ended by the installer"
settle
[[ -f $dir/lumiva-wallpaper.exe ]] || fail "no program after installing over a running copy"
[[ -s $dir/Wallpaper.ini && -s $dir/PictureList.xml ]] || fail "the user's files lost when the running copy ended"

echo "uninstall a running copy, with /PURGE"
start_program
run "$dir/Uninstall.exe" /S /PURGE || fail "the uninstaller failed"
settle
not_running || fail "the running copy was not ended by the uninstaller"
uninstall_removes_the_program
[[ ! -e $dir ]] || fail "$dir left after /PURGE: $(ls -A "$dir")"
echo "PASS"

#!/usr/bin/env bash
# The installer under Wine, silently: installs per user into
# %LOCALAPPDATA%\Programs\LumivaWallpaper with its Start-menu entry and its entry in the
# list of installed programs; a silent uninstall removes all of that and the autostart
# entry, and keeps the user's "Wallpaper.ini" and "PictureList.xml"; /PURGE removes them too.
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
           platforms/qwindows.dll translations/qtbase_zh_CN.qm Wallpaper/1.JPG Wallpaper/5.JPG; do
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
  [[ ! -e $dir/platforms && ! -e $dir/Wallpaper ]] || fail "folders left in $dir"
  [[ ! -e $link ]] || fail "the Start-menu entry is left"
  ! has_key "$uninstall_key" || fail "still in the list of installed programs"
  ! has_key "$run_key" /v LumivaWallpaper || fail "the autostart entry is left"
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

echo "install over the kept files, uninstall with /PURGE"
install
run "$dir/Uninstall.exe" /S /PURGE || fail "the uninstaller failed"
settle
uninstall_removes_the_program
[[ ! -e $dir ]] || fail "$dir left after /PURGE: $(ls -A "$dir")"
echo "PASS"

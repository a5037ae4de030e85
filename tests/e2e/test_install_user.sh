#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The per-user install in the test desktop, as a user goes through it: `make install`'s step
# puts the program into ~/.local without root, the menu finds its entry (gtk-launch starts it
# by its desktop id, as a menu does), it runs there with its icon in the tray and keeps its
# files beside itself, and `make uninstall` takes away exactly what was installed, keeping
# the settings and the picture list until PURGE.
#
# Usage: test_install_user.sh BUILD
set -uo pipefail

build=${1:?usage: test_install_user.sh BUILD}
build=$(cd "$build" && pwd)
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
td=$root/scripts/test-desktop
work=$(mktemp -d "${TMPDIR:-/tmp}/e2e-install-user.XXXXXX")
D=$work/desktop
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
# shellcheck source=lib.sh
source "$root/tests/e2e/lib.sh"
# shellcheck source=install_helpers.sh
source "$root/tests/e2e/install_helpers.sh"

cleanup() { "$td" stop "$D" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

"$td" start "$D" >/dev/null || { not_ok "the test desktop starts"; summary; exit; }
t_start=$(now_ms)
home=$D/home
prefix=$home/.local
folder=$prefix/lib/lumiva-wallpaper
exe=$folder/lumiva-wallpaper
# What lies below ~/.local apart from the program's own data folder, before and after.
ours() { files_below "$prefix" | grep -v "^$prefix/share/LumivaWallpaper/"; }
ours >"$work/before"

# --- make install ------------------------------------------------------------------------------
# With the user's own environment: `make install` puts it into $HOME/.local.
in_d bash -c 'exec "$0" install "$1" "$HOME/.local"' "$root/scripts/install-user" "$build" \
  >"$work/install.log" 2>&1
check "make install's step succeeds without root's folders" test $? = 0
expected=(
  bin/lumiva-wallpaper
  lib/lumiva-wallpaper/Wallpaper/{1,2,3,4,5}.JPG
  lib/lumiva-wallpaper/lumiva-wallpaper lib/lumiva-wallpaper/lumiva-wallpaper-ad
  share/applications/lumiva-wallpaper.desktop
  share/icons/hicolor/scalable/apps/lumiva-wallpaper.svg
  share/metainfo/com.lumiva.Wallpaper.metainfo.xml
  share/man/man1/lumiva-wallpaper.1.gz share/doc/lumiva-wallpaper/copyright
)
listed=$(sed "s|^$prefix/||" "$folder/.install_manifest.txt" 2>/dev/null | LC_ALL=C sort)
check "it installs the program and helper, the pictures, a link, entry, icon, metadata, man page, licence" \
  test "$listed" = "$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)"
[[ $listed == "$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)" ]] || sed 's/^/# installed: /' <<<"$listed"
check "~/.local/bin/lumiva-wallpaper leads to the program" test "$(readlink -f "$prefix/bin/lumiva-wallpaper")" = "$exe"
entry=$prefix/share/applications/lumiva-wallpaper.desktop
check "the entry starts the installed program" grep -qxF "Exec=$prefix/bin/lumiva-wallpaper" "$entry"
validation=$(desktop-file-validate "$entry" 2>&1)
check "the installed entry passes desktop-file-validate" test -z "$validation"
[[ -n $validation ]] && sed 's/^/# desktop-file-validate: /' <<<"$validation"
check "the installed metadata, entry and icon pass appstreamcli validate-tree" \
  appstreamcli validate-tree --no-net "$prefix"

# --- from the menu -----------------------------------------------------------------------------
t0=$(now_ms)
in_d gtk-launch lumiva-wallpaper >"$work/launch.log" 2>&1
check "the menu entry lumiva-wallpaper is found and launched" test $? = 0
check "the program runs from ~/.local/lib/lumiva-wallpaper" eventually 10 pid_running "$exe"
check "its icon registers with the tray" eventually 15 items_are 1
echo "# icon registered $(($(now_ms) - t0)) ms after the launch"
check "the first-start list names the installed pictures" \
  eventually 5 grep -qF "$folder/Wallpaper/5.JPG" "$folder/PictureList.xml"
before_pixel=$(pixel)
next_picture || echo "# the menu did not open"
check "下一个 changes the wallpaper" eventually 10 pixel_is_not "$before_pixel"
check "settings and the decoded picture land beside the program" \
  eventually 5 test -s "$folder/Wallpaper.bmp" -a -s "$folder/Wallpaper.ini"
check "nothing of that goes to the data folder" test ! -e "$prefix/share/LumivaWallpaper/PictureList.xml"
quit_program
check "退出程序 ends it" eventually 10 not_running "$exe"

# --- make uninstall ----------------------------------------------------------------------------
in_d bash -c 'exec "$0" uninstall "$HOME/.local"' "$root/scripts/install-user" >"$work/uninstall.log" 2>&1
check "make uninstall's step succeeds" test $? = 0
ours >"$work/after"
kept=$(printf '%s\n' "$folder"/{PictureList.xml,Wallpaper.bmp,Wallpaper.ini})
check "it removes exactly what was installed, keeping the settings, list and picture" \
  test "$(cat "$work/after")" = "$(LC_ALL=C sort "$work/before" - <<<"$kept")"
diff <(LC_ALL=C sort "$work/before" - <<<"$kept") "$work/after" | sed 's/^/# /'
check "and says what it kept" grep -qF "$folder/PictureList.xml" "$work/uninstall.log"
in_d gtk-launch lumiva-wallpaper >/dev/null 2>&1
check "the menu no longer knows the entry" test $? != 0

in_d bash -c 'exec "$0" uninstall "$HOME/.local" --purge' "$root/scripts/install-user" >"$work/purge.log" 2>&1
check "make uninstall PURGE=1 succeeds after a plain uninstall" test $? = 0
ours >"$work/purged"
check "and leaves ~/.local as it was before the install" cmp -s "$work/before" "$work/purged"
check "the program folder is gone" test ! -e "$folder"

echo "# install, menu start, run and uninstall took $(($(now_ms) - t_start)) ms"
summary

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package, from `make package`'s cpack step to its removal: it declares what it
# needs, apt installs it, the menu in the test desktop starts the program from its read-only
# folder below /usr, the program keeps its files and the first-start pictures in the user's
# $XDG_DATA_HOME/LumivaWallpaper/, and apt removes every file the package brought.
#
# This installs a package on the machine: it needs root (or sudo without a password) and
# removes the package again at the end, also when a check fails or the test is stopped.
# Without them it is skipped (exit 77).
#
# Usage: test_install_package.sh BUILD
set -uo pipefail

build=${1:?usage: test_install_package.sh BUILD}
build=$(cd "$build" && pwd)
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
td=$root/scripts/test-desktop
work=$(mktemp -d "${TMPDIR:-/tmp}/e2e-install-package.XXXXXX")
D=$work/desktop
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
# shellcheck source=lib.sh
source "$root/tests/e2e/lib.sh"
# shellcheck source=install_helpers.sh
source "$root/tests/e2e/install_helpers.sh"

as_root=()
if [[ $(id -u) != 0 ]]; then
  if ! sudo -n true 2>/dev/null; then
    echo "# skipped: installing a package needs root or sudo without a password"
    exit 77
  fi
  as_root=(sudo -n)
fi
apt() { "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive timeout 300 apt-get -q -y -o DPkg::Lock::Timeout=60 "$@"; }
installed() { [[ $(dpkg-query -W -f='${Status}' lumiva-wallpaper 2>/dev/null) == "install ok installed" ]]; }

installed_by_us=0
cleanup() {
  "$td" stop "$D" 2>/dev/null
  if ((installed_by_us)) && installed; then apt remove lumiva-wallpaper >/dev/null 2>&1; fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

if installed; then
  echo "# lumiva-wallpaper was installed before this test: it is replaced, then removed"
fi

# --- make package --------------------------------------------------------------------------
t0=$(now_ms)
(cd "$build" && cpack -G DEB -B "$work/pkg") >"$work/cpack.log" 2>&1
check "cpack builds the package" test $? = 0
echo "# cpack took $(($(now_ms) - t0)) ms"
deb=$(echo "$work"/pkg/lumiva-wallpaper_*_*.deb)
[[ -f $deb ]] || { not_ok "the package file is there"; sed 's/^/# cpack: /' "$work/cpack.log"; summary; exit; }
depends=$(dpkg-deb -f "$deb" Depends)
echo "# Depends: $depends"
for lib in libqt6widgets6 libqt6webenginewidgets6 libqt6dbus6 libqt6svg6 libjpeg62-turbo libxml2 libxcb1; do
  check "the package depends on $lib" grep -qE "(^|, )$lib( |,|$)" <<<"$depends"
done

# --- apt-get install -----------------------------------------------------------------------
t0=$(now_ms)
installed_by_us=1
apt install --no-install-recommends "$deb" >"$work/apt-install.log" 2>&1
check "apt installs it" test $? = 0
echo "# apt-get install took $(($(now_ms) - t0)) ms"
installed || sed 's/^/# apt: /' "$work/apt-install.log"
dpkg -L lumiva-wallpaper 2>/dev/null | while IFS= read -r f; do [[ -f $f || -L $f ]] && echo "$f"; done \
  | LC_ALL=C sort >"$work/package-files"
folder=/usr/lib/lumiva-wallpaper
for f in /usr/bin/lumiva-wallpaper $folder/lumiva-wallpaper $folder/lumiva-wallpaper-ad \
  $folder/Wallpaper/{1,2,3,4,5}.JPG /usr/share/applications/lumiva-wallpaper.desktop \
  /usr/share/icons/hicolor/scalable/apps/lumiva-wallpaper.svg \
  /usr/share/metainfo/com.lumiva.Wallpaper.metainfo.xml /usr/share/man/man1/lumiva-wallpaper.1.gz \
  /usr/share/doc/lumiva-wallpaper/{copyright,changelog.Debian.gz}; do
  check "it installs $f" grep -qx "$f" "$work/package-files"
done
check "the entry starts /usr/bin/lumiva-wallpaper" \
  grep -qx 'Exec=/usr/bin/lumiva-wallpaper' /usr/share/applications/lumiva-wallpaper.desktop
validation=$(desktop-file-validate /usr/share/applications/lumiva-wallpaper.desktop 2>&1)
check "the installed entry passes desktop-file-validate" test -z "$validation"
check "the installed metadata passes appstreamcli validate" \
  appstreamcli validate --no-net /usr/share/metainfo/com.lumiva.Wallpaper.metainfo.xml

# --- from the menu, in a read-only program folder ------------------------------------------
"$td" start "$D" >/dev/null || { not_ok "the test desktop starts"; summary; exit; }
data=$D/home/.local/share/LumivaWallpaper
exe=$folder/lumiva-wallpaper
# Root may write anywhere: the program then sees its folder as read-only as a user does,
# through a read-only mount of it in a mount namespace of its own.
launch=(gtk-launch lumiva-wallpaper)
if [[ -w $folder ]]; then
  launch=(unshare -m --propagation private sh -c \
    'mount --bind "$0" "$0" && mount -o remount,bind,ro "$0" && exec "$@"' "$folder" "${launch[@]}")
fi
t0=$(now_ms)
in_d "${launch[@]}" >"$work/launch.log" 2>&1
check "the menu entry lumiva-wallpaper is found and launched" test $? = 0
sed 's/^/# launch: /' "$work/launch.log"
check "the program runs from $folder" eventually 10 pid_running "$exe"
check "its icon registers with the tray" eventually 15 items_are 1
echo "# icon registered $(($(now_ms) - t0)) ms after the launch"
for n in 1 2 3 4 5; do
  check "the first start copies picture $n.JPG to \$XDG_DATA_HOME/LumivaWallpaper/Wallpaper" \
    eventually 5 cmp -s "$folder/Wallpaper/$n.JPG" "$data/Wallpaper/$n.JPG"
done
check "the first-start list names those copies" eventually 5 grep -qF "$data/Wallpaper/1.JPG" "$data/PictureList.xml"
before_pixel=$(pixel)
next_picture || echo "# the menu did not open"
check "下一个 changes the wallpaper" eventually 10 pixel_is_not "$before_pixel"
check "settings and the decoded picture land in the data folder" \
  eventually 5 test -s "$data/Wallpaper.bmp" -a -s "$data/Wallpaper.ini"
check "the program folder holds only the package's files" \
  test "$(files_below $folder)" = "$(grep "^$folder/" "$work/package-files")"
quit_program
check "退出程序 ends it" eventually 10 not_running "$exe"

# --- apt-get remove ------------------------------------------------------------------------
t0=$(now_ms)
apt remove lumiva-wallpaper >"$work/apt-remove.log" 2>&1
check "apt removes it" test $? = 0
echo "# apt-get remove took $(($(now_ms) - t0)) ms"
left=$(while IFS= read -r f; do [[ -e $f || -L $f ]] && echo "$f"; done <"$work/package-files")
check "no file of the package is left" test -z "$left"
[[ -n $left ]] && sed 's/^/# left: /' <<<"$left"
check "the user's list and pictures stay" test -s "$data/PictureList.xml" -a -s "$data/Wallpaper/1.JPG"

summary

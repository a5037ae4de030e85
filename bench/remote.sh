#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The command line's --next round trip against the menu's "下一个", on a private session bus:
# median and spread of RUNS runs each (see remotenext.cpp).
# Usage: bench/remote.sh [BUILD/bin] [RUNS (default 50)]
set -euo pipefail
bin=${1:-$(dirname "$0")/../build/bin}
runs=${2:-50}
unset DISPLAY WAYLAND_DISPLAY
exec dbus-run-session -- "$bin/remotenext" "$bin/lumiva-wallpaper" "$runs"

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package of the build passes lintian without an error or a warning. It is made
# here the way `make package` makes it (cpack in the build, which is already built), into a
# folder of its own, so the build's own package file stays as it was.
#
# Usage: test_lintian.sh BUILD
set -uo pipefail

build=${1:?usage: test_lintian.sh BUILD}
work=$(mktemp -d "${TMPDIR:-/tmp}/lintian.XXXXXX")
trap 'rm -rf "$work"' EXIT

if ! (cd "$build" && cpack -G DEB -B "$work/pkg") >"$work/cpack.log" 2>&1; then
  echo "cpack failed:"
  cat "$work/cpack.log"
  exit 1
fi
debs=("$work"/pkg/lumiva-wallpaper_*.deb)
if [[ ! -f ${debs[0]} ]]; then
  echo "cpack made no package"
  exit 1
fi
echo "# $(basename "${debs[0]}")"
# lintian's own "running as root" notice goes to stderr and is no finding.
lintian --fail-on error,warning --tag-display-limit 0 "${debs[0]}" >"$work/lintian.out" 2>"$work/lintian.err"
rc=$?
cat "$work/lintian.out"
grep -v "running with root privileges" "$work/lintian.err"
if ((rc != 0)) || grep -q '^[EW]: ' "$work/lintian.out"; then
  echo "not ok - lintian reports errors or warnings"
  exit 1
fi
echo "ok - lintian: no errors, no warnings"

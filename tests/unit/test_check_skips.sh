#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/check-skips on the JUnit file of a real ctest run (tests/fixtures/skips): a skip it
# does not accept fails the run with CI=true and is only listed without it; accepted skips
# count per platform.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/check-skips.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
check() { local what=$1; shift; if "$@"; then echo "ok - $what"; else echo "not ok - $what"; failures=$((failures + 1)); fi; }

# ctest in BUILD runs the fixture's tests matching $1; the checker's exit code and output go
# to $work/rc and $work/out.
run() {
  local tests=$1 platform=$2 ci=$3 build=$work/build
  rm -rf "$build"
  cmake -S "$root/tests/fixtures/skips" -B "$build" >/dev/null || return 1
  (cd "$build" && ctest -R "$tests" --output-junit Testing/ctest-junit.xml >/dev/null 2>&1)
  CI=$ci "$root/scripts/check-skips" "$build" "$platform" >"$work/out" 2>&1
  echo $? >"$work/rc"
}
rc() { [[ $(cat "$work/rc") == "$1" ]]; }
says() { grep -qF -- "$1" "$work/out"; }

run 'tst_atomicfile|tst_sessionstore|e2e_desktop_gnome|tst_plain' linux true
check "CI=true: a QSKIP for a missing program fails the run" rc 1
check "  and names the function and the reason" says "SKIPPED: tst_sessionstore entry: desktop-file-validate is not installed"
check "  once per function, not per data row" test "$(grep -c 'tst_sessionstore entry' "$work/out")" = 1
check "  a script's exit 77 is a skip, with the line it printed" says "SKIPPED: e2e_desktop_gnome: SKIP: gnome-shell is not installed"
check "  the accepted one is listed as expected" says "skipped (expected on linux): tst_atomicfile unnamedUntilCommitted"
check "  a plain pass is not listed" bash -c "! grep -q tst_plain '$work/out'"

run 'tst_atomicfile|tst_sessionstore|e2e_desktop_gnome' linux ''
check "without CI: the same skips are listed and the run passes" rc 0
check "  listed with their reasons" says "SKIPPED: e2e_desktop_gnome: SKIP: gnome-shell is not installed"

run 'tst_atomicfile|tst_plain' linux true
check "CI=true: only accepted skips pass" rc 0
run 'tst_atomicfile' windows true
check "CI=true: a skip accepted on Linux fails a Windows run" rc 1
run 'tst_plain' linux true
check "CI=true: no skip, no failure" rc 0
check "  and says so" says "was skipped"

# The Windows build's tests write their output to tests/qtest/NAME.txt as well (under Wine it
# does not reach ctest): a skip there counts the same.
mkdir -p "$work/build/tests/qtest"
printf '%s\n' 'SKIP   : TestPlain::works() no display here' >"$work/build/tests/qtest/tst_plain.txt"
CI=true "$root/scripts/check-skips" "$work/build" windows >"$work/out" 2>&1
check "CI=true: a skip in a test's own output file fails the run" test $? = 1
check "  and is named" says "SKIPPED: tst_plain works: no display here"

rm -rf "$work/build"
mkdir -p "$work/build"
CI=true "$root/scripts/check-skips" "$work/build" linux >"$work/out" 2>&1
check "no JUnit file: the check fails rather than passing blind" test $? != 0

exit $((failures > 0))

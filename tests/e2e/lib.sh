# Shared by the end-to-end scripts: counted checks, bounded polling, and a program folder
# of its own in a test desktop. Source it after setting `td` (scripts/test-desktop) and `D`
# (the desktop's folder); end the script with `summary`.

passed=0 failed=0
ok() { passed=$((passed + 1)); echo "ok   - $1"; }
not_ok() { failed=$((failed + 1)); echo "FAIL - $1"; }
check() { local what=$1; shift; if "$@"; then ok "$what"; else not_ok "$what"; fi; }
now_ms() { local t=${EPOCHREALTIME/./}; echo $((t / 1000)); }
eventually() { # SECONDS COMMAND...: polls every 100 ms, at most SECONDS
  local deadline=$(($(now_ms) + $1 * 1000))
  shift
  until "$@" >/dev/null 2>&1; do
    (($(now_ms) >= deadline)) && return 1
    sleep 0.1
  done
}
in_d() { "$td" exec "$D" -- "$@"; }
# The closing line CTest's output is read for.
summary() {
  echo "$passed passed, $failed failed"
  ((failed == 0))
}

#!/usr/bin/env bash
# Runs the end-to-end tests: the test program build/win/e2e/quelby_e2e.exe
# drives the real quelby.exe under Wine on a private virtual display.
#
#   bash e2e/run.sh [gtest options, e.g. --gtest_filter='ShellE2E.*']
#
# scripts/test.sh calls it with the Wine environment (WINE, WINEPREFIX,
# DISPLAY, ...) and QUELBY_ROOT, QUELBY_BUILD_DIR and QUELBY_EXE set, after
# building. Started on its own it builds the Windows preset when needed and
# starts its own Xvfb and scratch Wine prefix (scripts/wine-env.sh), which
# are removed again at the end.
#
# Screenshots and scratch folders go to build/e2e (QUELBY_E2E_OUT). The last
# line is "N passed, N failed"; the exit status is non-zero on any failure.
set -uo pipefail

root="${QUELBY_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
build="${QUELBY_BUILD_DIR:-$root/build/win}"
out="${QUELBY_E2E_OUT:-$root/build/e2e}"
test_exe="$build/e2e/quelby_e2e.exe"

if [[ -z "${QUELBY_BUILD_DIR:-}" ]]; then
  # Standalone: bring the Windows build up to date (a no-op when it is).
  (
    cd "$root" || exit 1
    bash scripts/bootstrap.sh || exit 1
    [[ -f "$build/build.ninja" ]] || cmake --preset win >/dev/null || exit 1
    cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target quelby quelby_e2e >/dev/null
  ) || {
    echo "e2e: the Windows build failed (run: cmake --build --preset win)" >&2
    echo "0 passed, 1 failed"
    exit 1
  }
fi
if [[ ! -f "$test_exe" ]]; then
  echo "e2e: no test program at $test_exe" >&2
  echo "0 passed, 1 failed"
  exit 1
fi

if [[ -z "${WINEPREFIX:-}" || -z "${DISPLAY:-}" || -z "${WINE:-}" ]]; then
  # shellcheck source=scripts/wine-env.sh
  source "$root/scripts/wine-env.sh" || {
    echo "0 passed, 1 failed"
    exit 1
  }
fi

export QUELBY_E2E_OUT="$out"
export QUELBY_EXE="${QUELBY_EXE:-$build/quelby.exe}"
rm -rf -- "$out/scratch" "$out/unix"
mkdir -p "$out"
log="$out/e2e.log"

start=$SECONDS
# The test program stops quelby.exe itself; the timeout only guards against a
# hang of Wine as a whole.
# Its output goes to the log file, not through a pipe: Wine's own processes
# (wineserver, services) inherit it and outlive the test program, so a pipe
# would stay open after it ended. tail shows the log live; the log is
# emptied first, or tail could show the previous run's log before the test
# program's own redirection empties it.
: >"$log"
timeout --kill-after=10s 10m "$WINE" "$test_exe" --gtest_color=no "$@" >"$log" 2>&1 </dev/null &
test_pid=$!
tail -n +1 -f --pid="$test_pid" "$log"
wait "$test_pid"
status=$?

# "[  PASSED  ] 7 tests." and "[  FAILED  ] 2 tests, listed below:"
passed="$(sed -n -E 's/^\[  PASSED  \] ([0-9]+) tests?\..*/\1/p' "$log" | tail -n 1)"
failed="$(sed -n -E 's/^\[  FAILED  \] ([0-9]+) tests?, listed below:.*/\1/p' "$log" | tail -n 1)"
passed="${passed:-0}"
failed="${failed:-0}"
if ! grep -q -E '^\[==========\] [0-9]+ tests? from .* ran\.' "$log"; then
  # The program ended before its summary (a crash, a hang): one failure more.
  echo "e2e: the test program ended without its summary (exit status $status)" >&2
  failed=$((failed + 1))
fi
if ((status != 0 && failed == 0)); then
  failed=1
fi
echo "e2e: $((SECONDS - start)) s; screenshots in $out/screens"
echo "$passed passed, $failed failed"
((failed == 0))

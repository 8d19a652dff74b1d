#!/usr/bin/env bash
# Builds everything and runs every test:
#
#   bash scripts/test.sh
#
#   1. host build (core, simulated platform, GoogleTest) and its tests (ctest);
#   2. Windows build (quelby.exe, MinGW-w64, static);
#   3. the bounded fuzz run, tests/fuzz/run.sh, when there is one;
#   4. the end-to-end tests, e2e/run.sh, under Wine on a private virtual
#      display (scripts/wine-env.sh), when there are any;
#   5. the installer's silent install and uninstall under Wine;
#   6. the native Linux program (cmake --preset linux), its service tests
#      (ctest in build/linux), its .deb, and the Linux end-to-end tests,
#      e2e-linux/run.sh, when there are any.
#
# e2e/run.sh runs with WINE, WINESERVER, DISPLAY, WINEPREFIX, WINEDEBUG and
# WINEDLLOVERRIDES from wine-env.sh, plus QUELBY_ROOT (the source tree),
# QUELBY_BUILD_DIR (build/win) and QUELBY_EXE (build/win/quelby.exe). It
# prints "N passed, N failed" and exits non-zero when a test failed; it has
# 20 minutes. tests/fuzz/run.sh has 10 minutes and may print the same line.
#
# Every step runs even when an earlier one failed, as far as it can. The last
# line is the sum of all results, "N passed, N failed"; the exit status is
# non-zero when any step or test failed.
set -uo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root" || exit 1

jobs="$(nproc 2>/dev/null || echo 2)"
logs="$root/build/test-logs"
passed=0
failed=0
status=0
problems=()

note_failure() {
  problems+=("$1")
  status=1
}

# Reads the last "N passed, N failed" line of a log into $1_passed/$1_failed.
# The line may start with one word and a colon ("e2e: 3 passed, 0 failed").
read_counts() {
  local log="$1" line
  line="$(grep -E '^([A-Za-z0-9_-]+: )?[0-9]+ passed, [0-9]+ failed' "$log" | tail -n 1 || true)"
  [[ -n "$line" ]] || return 1
  counted_passed="$(sed -E 's/^([A-Za-z0-9_-]+: )?([0-9]+) passed.*/\2/' <<<"$line")"
  counted_failed="$(sed -E 's/^.* ([0-9]+) failed.*/\1/' <<<"$line")"
}

section() {
  echo
  echo "== $* =="
}

# Runs ctest in build folder $1 into log $2 and adds its counts; $3 names it.
run_ctest() {
  local dir="$1" log="$2" label="$3" summary total bad ctest_status
  ctest --test-dir "$dir" --output-on-failure -j"$jobs" 2>&1 | tee "$log"
  ctest_status=${PIPESTATUS[0]}
  # "100% tests passed, 0 tests failed out of 22"
  summary="$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1 || true)"
  if [[ -n "$summary" ]]; then
    total="$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$summary")"
    bad="$(sed -E 's/.*passed, ([0-9]+) tests? failed.*/\1/' <<<"$summary")"
    passed=$((passed + total - bad))
    failed=$((failed + bad))
    ((bad == 0)) || note_failure "$label ($bad failed)"
  elif grep -q 'No tests were found' "$log"; then
    note_failure "$label (none found)"
    failed=$((failed + 1))
  fi
  if ((ctest_status != 0)) && [[ -z "$summary" ]]; then
    note_failure "$label: ctest (exit status $ctest_status)"
    failed=$((failed + 1))
  fi
}

section "Packages"
if ! bash scripts/bootstrap.sh; then
  echo "test: the packages could not be installed; nothing can be built." >&2
  echo "0 passed, 1 failed"
  exit 1
fi
mkdir -p "$logs"

# --- 1. Host build and tests -------------------------------------------------
section "Host build"
host_built=0
if cmake --preset host >"$logs/host-configure.log" 2>&1; then
  if cmake --build --preset host -j "$jobs"; then
    host_built=1
  else
    note_failure "host build"
  fi
else
  cat "$logs/host-configure.log"
  note_failure "host configure"
fi

if ((host_built)); then
  section "Host tests"
  run_ctest build/host "$logs/ctest.log" "host tests"
else
  failed=$((failed + 1))
fi

# --- 2. Windows build ----------------------------------------------------------
section "Windows build"
win_built=0
if cmake --preset win >"$logs/win-configure.log" 2>&1; then
  if cmake --build --preset win -j "$jobs"; then
    if [[ -f build/win/quelby.exe ]]; then
      win_built=1
      # One static exe: only system DLLs may be imported.
      imports="$(x86_64-w64-mingw32-objdump -p build/win/quelby.exe | sed -n 's/^[[:space:]]*DLL Name: //p' | tr '[:upper:]' '[:lower:]' | sort -u)"
      echo "quelby.exe imports: $(tr '\n' ' ' <<<"$imports")"
      foreign="$(grep -v -x -E '(kernel32|user32|gdi32|shell32|comctl32|comdlg32|advapi32|crypt32|bcrypt|ole32|oleaut32|uxtheme|msvcrt|ucrtbase|ntdll|shlwapi|version|winmm|imm32|api-ms-win-[a-z0-9-]+)\.dll' <<<"$imports" || true)"
      if [[ -n "$foreign" ]]; then
        echo "test: quelby.exe needs DLLs that Windows does not ship: $foreign" >&2
        note_failure "static exe"
        failed=$((failed + 1))
      fi
    else
      note_failure "Windows build (no quelby.exe)"
    fi
  else
    note_failure "Windows build"
  fi
else
  cat "$logs/win-configure.log"
  note_failure "Windows configure"
fi
((win_built)) || failed=$((failed + 1))

# --- 3. Fuzzing ------------------------------------------------------------------
if [[ -f tests/fuzz/run.sh ]]; then
  section "Fuzz run"
  timeout --kill-after=30s 10m bash tests/fuzz/run.sh 2>&1 | tee "$logs/fuzz.log"
  fuzz_status=${PIPESTATUS[0]}
  if read_counts "$logs/fuzz.log"; then
    passed=$((passed + counted_passed))
    failed=$((failed + counted_failed))
    ((counted_failed == 0)) || note_failure "fuzz ($counted_failed failed)"
  elif ((fuzz_status == 0)); then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
  fi
  ((fuzz_status == 0)) || note_failure "fuzz run (exit status $fuzz_status)"
fi

# --- 4. End-to-end tests under Wine ------------------------------------------------
if [[ -f e2e/run.sh ]]; then
  section "End-to-end tests (Wine)"
  if ((win_built)); then
    (
      # shellcheck source=scripts/wine-env.sh
      source scripts/wine-env.sh || exit 97
      export QUELBY_ROOT="$root"
      export QUELBY_BUILD_DIR="$root/build/win"
      export QUELBY_EXE="$root/build/win/quelby.exe"
      echo "Wine on display $DISPLAY, prefix $WINEPREFIX"
      timeout --kill-after=30s 20m bash e2e/run.sh
    ) 2>&1 | tee "$logs/e2e.log"
    e2e_status=${PIPESTATUS[0]}
    if ((e2e_status == 97)); then
      note_failure "Wine environment"
      failed=$((failed + 1))
    elif read_counts "$logs/e2e.log"; then
      passed=$((passed + counted_passed))
      failed=$((failed + counted_failed))
      ((counted_failed == 0)) || note_failure "end-to-end tests ($counted_failed failed)"
      if ((e2e_status != 0 && counted_failed == 0)); then
        note_failure "end-to-end runner (exit status $e2e_status)"
        failed=$((failed + 1))
      fi
    else
      note_failure "end-to-end runner (exit status $e2e_status, no results)"
      failed=$((failed + 1))
    fi
  else
    echo "Skipped: quelby.exe was not built."
    note_failure "end-to-end tests (not run)"
    failed=$((failed + 1))
  fi
else
  section "End-to-end tests (Wine)"
  echo "None yet (no e2e/run.sh)."
fi

# --- 5. The installer under Wine ---------------------------------------------------
section "Installer (Wine)"
if ((win_built)); then
  timeout --kill-after=30s 5m bash installer/test_installer.sh "$root/build/win" 2>&1 | tee "$logs/installer.log"
  inst_status=${PIPESTATUS[0]}
  if read_counts "$logs/installer.log"; then
    passed=$((passed + counted_passed))
    failed=$((failed + counted_failed))
    ((counted_failed == 0)) || note_failure "installer ($counted_failed failed)"
  else
    failed=$((failed + 1))
    note_failure "installer test (exit status $inst_status, no results)"
  fi
else
  echo "Skipped: quelby.exe was not built."
  note_failure "installer test (not run)"
  failed=$((failed + 1))
fi

# --- 6. The native Linux program -------------------------------------------------
section "Linux build"
linux_built=0
if cmake --preset linux >"$logs/linux-configure.log" 2>&1; then
  if cmake --build --preset linux -j "$jobs" && [[ -x build/linux/quelby ]]; then
    linux_built=1
  else
    note_failure "Linux build"
  fi
else
  cat "$logs/linux-configure.log"
  note_failure "Linux configure"
fi
if ((linux_built)); then
  section "Linux tests"
  run_ctest build/linux "$logs/ctest-linux.log" "Linux tests"
  section "Linux package"
  # The package holds the program, and its desktop entries are valid.
  unpacked="$root/build/linux/deb-contents"
  rm -rf "$unpacked"
  if (cd build/linux && cpack -G DEB >"$logs/cpack.log" 2>&1) &&
     dpkg-deb -x build/linux/quelby_*_amd64.deb "$unpacked" && [[ -x "$unpacked/usr/bin/quelby" ]] &&
     desktop-file-validate "$unpacked/usr/share/applications/quelby.desktop" \
       "$unpacked/usr/share/quelby/quelby.desktop" >>"$logs/cpack.log" 2>&1; then
    echo "$(ls build/linux/quelby_*_amd64.deb)"
    passed=$((passed + 1))
  else
    cat "$logs/cpack.log"
    note_failure "Linux package"
    failed=$((failed + 1))
  fi
  if [[ -f e2e-linux/run.sh ]]; then
    section "End-to-end tests (Linux)"
    QUELBY_ROOT="$root" QUELBY_BUILD_DIR="$root/build/linux" QUELBY_LINUX_EXE="$root/build/linux/quelby" \
      timeout --kill-after=30s 20m bash e2e-linux/run.sh 2>&1 | tee "$logs/e2e-linux.log"
    e2e_linux_status=${PIPESTATUS[0]}
    if read_counts "$logs/e2e-linux.log"; then
      passed=$((passed + counted_passed))
      failed=$((failed + counted_failed))
      ((counted_failed == 0)) || note_failure "Linux end-to-end tests ($counted_failed failed)"
      if ((e2e_linux_status != 0 && counted_failed == 0)); then
        note_failure "Linux end-to-end runner (exit status $e2e_linux_status)"
        failed=$((failed + 1))
      fi
    else
      note_failure "Linux end-to-end runner (exit status $e2e_linux_status, no results)"
      failed=$((failed + 1))
    fi
  fi
else
  failed=$((failed + 1))
fi

echo
if ((status != 0)); then
  printf 'Failed:'
  printf ' [%s]' "${problems[@]}"
  echo
fi
echo "$passed passed, $failed failed"
exit "$status"

#!/usr/bin/env bash
# Start of quelby.exe to its tray icon and to its main window under Wine,
# warm, against the start floor (one window, one control, one tray icon) and
# an empty program, on a private virtual display and scratch prefix.
#
#   bash bench/start_to_tray.sh [runs]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash scripts/bootstrap.sh
[[ -f build/win/build.ninja ]] || cmake --preset win >/dev/null
cmake --build build/win --target quelby quelby_start_bench quelby_start_floor quelby_bench_empty >/dev/null
# shellcheck source=scripts/wine-env.sh
source scripts/wine-env.sh
export QUELBY_EXE="$root/build/win/quelby.exe"
export QUELBY_E2E_OUT="$root/build/e2e"
# Wine itself starts once before the measured starts, as on a running desktop.
"$WINE" cmd /c exit >/dev/null 2>&1 || true
"$WINE" build/win/bench/quelby_start_bench.exe "${1:-11}"

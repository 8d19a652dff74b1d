#!/usr/bin/env bash
# The password typer's processor share and pauses, measured on the real
# quelby.exe under Wine on a private virtual display:
#
#   bash bench/password_cpu.sh [runs]
#
# Builds the Windows preset's quelby.exe and bench program when needed.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUELBY_BUILD_DIR:-$root/build/win}"
cd "$root"
[[ -f "$build/build.ninja" ]] || cmake --preset win >/dev/null
cmake --build "$build" --target quelby quelby_bench_password >/dev/null
# shellcheck source=scripts/wine-env.sh
source "$root/scripts/wine-env.sh"
export QUELBY_EXE="$build/quelby.exe"
export QUELBY_E2E_OUT="$root/build/bench-out"
"$WINE" "$build/quelby_bench_password.exe" "${1:-5}"

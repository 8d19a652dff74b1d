#!/usr/bin/env bash
# The Linux end-to-end suite: builds the linux preset, then runs every case in
# private X desktops (Xvfb, openbox, a private session bus). The last line is
# "linux-e2e: N passed, N failed"; the exit status is non-zero on a failure.
#
#   bash e2e-linux/run.sh [--shots DIR] [--only CASE ...]
set -uo pipefail
cd "$(dirname "$0")/.."
if ! { cmake --preset linux >/dev/null && cmake --build --preset linux -j6 >/dev/null; }; then
  echo "linux-e2e: 0 passed, 1 failed (the linux build failed)"
  exit 1
fi
# Debian's python3 has python3-gi; a python3 earlier on PATH may not.
python=/usr/bin/python3
[[ -x "$python" ]] || python=python3
timeout --kill-after=10 230 "$python" e2e-linux/suite.py --build-dir "${QUELBY_BUILD_DIR:-build/linux}" "$@"
status=$?
if ((status == 124 || status == 137)); then
  echo "linux-e2e: 0 passed, 1 failed (the suite ran out of time)"
fi
exit $status

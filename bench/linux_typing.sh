#!/usr/bin/env bash
# The Linux typist against its floor on a private Xvfb with openbox, typing
# into the end-to-end suite's recording window: prints two table rows.
#
#   bash bench/linux_typing.sh [repetitions]
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
cmake --preset linux >/dev/null && cmake --build --preset linux -j6 --target quelby_linux_typing_bench >/dev/null || exit 1
exec /usr/bin/python3 - "${1:-9}" <<'PY'
import os, sys
sys.path.insert(0, "e2e-linux")
from desktop_session import Session
from services_cases import open_window
with Session() as session:
    session.run_out(["setxkbmap", "-layout", "us"])
    target = open_window(session, "Recording window")
    session.xdotool("windowactivate", "--sync", target.window)
    out = session.run_out(["build/linux/quelby_linux_typing_bench", "%x" % target.window, sys.argv[1]], timeout=120)
    sys.stdout.write(out.decode())
    sys.exit(0 if out.count(b"|") >= 8 else 1)
PY

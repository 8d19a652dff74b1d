#!/usr/bin/env bash
# The Linux program's start and zoom tick against their floors on a private
# Xvfb with openbox and the end-to-end suite's StatusNotifierWatcher (with a
# host): prints table rows.
#
#   bash bench/linux_start.sh [runs]
#
# Start to tray icon: from just before the process starts until the watcher
# has the item registered, warm (one start of each first), median of the
# runs, quelby and the start floor (one window, one button, one tray icon
# through the program's tray) in turns. Memory: the resident set 1.5 s after
# the icon came up.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
cmake --preset linux >/dev/null && cmake --build --preset linux -j6 \
  --target quelby quelby_linux_start_floor quelby_linux_zoom_bench >/dev/null || exit 1
exec /usr/bin/python3 - "${1:-9}" <<'PY'
import os, shutil, statistics, sys, tempfile, time
sys.path.insert(0, "e2e-linux")
from desktop_session import Session, wait_for

runs = int(sys.argv[1])
programs = {"quelby": "build/linux/quelby", "floor": "build/linux/quelby_linux_start_floor"}


def rss_kib(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def start_once(session, path):
    data = tempfile.mkdtemp(prefix="quelby-bench-")
    session.env["QUELBY_DATA_DIR"] = data
    session.env["QUELBY_NO_KEYRING"] = "1"
    begun = time.monotonic()
    process = session.start([path], quiet=True)
    line = session.watcher.lines.expect("registered", 10)
    took = time.monotonic() - begun
    if line is None:
        raise RuntimeError("%s registered no item" % path)
    time.sleep(1.5)
    memory = rss_kib(process.pid)
    process.terminate()
    process.wait(5)
    session.watcher.lines.expect("gone", 3)
    shutil.rmtree(data, ignore_errors=True)
    return took, memory


with Session(watcher="host") as session:
    for path in programs.values():
        start_once(session, path)
    seen = {name: ([], []) for name in programs}
    for _ in range(runs):
        for name, path in programs.items():
            took, memory = start_once(session, path)
            seen[name][0].append(took)
            seen[name][1].append(memory)
    start = {name: statistics.median(values[0]) for name, values in seen.items()}
    memory = {name: statistics.median(values[1]) for name, values in seen.items()}
    print("| Linux start to tray icon (SNI), quelby | %.1f ms | %.2f |" % (start["quelby"] * 1e3,
                                                                         start["quelby"] / start["floor"]))
    print("| Linux start to tray icon (SNI), floor (GTK window + tray icon) | %.1f ms | 1.00 |" % (start["floor"] * 1e3))
    print("| Linux resident memory after start, quelby | %.1f MiB | %.2f |" % (memory["quelby"] / 1024,
                                                                            memory["quelby"] / memory["floor"]))
    print("| Linux resident memory after start, floor | %.1f MiB | 1.00 |" % (memory["floor"] / 1024))
    sys.stdout.flush()
    out = session.run_out(["build/linux/quelby_linux_zoom_bench"], timeout=120)
    sys.stdout.write(out.decode())
    sys.exit(0 if out.count(b"|") >= 8 else 1)
PY

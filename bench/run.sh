#!/usr/bin/env bash
# Every benchmark in one run, side by side, printed as one table:
#
#   bash bench/run.sh
#
# Builds what it needs (the host preset's store benchmark in a Release tree
# of its own, build/bench-host; the Windows preset's quelby.exe and bench
# programs in build/win), starts a private Wine desktop (scripts/wine-env.sh)
# and runs, one after another:
#
#   quelby_start_bench   start to tray icon and to main window, warm, against
#                        the start floor (one window, one control, one tray
#                        icon) and an empty program
#   quelby_bench_session working set and private bytes after start and after
#                        each tool, the idle processor share of the main
#                        window alone and of the notes window
#   quelby_bench_password processor share and pauses of a keystroke sequence
#   quelby_bench_keystrokes processor time per sequence and per character
#                        against the keystroke floor
#   zoom_bench           the zoom tick against its floor, GDI objects
#   notes_bench          the notes tick against the bare window walk
#   quelby_bench_store   load and save of a full list table (host)
#   quelby_linux_typing_bench the Linux typist per character and per sequence
#                        against one XTest key at a time (bench/linux_typing.sh,
#                        a private Xvfb with openbox)
#   linux start and zoom  the Linux program's start to its tray icon and its
#                        memory after start against the start floor, and the
#                        zoom tick against a capture-and-paint loop
#                        (bench/linux_start.sh, Xvfb, openbox, the tests'
#                        StatusNotifierWatcher)
#
# Writes build/bench/results.md (the table), build/bench/notes_tick.png (the
# notes tick against the number of windows) and each program's own output
# under build/bench/raw. Not part of the test command: these are
# measurements, and a missed target is marked in the table, not failed.
#
# QUELBY_BENCH_IDLE sets each idle time (main window, notes window) in seconds (60).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
out="$root/build/bench"
raw="$out/raw"
idle="${QUELBY_BENCH_IDLE:-60}"

bash scripts/bootstrap.sh
rm -rf "$raw"
mkdir -p "$raw"

echo "bench: building (host store benchmark, Windows programs) ..."
jobs="$(nproc 2>/dev/null || echo 2)"
cmake --preset host -B build/bench-host -DCMAKE_BUILD_TYPE=Release >"$raw/host-configure.log" 2>&1 ||
  { cat "$raw/host-configure.log"; exit 1; }
cmake --build build/bench-host --target quelby_bench_store -j "$jobs" >"$raw/host-build.log" 2>&1 ||
  { tail -n 30 "$raw/host-build.log"; exit 1; }
[[ -f build/win/build.ninja ]] || cmake --preset win >"$raw/win-configure.log" 2>&1 ||
  { cat "$raw/win-configure.log"; exit 1; }
cmake --build build/win -j "$jobs" --target quelby quelby_start_bench quelby_start_floor quelby_bench_empty \
  quelby_bench_password quelby_bench_keystrokes quelby_keystroke_floor quelby_bench_session zoom_bench notes_bench \
  >"$raw/win-build.log" 2>&1 ||
  { tail -n 30 "$raw/win-build.log"; exit 1; }

# shellcheck source=scripts/wine-env.sh
source scripts/wine-env.sh
export QUELBY_EXE="$root/build/win/quelby.exe"
export QUELBY_E2E_OUT="$out/scratch"

{
  echo "Machine: $(nproc) processors, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)," \
    "$(awk '/^MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo) memory"
  echo "System: $(. /etc/os-release && echo "$PRETTY_NAME"), $(uname -sr)"
  echo "Wine: $("$WINE" --version 2>/dev/null), virtual display $DISPLAY (Xvfb 1280x800x24)"
  echo "Compiler: $(x86_64-w64-mingw32-g++-posix --version 2>/dev/null | head -n 1 || true); host $(g++ --version | head -n 1)"
  echo "Run: $(date -u '+%Y-%m-%d %H:%M UTC'), commit $(git rev-parse --short HEAD 2>/dev/null || echo unknown)," \
    "load average $(cut -d ' ' -f 1-3 /proc/loadavg) at the start"
} >"$raw/machine.txt"

# Wine itself starts once before the measured starts, as on a running desktop.
"$WINE" cmd /c exit >/dev/null 2>&1 || true

# A program that fails runs once more (the driver's waits on Wine's
# foreground can miss now and then); the first output is kept beside it.
failed=()
measure() {
  local name="$1" seconds="$2"
  shift 2
  echo "bench: $name ..."
  if timeout --kill-after=10s "$seconds" "$@" >"$raw/$name.txt" 2>&1; then
    return 0
  fi
  mv "$raw/$name.txt" "$raw/$name.failed.txt"
  echo "bench: $name failed ($(tail -n 1 "$raw/$name.failed.txt")); running it once more" >&2
  if ! timeout --kill-after=10s "$seconds" "$@" >"$raw/$name.txt" 2>&1; then
    failed+=("$name")
    echo "bench: $name failed again; its output:" >&2
    tail -n 20 "$raw/$name.txt" >&2
  fi
}

measure start 300 "$WINE" build/win/bench/quelby_start_bench.exe 21
measure session $((300 + 2 * idle)) "$WINE" build/win/bench/quelby_bench_session.exe 3 "$idle"
measure password 300 "$WINE" build/win/quelby_bench_password.exe 5
measure keystrokes 300 "$WINE" build/win/bench/quelby_bench_keystrokes.exe 5
measure zoom 300 "$WINE" build/win/bench/zoom_bench.exe
measure notes 300 "$WINE" build/win/bench/notes_bench.exe 0 20 50 100 200
echo "bench: store ..."
if ! build/bench-host/bench/quelby_bench_store --benchmark_repetitions=9 --benchmark_report_aggregates_only=true \
    --benchmark_format=json --benchmark_out="$raw/store.json" --benchmark_out_format=json >"$raw/store.txt" 2>&1; then
  failed+=(store)
fi
wine_stop
measure linux-typing 200 bash bench/linux_typing.sh 9
measure linux-start 200 bash bench/linux_start.sh 9

echo
status=0
python3 bench/report.py "$out" || status=1
if [[ -s "$raw/linux-typing.txt" ]]; then
  { echo; echo "## Linux typing (XTest, 40 characters a sequence, median of 9)"; echo
    echo "| What | Time | Processor |"; echo "|---|---|---|"; grep '^|' "$raw/linux-typing.txt"; } >>"$out/results.md"
fi
if [[ -s "$raw/linux-start.txt" ]]; then
  { echo; echo "## Linux start, memory and zoom tick (Xvfb, openbox, median of 9 starts; ratio to the floor)"; echo
    echo "| What | Measured | Ratio to the floor |"; echo "|---|---|---|"; grep '^|' "$raw/linux-start.txt"; } >>"$out/results.md"
fi

if [[ -s "$out/notes_tick.dat" ]] && command -v gnuplot >/dev/null 2>&1; then
  gnuplot <<EOF || status=1
set terminal pngcairo size 720,440 font "Sans,10"
set output "$out/notes_tick.png"
set title "Notes tick against the number of windows above the match"
set xlabel "top-level windows above the matching window"
set ylabel "median time per tick (µs)"
set key top left
set grid
set yrange [0:*]
plot "$out/notes_tick.dat" using 1:2 with linespoints lw 2 pt 7 title "tick (findTopTitle + matchTitle)", \
     "" using 1:4 with linespoints lw 2 pt 5 title "walk reading each style", \
     "" using 1:3 with linespoints lw 2 pt 9 title "bare window walk (GetWindow only)"
EOF
fi

echo
echo "Table: $out/results.md"
[[ -f "$out/notes_tick.png" ]] && echo "Chart: $out/notes_tick.png"
echo "Raw outputs: $raw"
if ((${#failed[@]})); then
  echo "bench: failed: ${failed[*]}" >&2
  status=1
fi
exit "$status"

#!/usr/bin/env python3
"""Builds the benchmark table from the raw outputs that bench/run.sh saved.

    python3 bench/report.py OUT_DIR

Reads OUT_DIR/raw/*.txt and store.json, prints the table, writes
OUT_DIR/results.md and OUT_DIR/notes_tick.dat (the chart's data). A figure
whose program failed or printed nothing readable shows as "not measured".
Exits 1 when a figure is missing.
"""
import json
import re
import statistics
import sys
from pathlib import Path

out = Path(sys.argv[1])
raw = out / "raw"
missing = []


def text(name):
    path = raw / name
    return path.read_text(errors="replace") if path.exists() else ""


def find(pattern, source, group=1, cast=float):
    m = re.search(pattern, source, re.M)
    return cast(m.group(group)) if m else None


def results(source):
    """The "RESULT name [n] value" lines of a program."""
    found = {}
    for line in source.splitlines():
        parts = line.split()
        if len(parts) >= 3 and parts[0] == "RESULT":
            key = " ".join(parts[1:-1])
            found[key] = float(parts[-1])
    return found


def fmt(value, unit, digits=1):
    if value is None:
        return "not measured"
    return f"{value:.{digits}f} {unit}".strip()


def ratio(a, b):
    return None if a is None or b is None or b == 0 else a / b


def verdict(ok):
    return "" if ok is None else ("met" if ok else "**missed**")


rows = []


def row(measure, value, floor="", rate=None, target="", ok=None, *, required=True):
    if value == "not measured" and required:
        missing.append(measure)
    rows.append([measure, value, floor, "" if rate is None else f"{rate:.2f}", target, verdict(ok)])


# --- start to tray ------------------------------------------------------------------
start = results(text("start.txt"))
session = results(text("session.txt"))
tray, floor_tray = start.get("start_tray_ms"), start.get("floor_tray_ms")
window, floor_window = start.get("start_window_ms"), start.get("floor_window_ms")
tray_ratio = ratio(tray, floor_tray)
row("Start to tray icon, warm", fmt(tray, "ms"), fmt(floor_tray, "ms") + " (one window, one control, one tray icon)",
    tray_ratio, "< 1.05 x floor", None if tray_ratio is None else tray_ratio < 1.05)
row("Start to tray icon, warm, absolute (the floor shows the machine's load)", fmt(tray, "ms"), "", None,
    "< 300 ms", None if tray is None else tray < 300, required=False)
window_ratio = ratio(window, floor_window)
row("Start to main window, warm", fmt(window, "ms"), fmt(floor_window, "ms") + " (the same program, its window)",
    window_ratio, "< 1.1 x floor", None if window_ratio is None else window_ratio < 1.1)
row("Start and end of an empty program (what starting any program costs)", fmt(start.get("empty_start_ms"), "ms"))

# --- memory ----------------------------------------------------------------------------
for stage, label in [("start", "after start"), ("password", "after one password sequence"),
                     ("zoom", "after the zoom ran"), ("notes", "after the notes window opened")]:
    ws = session.get(f"ws_{stage}_kb")
    private = session.get(f"private_{stage}_kb")
    row(f"Working set / private bytes {label}",
        "not measured" if ws is None or private is None else f"{ws / 1024:.1f} / {private / 1024:.1f} MiB")

# --- zoom -------------------------------------------------------------------------------
zoom = results(text("zoom.txt"))
zoom_floor, zoom_tick = zoom.get("zoom_floor_us"), zoom.get("zoom_tick_us")
zoom_ratio = ratio(zoom_tick, zoom_floor)
row("Zoom tick", fmt(zoom_tick, "µs"),
    fmt(zoom_floor, "µs") + " (pointer, new 120 x 80 bitmap from the screen, onto the clipboard, read back, "
    "painted 240 x 160; contexts kept)", zoom_ratio, "< 1.1 x floor", None if zoom_ratio is None else zoom_ratio < 1.1)
gdi_before, gdi_after, gdi_again = zoom.get("gdi_before"), zoom.get("gdi_after"), zoom.get("gdi_again")
row("GDI objects before / after 1000 zoom ticks",
    "not measured" if gdi_before is None or gdi_after is None else f"{gdi_before:.0f} / {gdi_after:.0f}", "", None,
    "equal", None if gdi_before is None or gdi_after is None else gdi_before == gdi_after)
row("GDI objects after 1000 more zoom ticks", fmt(gdi_again, "", 0), "", None, "equal to the line above",
    None if gdi_again is None or gdi_after is None else gdi_again == gdi_after, required=False)

# --- notes ------------------------------------------------------------------------------
notes = results(text("notes.txt"))
counts = sorted({int(k.split()[1]) for k in notes if k.startswith("notes_tick_us ")})
for n in (20, 200):
    tick = notes.get(f"notes_tick_us {n}")
    walk = notes.get(f"notes_walk_us {n}")
    row(f"Notes tick, {n} windows above the match", fmt(tick, "µs"), fmt(walk, "µs") + " (bare window walk)",
        ratio(tick, walk))
with open(out / "notes_tick.dat", "w") as dat:
    dat.write("# windows_above tick_us bare_walk_us walk_reading_styles_us\n")
    for n in counts:
        dat.write(f"{n} {notes[f'notes_tick_us {n}']:.3f} {notes.get(f'notes_walk_us {n}', 0):.3f} "
                  f"{notes.get(f'notes_style_walk_us {n}', 0):.3f}\n")

main_idle = session.get("main_idle_share_pct")
main_idle_kernel = session.get("main_idle_kernel_share_pct")
idle_s = session.get("notes_idle_seconds")
row(f"Processor share, main window alone idle {idle_s or 60:.0f} s (the kernel's account)",
    fmt(main_idle_kernel, "%", 3), "", None, "< 0.05 %", None if main_idle_kernel is None else main_idle_kernel < 0.05)
row(f"Processor share, main window alone idle {idle_s or 60:.0f} s (GetProcessTimes: Wine's count, reads high)",
    fmt(main_idle, "%", 3), required=False)
idle = session.get("notes_idle_share_pct")
idle_s = session.get("notes_idle_seconds")
idle_kernel = session.get("notes_idle_kernel_share_pct")
row(f"Processor share, notes window idle {idle_s or 60:.0f} s (the kernel's account)", fmt(idle_kernel, "%", 3),
    "", None, "< 0.1 %", None if idle_kernel is None else idle_kernel < 0.1)
row(f"Processor share, notes window idle {idle_s or 60:.0f} s (GetProcessTimes: Wine's count, reads high)",
    fmt(idle, "%", 3), required=False)

# --- password ---------------------------------------------------------------------------
password = text("password.txt")
shares, kernel_shares, pauses = [], [], []
for line in password.splitlines():
    m = re.match(r"\s*\d+\s+([\d.]+)\s+([\d.]+)\s+([\d.]+)%\s+(-?[\d.]+)\s+(-?[\d.]+)%\s+([\d.]+)\s+([\d.]+)\s+([\d.]+)",
                 line)
    if m:
        shares.append(float(m.group(3)))
        if float(m.group(5)) >= 0:
            kernel_shares.append(float(m.group(5)))
        pauses += [float(m.group(i)) for i in (6, 7, 8)]
share = statistics.median(shares) if shares else None
kernel_share = statistics.median(kernel_shares) if kernel_shares else None
row("Processor share, one keystroke sequence (the kernel's account)", fmt(kernel_share, "%", 2), "", None,
    "< 2 %", None if kernel_share is None else kernel_share < 2)
row("Processor share, one keystroke sequence (GetProcessTimes: Wine's count, reads high)", fmt(share, "%", 2),
    required=False)
row("Pauses of the sequence (shortest .. longest)",
    "not measured" if not pauses else f"{min(pauses):.3f} .. {max(pauses):.3f} s", "", None, "1.00 .. 1.05 s",
    None if not pauses else min(pauses) >= 1.0 and max(pauses) <= 1.05)

keys = results(text("keystrokes.txt"))
standard_keys = keys.get("keys_standard")
floor_note = " (one character per SendInput, same wait)"
for key, label, unit, primary in [
        ("sequence_kernel_ms", "Processor time per keystroke sequence, {n} keys (the kernel's account)", "ms", True),
        ("char_kernel_us", "Processor time per character of the sequence (the kernel's account)", "µs", True),
        ("sequence_system_ms",
         "Processor time per keystroke sequence, {n} keys (GetProcessTimes: Wine's count, reads high)", "ms", False),
        ("char_system_us", "Processor time per character (GetProcessTimes: Wine's count, reads high)", "µs", False)]:
    value, floor_value = keys.get(key), keys.get("floor_" + key)
    rate = ratio(value, floor_value)
    limit = {"sequence_kernel_ms": 1.3, "char_kernel_us": 1.1}.get(key)
    row(label.format(n=f"{standard_keys:.0f}" if standard_keys else "?"), fmt(value, unit),
        fmt(floor_value, unit) + floor_note, rate, f"< {limit} x floor" if limit else "",
        None if limit is None or rate is None else rate < limit, required=primary)

# --- store ------------------------------------------------------------------------------
store = {}
try:
    for b in json.loads((raw / "store.json").read_text())["benchmarks"]:
        if b.get("aggregate_name") == "median":
            scale = {"ns": 1e-3, "us": 1, "ms": 1e3}[b.get("time_unit", "ns")]
            store[b["run_name"]] = b["real_time"] * scale
except (OSError, ValueError, KeyError):
    pass
for name, label in [("NotesLoad", "notes list, load"), ("NotesSave", "notes list, save (backup and data)"),
                    ("PasswordLoad", "password list, load (24 unsealed)"),
                    ("PasswordSave", "password list, save (24 sealed)")]:
    row(f"List store (host), full table: {label}", fmt(store.get(name), "µs"))

# --- output -----------------------------------------------------------------------------
machine = [line for line in text("machine.txt").splitlines() if line.strip()]
header = ["Measure", "Median", "Floor", "Ratio", "Target", ""]
widths = [max(len(r[i]) for r in rows + [header]) for i in range(len(header))]


def line(cells):
    return "  ".join(c.ljust(w) for c, w in zip(cells, widths)).rstrip()


print("\n".join(machine))
print()
print(line(header))
print(line(["-" * w for w in widths]))
for r in rows:
    print(line(r))

with open(out / "results.md", "w") as md:
    md.write("# Quelby benchmarks\n\n")
    for m in machine:
        md.write(f"- {m}\n")
    md.write("\nEvery figure is a median over repeated runs, measured in one run of `bash bench/run.sh`.\n\n")
    md.write("| " + " | ".join(header) + " |\n")
    md.write("|" + "|".join("---" for _ in header) + "|\n")
    for r in rows:
        md.write("| " + " | ".join(c.replace("|", "\\|") for c in r) + " |\n")
    md.write("\nProcessor time: under Wine, GetProcessTimes on another process reads several times what the\n"
             "kernel ran it, and in steps of 10 ms; the kernel's account of the same process (from\n"
             "/proc/<pid>/task/*/schedstat) is the primary figure, the one comparable with Windows, and\n"
             "carries the targets. Per character: the long entry's sequence less the standard one's,\n"
             "divided by the difference in keys, so what every sequence spends once drops out.\n"
             "Floors do the same observable work in the fewest calls and are measured in the same run,\n"
             "in turns with the program.\n")
    md.write("\n![Notes tick against the number of windows](notes_tick.png)\n")

if missing:
    print(f"\nnot measured: {', '.join(missing)}", file=sys.stderr)
    sys.exit(1)

#!/usr/bin/env bash
# Screenshots of each window of the native Linux program on a virtual display
# (Xvfb with openbox), for looking at them beside the Windows ones:
#
#   bash scripts/linux_shots.sh [DPI]     (96 unless given)
#
# Builds the linux preset's window gallery, then saves build/linux/screens/
# <window>.png for the main window, the password window and its set-up
# editor, the notes window's views, the spot zoom, About, Help, the demo
# tour, a message box and the tray menu. The lists are those of a scratch
# folder.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
dpi="${1:-96}"
cmake --preset linux >/dev/null
cmake --build --preset linux --target quelby_window_gallery -j "$(nproc 2>/dev/null || echo 2)"
out="$root/build/linux/screens"
mkdir -p "$out"
data="$(mktemp -d)"

display=""
for n in $(seq 90 140); do
  if [[ ! -e "/tmp/.X11-unix/X$n" && ! -e "/tmp/.X$n-lock" ]]; then display=":$n"; break; fi
done
[[ -n "$display" ]] || { echo "linux_shots: no free display number" >&2; exit 1; }
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
wm=""
cleanup() {
  [[ -n "$wm" ]] && kill "$wm" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$data"
}
trap cleanup EXIT
export DISPLAY="$display"
for _ in $(seq 1 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
echo "Xft.dpi: $dpi" | xrdb -merge
openbox >/dev/null 2>&1 &
wm=$!
sleep 0.5

for window in main password setup notes-browse notes-add zoom about help demo popup tray-menu message; do
  QUELBY_DATA_DIR="$data" QUELBY_NO_KEYRING=1 timeout 15 build/linux/quelby_window_gallery "$window" 4 >/dev/null 2>&1 &
  gallery=$!
  sleep 2.5
  import -window root "$out/$window.png"
  kill "$gallery" 2>/dev/null || true
  wait "$gallery" 2>/dev/null || true
  echo "$out/$window.png"
done

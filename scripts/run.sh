#!/usr/bin/env bash
# Builds quelby.exe and runs it.
#
#   bash scripts/run.sh
#
# On Windows (MSYS2 or Git Bash) it runs the exe itself. On Linux it runs it
# under Wine on your display; without a reachable display it starts a virtual
# one, saves a screenshot of the main window, and stops again.
#
# Quelby keeps its list files (palist.dat, navilist.dat) in its current
# folder, so it runs from a per-user data folder: %LOCALAPPDATA%\Quelby on
# Windows, ${XDG_DATA_HOME:-~/.local/share}/quelby on Linux. QUELBY_DATA_DIR
# chooses another one; QUELBY_SCREENSHOT the screenshot's path.
#
# On Linux it also builds the native program (build/linux/quelby);
# QUELBY_NATIVE=1 runs that one on your X11 display (under Wayland through
# XWayland) instead of the exe under Wine.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Paths given in the environment are taken from the folder run.sh was started in.
shot="${QUELBY_SCREENSHOT:-$root/build/screenshot.png}"
[[ "$shot" == /* ]] || shot="$PWD/$shot"
data="${QUELBY_DATA_DIR:-}"
[[ -z "$data" || "$data" == /* ]] || data="$PWD/$data"
cd "$root"

bash scripts/bootstrap.sh

jobs="$(nproc 2>/dev/null || echo 2)"
mkdir -p build
if ! cmake --preset win >build/win-configure.log 2>&1; then
  cat build/win-configure.log >&2
  echo "run: configuring the Windows build failed" >&2
  exit 1
fi
cmake --build --preset win -j "$jobs"
exe="$root/build/win/quelby.exe"
if [[ ! -f "$exe" ]]; then
  echo "run: the build did not produce $exe" >&2
  exit 1
fi

case "$(uname -s)" in
  MINGW* | MSYS* | CYGWIN*)
    data="${data:-${LOCALAPPDATA:-$HOME/AppData/Local}/Quelby}"
    mkdir -p "$data"
    cd "$data"
    echo "Quelby runs in $data"
    exec "$exe"
    ;;
esac

data="${data:-${XDG_DATA_HOME:-$HOME/.local/share}/quelby}"
mkdir -p "$data"
data="$(cd "$data" && pwd)"

if ! cmake --preset linux >build/linux-configure.log 2>&1; then
  cat build/linux-configure.log >&2
  echo "run: configuring the Linux build failed" >&2
  exit 1
fi
cmake --build --preset linux -j "$jobs" --target quelby
if [[ "${QUELBY_NATIVE:-}" == 1 ]]; then
  if [[ -z "${DISPLAY:-}" ]] || ! xdotool getdisplaygeometry >/dev/null 2>&1; then
    echo "run: the native program needs an X11 display (DISPLAY); bash scripts/test.sh tests it on a virtual one." >&2
    exit 1
  fi
  echo "Quelby (native) runs on display $DISPLAY and keeps its lists in $data."
  QUELBY_DATA_DIR="$data" exec "$root/build/linux/quelby"
fi

# shellcheck source=scripts/wine-env.sh
source "$root/scripts/wine-env.sh" --no-start

if [[ -n "${DISPLAY:-}" ]] && DISPLAY="$DISPLAY" xdotool getdisplaygeometry >/dev/null 2>&1; then
  # A real desktop: Quelby runs until the user exits it. Its Wine prefix is
  # kept beside the data so later starts are quick.
  wine_start --display existing --prefix "$data/wine"
  cd "$data"
  echo "Quelby runs on display $DISPLAY in $data (Wine prefix $WINEPREFIX)."
  echo "It lives in the notification area: double-click its icon to bring the window back; Exit is in the icon's menu."
  status=0
  "$WINE" "$exe" || status=$?
  exit "$status"
fi

echo "No display found: starting a virtual display (Xvfb) to run Quelby once and take a screenshot of its main window."
wine_start
cd "$data"
mkdir -p "$(dirname "$shot")"
shot="$(cd "$(dirname "$shot")" && pwd)/$(basename "$shot")"

log="$root/build/wine-output.log"
"$WINE" "$exe" >"$log" 2>&1 &
quelby_pid=$!

# The main window's caption is "Quelby - Utility for Windows " (with a space).
window=""
for ((t = 0; t < 600; t++)); do
  window="$(xdotool search --onlyvisible --name "Quelby - Utility for Windows" 2>/dev/null | head -n 1 || true)"
  [[ -n "$window" ]] && break
  if ! kill -0 "$quelby_pid" 2>/dev/null; then
    code=0
    wait "$quelby_pid" || code=$?
    echo "run: quelby.exe ended (exit code $code) before its main window appeared; its output:" >&2
    tail -n 20 "$log" >&2
    exit 1
  fi
  sleep 0.1
done
if [[ -z "$window" ]]; then
  wine_screenshot "$shot"
  echo "run: the main window did not appear within 60 s; the whole screen is in $shot" >&2
  exit 1
fi

# Give the window a moment to paint before taking the picture.
sleep 1
wine_screenshot "$shot" "$window"
echo "Screenshot of the main window: $shot"
echo "Stopping Quelby and the virtual display."
wine_stop
wait "$quelby_pid" 2>/dev/null || true

#!/usr/bin/env bash
# Installs the Debian packages that building and testing Quelby need, when they
# are missing. Does nothing when everything is there. Safe to run any number of
# times; needs root or sudo only when something has to be installed.
#
#   bash scripts/bootstrap.sh
set -euo pipefail

# Host build and tests, the Windows cross build, Wine with a virtual display,
# screenshots, the benchmark chart, the installer and the fuzz build; the
# native Linux program (GTK 3, X11, libsecret), its .deb, and a window manager
# and a session bus for its tests on the virtual display.
PACKAGES=(
  cmake ninja-build g++
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  g++-mingw-w64-x86-64
  wine64 fonts-wine libgnutls30
  xvfb xdotool imagemagick gnuplot-nox
  nsis zip
  clang libclang-rt-14-dev
  libssl-dev
  python3
  pkg-config libgtk-3-dev libx11-dev libxtst-dev libsecret-1-dev dpkg-dev
  desktop-file-utils openbox dbus gnome-keyring
  # The Linux end-to-end suite's desktop: input, clipboard, XEmbed tray, a
  # session bus for its own watcher, the Python GTK bindings of its watcher
  # and windows, xprop and xwininfo; the capture's MIT-SHM and Composite;
  # the server's idle time (the screen saver extension); xmodmap and xset
  # for the keyboard cases' key maps and key repeat.
  xclip trayer dbus-x11 python3-gi gir1.2-glib-2.0 gir1.2-gtk-3.0 x11-utils xauth libxext-dev libxcomposite-dev
  libxss-dev x11-xserver-utils
)

# Windows (MSYS2 / Git Bash) has no apt: the README says what to install there.
case "$(uname -s)" in
  MINGW* | MSYS* | CYGWIN*) exit 0 ;;
esac

if ! command -v dpkg >/dev/null 2>&1; then
  echo "bootstrap: this is not a Debian-based system; install these packages by hand:" >&2
  echo "  ${PACKAGES[*]}" >&2
  exit 1
fi

# `dpkg -s` also knows packages that were removed but left their config
# behind; only "install ok installed" counts.
is_installed() {
  local status
  status="$(dpkg -s "$1" 2>/dev/null | sed -n 's/^Status: //p' || true)"
  [[ "$status" == "install ok installed" ]]
}

missing=()
for pkg in "${PACKAGES[@]}"; do
  is_installed "$pkg" || missing+=("$pkg")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "bootstrap: installing ${missing[*]}"

as_root=()
if [[ "$(id -u)" != 0 ]]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "bootstrap: not root and no sudo; as root, run:" >&2
    echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  as_root=(sudo)
fi

export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null

# Check that the install really brought everything.
still=()
for pkg in "${missing[@]}"; do
  is_installed "$pkg" || still+=("$pkg")
done
if ((${#still[@]} > 0)); then
  echo "bootstrap: still missing after install: ${still[*]}" >&2
  exit 1
fi
echo "bootstrap: done"

#!/usr/bin/env bash
# End-to-end test of the installer under Wine: a silent install registers
# Quelby and makes its shortcut; Quelby started from the shortcut keeps its
# files in the user's Quelby folder; a silent uninstall removes the program,
# the shortcut and the registration and leaves the user's files in place.
#
#   bash installer/test_installer.sh [build/win]
#
# Runs in its own private Wine prefix and virtual display. Prints
# "installer: N passed, N failed".
set -uo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/win}"
setup="$build/Quelby-1.0.0-setup.exe"
[[ -f "$setup" ]] || { echo "installer: no $setup (build the win preset first)"; echo "installer: 0 passed, 1 failed"; exit 1; }

# shellcheck source=scripts/wine-env.sh
source "$root/scripts/wine-env.sh" || { echo "installer: 0 passed, 1 failed"; exit 1; }

passed=0
failed=0
check() {  # check NAME COMMAND...
  local name="$1"
  shift
  if "$@"; then
    passed=$((passed + 1))
    echo "  ok   $name"
  else
    failed=$((failed + 1))
    echo "  FAIL $name"
  fi
}

key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quelby'
regvalue() {  # regvalue NAME: the value's data, as reg query prints it
  "$WINE" reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' | awk -v n="$1" '$1 == n { $1 = ""; $2 = ""; sub(/^  */, ""); print }'
}

user_dir="$(ls -d "$WINEPREFIX"/drive_c/users/*/AppData/Roaming 2>/dev/null | grep -v /Public/ | head -n 1)"
data="$user_dir/Quelby"
shortcut="$user_dir/Microsoft/Windows/Start Menu/Programs/Quelby.lnk"
startup="$user_dir/Microsoft/Windows/Start Menu/Programs/Startup/Quelby.lnk"
program="$WINEPREFIX/drive_c/Program Files/Quelby"

echo "Installer: $setup ($(stat -c %s "$setup") bytes)"

t0=$(date +%s.%N)
"$WINE" "$setup" /S </dev/null >/dev/null 2>&1
"$WINESERVER" -w
t1=$(date +%s.%N)
awk -v a="$t0" -v b="$t1" 'BEGIN { printf "Silent install: %.2f s\n", b - a }'

echo "Registration ($key):"
"$WINE" reg query "$key" 2>/dev/null | tr -d '\r' | sed -n 's/^    /  /p'
check "the program is installed" test -f "$program/quelby.exe"
check "the uninstaller is installed" test -f "$program/uninstall.exe"
check "DisplayName is Quelby" test "$(regvalue DisplayName)" = "Quelby"
check "DisplayVersion is 1.0.0" test "$(regvalue DisplayVersion)" = "1.0.0"
check "Publisher is set" test -n "$(regvalue Publisher)"
check "DisplayIcon names quelby.exe" test "$(regvalue DisplayIcon)" = '"C:\Program Files\Quelby\quelby.exe",0'
check "UninstallString names the uninstaller" test "$(regvalue UninstallString)" = '"C:\Program Files\Quelby\uninstall.exe"'
check "EstimatedSize is set" test -n "$(regvalue EstimatedSize)"
check "the Start-menu shortcut exists" test -f "$shortcut"
check "the start-with-Windows entry is off by default" test ! -e "$startup"
check "the user's Quelby folder exists" test -d "$data"

# Start Quelby the way the Start menu does: through the shortcut, which
# starts it in the user's Quelby folder. Opening the notes window makes it
# create navilist.dat in its current folder.
"$WINE" start /b "C:\\users\\$(basename "$(dirname "$(dirname "$user_dir")")")\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Quelby.lnk" </dev/null >/dev/null 2>&1 &
if win="$(wine_wait_window '^Quelby - Utility for Windows $' 30)"; then
  passed=$((passed + 1))
  echo "  ok   Quelby starts from the shortcut"
  xdotool windowactivate --sync "$win" >/dev/null 2>&1 || xdotool windowfocus --sync "$win" >/dev/null 2>&1
  xdotool key --window "$win" --clearmodifiers alt+t >/dev/null 2>&1
  sleep 0.3
  xdotool key --clearmodifiers n >/dev/null 2>&1
  for _ in $(seq 1 100); do [[ -f "$data/navilist.dat" ]] && break; sleep 0.1; done
  check "Quelby writes its files in the user's Quelby folder" test -f "$data/navilist.dat"
  check "nothing is written to the program folder" test ! -e "$program/navilist.dat"
else
  failed=$((failed + 1))
  echo "  FAIL Quelby starts from the shortcut"
fi
"$WINESERVER" -k 2>/dev/null
"$WINESERVER" -w 2>/dev/null

# The user's files must survive the uninstall.
mkdir -p "$data"
printf 'user data' >"$data/palist.dat"

t0=$(date +%s.%N)
"$WINE" "C:\\Program Files\\Quelby\\uninstall.exe" /S </dev/null >/dev/null 2>&1
"$WINESERVER" -w
t1=$(date +%s.%N)
awk -v a="$t0" -v b="$t1" 'BEGIN { printf "Silent uninstall: %.2f s\n", b - a }'

check "the program is removed" test ! -e "$program/quelby.exe"
check "the program folder is removed" test ! -e "$program"
unregistered() { ! "$WINE" reg query "$key" >/dev/null 2>&1; }
check "the registration is removed" unregistered
check "the shortcut is removed" test ! -e "$shortcut"
check "the user's list files remain" test "$(cat "$data/palist.dat" 2>/dev/null)" = "user data"

echo "installer: $passed passed, $failed failed"
((failed == 0))

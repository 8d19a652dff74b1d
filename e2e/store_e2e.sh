#!/bin/bash
# Builds the list store's Win32 test program (e2e/store_e2e_test.cpp with the
# real file, DPAPI and CNG services) with MinGW-w64 and runs it under Wine in
# a private, throw-away prefix. Arguments go to the test program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/build/e2e-store"
mkdir -p "$out"
gtest=/usr/src/googletest/googletest
cxx="x86_64-w64-mingw32-g++-posix -std=c++20 -O1"
[ -f "$out/gtest-all.o" ] || $cxx -w -I$gtest/include -I$gtest -c $gtest/src/gtest-all.cc -o "$out/gtest-all.o"
[ -f "$out/gtest_main.o" ] || $cxx -w -I$gtest/include -I$gtest -c $gtest/src/gtest_main.cc -o "$out/gtest_main.o"
$cxx -Wall -Wextra -DUNICODE -D_UNICODE -DWIN32_LEAN_AND_MEAN -DNOMINMAX -D_WIN32_WINNT=0x0601 \
  -I"$root/src" -I$gtest/include "$root/e2e/store_e2e_test.cpp" "$root"/src/store/*.cpp \
  "$root/src/platform/win32/win32_files.cpp" "$root/src/platform/win32/win32_protection.cpp" \
  "$out/gtest-all.o" "$out/gtest_main.o" -static -static-libgcc -static-libstdc++ \
  -lcrypt32 -lbcrypt -lshell32 -o "$out/store_e2e.exe"

prefix=$(mktemp -d /tmp/quelby-store-e2e.XXXXXX)
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY  # the test opens no window
cleanup() {
  /usr/lib/wine/wineserver64 -k 2>/dev/null || true
  rm -rf "$prefix"
}
trap cleanup EXIT
timeout 120 /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1 || true
timeout 120 /usr/lib/wine/wine64 "$out/store_e2e.exe" "$@"

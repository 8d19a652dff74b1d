#!/usr/bin/env bash
# Builds the libFuzzer targets of the list store (clang, Debian's
# libclang-rt-14-dev) and runs each for a short bounded time. Exits non-zero
# when a target crashes or fails to build. The last line is
# "fuzz: N passed, N failed" (one per target).
#
#   bash tests/fuzz/run.sh            # 10 s per target
#   FUZZ_SECONDS=60 bash tests/fuzz/run.sh
set -uo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
out="$root/build/fuzz"
seconds="${FUZZ_SECONDS:-10}"
mkdir -p "$out"

cxx="$(command -v clang++-14 || command -v clang++)"
flags=(-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I"$root/src")

# The code under test: the store, the portable platform code and the simulated
# platform (for the file system, the code page and the protection).
mapfile -t sources < <(cd "$root" && ls src/store/*.cpp src/platform/*.cpp src/platform/sim/*.cpp 2>/dev/null)

# Compiled once, in parallel, for both targets.
lib_flags=(-std=c++20 -g -O1 -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -I"$root/src")
mkdir -p "$out/obj"
export cxx root out
if ! printf '%s\n' "${sources[@]}" | xargs -P "$(nproc 2>/dev/null || echo 2)" -I{} sh -c \
    "\"\$cxx\" $(printf '%q ' "${lib_flags[@]}") -c \"\$root/{}\" -o \"\$out/obj/\$(echo {} | tr / _).o\"" \
    >"$out/objects.log" 2>&1; then
  cat "$out/objects.log"
  echo "fuzz: 0 passed, 2 failed"
  exit 1
fi

passed=0
failed=0
for target in list_reader unsealer; do
  echo "== fuzz_$target =="
  if ! "$cxx" "${flags[@]}" "$here/fuzz_$target.cpp" "$out"/obj/*.o -lcrypto -o "$out/fuzz_$target" \
      >"$out/fuzz_$target.build.log" 2>&1; then
    cat "$out/fuzz_$target.build.log"
    echo "fuzz_$target: build failed"
    failed=$((failed + 1))
    continue
  fi
  corpus="$out/corpus_$target"
  mkdir -p "$corpus"
  start=$(date +%s)
  if "$out/fuzz_$target" -max_total_time="$seconds" -rss_limit_mb=2048 -artifact_prefix="$out/fuzz_$target-" \
      "$corpus" "$here/corpus_$target" >"$out/fuzz_$target.log" 2>&1; then
    runs="$(grep -oE '#[0-9]+' "$out/fuzz_$target.log" | tail -n 1)"
    echo "fuzz_$target: ran clean for $(( $(date +%s) - start )) s (${runs:-?} inputs)"
    passed=$((passed + 1))
  else
    tail -n 40 "$out/fuzz_$target.log"
    echo "fuzz_$target: crashed; the input is in $out/"
    failed=$((failed + 1))
  fi
done
echo "fuzz: $passed passed, $failed failed"
((failed == 0))

#!/usr/bin/env bash
# Builds the libFuzzer targets of the list store (the "fuzz" CMake preset:
# clang with Debian's libclang-rt-14-dev, the program's own source lists) and
# runs each for a short bounded time from its seed corpus in tests/fuzz.
# Exits non-zero when a target fails to build or finds a failing input. For
# each target it prints "fuzz_<name>: ran clean for S s (N executions)"; the
# last line is "fuzz: N passed, N failed" (one per target).
#
#   bash tests/fuzz/run.sh            # 10 s per target
#   FUZZ_SECONDS=300 bash tests/fuzz/run.sh
#
# New inputs the fuzzer finds go to build/fuzz/run/corpus_<name> (kept for
# the next run); a failing input is saved as build/fuzz/run/fuzz_<name>-crash-*.
set -uo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$root/build/fuzz"
out="$build/run"
seconds="${FUZZ_SECONDS:-10}"
mkdir -p "$out"
cd "$root" || exit 1

targets=()
for source in "$here"/fuzz_*.cpp; do
  name="$(basename "$source" .cpp)"
  targets+=("${name#fuzz_}")
done

if ! { cmake --preset fuzz && cmake --build --preset fuzz -j "$(nproc 2>/dev/null || echo 2)"; } \
    >"$out/build.log" 2>&1; then
  tail -n 40 "$out/build.log"
  echo "fuzz: the targets did not build (log: $out/build.log)"
  echo "fuzz: 0 passed, ${#targets[@]} failed"
  exit 1
fi

passed=0
failed=0
for target in "${targets[@]}"; do
  echo "== fuzz_$target =="
  binary="$build/fuzz_$target"
  corpus="$out/corpus_$target"
  mkdir -p "$corpus"
  log="$out/fuzz_$target.log"
  start=$(date +%s)
  if "$binary" -max_total_time="$seconds" -rss_limit_mb=2048 -artifact_prefix="$out/fuzz_$target-" \
      "$corpus" "$here/corpus_$target" >"$log" 2>&1; then
    # libFuzzer ends with "Done 12345 runs in 10 second(s)".
    runs="$(sed -n -E 's/^Done ([0-9]+) runs in.*/\1/p' "$log" | tail -n 1)"
    echo "fuzz_$target: ran clean for $(( $(date +%s) - start )) s (${runs:-?} executions)"
    passed=$((passed + 1))
  else
    tail -n 40 "$log"
    echo "fuzz_$target: found a failing input; it is in $out/"
    failed=$((failed + 1))
  fi
done
echo "fuzz: $passed passed, $failed failed"
((failed == 0))

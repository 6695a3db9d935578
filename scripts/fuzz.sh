#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer under AddressSanitizer and UBSan and runs each for
# a bounded time (GAMEHOST_FUZZ_SECONDS, 30 by default) on the corpus in fuzz/corpus. A crash, a
# sanitizer report, a hang or a leak fails the run; the input that caused it is left in
# build/fuzz/artifacts.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
build="$root/build/fuzz"
seconds="${GAMEHOST_FUZZ_SECONDS:-30}"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGAMEHOST_SANITIZE=ON \
  -DGAMEHOST_FUZZ=ON -DGAMEHOST_TESTS=OFF -DGAMEHOST_BENCH=OFF >/dev/null
cmake --build "$build" --target fuzz_all -- -j"$(nproc)"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
mkdir -p "$build/artifacts"
for target in definitions user_record script command_line; do
  # New inputs go to a work corpus in the build folder; the kept corpus is only read.
  work="$build/corpus/$target"
  mkdir -p "$work"
  echo "fuzz: $target for ${seconds}s"
  "$build/fuzz/${target}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/${target}-" "$work" "$root/fuzz/corpus/$target" \
    2>"$build/$target.log" || { tail -60 "$build/$target.log"; echo "fuzz: $target failed"; exit 1; }
  grep -E "stat::number_of_executed_units|stat::new_units_added" "$build/$target.log" | tr '\n' ' '; echo
done

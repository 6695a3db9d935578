#!/usr/bin/env bash
# Sets up, builds everything with AddressSanitizer and UBSan (Debug), runs every test, runs the
# full-size stirring test in a small Release build, then fuzzes the readers of outside text for a
# bounded time.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
build="$root/build/test"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGAMEHOST_SANITIZE=ON -DGAMEHOST_BENCH=OFF >/dev/null
cmake --build "$build" -- -j"$(nproc)"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
# One stirring step at the glass's full sizes, which only an optimised build steps in seconds: a
# Release folder that builds that test and the engine parts it needs, nothing else.
release="$root/build/release-test"
cmake -S "$root" -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGAMEHOST_SANITIZE=OFF -DGAMEHOST_BENCH=OFF >/dev/null
cmake --build "$release" --target test_fluids_full_size -- -j"$(nproc)"
ctest --test-dir "$release" -R '^test_fluids_full_size$' --output-on-failure
# The readers of outside text under libFuzzer, each for a bounded time.
bash "$root/scripts/fuzz.sh"

#!/usr/bin/env bash
# Sets up, builds the game host (Release) and starts it with the given arguments.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGAMEHOST_TESTS=OFF -DGAMEHOST_BENCH=OFF >/dev/null
cmake --build "$root/build/release" --target gamehost -- -j"$(nproc)" >/dev/null
exec "$root/build/release/app/gamehost" "$@"

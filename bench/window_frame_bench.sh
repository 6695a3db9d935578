#!/usr/bin/env bash
# Milliseconds per frame of the window backend under a virtual display, for the login screen and
# for a module's screen. Each case runs the host twice, with a short and a long frame count, and
# divides the difference in wall time by the difference in frames, so start-up and the module's
# load drop out. It measures; it never fails on a number.
#   bench/window_frame_bench.sh [GAMEHOST] [FRAMES]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
gamehost="${1:-$here/../build/app/gamehost}"
frames="${2:-600}"
command -v xvfb-run >/dev/null || { echo "window_frame_bench: xvfb-run is not installed" >&2; exit 1; }
[ -x "$gamehost" ] || { echo "window_frame_bench: no gamehost at $gamehost" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export LIBGL_ALWAYS_SOFTWARE="${LIBGL_ALWAYS_SOFTWARE:-1}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
cat > "$work/module.script" <<'SCRIPT'
wait 30
click Orlesk Meadow
SCRIPT

# Seconds of wall time for one run.
run() {
    local start end
    start=$(date +%s.%N)
    xvfb-run -a -s "-screen 0 1080x1920x24" "$gamehost" --data-dir "$work/data-$RANDOM" "$@" >/dev/null 2>&1
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }'
}

measure() {
    local name="$1" base="$2"
    shift 2
    local short long
    short=$(run --frames "$base" "$@")
    long=$(run --frames "$((base + frames))" "$@")
    awk -v n="$name" -v s="$short" -v l="$long" -v f="$frames" 'BEGIN { printf "%-14s %8.3f ms per frame over %d frames\n", n, (l - s) * 1000 / f, f }'
}

echo "window_frame_bench: $gamehost, renderer: ${LIBGL_ALWAYS_SOFTWARE:+software}"
measure "login screen" 60
measure "module screen" 300 --script "$work/module.script"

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

# The achieved rate stands beside the target the frames are paced to (start-up sets 144 with
# vertical sync off; FPSLimit sets another), both measured in the same run.
measure() {
    local name="$1" base="$2" target="$3"
    shift 3
    local short long
    short=$(run --frames "$base" "$@")
    long=$(run --frames "$((base + frames))" "$@")
    awk -v n="$name" -v s="$short" -v l="$long" -v f="$frames" -v t="$target" 'BEGIN {
        ms = (l - s) * 1000 / f
        printf "%-16s %8.3f ms per frame over %d frames: %7.1f frames per second, target %d\n", n, ms, f, 1000 / ms, t }'
}

cat > "$work/limit.script" <<'SCRIPT'
console FPSLimit 30
SCRIPT

echo "window_frame_bench: $gamehost, renderer: ${LIBGL_ALWAYS_SOFTWARE:+software}"
measure "login screen" 60 144
measure "module screen" 300 144 --script "$work/module.script"
measure "login, FPSLimit" 60 30 --script "$work/limit.script" --set DebugConsoleAvailable=true

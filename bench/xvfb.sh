# Shared steps of the scripts that measure the whole program: a private Xvfb, programs started
# on it, windows found by class or title, keys typed as a user types them, titles followed.
# Usage: source xvfb.sh (from bash with set -euo pipefail)

source "$(dirname "${BASH_SOURCE[0]}")/../testing/xvfb.sh"

STARTED_PIDS=()
SPY_PIDS=()

finish() {
    for pid in "${SPY_PIDS[@]}" "${STARTED_PIDS[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    stop_xvfb
}
trap finish EXIT

die() {
    echo "$(basename "$0"): $*" >&2
    exit 1
}

# Xvfb with a black root (-br), so that an undrawn window reads black.
start_xvfb() {
    launch_xvfb -br || die "Xvfb did not start"
}

# Starts a program in the background; its pid is in STARTED.
start() {
    "$@" 2>/dev/null &
    STARTED=$!
    STARTED_PIDS+=("$STARTED")
}

# The id of a top-level window whose whole title matches the extended regex $1, or "".
titled_window() {
    xwininfo -root -tree 2>/dev/null | grep -E "^ +0x[0-9a-f]+ \"$1\"" | awk '{print $1}' |
        head -n1 || true
}

# The id of a window of class $1 titled as the extended regex $2, or "".
class_window() {
    xwininfo -root -tree 2>/dev/null | grep -E "^ +0x[0-9a-f]+ \"$2\": \(\"$1\" " |
        awk '{print $1}' | head -n1 || true
}

# Waits up to $2 seconds for a top-level window whose whole title matches the extended regex
# $1; prints its id.
wait_titled() {
    poll $(($2 * 50)) 0.02 titled_window "$1"
}

# Waits up to $2 seconds for a window of class $1 titled as the extended regex $3; prints its id.
wait_class() {
    poll $(($2 * 100)) 0.01 class_window "$1" "$3"
}

# Follows the title of window $1 into file $2: one line per change, "SECONDS TITLE", with the
# wall-clock time at which the change arrived.
spy_title() {
    xprop -spy -id "$1" WM_NAME 2>/dev/null | while IFS= read -r line; do
        echo "$EPOCHREALTIME ${line#*= }"
    done >"$2" &
    SPY_PIDS+=("$!")
}

# The frame rates in the title log $1 reported after wall-clock time $2, at most $3 of them.
rates_after() {
    awk -v from="$2" -v most="$3" '$1 > from && match($0, /- [0-9.e+]+ fps/) {
        if (n < most) { print substr($0, RSTART + 2, RLENGTH - 6); n++ } }' "$1"
}

# Mean of numbers, one per line.
mean() {
    awk '{ s += $1; n++ } END { if (n) printf "%.1f\n", s / n; else print "none" }'
}

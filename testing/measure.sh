# The benchmarks' library, on top of display.sh: a private Xvfb with a black root, programs
# started on it and ended with the script, windows found by class, titles followed with the
# time each arrived.
# Usage: source testing/measure.sh (from bash with set -euo pipefail)

source "$(dirname "${BASH_SOURCE[0]}")/display.sh"

WAIT_STEP=0.01 # the moment a window appears is itself a figure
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

# Waits up to $2 seconds for a window of class $1 titled as the extended regex $3, shown or not;
# prints its id.
wait_class() {
    wait_output "$2" first_class_window "$1" "$3"
}
first_class_window() {
    class_windows "$1" "$2" | head -n1
}

# Waits up to $1 seconds for process $2 to end; false if it still runs.
wait_end() {
    wait_until "$1" not kill -0 "$2" 2>/dev/null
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

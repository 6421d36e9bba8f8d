#!/usr/bin/env bash
# Two minutes of the real program under Xvfb and Openbox with the camera turning, the fire
# paused and resumed, the window resized, minimised and restored over and over: the title
# keeps reporting the frame rate, the resident size at the end is within MAX_GROWTH_PERCENT
# (4 %) of the size after the first quarter of the run, and ESC then ends the run with status 0.
# Usage: soak_test.sh PROGRAM [ARTIFACT_DIR] [SECONDS] [MAX_GROWTH_PERCENT]
# A MAX_GROWTH_PERCENT of "-" only reports the resident sizes: under AddressSanitizer the
# quarantine of freed memory grows by design.
DURATION=${3:-120}
MAX_GROWTH=${4:-4}
set -- "$1" "${2:-}"
source "$(dirname "$0")/../../testing/e2e.sh" "$@"

STEP=0.5        # seconds between two actions
CYCLE=10        # actions in one round; every round ends at the base size, resumed
# The reference resident size is taken after whole rounds, a quarter of the run and at least two:
# the main heap, where the driver and the window system allocate, grows in steps of 1-5 MB over
# the first rounds (mostly the first five, under load once in the eighth), alone or beside other
# work, then holds to within a few kB for minutes. A leak grows in every round.
SETTLE_ROUNDS=$(awk -v d="$DURATION" -v s="$STEP" -v c="$CYCLE" 'BEGIN {
    r = int(d / 4 / (s * c)); print (r < 2 ? 2 : r) }')
SETTLE=$(awk -v r="$SETTLE_ROUNDS" -v s="$STEP" -v c="$CYCLE" 'BEGIN { print r * s * c }')
STALL_LIMIT=3.5 # longest time without a new title while the window is shown
LOG=$ARTIFACTS/soak.log     # every sample and action
FIGURES=$ARTIFACTS/soak.txt # the figures printed below
: >"$LOG"
: >"$FIGURES"
say() { echo "$*" | tee -a "$FIGURES"; }

start_xvfb
start_window_manager
open_effect_window window
wait_window "Emberlet - .* fps" 3 >/dev/null || fail "no frame-rate title within 3 s"
eval "$(xdotool getwindowgeometry --shell "$window")"
BASE_W=$WIDTH BASE_H=$HEIGHT
say "client area at start: ${BASE_W}x$BASE_H"

rss_kb() {
    sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\) kB$/\1/p' "/proc/$PROGRAM_PID/status" 2>/dev/null
}

resize() {
    xdotool windowsize --sync "$window" "$1" "$2" 2>/dev/null || xdotool windowsize "$window" "$1" "$2"
}

minimised=0 paused=0 spans_minimised=0
act() {
    case $1 in
    0 | 8) type_key "$window" Return; paused=1 ;;
    2) type_key "$window" Return; paused=0 ;;
    1) resize 960 720 ;;
    3) resize 320 240 ;;
    4)
        minimise_window "$window" || fail "the window is still shown after minimising it"
        minimised=1
        ;;
    6)
        restore_window "$window" || fail "the window is not shown after restoring it"
        minimised=0
        spans_minimised=1
        ;;
    7) resize 1200 900 ;;
    9)
        resize "$BASE_W" "$BASE_H"
        type_key "$window" Return
        paused=0
        ;;
    esac
}

# What each action should have done, checked on the next sample.
check_size() {
    local want_w=$1 want_h=$2
    eval "$(xdotool getwindowgeometry --shell "$window")"
    [ "$WIDTH" -eq "$want_w" ] && [ "$HEIGHT" -eq "$want_h" ] ||
        fail "the window is ${WIDTH}x$HEIGHT after resizing it to ${want_w}x$want_h"
}

type_key "$window" space # the camera turns for the whole run
start=$EPOCHREALTIME
last_title=$(title_of "$window")
last_change=$start
titles=0 fps_min='' fps_max='' shown_min='' rss_settled='' rss_peak=0 rss_end=''
step=0
while awk -v t="$(since "$start")" -v d="$DURATION" 'BEGIN { exit !(t < d) }'; do
    kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended during the soak"
    due=$(awk -v s="$step" -v p="$STEP" 'BEGIN { print s * p }')
    if awk -v t="$(since "$start")" -v d="$due" 'BEGIN { exit !(t >= d) }'; then
        action=$((step % CYCLE))
        act "$action"
        echo "$(since "$start") action $action" >>"$LOG"
        case $action in
        1) check_size 960 720 ;;
        3) check_size 320 240 ;;
        7) check_size 1200 900 ;;
        9) check_size "$BASE_W" "$BASE_H" ;;
        esac
        step=$((step + 1))
    fi
    # After the settling rounds every action has run several times and the window is back at
    # its base size: the reference resident size.
    if [ -z "$rss_settled" ] && [ "$step" -ge $((SETTLE_ROUNDS * CYCLE)) ] &&
        awk -v t="$(since "$start")" -v s="$SETTLE" 'BEGIN { exit !(t >= s) }'; then
        rss_settled=$(rss_kb)
        settled_at=$(since "$start")
        say "resident size after the settling rounds ($settled_at s): $rss_settled kB"
    fi

    title=$(title_of "$window")
    rss=$(rss_kb)
    [ -n "$rss" ] && [ "$rss" -gt "$rss_peak" ] && rss_peak=$rss
    echo "$(since "$start") rss=$rss minimised=$minimised title=$title" >>"$LOG"
    if [ "$title" != "$last_title" ]; then
        [[ "$title" =~ ^Emberlet\ -\ ([0-9.e+]+)\ fps$ ]] || fail "unexpected title \"$title\""
        fps=${BASH_REMATCH[1]}
        titles=$((titles + 1))
        fps_min=$(awk -v a="${fps_min:-$fps}" -v b="$fps" 'BEGIN { print (b < a ? b : a) }')
        fps_max=$(awk -v a="${fps_max:-$fps}" -v b="$fps" 'BEGIN { print (b > a ? b : a) }')
        # The first rate after restoring counts the second spent minimised, with no frames.
        if [ "$spans_minimised" -eq 0 ]; then
            shown_min=$(awk -v a="${shown_min:-$fps}" -v b="$fps" 'BEGIN { print (b < a ? b : a) }')
        fi
        spans_minimised=0
        last_title=$title
        last_change=$EPOCHREALTIME
    elif [ "$minimised" -eq 1 ]; then
        last_change=$EPOCHREALTIME # no frames while minimised: the wait starts on restoring
    elif awk -v s="$(since "$last_change")" -v l="$STALL_LIMIT" 'BEGIN { exit !(s > l) }'; then
        fail "no new frame-rate title for $(since "$last_change") s (still \"$title\")"
    fi
    sleep 0.2
done
[ -n "$rss_settled" ] || fail "the soak ended before its settling rounds"

# The end as at the reference: the base size, shown, resumed; then the resident size.
if [ "$minimised" -eq 1 ]; then
    restore_window "$window" || fail "the window is not shown after restoring it"
fi
resize "$BASE_W" "$BASE_H"
if [ "$paused" -eq 1 ]; then
    type_key "$window" Return
fi
sleep 1
rss_end=$(rss_kb)
growth=$(awk -v a="$rss_settled" -v b="$rss_end" 'BEGIN { printf "%.2f", 100 * (b - a) / a }')
say "resident size: $rss_settled kB after $settled_at s, $rss_end kB at the end" \
    "($growth %), peak $rss_peak kB"
say "frame-rate titles: $titles, from $fps_min to $fps_max fps" \
    "($shown_min fps the lowest over a second with the window shown throughout)"
if [ "$MAX_GROWTH" != - ]; then
    awk -v g="$growth" -v m="$MAX_GROWTH" 'BEGIN { exit !(g <= m) }' ||
        fail "the resident size grew by $growth % (allowed: $MAX_GROWTH %)"
fi

type_key "$window" Escape
pressed=$EPOCHREALTIME
expect_exit 10 0 "ESC"
say "ESC ended the run after $(since "$pressed") s with status 0"
say "PASS"

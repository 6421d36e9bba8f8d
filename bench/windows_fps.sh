#!/usr/bin/env bash
# The Linux and the Windows builds of the program side by side on one Xvfb with Openbox, the
# Windows one under Wine, each beside its own floor, the clear-and-swap program built for the
# same system: rounds in alternating order, each run started afresh, uncapped, at the window's
# first size, the steady fire measured from the titles' frame rates. Also each run's processor
# time (all threads; for Wine also its wineserver's). Prints one "name value" line per figure;
# NAME is linux_program, linux_floor, windows_program or windows_floor.
# Usage: bench/windows_fps.sh LINUX_EMBERLET LINUX_CLEAR_SWAP WINE_RUN WINDOWS_EMBERLET
#                            WINDOWS_CLEAR_SWAP [ROUNDS [SECONDS]]   (default 4 rounds of 10 s)
set -euo pipefail
[ $# -ge 5 ] || {
    echo "usage: $0 LINUX_EMBERLET LINUX_CLEAR_SWAP WINE_RUN WINDOWS_EMBERLET WINDOWS_CLEAR_SWAP [ROUNDS [SECONDS]]" >&2
    exit 2
}
LINUX_PROGRAM=$1
LINUX_FLOOR=$2
WINE_RUN=$3
WINDOWS_PROGRAM=$4
WINDOWS_FLOOR=$5
ROUNDS=${6:-4}
SECONDS_MEASURED=${7:-10}
source "$(dirname "$0")/../testing/measure.sh"
work=$(mktemp -d)
WINE_DIR=$(sed -n "s/^exec bash '[^']*' '\([^']*\)'.*/\1/p" "$WINE_RUN")
[ -n "$WINE_DIR" ] || die "cannot read the Wine folder from $WINE_RUN"
export WINEPREFIX=$WINE_DIR/prefix
trap 'finish; wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT

"$WINE_RUN" || die "the Wine prefix could not be made"
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
XVFB_SCREEN=1280x1024x24 start_xvfb
openbox --sm-disable --config-file /dev/null >/dev/null 2>&1 &
STARTED_PIDS+=("$!")
window_manager_manages() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
WM_PID=$!
wait_until 5 window_manager_manages || die "openbox did not start"
# One Wine session for every run, kept between them, whose server's time is counted.
wineserver -f -p >/dev/null 2>&1 &
WINESERVER=$!
STARTED_PIDS+=("$WINESERVER")
sleep 1

hz=$(getconf CLK_TCK)
# measure NAME COMMAND...: one run; appends "NAME FPS CORES_PERCENT CPU_MS_PER_FRAME
# SERVER_PERCENT WIDTHxHEIGHT" to $work/runs.
measure() {
    local name=$1 title box window now before after server_before server_after fps size
    shift
    case $name in *program) title="Emberlet" ;; *) title="EmberletClearSwap" ;; esac
    start "$@"
    if [ "$title" = Emberlet ]; then
        box=$(wait_window "Emberlet" 30) || die "$name: no help box within 30 s"
        sleep 0.3 # the box draws itself before it takes keys
        type_key "$box" Return
    fi
    window=$(wait_window "$title - [0-9.e+]+ fps" 30) || die "$name: no frame-rate title within 30 s"
    spy_title "$window" "$work/titles"
    # A flame lives 3 s: from 4 s after the first frame on the fire is steady.
    sleep 4
    now=$EPOCHREALTIME
    before=$(cpu_ticks "$STARTED")
    server_before=$(cpu_ticks "$WINESERVER")
    sleep "$SECONDS_MEASURED"
    after=$(cpu_ticks "$STARTED")
    server_after=$(cpu_ticks "$WINESERVER")
    sleep 0.2
    fps=$(rates_after "$work/titles" "$now" $((SECONDS_MEASURED - 1)) | mean)
    eval "$(xdotool getwindowgeometry --shell "$window")"
    size=${WIDTH}x$HEIGHT
    kill "$STARTED" 2>/dev/null || true
    wait "$STARTED" 2>/dev/null || true
    kill "${SPY_PIDS[-1]}" 2>/dev/null || true
    case $name in windows*) ;; *) server_after=$server_before ;; esac
    awk -v n="$name" -v f="$fps" -v t=$((after - before)) -v st=$((server_after - server_before)) \
        -v hz="$hz" -v s="$SECONDS_MEASURED" -v size="$size" 'BEGIN {
            printf "%s %.1f %.0f %.2f %.1f %s\n", n, f, 100 * t / hz / s, 1000 * t / hz / (f * s),
                100 * st / hz / s, size }' >>"$work/runs"
    rm -f "$work/titles"
    sleep 1
}

for round in $(seq "$ROUNDS"); do
    runs=(linux_program windows_program linux_floor windows_floor)
    [ $((round % 2)) -eq 0 ] && runs=(windows_floor linux_floor windows_program linux_program)
    for name in "${runs[@]}"; do
        echo "round $round: $name ..." >&2
        case $name in
        linux_program) measure "$name" "$LINUX_PROGRAM" ;;
        linux_floor) measure "$name" "$LINUX_FLOOR" ;;
        windows_program) measure "$name" "$WINE_RUN" "$WINDOWS_PROGRAM" ;;
        windows_floor) measure "$name" "$WINE_RUN" "$WINDOWS_FLOOR" ;;
        esac
    done
done
cp "$work/runs" "${WINDOWS_FPS_RUNS:-/dev/null}" 2>/dev/null || true

# Per NAME: the middle of the rounds' frame rates and the rounds' own figures; per round the
# ratios, whose middle is given too.
awk -v rounds="$ROUNDS" '
    function middle(list, n,    i, j, t, a) {
        n = split(list, a, " ")
        for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
        return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    { k = ++count[$1]; fps[$1, k] = $2; all[$1] = all[$1] " " $2; cores[$1] = cores[$1] " " $3
      ms[$1] = ms[$1] " " $4; server[$1] = server[$1] " " $5; size[$1] = $6 }
    END {
        split("linux_program linux_floor windows_program windows_floor", names, " ")
        for (i = 1; i <= 4; i++) {
            n = names[i]
            printf "%s_fps %.1f\n%s_fps_rounds%s\n%s_cores_percent_rounds%s\n%s_cpu_ms_per_frame_rounds%s\n%s_size %s\n",
                n, middle(all[n]), n, all[n], n, cores[n], n, ms[n], n, size[n]
            if (n ~ /^windows/) printf "%s_wineserver_percent_rounds%s\n", n, server[n]
        }
        for (r = 1; r <= rounds; r++) {
            prog = prog " " sprintf("%.3f", fps["linux_program", r] / fps["windows_program", r])
            flo = flo " " sprintf("%.3f", fps["linux_floor", r] / fps["windows_floor", r])
            lr = fps["linux_floor", r] / fps["linux_program", r]
            wr = fps["windows_floor", r] / fps["windows_program", r]
            lin = lin " " sprintf("%.3f", lr); win = win " " sprintf("%.3f", wr)
            rel = rel " " sprintf("%.3f", wr / lr)
        }
        printf "ratio_linux_over_windows_program %.3f\nratio_linux_over_windows_program_rounds%s\n", middle(prog), prog
        printf "ratio_linux_over_windows_floor %.3f\nratio_linux_over_windows_floor_rounds%s\n", middle(flo), flo
        printf "ratio_floor_over_program_linux %.3f\nratio_floor_over_program_linux_rounds%s\n", middle(lin), lin
        printf "ratio_floor_over_program_windows %.3f\nratio_floor_over_program_windows_rounds%s\n", middle(win), win
        printf "ratio_windows_over_linux_floor_ratio %.3f\nratio_windows_over_linux_floor_ratio_rounds%s\n", middle(rel), rel
        printf "rounds %d\n", rounds
    }' "$work/runs"

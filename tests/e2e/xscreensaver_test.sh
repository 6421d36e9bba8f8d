#!/usr/bin/env bash
# The program as a module of the real xscreensaver 6 on Xvfb, as the README adds it: the only
# entry of the list, "GL: emberlet --root". `xscreensaver-command -activate` shows the fire
# inside the screen saver's window; `-cycle` stops the module with SIGTERM and starts it again,
# and xscreensaver -verbose logs that it "exited normally with SIGTERM", never "abnormally";
# `-deactivate` stops the module, which ends by SIGTERM (143) as xscreensaver's own modules do.
# xscreensaver launches no modules as root, so as root it runs as nobody. Its home, with its
# ~/.xscreensaver, is a folder of its own in the artifacts. With SCREENS 2 the X server has a
# second screen (800x600), where xscreensaver runs a module of its own with DISPLAY naming that
# screen: the fire shows on each screen, and each module ends by SIGTERM.
# Usage: xscreensaver_test.sh PROGRAM VIEW_POINTS REAP_ORPHANS [ARTIFACT_DIR [SCREENS [EMULATOR]]]
# With EMULATOR (qemu-aarch64 for a cross build's program) the entry is "GL: EMULATOR PROGRAM
# --root".
VIEW_POINTS=$2
REAP_ORPHANS=$3
SCREENS=${5:-1}
EMULATOR=${6:-}
set -- "$1" "${4:-}"
source "$(dirname "$0")/../../testing/e2e.sh" "$@"

command -v xscreensaver >/dev/null ||
    fail "xscreensaver is not installed (scripts/deps.sh test installs it)"
saver_home=$ARTIFACTS/xscreensaver-home
saver_tmp=
if [ "$(id -u)" -eq 0 ]; then
    # The saver runs as nobody, who may not reach the build folder (a clone under /root): the
    # module and the saver's home go into a folder of their own in /tmp.
    saver_tmp=$(mktemp -d)
    chmod 755 "$saver_tmp"
    cp "$PROGRAM" "$saver_tmp/emberlet"
    PROGRAM=$saver_tmp/emberlet
    saver_home=$saver_tmp/home
    # So do the sanitizer build's run-time files, which the module reads as it starts and ends:
    # the preloaded library and the leak suppressions (unread, they end the module with 1).
    if [ -n "${LD_PRELOAD:-}" ]; then
        cp "$LD_PRELOAD" "$saver_tmp/"
        LD_PRELOAD=$saver_tmp/$(basename "$LD_PRELOAD")
    fi
    if [[ ${LSAN_OPTIONS:-} =~ suppressions=([^:]*) ]]; then
        suppressions=${BASH_REMATCH[1]}
        cp "$suppressions" "$saver_tmp/"
        LSAN_OPTIONS=${LSAN_OPTIONS/"suppressions=$suppressions"/"suppressions=$saver_tmp/$(basename "$suppressions")"}
    fi
fi
rm -rf "$saver_home"
mkdir -p "$saver_home/.cache" # (Mesa makes only the last folder of its cache's path)
cat >"$saver_home/.xscreensaver" <<EOT
mode: one
selected: 0
timeout: 0:30:00
lock: False
fade: False
unfade: False
splash: False
dpmsEnabled: False
programs: GL: ${EMULATOR:+$EMULATOR }$PROGRAM --root \\n
EOT
# The saver's and the module's caches (Mesa's shader cache among them) go into that home too.
as_saver=(env HOME="$saver_home" XDG_CACHE_HOME="$saver_home/.cache"
          MESA_SHADER_CACHE_DIR="$saver_home/.cache/mesa_shader_cache")
if [ "$(id -u)" -eq 0 ]; then
    chown -R nobody:nogroup "$saver_home"
    as_saver=(setpriv --reuid=nobody --regid=nogroup --clear-groups "${as_saver[@]}")
fi
saver_log=$ARTIFACTS/xscreensaver.log
statuses=$ARTIFACTS/xscreensaver_statuses
REAPER_PID=
stop_saver() {
    if [ -n "$REAPER_PID" ]; then
        kill $(pgrep -P "$REAPER_PID") 2>/dev/null || true # its one child: xscreensaver
        wait "$REAPER_PID" 2>/dev/null || true
    fi
}
trap 'stop_saver; cleanup; [ -z "$saver_tmp" ] || rm -rf "$saver_tmp"' EXIT
command_saver() { "${as_saver[@]}" xscreensaver-command "$@" >/dev/null 2>&1; }

if [ "$SCREENS" = 2 ]; then
    start_xvfb -screen 1 800x600x24
else
    start_xvfb
fi
# Orphaned processes come to the reaper, which reports their exit statuses: the module
# outlives the screen saver process that started it.
"$REAP_ORPHANS" "$statuses" "${as_saver[@]}" xscreensaver -no-splash -verbose >"$saver_log" 2>&1 &
REAPER_PID=$!
ready() { command_saver -version && echo yes; }
wait_output 10 ready >/dev/null || fail "xscreensaver did not start (its log: $saver_log)"

command_saver -activate || fail "xscreensaver-command -activate failed"
# The module's window, once it is inside the screen saver's window (it goes there as it is shown).
parent_of() { xwininfo -children -id "$1" 2>/dev/null | sed -n 's/^ *Parent window id: //p'; }
module_window() {
    local id
    id=$(program_windows | head -n1)
    [ -n "$id" ] && [[ $(parent_of "$id") == *'"XScreenSaver"'* ]] && echo "$id"
}
# The module's processes: the program started on this display (xscreensaver adds the screen).
on_this_display() {
    local pid
    for pid in $(pgrep -f -x -- "${EMULATOR:+$EMULATOR }$PROGRAM --root" || true); do
        if grep -qzE "^DISPLAY=$DISPLAY(\.[0-9]+)?\$" "/proc/$pid/environ" 2>/dev/null; then
            echo "$pid"
        fi
    done
}
display=$DISPLAY
for screen in $(seq 0 $((SCREENS - 1))); do
    [ "$SCREENS" = 1 ] || export DISPLAY=$display.$screen
    window=$(wait_output 20 module_window) || fail "no module window inside the screen saver's window on $DISPLAY within 20 s of -activate: $(program_windows | head -n1) in $(parent_of "$(program_windows | head -n1)") (log: $saver_log)"
    # The first frame-rate title comes a second after the first frame; a flame lives 3 s, so
    # two seconds more and the fire has built up. (On a loaded machine the first frame can come
    # seconds after the window.)
    wait_until 10 has_rate_title "$window" || fail "the module drew no frame-rate title on $DISPLAY within 10 s"
    sleep 2
    eval "$(xdotool getwindowgeometry --shell "$window")"
    wait_for_flames 20 "${WIDTH}x${HEIGHT}" screenshot root "xscreensaver$screen.png" || true
    fire_in_place "$(screenshot root "xscreensaver$screen.png")" "${WIDTH}x${HEIGHT}"
    echo "-activate: the fire in the screen saver's window ${WIDTH}x${HEIGHT} on $DISPLAY"
done
export DISPLAY=$display
mapfile -t module_pids < <(on_this_display)
[ "${#module_pids[@]}" -eq "$SCREENS" ] ||
    fail "${#module_pids[@]} module processes on $DISPLAY, expected one a screen ($SCREENS)"
module_pid=${module_pids[0]}

# -cycle: xscreensaver-gfx stops the module with SIGTERM, reaps it itself and logs how it ended,
# then starts it again.
before_cycle=$(on_this_display)
command_saver -cycle || fail "xscreensaver-command -cycle failed"
ended() { kill -0 "$module_pid" 2>/dev/null || echo yes; }
wait_output 3 ended >/dev/null || fail "the module still ran 3 s after -cycle"
logged() { grep -E "child pid $module_pid \(.*\) (exited|unexpectedly)" "$saver_log"; }
line=$(wait_output 3 logged) || fail "xscreensaver logged no end of pid $module_pid within 3 s of -cycle (log: $saver_log)"
[[ $line == *"exited normally with SIGTERM"* ]] || fail "xscreensaver logged: $line"
! grep -q 'abnormally' "$saver_log" || fail "xscreensaver logged: $(grep 'abnormally' "$saver_log")"
echo "-cycle: ${line#*: *: }"
new_module() { on_this_display | grep -vxF "$before_cycle"; }
module_pid=$(wait_output 10 new_module) || fail "no module again within 10 s of -cycle (log: $saver_log)"
module_pid=${module_pid%%$'\n'*} # the first screen's (of one a screen)
# The new module is stopped only once it draws: its window's title shows the rate.
drawing() { local w; for w in $(program_windows); do has_rate_title "$w" && echo "$w"; done; }
wait_output 20 drawing >/dev/null || fail "the module started again by -cycle did not draw within 20 s (log: $saver_log)"

# Every module that runs now, one a screen, ends by SIGTERM.
mapfile -t module_pids < <(on_this_display)
command_saver -deactivate || fail "xscreensaver-command -deactivate failed"
# What the module wrote: the saver's log without the saver's own lines.
module_lines() { grep -v -e '^xscreensaver' -e '^[[:space:]]' "$saver_log" || true; }
for module_pid in "${module_pids[@]}"; do
    wait_output 3 ended >/dev/null || fail "the module (pid $module_pid) still ran 3 s after -deactivate"
    status=$(wait_output 1 awk -v p="$module_pid" '$1 == p { print $2 }' "$statuses") ||
        status="not reaped here"
    if grep -qE 'X Error|^emberlet:|Sanitizer' "$saver_log"; then
        fail "the module wrote errors: $(module_lines | head -n 20)"
    fi
    [ "$status" = 143 ] ||
        fail "the module (pid $module_pid) ended with status $status after -deactivate, expected 143 (SIGTERM); it wrote: $(module_lines | head -n 20)"
done
! grep -q 'abnormally' "$saver_log" || fail "xscreensaver logged: $(grep 'abnormally' "$saver_log")"
echo "-deactivate: ${#module_pids[@]} module(s) ended by SIGTERM (143)"
echo "PASS"

#!/usr/bin/env bash
# The fire as the desktop's background in a Wayland session: --root with no X display draws on
# the layer shell's background layer. On sway (its headless backend with the pixman renderer,
# pictures by grim):
#   the fire where sway's desktop was, over the whole output, and burning (two pictures 0.5 s
#     apart differ);
#   a click goes through it: a witness surface of the test's own below it (layer_client) gets
#     the click of a virtual pointer, before the program starts and while it draws;
#   under a fullscreen window (weston-simple-egl -f) at most 3 ticks of processor time in 3 s,
#     and the fire back once the window has gone;
#   an output added (swaymsg create_output, another size and scale 2): a surface of its own,
#     drawn in the output's pixels, with the fire in its picture; unplugged (where sway can),
#     the first output goes on;
#   SIGTERM: status 143; --fps alone (with DISPLAY set, as a session's Xwayland sets it): the
#     rate in the lower left corner, and SIGHUP: 129;
#   every output disabled (where sway can disable a headless one): status 0, nothing written;
#   the compositor killed: the lost display's one line, status 1.
# On KWin (nested on an Xvfb, as the Wayland session's tests run it): the fire in the picture
# of its window, and the cap: at most 30 frames a second. On weston and mutter, which have no
# layer shell: the one line that names the protocol, status 1.
# Usage: background_test.sh PROGRAM VIEW_POINTS LAYER_CLIENT ARTIFACT_DIR sway|kwin|weston|mutter
VIEW_POINTS=$2 LAYER_CLIENT=$3 NAME=$5
set -- "$1" "$4/background-$NAME"
source "$(dirname "$0")/../../testing/e2e.sh" "$@"

Output=("${COMPOSITOR_OUTPUT[@]}")
Frame='wl_surface@[0-9]+\.frame\('
WITNESS_PID='' WITNESS_IN='' EGL_PID=''
end_witness() {
    if [ -n "$WITNESS_IN" ]; then
        exec {WITNESS_IN}>&- # its standard input closes: it ends
        WITNESS_IN=
    fi
    if [ -n "$WITNESS_PID" ]; then
        wait_until 2 ended "$WITNESS_PID" || kill "$WITNESS_PID" 2>/dev/null || true
        wait "$WITNESS_PID" 2>/dev/null || true
        WITNESS_PID=
    fi
}
end_fullscreen_window() {
    if [ -n "$EGL_PID" ]; then
        kill "$EGL_PID" 2>/dev/null || true
        wait "$EGL_PID" 2>/dev/null || true
        EGL_PID=
    fi
}
trap 'end_witness; end_fullscreen_window; cleanup' EXIT

# The pattern of the program's frames (on the surface $1 when given).
frame_pattern() {
    if [ -n "${1:-}" ]; then echo "$1\\.frame\\("; else echo "$Frame"; fi
}
# The program's frames so far (on the surface $1 when given).
frames() {
    err_count "$(frame_pattern "${1:-}")"
}
# Waits up to $2 seconds for $1 more frames than there are now (on surface $3 when given).
wait_frames() {
    wait_err "$(frame_pattern "${3:-}")" $(($(frames "${3:-}") + $1)) "$2"
}
# The wl_surface of the program's layer surface number $1 (1: the first it made).
layer_surface() {
    grep -oE 'get_layer_surface\(new id zwlr_layer_surface_v1@[0-9]+, wl_surface@[0-9]+' "$PROGRAM_ERR" |
        sed -n "$1p" | grep -oE 'wl_surface@[0-9]+$' || true
}
# The lines of the program's standard error that are not the protocol trace.
said() {
    grep -v '^\[ *[0-9]' "$PROGRAM_ERR" || true
}
# The background started and drawing: the program with its arguments, its first frames.
start_background() {
    start_program "$@"
    wait_frames 3 10 || fail "--root $*: fewer than 3 frames within 10 s"
}
# ends_by SIGNAL STATUS WHAT: the signal ends the run with that status and nothing said.
ends_by() {
    kill -"$1" "$PROGRAM_PID"
    expect_exit 3 "$2" "$3"
    [ -z "$(said)" ] || fail "$3: standard error holds more than the trace: $(said)"
    echo "$3: status $2"
}

if [ "$NAME" = weston ] || [ "$NAME" = mutter ]; then
    # ---- No layer shell: one line naming it, status 1
    start_xvfb -noreset
    start_compositor "$NAME"
    start_program --root
    expect_exit 5 1 "--root on $NAME"
    expected="emberlet: cannot draw the desktop's background: the compositor at WAYLAND_DISPLAY=$COMPOSITOR_SOCKET offers no layer shell (zwlr_layer_shell_v1)"
    [ "$(said)" = "$expected" ] || fail "--root on $NAME: expected the one line \"$expected\", got \"$(said)\""
    echo "$NAME: $(said); status 1"
    echo "PASS"
    exit 0
fi

if [ "$NAME" = kwin ]; then
    # ---- KWin: the fire in its window's picture, and the cap
    start_xvfb -noreset
    start_compositor kwin
    xdotool mousemove $((Output[0] - 2)) $((Output[1] - 2))
    start_background --root
    sleep 2.5 # a flame's life: the fire is steady
    picture=$(screenshot "$COMPOSITOR_WINDOW" kwin_background.png)
    fire_in_place "$picture" "${Output[0]}x${Output[1]}"
    echo "KWin: the fire over the whole output ($picture)"
    before=$(frames) ticks=$(cpu_ticks "$PROGRAM_PID")
    sleep 3
    drawn=$(($(frames) - before)) ticks=$(($(cpu_ticks "$PROGRAM_PID") - ticks))
    rate=$(awk -v n="$drawn" 'BEGIN { printf "%.1f", n / 3 }')
    awk -v r="$rate" 'BEGIN { exit !(r >= 10 && r <= 33) }' ||
        fail "KWin: $rate frames a second over 3 s, expected the cap of 30 (at most 33, at least 10)"
    echo "KWin: $rate frames a second, $ticks ticks of processor time in 3 s ($(getconf CLK_TCK) a second)"
    ends_by TERM 143 "SIGTERM on KWin"
    echo "PASS"
    exit 0
fi

# ---- sway, headless: a second output comes later as HEADLESS-2, at another size and scale 2
Second=(960 540)
launch_headless_sway "output HEADLESS-2 resolution ${Second[0]}x${Second[1]} scale 2" ||
    fail "the headless sway did not start (its log: $ARTIFACTS/compositor.log)"
echo "$(sway --version) on its headless backend"
grab() { # grab NAME [OUTPUT]: grim's picture of the whole layout or of one output
    "${COMPOSITOR_CLIENT[@]}" grim ${2:+-o "$2"} "$ARTIFACTS/$1.png" || fail "grim took no picture"
    echo "$ARTIFACTS/$1.png"
}
desktop=$(grab desktop)
read -r r g b < <(pixel "$desktop" $((Output[0] / 2)) $((Output[1] / 2)))
echo "sway's desktop: $r $g $b" # (1.7 grey, 1.10 black)

# The witness below the background: started first, its clicks counted in witness.out.
start_witness() {
    local fifo=$ARTIFACTS/witness.in
    rm -f "$fifo" "$ARTIFACTS/witness.out"
    mkfifo "$fifo"
    "${COMPOSITOR_CLIENT[@]}" "$LAYER_CLIENT" <"$fifo" >"$ARTIFACTS/witness.out" 2>&1 &
    WITNESS_PID=$!
    exec {WITNESS_IN}>"$fifo"
    wait_until 5 grep -q '^ready' "$ARTIFACTS/witness.out" ||
        fail "the witness did not start: $(cat "$ARTIFACTS/witness.out")"
}
clicks() {
    grep -c '^button 272 1$' "$ARTIFACTS/witness.out" || true
}
clicked_since() { # clicked_since COUNT: the witness has had more clicks than COUNT
    [ "$(clicks)" -gt "$1" ]
}
# Clicks the middle of the output; true when the witness got the click within 2 s.
click_reaches_witness() {
    local before
    before=$(clicks)
    echo "click $((Output[0] / 2)) $((Output[1] / 2))" >&"$WITNESS_IN"
    wait_until 2 clicked_since "$before"
}
start_witness
click_reaches_witness || fail "the witness did not get a click of its own virtual pointer"
echo "the witness gets a click on the bare desktop"

start_program --root
wait_frames 1 10 || fail "--root: no frame within 10 s"
first=$(layer_surface 1)
sleep 0.5
# Two surfaces on the background layer: which one sway puts above the other is its choice
# (1.7: the older one, 1.10: the newer). The witness is opaque blue: seen in the top right
# corner, where the fire is black, it is above the background, which it hides (sway then calls
# the background back no more), and it is started again, as the newer surface.
read -r r g b < <(pixel "$(grab stacking)" $((Output[0] - 3)) 2)
if [ "$b" -gt 200 ]; then
    echo "the witness is above the background (blue in the top right corner): started again"
    end_witness
    start_witness
fi
wait_frames 3 5 || fail "--root: fewer than 3 frames within 5 s of the first"
sleep 2.5 # a flame's life: the fire is steady
picture=$(grab fire)
fire_in_place "$picture" "${Output[0]}x${Output[1]}"
read -r r g b < <(pixel "$picture" $((Output[0] - 3)) 2)
[ "$r" -le 8 ] && [ "$g" -le 8 ] && [ "$b" -le 8 ] || fail "top right corner not black: $r $g $b ($picture)"
sleep 0.5
later=$(grab fire_later)
moved=$(picture_difference "$picture" "$later")
awk -v d="$moved" 'BEGIN { exit !(d > 0.001) }' || fail "the fire did not move in 0.5 s (difference $moved)"
echo "the fire over the whole output where sway's desktop was; 0.5 s later the picture differs by $moved"
click_reaches_witness || fail "the click in the middle of the output did not go through the background"
echo "a click in the middle of the output goes through the background to the witness below it"
end_witness

ticks=$(cpu_ticks "$PROGRAM_PID")
sleep 3
echo "uncovered: $(($(cpu_ticks "$PROGRAM_PID") - ticks)) ticks in 3 s ($(getconf CLK_TCK) a second)"

# ---- A fullscreen window over it
"${COMPOSITOR_CLIENT[@]}" weston-simple-egl -f >"$ARTIFACTS/simple-egl.log" 2>&1 &
EGL_PID=$!
wait_until 5 eval 'compositor_msg -t get_tree | grep -q "\"fullscreen_mode\": 1"' ||
    fail "weston-simple-egl did not go fullscreen"
sleep 1 # (the frame shown last before the cover may still call back)
before=$(frames) ticks=$(cpu_ticks "$PROGRAM_PID")
sleep 3
drawn=$(($(frames) - before)) ticks=$(($(cpu_ticks "$PROGRAM_PID") - ticks))
[ "$ticks" -le 3 ] || fail "covered by a fullscreen window: $ticks ticks of processor time in 3 s ($drawn frames)"
echo "covered by a fullscreen window: $drawn frames, $ticks ticks of processor time in 3 s"
end_fullscreen_window
uncovered=$EPOCHREALTIME
wait_frames 3 3 || fail "no frames within 3 s of the fullscreen window's end"
echo "drawing again $(since "$uncovered") s after the fullscreen window's end"
sleep 0.5
fire_in_place "$(grab uncovered)" "${Output[0]}x${Output[1]}"

# ---- An output added, at another size and scale 2
compositor_msg create_output >/dev/null || fail "swaymsg create_output failed"
added=$EPOCHREALTIME
has_second_surface() {
    [ -n "$(layer_surface 2)" ]
}
wait_until 5 has_second_surface || fail "no surface for the output added within 5 s"
second=$(layer_surface 2)
wait_frames 3 5 "$second" || fail "no frames on the output added within 5 s of its surface"
echo "the output added drawn on $(since "$added") s after swaymsg create_output"
grep -qE "$second\.set_buffer_scale\(2\)" "$PROGRAM_ERR" || fail "the added output's surface has no buffer scale 2"
grep -qE "create_buffer\(new id wl_buffer@[0-9]+, 0, ${Second[0]}, ${Second[1]}," "$PROGRAM_ERR" ||
    fail "no buffer of ${Second[0]}x${Second[1]} pixels for the added output"
fire_in_place "$(grab second HEADLESS-2)" "${Second[0]}x${Second[1]}"
wait_frames 3 2 "$first" || fail "the first output stopped drawing once the second came"
echo "an output added at ${Second[0]}x${Second[1]} pixels, scale 2: a surface of its own, buffer scale 2, the fire in its picture"
if compositor_msg output HEADLESS-2 unplug >/dev/null 2>&1; then
    sleep 0.5
    wait_frames 3 2 "$first" || fail "the first output stopped drawing once the second went"
    echo "the added output unplugged: the first goes on"
else
    echo "(this sway cannot unplug an output: not checked)"
fi
ends_by TERM 143 SIGTERM

# ---- --fps alone: the rate in the corner; and an X display beside the Wayland one, as a
# session's Xwayland is, changes nothing (the program would end at once on this one, which does
# not exist)
start_background DISPLAY=:4242 --root --fps
sleep 1.5 # the rate of the first second has replaced "FPS: ..."
picture=$(grab fps HEADLESS-1)
white_pixels() { # PICTURE [X0 Y0 X1 Y1]: the white pixels of the picture, or of that box of it
    convert "$1" -depth 8 txt:- |
        awk -F'[,:() ]+' -v x0="${2:-0}" -v y0="${3:-0}" -v x1="${4:-1e9}" -v y1="${5:-1e9}" '
            NR > 1 && $1 >= x0 && $1 < x1 && $2 >= y0 && $2 < y1 && $3 > 229 && $4 > 229 && $5 > 229 { n++ }
            END { print n + 0 }'
}
corner=$(white_pixels "$picture" 0 $((Output[1] - 24)) 150 "${Output[1]}")
all=$(white_pixels "$picture")
[ "$corner" -ge 176 ] && [ "$all" -eq "$corner" ] ||
    fail "--fps: $corner white pixels in the lower left corner and $((all - corner)) elsewhere ($picture)"
echo "--fps alone: the rate in the lower left corner ($corner white pixels there, none elsewhere)"
ends_by HUP 129 SIGHUP

# ---- Every output gone: the end, as a module's whose window has gone
start_background --root
mapfile -t names < <(compositor_msg -t get_outputs | sed -n 's/^ *"name": "\(.*\)",$/\1/p')
for name in "${names[@]}"; do
    compositor_msg output "$name" disable >/dev/null || true
done
if ! compositor_msg -t get_outputs | grep -q '"active": true'; then
    expect_exit 3 0 "every output disabled"
    [ -z "$(said)" ] || fail "every output disabled: standard error holds more than the trace: $(said)"
    echo "every output disabled: status 0, nothing said"
    for name in "${names[@]}"; do
        compositor_msg output "$name" enable >/dev/null
    done
    start_background --root
else
    echo "(this sway cannot disable a headless output: not checked)"
fi

# ---- The compositor's end
kill "$COMPOSITOR_PID"
expect_exit 3 1 "the compositor's end"
expected="emberlet: lost the connection to the display: WAYLAND_DISPLAY=$COMPOSITOR_SOCKET"
[ "$(said)" = "$expected" ] || fail "the compositor's end: expected \"$expected\", got \"$(said)\""
echo "the compositor's end: $expected; status 1"
echo "PASS"

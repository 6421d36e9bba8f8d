#!/usr/bin/env bash
# The program in a Wayland session: a real compositor (weston, sway, mutter or KWin) with the
# program as its client (no X display), keys typed into the compositor's window and screenshots
# of it. One compositor serves every case:
#   Cancel on the help box (its button, then Escape): status 0, no effect window, and nothing
#     on standard error (from zenity either);
#   OK: first title "Emberlet", then the frame rate; F11 fills the output, with logs and
#     flames where the view puts them; ENTER holds the picture still, SPACE turns it, ENTER
#     resumes, F11 returns to the window, ESC ends the run by itself with status 0;
#   --fullscreen (no zenity on PATH: the line and the help text on standard error): the output
#     filled from the start, the first F11 returns to the window, and the title bar's close
#     button (sway's kill key: its bars have none) ends it with status 0.
# At SCALE 2 only the fullscreen picture is checked: logs and flames at the output's physical
# size, and the fine detail of a frame drawn at that size. With "xwayland"
# instead of a scale the program is an X11 client of the compositor's Xwayland: OK on the help
# box, the effect window and its frame-rate title, F11 filling the output and back, ESC.
# On cage, a kiosk that fills its output with the one window and draws no title bars, the
# program without zenity: the fire in place over the whole output, and ESC.
# Usage: wayland_test.sh PROGRAM VIEW_POINTS RENDER_FRAME ARTIFACT_DIR COMPOSITOR [SCALE|xwayland]
VIEW_POINTS=$2 RENDER_FRAME=$3 NAME=$5 SCALE=${6:-1}
set -- "$1" "$4/wayland-$NAME-$SCALE"
source "$(dirname "$0")/../../testing/e2e.sh" "$@"

Output=("${COMPOSITOR_OUTPUT[@]}") # physical pixels: a fullscreen window's drawable
HelpBox='set_app_id\("zenity"\)'
EffectWindow='set_app_id\("emberlet"\)'
Focus='wl_keyboard@[0-9]+\.enter'
FpsTitle='set_title\("Emberlet - [0-9.e+]+ fps"\)'

start_xvfb -noreset
started=$EPOCHREALTIME
if [ "$SCALE" = xwayland ]; then
    start_compositor "$NAME" 1 xwayland
else
    start_compositor "$NAME" "$SCALE"
fi
echo "$NAME ($SCALE) started in $(since "$started") s"
# The keyboard focus stays with the compositor's window, and its pointer in the bottom right
# corner of the output, away from the points the tests look at.
focus "$COMPOSITOR_WINDOW"
xdotool mousemove $((Output[0] - 2)) $((Output[1] - 2))
desktop=$(screenshot "$COMPOSITOR_WINDOW" desktop.png)

# Types a key into whatever window of the desktop has the keyboard focus.
key() {
    xdotool key "$1"
}
shot() {
    screenshot "$COMPOSITOR_WINDOW" "$1.png"
}
# Waits for the help box to have the keyboard focus ($1: focus events seen before it).
wait_help_box() {
    wait_err "$HelpBox" 1 10 || fail "no help box (zenity) within 10 s"
    wait_err "$Focus" $(($1 + 1)) 5 || fail "the help box never had the keyboard focus"
}
# Waits for the effect window to have the keyboard focus ($1: focus events seen before it)
# and its frame-rate title.
wait_effect_window() {
    wait_err "$EffectWindow" 1 10 || fail "no effect window within 10 s"
    toplevel=$(grep -m1 -oE "xdg_toplevel@[0-9]+\.$EffectWindow" "$PROGRAM_ERR" | cut -d. -f1)
    wait_err "$Focus" "$1" 5 || fail "the effect window never had the keyboard focus"
    wait_err "$FpsTitle" 1 3 || fail "no frame-rate title within 3 s; titles: $(grep -o 'set_title(.*)' "$PROGRAM_ERR" | tr '\n' ' ')"
}
# fullscreen_picture NAME: the output filled with the fire (after a flame's life, 3 s, of it)
# with logs and flames where the view puts them; prints the screenshot.
fullscreen_picture() {
    local picture r g b
    sleep 2.5
    picture=$(shot "$1")
    fire_in_place "$picture" "${Output[0]}x${Output[1]}"
    # (weston draws its pointer in the top left corner)
    read -r r g b < <(pixel "$picture" $((Output[0] - 3)) 2)
    [ "$r" -le 8 ] && [ "$g" -le 8 ] && [ "$b" -le 8 ] || fail "$1: top right corner not black: $r $g $b"
    echo "$picture"
}
# The size of the last configure of the effect window after it left fullscreen ("" before).
windowed_size() {
    { sed -n '/unset_fullscreen/,$p' "$PROGRAM_ERR" | grep -oE "$toplevel\.configure\([0-9]+, [0-9]+" ||
        true; } | tail -n1 | sed 's/.*(//; s/, /x/'
}
# back_to_window FULLSCREEN_PICTURE: F11 leaves fullscreen and the compositor gives the window
# a size of its own again (not the output's; 0x0 lets the window choose).
back_to_window() {
    local size
    key F11
    wait_err 'unset_fullscreen\(\)' 1 3 || fail "F11 did not leave fullscreen"
    size=$(wait_output 3 windowed_size || true)
    [ -n "$size" ] && [ "$size" != "$((Output[0] / SCALE))x$((Output[1] / SCALE))" ] ||
        fail "after F11 the compositor still sizes the window ${size:-as before} (see $1)"
    sleep 0.5
    echo "F11 returned to the window: $size, $(shot "$(basename "$1" .png)_windowed")"
}

if [ "$COMPOSITOR" = cage ]; then
    # ---- The kiosk: its one window fills the output
    nozenity=$(mktemp -d)
    start_program PATH="$nozenity"
    wait_effect_window 1
    rmdir "$nozenity"
    fire=$(fullscreen_picture cage_fire)
    echo "cage: logs and flames where the view puts them over the whole output"
    key Escape
    expect_exit 6 0 "ESC"
    echo "ESC: status 0"
    echo "PASS"
    exit 0
fi

if [ "$SCALE" = xwayland ]; then
    # ---- The X11 path: a client of the compositor's Xwayland
    read -r xdisplay XAUTHORITY < <(wait_output 5 cat "$COMPOSITOR_RUNTIME/xwayland" 2>/dev/null) ||
        fail "$NAME started no Xwayland within 5 s"
    export XAUTHORITY
    start_program DISPLAY="$xdisplay" XAUTHORITY="$XAUTHORITY" SDL_VIDEODRIVER=x11
    DISPLAY=$xdisplay wait_window Emberlet 10 >/dev/null || fail "no help box on Xwayland ($xdisplay)"
    sleep 0.5 # (until it has the keyboard focus)
    key Return
    window=$(DISPLAY=$xdisplay wait_program_window 10) || fail "no effect window on Xwayland ($xdisplay)"
    DISPLAY=$xdisplay wait_window "Emberlet - [0-9.e+]+ fps" 3 >/dev/null ||
        fail "no frame-rate title on Xwayland within 3 s"
    echo "Xwayland ($xdisplay): the effect window $window, title \"$(DISPLAY=$xdisplay title_of "$window")\""
    key F11
    fire=$(fullscreen_picture xwayland_fire)
    echo "F11, fullscreen: logs and flames where the view puts them"
    key F11
    sleep 1
    eval "$(DISPLAY=$xdisplay xdotool getwindowgeometry --shell "$window")"
    [ "${WIDTH}x$HEIGHT" != "${Output[0]}x${Output[1]}" ] ||
        fail "after the second F11 the window still fills the output"
    echo "F11 returned to the window: ${WIDTH}x$HEIGHT, $(shot xwayland_windowed)"
    key Escape
    expect_exit 6 0 "ESC"
    echo "ESC: status 0"
    echo "PASS"
    exit 0
fi

if [ "$SCALE" != 1 ]; then
    # ---- Scale 2: the fullscreen picture, native
    nozenity=$(mktemp -d)
    start_program PATH="$nozenity" --fullscreen
    wait_effect_window 1
    rmdir "$nozenity"
    # How the window's own surface (the first of the program's, as there is no help box)
    # reaches the output's physical pixels is SDL's choice (a buffer scale in 2.26, a viewport
    # in 2.32): only the picture below decides. The scale it set, if any, is for the log.
    surface=$(grep -m1 -oE 'get_xdg_surface\(new id xdg_surface@[0-9]+, wl_surface@[0-9]+' "$PROGRAM_ERR" |
        grep -oE 'wl_surface@[0-9]+' || true)
    [ -n "$surface" ] || fail "no xdg_surface in the protocol trace"
    scale=$({ grep -oE "$surface\.set_buffer_scale\([0-9]+\)" "$PROGRAM_ERR" || true; } | tail -n1 |
        sed "s/.*(\(.*\))/\1/")
    fire=$(fullscreen_picture "wayland_fire_scale$SCALE")
    # The logs' edges, in the bottom quarter of the picture, as sharp as in a frame drawn at
    # the output's size, not those of one drawn at half of it and stretched (every 2x2 block
    # one colour, or blurred): the RMS difference of the crop from its 2x2 block means.
    crop="${Output[0]}x$((Output[1] / 4))+0+$((Output[1] * 3 / 4))"
    detail() {
        convert "$1" -crop "$crop" +repage -colorspace gray "$ARTIFACTS/detail_gray.png"
        convert "$ARTIFACTS/detail_gray.png" -scale 50% -scale 200% "$ARTIFACTS/detail_blocks.png"
        { compare -metric RMSE "$ARTIFACTS/detail_gray.png" "$ARTIFACTS/detail_blocks.png" null: 2>&1 ||
            true; } | sed -n 's/.*(\(.*\)).*/\1/p'
    }
    "$RENDER_FRAME" --frames 180 --size "${Output[0]}x${Output[1]}" "$ARTIFACTS/native.png" >/dev/null &&
        "$RENDER_FRAME" --frames 180 --size "$((Output[0] / SCALE))x$((Output[1] / SCALE))" \
            "$ARTIFACTS/half.png" >/dev/null || fail "emberlet-render-frame failed"
    convert "$ARTIFACTS/half.png" -scale "${Output[0]}x${Output[1]}!" "$ARTIFACTS/half_blocks.png"
    convert "$ARTIFACTS/half.png" -resize "${Output[0]}x${Output[1]}!" "$ARTIFACTS/half_blurred.png"
    seen=$(detail "$fire")
    native=$(detail "$ARTIFACTS/native.png")
    echo "detail of the logs' edges: seen $seen; drawn at ${Output[0]}x${Output[1]} $native;" \
        "stretched from half $(detail "$ARTIFACTS/half_blocks.png") (blocks)," \
        "$(detail "$ARTIFACTS/half_blurred.png") (blurred)"
    awk -v s="$seen" -v n="$native" 'BEGIN { exit !(s > 0.85 * n) }' ||
        fail "the logs' edges are not as sharp as in a frame drawn at the output's size ($seen against $native)"
    key Escape
    expect_exit 6 0 "ESC"
    echo "scale $SCALE: the picture drawn at ${Output[0]}x${Output[1]} (buffer scale ${scale:-1} on $surface); ESC: status 0"
    echo "PASS"
    exit 0
fi

# ---- Cancel on the help box
for way in Cancel Escape; do
    start_program
    wait_help_box 0
    shot help_box >/dev/null
    if [ "$way" = Cancel ]; then
        key Tab # from OK to Cancel
        key Return
    else
        key Escape
    fi
    expect_exit 5 0 "$way on the help box"
    [ "$(err_count "$EffectWindow")" -eq 0 ] || fail "an effect window was made after $way"
    # Standard error holds the protocol trace and nothing else: zenity says nothing.
    said=$(grep -v '^\[ *[0-9]' "$PROGRAM_ERR" || true)
    [ -z "$said" ] || fail "$way on the help box: standard error holds more than the trace: $said"
    echo "$way on the help box: status 0, no effect window, nothing on standard error"
done

# ---- OK, the fire, its keys and ESC
start_program
wait_help_box 0
key Return
opened=$EPOCHREALTIME
wait_effect_window 2
# (read in one pass: a pipe whose reader leaves early can fail under pipefail)
first_title=$(awk -v window="$toplevel." 'index($0, "set_app_id(\"emberlet\")") { named = 1 }
    named && (at = index($0, window "set_title(")) { print substr($0, at + length(window)); exit }' \
    "$PROGRAM_ERR")
[ "$first_title" = 'set_title("Emberlet")' ] ||
    fail "the first title of the window ($toplevel) is \"$first_title\""
echo "frame rate in the title after $(since "$opened") s: $(grep -oE "$FpsTitle" "$PROGRAM_ERR" | head -n1)"
windowed=$(shot wayland_windowed)
[ "$(picture_difference "$desktop" "$windowed")" != 0 ] || fail "nothing appeared on the desktop"

# F11: the client area is the whole output and the view's points can be checked.
key F11
wait_err 'set_fullscreen' 1 3 || fail "F11 did not ask for fullscreen"
fire=$(fullscreen_picture wayland_fire)
echo "F11, fullscreen: logs and flames where the view puts them"

key Return
sleep 0.3
paused=$(shot wayland_paused)
sleep 1
paused_later=$(shot wayland_paused_later)
still=$(picture_difference "$paused" "$paused_later")
[ "$still" = 0 ] || fail "the paused picture changed over a second (difference $still)"

key space
sleep 1.5
turned=$(shot wayland_turned)
moved=$(picture_difference "$paused_later" "$turned")
awk -v m="$moved" 'BEGIN { exit !(m > 0.01) }' || fail "SPACE did not turn the view (difference $moved)"
key space

key Return
sleep 0.5
resumed=$(shot wayland_resumed)
sleep 0.5
resumed_later=$(shot wayland_resumed_later)
burning=$(picture_difference "$resumed" "$resumed_later")
awk -v d="$burning" 'BEGIN { exit !(d > 0.001) }' || fail "ENTER did not resume the fire (difference $burning)"
echo "difference over a second while paused: $still; after SPACE: $moved; resumed: $burning"
back_to_window "$resumed_later"

key Escape
pressed=$EPOCHREALTIME
expect_exit 6 0 "ESC"
echo "ESC ended the run after $(since "$pressed") s with status 0"
sleep 0.3
desktop=$(shot desktop_again) # (drawn in full by now: mutter's background comes late)

# ---- --fullscreen, no zenity: the help on standard error, F11, and the compositor's close
nozenity=$(mktemp -d)
start_program PATH="$nozenity" --fullscreen
wait_effect_window 1
rmdir "$nozenity"
line=$(grep -m1 '^emberlet: ' "$PROGRAM_ERR" || true)
[[ "$line" =~ ^emberlet:\ cannot\ show\ the\ help\ box:\ .*zenity ]] ||
    fail "expected \"emberlet: cannot show the help box: ...zenity...\", got \"$line\""
grep -qF 'ESC : put water on the fire' "$PROGRAM_ERR" && grep -qF 'Enjoy it :-)' "$PROGRAM_ERR" ||
    fail "the help text is not on standard error"
echo "no zenity: $line"
fire=$(fullscreen_picture wayland_started_fullscreen)
echo "--fullscreen: the output filled, logs and flames where the view puts them"
back_to_window "$fire"

if [ "$COMPOSITOR" = weston ]; then
    # Maximised (weston's Super+Shift+M), the title bar runs along the top of the work area
    # under weston's panel; its close button is the rightmost bright mark in the bar, near the
    # right edge once the window is maximised.
    bar_top=32 bar_height=40
    marks() { # marks CROP SCALE: the bright columns (scaled to one row) or rows of a crop
        convert "$maximised" -crop "$1" +repage -colorspace gray -threshold 60% -scale "$2"! \
            -depth 8 txt:- | sed -n 's/^\([0-9]*\),\([0-9]*\):.*#\([0-9A-F]*\).*/\1 \2 \3/p' |
            awk '$3 !~ /^0+$/ { print $1 + $2 }'
    }
    close_button() { # sets x and y; false while the bar has no mark near the right edge
        local left right top bottom
        maximised=$(shot wayland_maximised)
        read -r left right < <(marks "${Output[0]}x$bar_height+0+$bar_top" "${Output[0]}x1" |
            awk 'NR == 1 || $1 != last + 1 { start = $1 } { last = $1 } END { print start, last }')
        [ -n "$right" ] && [ "$right" -ge $((Output[0] - 40)) ] || return 1
        read -r top bottom < <(marks "$((right - left + 1))x$bar_height+$left+$bar_top" "1x$bar_height" |
            awk 'NR == 1 { first = $1 } { last = $1 } END { print first, last }')
        x=$(((left + right) / 2)) y=$((bar_top + (top + bottom) / 2))
    }
    key super+shift+m
    wait_until 5 close_button || fail "no close button at the right end of the title bar (see wayland_maximised.png)"
    echo "close button at $x,$y"
    click_in_weston "$x" "$y"
    closed="the close button"
elif [ "$COMPOSITOR" = sway ]; then
    # sway's title bars have no buttons: its kill binding
    key super+shift+q
    closed="sway's kill key"
else
    # The window (title bar included) is what differs from the empty desktop; the close
    # button is the last one at the right end of its title bar, on libdecor's bar (mutter) as
    # on KWin's.
    windowed=$(shot wayland_close_windowed)
    read -r width height left top < <(convert "$desktop" "$windowed" -compose difference -composite \
        -colorspace gray -threshold 15% -trim -format '%w %h %X %Y\n' info: | tr -d +)
    [ -n "$top" ] || fail "no window on the desktop (see $windowed)"
    x=$((left + width - 14)) y=$((top + 12))
    echo "window ${width}x$height at $left,$top; close button at $x,$y"
    xdotool mousemove "$x" "$y"
    sleep 0.2
    xdotool click 1
    closed="the close button"
fi
expect_exit 5 0 "$closed"
echo "$closed ended the run with status 0"
echo "PASS"

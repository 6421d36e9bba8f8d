#!/usr/bin/env bash
# The fire comes back as it was left after a time it could not be seen, under Openbox: the
# window minimised and restored, unmapped and mapped again, and the process stopped and
# continued (as a machine that slept stops it). The picture just after the return differs from
# the one before no more than two pictures of the steady fire a few seconds apart do, rather
# than showing the flames owed for the whole time lit at once, as one bright puff.
# Usage: unseen_return_test.sh PROGRAM [ARTIFACT_DIR]
source "$(dirname "$0")/../../testing/e2e.sh" "$@"

AWAY=4 # seconds out of sight: longer than a flame's life (3 s)

start_xvfb
start_window_manager
open_effect_window window
wait_window "Emberlet - .* fps" 3 >/dev/null || fail "no frame-rate title within 3 s"
sleep 3 # the fire at its steady three hundred flames
puffs=()
for way in minimised unmapped stopped; do
    steady=$(screenshot "$window" "${way}_steady.png")
    sleep 2
    before=$(screenshot "$window" "${way}_before.png")
    yardstick=$(picture_difference "$steady" "$before")
    case $way in
    minimised) minimise_window "$window" || fail "the window is still shown after minimising it" ;;
    unmapped) xdotool windowunmap --sync "$window" ;;
    stopped) kill -STOP "$PROGRAM_PID" ;;
    esac
    sleep "$AWAY"
    case $way in
    minimised) restore_window "$window" || fail "the window is not shown after restoring it" ;;
    unmapped)
        xdotool windowmap --sync "$window"
        wait_until 2 viewable "$window" || fail "the window is not shown after mapping it again"
        ;;
    stopped) kill -CONT "$PROGRAM_PID" ;;
    esac
    sleep 0.3 # a few frames, well within the second a puff takes to rise
    after=$(screenshot "$window" "${way}_after.png")
    back=$(picture_difference "$before" "$after")
    echo "$way for $AWAY s: $back from the picture before; two steady pictures 2 s apart: $yardstick"
    awk -v b="$back" -v y="$yardstick" 'BEGIN { exit !(b <= 1.5 * y + 0.005) }' ||
        puffs+=("$way: $back from the picture before (steady: $yardstick)")
    sleep 3 # whatever came back has burnt out
done
[ ${#puffs[@]} -eq 0 ] || fail "the fire did not come back as it was left: ${puffs[*]}"
type_key "$window" Escape
expect_exit 10 0 "ESC"
echo "PASS"

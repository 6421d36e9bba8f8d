#!/usr/bin/env bash
# The program as a screen saver's module under Xvfb, in a window made here as a screen saver
# makes one (--window-id): it draws at the module's 30 frames a second, within 10 % over 3 s.
# The module's other behaviour is screensaver_test.sh's; this part measures, so it runs apart.
# Usage: screensaver_rate_test.sh PROGRAM HOST_WINDOW [ARTIFACT_DIR]
export HOST_WINDOW=$2 # for start_host
set -- "$1" "${3:-}"
source "$(dirname "$0")/../../testing/e2e.sh" "$@"

start_xvfb
start_host 640 480
start_program --window-id "$host"
module=$(wait_output 5 program_windows) || fail "no module window within 5 s"
wait_until 3 has_rate_title "$module" || fail "no frame-rate title within 3 s"
rate=$(mean_title_rate "$module" 3)
awk -v r="$rate" 'BEGIN { exit !(r >= 27 && r <= 33) }' ||
    fail "the module drew $rate frames a second, expected 30 within 10 %"
echo "--window-id: $rate frames a second"
kill -TERM "$PROGRAM_PID"
wait_exit 3
[ "$EXIT_STATUS" -eq 143 ] || fail "exit status $EXIT_STATUS after SIGTERM, expected 143"
echo "PASS"

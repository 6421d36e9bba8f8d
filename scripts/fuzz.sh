#!/usr/bin/env bash
# Builds the window-event fuzz target with clang, libFuzzer and the sanitizers in build-fuzz
# and runs its short CTest run. Usage: scripts/fuzz.sh [SECONDS [JOBS]]
# With SECONDS, runs the fuzzer that long instead, in JOBS parallel processes (default 4).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh test
cmake --preset fuzz >/dev/null
cmake --build build-fuzz -j "${EMBERLET_JOBS:-$(nproc)}" --target window_events_fuzz
if [ $# -eq 0 ]; then
    exec ctest --test-dir build-fuzz --output-on-failure -L fuzz
fi
# The driver's own leaks are left out as in the sanitizer build (tests/lsan.supp).
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}
work=build-fuzz/artifacts/fuzz
mkdir -p "$work/corpus"
exec build-fuzz/fuzz/window_events_fuzz -max_total_time="$1" -fork="${2:-4}" -max_len=512 \
    -timeout=30 -print_final_stats=1 -artifact_prefix="$work/" "$work/corpus" fuzz/corpus

#!/usr/bin/env bash
# The guarded build, headless: the normal build and the whole suite, the same suite built with
# AddressSanitizer and UndefinedBehaviorSanitizer, a short fuzzing run, the lint checks, then
# the Debian package built and checked, the Windows program cross-built and tested under Wine,
# then the page built with Emscripten and tested under node and in Chromium and Firefox.
# .ci/run calls this.
# Usage: scripts/test.sh [--quick | --asan | --fuzz | --lint | --package | --windows | --web]
#                        [-- CTEST_ARGS...]
#   (nothing)  all seven stages; each runs even if an earlier one failed
#   --quick    only the normal build (build/) and its suite: the fast check while working
#   --asan     only the sanitizer build (build-asan/) and its suite
#   --fuzz     only scripts/fuzz.sh (clang, libFuzzer and the sanitizers, in build-fuzz/)
#   --lint     only scripts/lint.sh (clang-format, clang-tidy, cppcheck)
#   --package  only scripts/package.sh (build-package/) and the package's checks
#   --windows  only scripts/windows.sh (build-windows/) and its suite under Wine
#   --web      only scripts/web.sh (build-web/) and its suite under node and in the browsers
# CTEST_ARGS go to the suites' ctest runs, e.g. `scripts/test.sh --quick -- -R Golden`.
set -uo pipefail
cd "$(dirname "$0")/.."

stages=(normal asan fuzz lint package windows web)
ctest_args=()
while [ $# -gt 0 ]; do
    case "$1" in
    --quick) stages=(normal) ;;
    --asan) stages=(asan) ;;
    --fuzz) stages=(fuzz) ;;
    --lint) stages=(lint) ;;
    --package) stages=(package) ;;
    --windows) stages=(windows) ;;
    --web) stages=(web) ;;
    --) shift; ctest_args=("$@"); break ;;
    *) echo "usage: scripts/test.sh [--quick | --asan | --fuzz | --lint | --package | --windows | --web] [-- CTEST_ARGS...]" >&2; exit 2 ;;
    esac
    shift
done

# Every package the chosen stages need, at once: one install, or one line for the user to run.
needs=(test)
for stage in "${stages[@]}"; do
    case "$stage" in lint | package | windows | web) needs+=("$stage") ;; esac
done
bash scripts/deps.sh "${needs[@]}" || exit 1
jobs=$(nproc)
root=$PWD

# build_and_test DIR CMAKE_ARGS...: configures and builds DIR once, then runs its whole suite
# with the independent tests in parallel (the end-to-end ones run alone, as they ask).
build_and_test() {
    local dir=$1
    shift
    cmake -S . -B "$dir" "$@" >/dev/null &&
        cmake --build "$dir" -j "$jobs" &&
        ctest --test-dir "$dir" --output-on-failure -j "$jobs" ${ctest_args[@]+"${ctest_args[@]}"}
}

normal() {
    build_and_test build -DCMAKE_BUILD_TYPE=RelWithDebInfo
}

asan() {
    cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DEMBERLET_SANITIZE=ON >/dev/null &&
        cmake --build build-asan -j "$jobs" --target emberlet_keep_loaded || return 1
    # The leak check runs with the driver kept loaded (tests/keep_loaded.c) and the
    # suppressions in tests/lsan.supp. LLVM inside Mesa frees some of its operator-new memory
    # with free(), so that one check is off; it is the driver's, never this code's.
    (
        export LD_PRELOAD=$root/build-asan/tests/libemberlet_keep_loaded.so
        export ASAN_OPTIONS=detect_leaks=1:alloc_dealloc_mismatch=0:verify_asan_link_order=0:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1
        export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
        export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
        build_and_test build-asan
    )
}

fuzz() {
    bash scripts/fuzz.sh
}

lint() {
    bash scripts/lint.sh build
}

# The package is checked where it was built, never installed on this machine.
package() {
    bash scripts/package.sh build-package &&
        ctest --test-dir build-package --output-on-failure -j "$jobs"
}

# The Windows program and its packages (scripts/windows.sh), then its suite under Wine in a
# prefix made afresh for the run. A Linux build of the helpers the suite compares and drives
# with (the trajectory dump, the view's points, the close request) goes in build-windows/linux.
windows() {
    bash scripts/windows.sh build-windows || return 1
    cmake -S . -B build-windows/linux -DCMAKE_BUILD_TYPE=RelWithDebInfo -DEMBERLET_BENCH=OFF \
        >/dev/null &&
        cmake --build build-windows/linux -j "$jobs" \
            --target trajectory_dump_O2 view_points send_delete_window cursor_pixels &&
        cmake -S . -B build-windows -DEMBERLET_LINUX_BUILD="$root/build-windows/linux" >/dev/null ||
        return 1
    rm -rf build-windows/wine build-windows/wine.lock
    local status=0
    env -u DISPLAY -u WAYLAND_DISPLAY \
        ctest --test-dir build-windows --output-on-failure -j "$jobs" ${ctest_args[@]+"${ctest_args[@]}"} ||
        status=1
    WINEPREFIX=$root/build-windows/wine/prefix wineserver -k 2>/dev/null || true
    return $status
}

# The page (scripts/web.sh), then its suite: the unit tests and the trajectory dumps under
# node, the trajectory against a Linux build's, and the page in Chromium and Firefox driven by
# puppeteer-core from tests/web/package-lock.json, which downloads no browser. The Linux build
# of the helpers the suite compares with (the trajectory dump, the view's points, the frame
# tool) goes in build-web/linux.
web() {
    cmake -S . -B build-web/linux -DCMAKE_BUILD_TYPE=RelWithDebInfo -DEMBERLET_BENCH=OFF \
        >/dev/null &&
        cmake --build build-web/linux -j "$jobs" \
            --target trajectory_dump_O2 view_points emberlet-render-frame &&
        bash scripts/web.sh build-web -DEMBERLET_LINUX_BUILD="$root/build-web/linux" || return 1
    (cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 timeout 600 npm ci --no-audit --no-fund) || return 1
    ctest --test-dir build-web --output-on-failure -j "$jobs" ${ctest_args[@]+"${ctest_args[@]}"}
}

failed=()
summary=()
log=$(mktemp)
trap 'rm -f "$log"' EXIT
for stage in "${stages[@]}"; do
    echo "==== $stage"
    start=$SECONDS
    if "$stage" 2>&1 | tee -a "$log"; then
        result=passed
    else
        result=FAILED
        failed+=("$stage")
    fi
    summary+=("$stage: $result in $((SECONDS - start)) s")
done
echo "==== summary"
printf '  %s\n' "${summary[@]}"
# One closing line over every ctest run above: "N% tests passed, F tests failed out of T".
awk '/tests passed, [0-9]+ tests? failed out of [0-9]+/ { f += $4; t += $NF }
     END { printf "tests: %d passed, %d failed\n", t - f, f }' "$log"
[ ${#failed[@]} -eq 0 ]

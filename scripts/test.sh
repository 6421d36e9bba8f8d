#!/usr/bin/env bash
# The guarded build, headless: the normal build and the whole suite, the same suite built with
# AddressSanitizer and UndefinedBehaviorSanitizer, a short fuzzing run, the lint checks, then
# the Debian package built and checked, the Windows program cross-built and tested under Wine,
# the arm64 program and its package cross-built and tested under qemu-aarch64; then the page
# built with Emscripten and tested under node and in Chromium and Firefox.
# .ci/run calls this.
# Usage: scripts/test.sh [--quick] [--asan] [--fuzz] [--lint] [--package] [--arm64] [--windows]
#                        [--web] [-- CTEST_ARGS...]
#   (nothing)  every stage; each runs even if an earlier one failed
#   --quick    the normal build (build/) and its suite: the fast check while working
#   --asan     the sanitizer build (build-asan/) and its suite
#   --fuzz     scripts/fuzz.sh (clang, libFuzzer and the sanitizers, in build-fuzz/)
#   --lint     scripts/lint.sh (shellcheck, clang-format, clang-tidy, cppcheck, ESLint)
#   --package  scripts/package.sh (build-package/) and the package's checks
#   --arm64    scripts/arm64.sh (build-arm64/), the package's checks and the suite under qemu
#   --windows  scripts/windows.sh (build-windows/) and its suite under Wine
#   --web      scripts/web.sh (build-web/) and its suite under node and in the browsers
# Flags add up: `--quick --lint` runs those two stages, in the order above. CTEST_ARGS go to
# the suites' ctest runs, e.g. `scripts/test.sh --quick -- -R Golden`. The builds and suites
# use every processor (EMBERLET_JOBS=N: N of them). The build folders are CMakePresets.json's,
# and so are the suites' ctest options (its test presets).
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1

# Every stage in the order the stages run, each a function below; its flag is --NAME (the
# normal build's is --quick). A stage that needs Debian packages of its own names its group of
# scripts/deps.sh in needs_of.
all_stages=(normal asan fuzz lint package arm64 windows web)
declare -A needs_of=([lint]=lint [package]=package [arm64]=arm64 [windows]=windows [web]=web)

usage() {
    local flags
    flags=$(printf ' [--%s]' "${all_stages[@]}" | sed 's/--normal/--quick/')
    echo "usage: scripts/test.sh$flags [-- CTEST_ARGS...]" >&2
    exit 2
}
chosen=()
ctest_args=()
while [ $# -gt 0 ]; do
    case "$1" in
    --) shift; ctest_args=("$@"); break ;;
    --quick) chosen+=(normal) ;;
    --*) [[ " ${all_stages[*]} " == *" ${1#--} "* ]] || usage; chosen+=("${1#--}") ;;
    *) usage ;;
    esac
    shift
done
stages=()
for stage in "${all_stages[@]}"; do
    if [ ${#chosen[@]} -eq 0 ] || [[ " ${chosen[*]} " == *" $stage "* ]]; then
        stages+=("$stage")
    fi
done

# Every package the chosen stages need, at once: one install, or one line for the user to run.
needs=(test)
for stage in "${stages[@]}"; do
    [ -z "${needs_of[$stage]:-}" ] || needs+=("${needs_of[$stage]}")
done
bash scripts/deps.sh "${needs[@]}" || exit 1
export EMBERLET_JOBS=${EMBERLET_JOBS:-$(nproc)}
jobs=$EMBERLET_JOBS
root=$PWD

# build_and_test PRESET: configures and builds with the preset's configure and build presets,
# then runs its whole suite with its test preset, the tests in parallel (those that measure
# hold the lock "timing" among them).
build_and_test() {
    cmake --preset "$1" >/dev/null &&
        cmake --build --preset "$1" -j "$jobs" &&
        ctest --preset "$1" -j "$jobs" ${ctest_args[@]+"${ctest_args[@]}"}
}

normal() {
    build_and_test normal
}

# The leak check runs with the driver kept loaded (tests/keep_loaded.c, built first) and the
# suppressions in tests/lsan.supp: the asan test preset's environment. LLVM inside Mesa frees
# some of its operator-new memory with free(), so that one check is off; it is the driver's,
# never this code's.
asan() {
    cmake --preset asan >/dev/null &&
        cmake --build --preset asan -j "$jobs" --target emberlet_keep_loaded &&
        build_and_test asan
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
        ctest --preset package -j "$jobs"
}

# The arm64 program's package (scripts/arm64.sh) and its checks, then the program, its tests
# and tools cross-built in build-arm64/suite and the suite under qemu-aarch64. A build for this
# machine in build-arm64/native holds the trajectory the arm64 one must equal and the helpers
# that drive and watch the tests (the X11 clients, the view's points). The tests that cannot
# apply under the emulator are skipped, each with its reason, listed at the end.
arm64() {
    cmake --preset normal -B build-arm64/native -DEMBERLET_BENCH=OFF >/dev/null &&
        cmake --build build-arm64/native -j "$jobs" --target host_helpers &&
        bash scripts/arm64.sh build-arm64 &&
        cmake --preset arm64-suite -DEMBERLET_HOST_BUILD="$root/build-arm64/native" >/dev/null &&
        cmake --build build-arm64/suite -j "$jobs" || return 1
    local status=0
    ctest --preset arm64 -j "$jobs" || status=1
    ctest --preset arm64-suite -j "$jobs" ${ctest_args[@]+"${ctest_args[@]}"} ||
        status=1
    echo "Skipped under qemu-aarch64:"
    skip_reasons build-arm64/suite/Testing/Temporary/LastTest.log
    return $status
}

# skip_reasons LOG: the reasons of the tests that CTest's log shows skipped (GoogleTest's line
# after "Skipped", testing/e2e.sh's "SKIPPED: REASON"), each with the tests it skipped.
skip_reasons() {
    awk '/^[0-9]+\/[0-9]+ Test: / { name = $3 }
         skipped { reason = $0; skipped = 0 }
         /: Skipped$/ { skipped = 1 }
         /^SKIPPED: / { reason = substr($0, 10) }
         reason != "" {
             if (!(reason in tests)) order[++n] = reason
             tests[reason] = tests[reason] " " name
             reason = ""
         }
         END { for (i = 1; i <= n; i++) print "  " order[i] ":" tests[order[i]] }' "$1"
}

# The Windows program and its packages (scripts/windows.sh), then its suite under Wine in a
# prefix made afresh for the run. A Linux build of the helpers the suite compares and drives
# with (the trajectory dump, the view's points, the close request) goes in build-windows/linux.
windows() {
    bash scripts/windows.sh build-windows || return 1
    cmake --preset normal -B build-windows/linux -DEMBERLET_BENCH=OFF >/dev/null &&
        cmake --build build-windows/linux -j "$jobs" \
            --target trajectory_dump_O2 view_points send_delete_window cursor_pixels &&
        cmake --preset windows -DEMBERLET_LINUX_BUILD="$root/build-windows/linux" >/dev/null ||
        return 1
    rm -rf build-windows/wine build-windows/wine.lock
    # The tests without a display share the build's prefix, one after another and side by side.
    # Its Wine server stays up for the whole suite: one that ends after an idle moment can reset
    # the connection of a program starting just then, which on a loaded machine happens.
    # Wine's own services start with the session's first program and live as long as its
    # server: a program here starts them, with no test's output to hold open.
    build-windows/wine-run || return 1
    WINEPREFIX=$root/build-windows/wine/prefix wineserver -p || return 1
    DISPLAY='' build-windows/wine-run wineboot >/dev/null 2>&1 </dev/null || return 1
    local status=0
    env -u DISPLAY -u WAYLAND_DISPLAY \
        ctest --preset windows -j "$jobs" ${ctest_args[@]+"${ctest_args[@]}"} ||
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
    cmake --preset normal -B build-web/linux -DEMBERLET_BENCH=OFF >/dev/null &&
        cmake --build build-web/linux -j "$jobs" \
            --target trajectory_dump_O2 view_points emberlet-render-frame &&
        bash scripts/web.sh build-web -DEMBERLET_LINUX_BUILD="$root/build-web/linux" || return 1
    (cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 timeout 600 npm ci --no-audit --no-fund) || return 1
    ctest --preset web -j "$jobs" ${ctest_args[@]+"${ctest_args[@]}"}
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

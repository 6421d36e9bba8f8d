#!/usr/bin/env bash
# Builds the benchmarks and runs them all: the scene step beside its floor, the frame on Mesa's
# software OpenGL beside clear+swap and vertex arrays, the loop's own cost beside SDL's polling,
# the whole program under Xvfb, uncapped and at --fps 60, its start-up beside a bare SDL2
# program's, and its memory after a minute; then the page in the browsers beside the native
# program (bench/web.sh). Prints every figure and ratio.
# Usage: scripts/bench.sh [--web | --windows]   (MEMORY_SECONDS=N shortens the memory run,
#                                                default 60)
#   --web      only the page's part
#   --windows  only the Windows part: the Linux and the Windows builds' frame rates on one Xvfb,
#              the Windows one under Wine, each beside its clear-and-swap floor
#              (bench/windows_fps.sh; ROUNDS=N rounds of SECONDS_PER_RUN=S seconds, default 4
#              of 10)
set -euo pipefail
cd "$(dirname "$0")/.."
web_only=false
windows_only=false
case "${1:-}" in
"") ;;
--web) web_only=true ;;
--windows) windows_only=true ;;
*) echo "usage: scripts/bench.sh [--web | --windows]" >&2; exit 2 ;;
esac
build="build-bench"

# The Windows part: the Linux program and floor from build-bench, the Windows ones cross-built
# in build-bench-windows, measured in alternating rounds; prints the figures and the ratios.
windows_part() {
    bash scripts/deps.sh test windows
    local windows=build-bench-windows out
    cmake --preset bench >/dev/null
    cmake --build "$build" -j "${EMBERLET_JOBS:-$(nproc)}" --target emberlet clear_swap_program >/dev/null
    cmake --preset bench-windows >/dev/null
    cmake --build "$windows" -j "${EMBERLET_JOBS:-$(nproc)}" --target emberlet clear_swap_program \
        >/dev/null
    out=$(mktemp)
    bash bench/windows_fps.sh "$build/app/emberlet" "$build/bench/clear_swap_program" \
        "$windows/wine-run" "$windows/app/emberlet.exe" "$windows/bench/clear_swap_program.exe" \
        "${ROUNDS:-4}" "${SECONDS_PER_RUN:-10}" >"$out"
    w() { awk -v k="$1" '$1 == k { $1 = ""; sub(/^ /, ""); print }' "$out"; }
    echo
    echo "Machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //'), $(wine --version)"
    echo "One Xvfb 1280x1024 with Openbox, uncapped, the window's first size; $(w rounds) alternating rounds,"
    echo "each run afresh and measured for ${SECONDS_PER_RUN:-10} s of steady fire; figures are the middle round's."
    printf "  %-16s %9s  %-34s %-28s %s\n" "" "fps" "rounds (fps)" "processor, % of a core" "ms of processor per frame"
    for n in linux_program linux_floor windows_program windows_floor; do
        printf "  %-16s %9s  %-34s %-28s %s\n" "$n" "$(w "${n}_fps")" "$(w "${n}_fps_rounds")" \
            "$(w "${n}_cores_percent_rounds")" "$(w "${n}_cpu_ms_per_frame_rounds")"
    done
    echo "  client areas: Linux $(w linux_program_size), Windows $(w windows_program_size); wineserver % of a core: program $(w windows_program_wineserver_percent_rounds), floor $(w windows_floor_wineserver_percent_rounds)"
    echo "  ratio Linux / Windows, program: $(w ratio_linux_over_windows_program) (rounds $(w ratio_linux_over_windows_program_rounds); goal at most 1.1)"
    echo "  ratio Linux / Windows, floor:   $(w ratio_linux_over_windows_floor) (rounds $(w ratio_linux_over_windows_floor_rounds))"
    echo "  ratio floor / program: Linux $(w ratio_floor_over_program_linux) (rounds $(w ratio_floor_over_program_linux_rounds)), Windows $(w ratio_floor_over_program_windows) (rounds $(w ratio_floor_over_program_windows_rounds))"
    echo "  Windows' floor ratio / Linux's: $(w ratio_windows_over_linux_floor_ratio) (rounds $(w ratio_windows_over_linux_floor_ratio_rounds); goal at most 1.05)"
    rm -f "$out"
}
if $windows_only; then
    windows_part
    exit 0
fi

bash scripts/deps.sh test web
cmake --preset bench >/dev/null

# The page's part: the site built by scripts/web.sh, puppeteer-core from the tests' lock file.
web_part() {
    bash scripts/web.sh build-web >/dev/null
    [ -d tests/web/node_modules ] ||
        (cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund >/dev/null)
    cmake --build "$build" -j "${EMBERLET_JOBS:-$(nproc)}" --target emberlet >/dev/null
    echo "running the page beside the native program ..." >&2
    local figures
    figures=$(bash bench/web.sh "$build/app/emberlet" build-web/site)
    w() { awk -v k="$1" '$1 == k { print $2 }' <<<"$figures"; }
    for key in native_fps_uncapped chromium_uncapped_640x480_fps chromium_paced_640x480_fps \
        chromium_paced_1920x1080_fps chromium_hidden_frames; do
        [ -n "$(w "$key")" ] || missing "figure $key" "bench/web.sh"
    done
    echo "The page in headless Chromium (SwiftShader) beside the native program under Xvfb, 640x480"
    echo "  uncapped: page $(w chromium_uncapped_640x480_fps) fps, native $(w native_fps_uncapped) fps; ratio page / native $(calc "%.2f" "$(w chromium_uncapped_640x480_fps) / $(w native_fps_uncapped)") (goal at least 0.5)"
    echo "  paced by requestAnimationFrame: $(w chromium_paced_640x480_fps) fps at 640x480, $(w chromium_paced_1920x1080_fps) fps at 1920x1080"
    if [ -n "$(w firefox_paced_640x480_fps)" ]; then echo "  Firefox (llvmpipe on Xvfb), paced at 640x480: $(w firefox_paced_640x480_fps) fps"; fi
    for kind in uncapped_640x480 paced_640x480 paced_1920x1080; do
        echo "  processor time per frame, $kind: $(w chromium_${kind}_cpu_ms_per_frame) ms in all the browser's processes (GPU process $(w chromium_${kind}_gpu_process_cpu_ms_per_frame), page's renderer $(w chromium_${kind}_renderer_cpu_ms_per_frame)); native uncapped $(calc "%.2f" "$(w native_cpu_uncapped_percent) * 10 / $(w native_fps_uncapped)") ms"
    done
    echo "  hidden page: $(w chromium_hidden_frames) frames, renderer $(w chromium_hidden_renderer_cpu_percent) % of a core, all processes $(w chromium_hidden_all_cpu_percent) %"
    echo "  address to help box $(w chromium_paced_640x480_address_to_help_box_ms) ms, OK to first frame $(w chromium_paced_640x480_ok_to_first_frame_ms) ms"
}
cmake --build "$build" -j "${EMBERLET_JOBS:-$(nproc)}" --target scene_bench frame_bench loop_bench emberlet \
    clear_swap_program bare_window startup_probe >/dev/null
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# run NAME BINARY ARGS...: repetitions of every benchmark in random order, so that a change in
# the machine's load falls on all of them alike; kept as CSV in $out/NAME.csv.
run() {
    local name=$1
    shift
    echo "running $name ..." >&2
    "$@" --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true \
        --benchmark_report_aggregates_only=true \
        --benchmark_out="$out/$name.csv" --benchmark_out_format=csv >"$out/$name.txt" 2>&1 ||
        { cat "$out/$name.txt" >&2; exit 1; }
}

# field NAME BENCHMARK COLUMN: a column (by header name) of a benchmark's fastest repetition
# (other work on the machine only ever adds time).
field() {
    awk -F, -v bm="\"$2_min\"" -v col="$3" '
        /^name,/ { for (i = 1; i <= NF; i++) { h = $i; gsub(/"/, "", h); idx[h] = i } }
        $1 == bm { print $(idx[col]); exit }' "$out/$1.csv"
}

calc() { awk "BEGIN { printf \"$1\n\", $2 }"; }

# The figures below are read by benchmark and key names; a renamed or missing one must fail
# the script, not print blanks.
missing() {
    echo "bench.sh: $1 is not in the results of $2 (renamed or gone?)" >&2
    exit 1
}
# need_benchmarks NAME BENCHMARK...: each benchmark has its fastest repetition in NAME's CSV.
need_benchmarks() {
    local name=$1 bm
    shift
    for bm in "$@"; do
        grep -qF "\"${bm}_min\"," "$out/$name.csv" || missing "benchmark $bm" "$name"
    done
}
# need_figures NAME KEY...: each key has a value in NAME's figures.
need_figures() {
    local name=$1 key
    shift
    for key in "$@"; do
        [ -n "$(awk -v k="$key" '$1 == k { print $2 }' "$out/$name.txt")" ] || missing "figure $key" "$name"
    done
}
if $web_only; then
    web_part
    exit 0
fi
plain60=BM_PlainStep_Turning60/iterations:20000/repeats:7
scene60=BM_UpdateScene_Turning60/iterations:20000/repeats:7

# The scene step three times over, in three processes: the ratio to the floor is taken in
# each, and the middle one is the figure.
# The same processes give the ratio to the plain single-file step (each benchmark the fastest
# of its own 7 interleaved runs of 20,000 steps).
for i in 1 2 3; do
    run "scene$i" "$build/bench/scene_bench"
    need_benchmarks "scene$i" BM_UpdateScene_Steady BM_UpdateScene_Turning BM_UpdateScene_FullStore \
        BM_Floor_1024 "$scene60" "$plain60"
    echo "$(calc "%.3f" "$(field "scene$i" BM_UpdateScene_FullStore real_time) / $(field "scene$i" BM_Floor_1024 real_time)") $i" >>"$out/ratios"
    calc "%.3f" "$(field "scene$i" "$scene60" real_time) / $(field "scene$i" "$plain60" real_time)" >>"$out/plain_ratios"
done
ratios=$(sort -n "$out/ratios" | awk '{ print $1 }')
plain_ratios=$(sort -n "$out/plain_ratios")
middle=$(sort -n "$out/ratios" | sed -n 2p | awk '{ print $2 }')
cp "$out/scene$middle.csv" "$out/scene.csv"
cp "$out/scene$middle.txt" "$out/scene.txt"
run frame env SDL_VIDEODRIVER=offscreen "$build/bench/frame_bench"
run loop_offscreen env SDL_VIDEODRIVER=offscreen "$build/bench/loop_bench"
(
    source testing/measure.sh
    start_xvfb
    run loop_x11 env SDL_VIDEODRIVER=x11 "$build/bench/loop_bench"
)
echo "running the whole program under Xvfb ..." >&2
bash bench/program_fps.sh "$build/app/emberlet" "$build/bench/clear_swap_program" >"$out/fps.txt"
echo "running the program uncapped and at --fps 60 under Xvfb ..." >&2
bash bench/fps_cap.sh "$build/app/emberlet" >"$out/fps_cap.txt"
echo "running the start-up beside a bare SDL2 program under Xvfb ..." >&2
bash bench/startup.sh "$build/app/emberlet" "$build/bench/bare_window" \
    "$build/bench/startup_probe" 11 >"$out/startup.txt"
echo "running the memory measurement (${MEMORY_SECONDS:-60} s) ..." >&2
bash bench/memory.sh "$build/app/emberlet" "$build/bench/clear_swap_program" \
    "${MEMORY_SECONDS:-60}" >"$out/memory.txt"
figure() { awk -v k="$2" '$1 == k { print $2 }' "$out/$1.txt"; }
need_benchmarks frame BM_RenderFrame_Steady/real_time BM_RenderFrame_FullStore/real_time \
    BM_ClearAndSwap/real_time BM_VertexArrays_Steady/real_time BM_VertexArrays_FullStore/real_time
for driver in offscreen x11; do
    need_benchmarks "loop_$driver" BM_LoopPassesPerFrame BM_SdlPollEventTwice
done
need_figures fps fps_steady fps_turning fps_clear_swap ok_to_first_frame_by_title_ms \
    ok_to_first_pixel_ms ok_to_window_ms
need_figures fps_cap cpu_uncapped_percent fps_uncapped cpu_capped_percent fps_capped
need_figures startup rounds program_start_to_help_box_ms program_ok_to_window_mapped_ms \
    program_ok_to_first_frame_ms bare_start_to_sdl_init_ms bare_start_to_message_box_ms \
    bare_sdl_init_to_window_and_context_ms bare_sdl_init_to_window_mapped_ms \
    bare_sdl_init_to_first_swap_ms middle_round_ratio_ok_to_first_frame \
    middle_round_ratio_ok_to_window_mapped middle_round_ratio_start_to_help_box
need_figures memory seconds program_vmhwm_kib program_driver_libraries_rss_kib program_llvm_rss_kib \
    program_sdl_x11_libraries_rss_kib program_binary_rss_kib program_anonymous_rss_kib \
    clear_swap_vmhwm_kib clear_swap_driver_libraries_rss_kib clear_swap_anonymous_rss_kib

mesa=$(grep -m1 'GL_VERSION' "$out/frame.txt" | sed 's/^GL_VERSION: *//')
renderer=$(grep -m1 'GL_RENDERER' "$out/frame.txt" | sed 's/^GL_RENDERER: *//')
echo
echo "Machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //'), OpenGL $mesa ($renderer)"
echo "Load average before the runs: $(grep -m1 'Load Average' "$out/scene.txt" | sed 's/.*: //')"
echo "Build: RelWithDebInfo; each benchmark figure is the fastest of 10 interleaved repetitions."
echo

us() { calc "%.1f" "$(field "$1" "$2" real_time) / 1000"; }
ns_per_flame() { calc "%.1f" "$(field scene "$1" per_flame) * 1e9"; }
echo "Scene step (updateScene)                        per step    per flame   flames"
for b in Steady Turning FullStore; do
    printf "  %-44s %7s us %8s ns %8s\n" "$b" "$(us scene "BM_UpdateScene_$b")" \
        "$(ns_per_flame "BM_UpdateScene_$b")" "$(field scene "BM_UpdateScene_$b" flames)"
done
printf "  %-44s %7s us %8s ns %8s\n" "floor (the unavoidable per-flame work)" \
    "$(us scene BM_Floor_1024)" "$(ns_per_flame BM_Floor_1024)" 1024
echo "  ratio updateScene / floor at 1024 flames: $(calc "%.2f" "$(field scene BM_UpdateScene_FullStore real_time) / $(field scene BM_Floor_1024 real_time)") (target at most 1.5; three processes gave ${ratios//$'\n'/ })"
printf "  %-44s %7s us %8s ns %8s\n" "60 fps, camera turning" "$(us scene "$scene60")" \
    "$(ns_per_flame "$scene60")" "$(field scene "$scene60" flames)"
printf "  %-44s %7s us %8s ns %8s\n" "plain single-file step, same run" "$(us scene "$plain60")" \
    "$(ns_per_flame "$plain60")" "$(field scene "$plain60" flames)"
echo "  ratio updateScene / plain step, 60 fps turning: $(echo "$plain_ratios" | sed -n 2p) (goal at most 1.0; middle of three processes: ${plain_ratios//$'\n'/ })"
echo

ms() { calc "%.2f" "$(field frame "$1/real_time" real_time) / 1e6"; }
echo "Frame on the software renderer, headless 640x480, swap and glFinish included"
for b in RenderFrame_Steady RenderFrame_FullStore ClearAndSwap VertexArrays_Steady \
    VertexArrays_FullStore; do
    printf "  %-44s %7s ms  (%s frames per second)\n" "$b" "$(ms "BM_$b")" \
        "$(calc "%.0f" "1000 / $(ms "BM_$b")")"
done
echo "  ratio renderFrame / clear+swap: steady $(calc "%.2f" "$(ms BM_RenderFrame_Steady) / $(ms BM_ClearAndSwap)"), full store $(calc "%.2f" "$(ms BM_RenderFrame_FullStore) / $(ms BM_ClearAndSwap)")"
echo "  ratio renderFrame / vertex arrays: steady $(calc "%.2f" "$(ms BM_RenderFrame_Steady) / $(ms BM_VertexArrays_Steady)"), full store $(calc "%.2f" "$(ms BM_RenderFrame_FullStore) / $(ms BM_VertexArrays_FullStore)")"
echo

echo "Message loop, per frame with an empty queue (peek, in sight, invalidate, peek, paint dispatch)"
for driver in offscreen x11; do
    loop=$(field "loop_$driver" BM_LoopPassesPerFrame real_time)
    poll=$(field "loop_$driver" BM_SdlPollEventTwice real_time)
    printf "  %-10s loop %8.0f ns, bare SDL_PollEvent twice %8.0f ns, ratio %s\n" "$driver" \
        "$loop" "$poll" "$(calc "%.2f" "$loop / $poll")"
done
echo

echo "Whole program under Xvfb (frame rate from the title)"
echo "  steady fire $(figure fps fps_steady) fps, camera turning $(figure fps fps_turning) fps, clear+swap only $(figure fps fps_clear_swap) fps"
echo "  ratio clear+swap fps / program fps: steady $(calc "%.2f" "$(figure fps fps_clear_swap) / $(figure fps fps_steady)"), turning $(calc "%.2f" "$(figure fps fps_clear_swap) / $(figure fps fps_turning)")"
echo "  OK to first frame: $(figure fps ok_to_first_frame_by_title_ms) ms (from the first title), first non-black pixel seen after $(figure fps ok_to_first_pixel_ms) ms, window mapped after $(figure fps ok_to_window_ms) ms"
echo

cap() { figure fps_cap "$1"; }
echo "Frame-rate cap under Xvfb, the same 10 s of steady fire (process CPU, all threads, % of a core)"
echo "  uncapped: $(cap cpu_uncapped_percent) % at $(cap fps_uncapped) fps; --fps 60: $(cap cpu_capped_percent) % at $(cap fps_capped) fps"
echo "  ratio capped / uncapped CPU: $(calc "%.2f" "$(cap cpu_capped_percent) / $(cap cpu_uncapped_percent)") (60 / uncapped rate: $(calc "%.2f" "60 / $(cap fps_uncapped)"))"
echo

startup() { figure startup "$1"; }
echo "Start-up under Xvfb beside a bare SDL2 program (fastest of $(startup rounds) alternating rounds, ms)"
echo "  program: start to help box on screen $(startup program_start_to_help_box_ms), OK to window mapped $(startup program_ok_to_window_mapped_ms), OK to first frame $(startup program_ok_to_first_frame_ms)"
echo "  bare:    start to SDL_Init returned $(startup bare_start_to_sdl_init_ms), start to its own message box on screen $(startup bare_start_to_message_box_ms); SDL_Init to window and context $(startup bare_sdl_init_to_window_and_context_ms), to window mapped $(startup bare_sdl_init_to_window_mapped_ms), to first swap $(startup bare_sdl_init_to_first_swap_ms)"
echo "  ratio OK to first frame / bare SDL_Init to first swap: $(calc "%.2f" "$(startup program_ok_to_first_frame_ms) / $(startup bare_sdl_init_to_first_swap_ms)") (goal at most 1.2); OK to window mapped / bare SDL_Init to window mapped: $(calc "%.2f" "$(startup program_ok_to_window_mapped_ms) / $(startup bare_sdl_init_to_window_mapped_ms)")"
echo "  ratio start to help box / bare start to SDL_Init: $(calc "%.2f" "$(startup program_start_to_help_box_ms) / $(startup bare_start_to_sdl_init_ms)") (goal at most 1.2); / bare start to its own message box: $(calc "%.2f" "$(startup program_start_to_help_box_ms) / $(startup bare_start_to_message_box_ms)")"
echo "  middle of the rounds' own ratios: OK to first frame $(startup middle_round_ratio_ok_to_first_frame), OK to window mapped $(startup middle_round_ratio_ok_to_window_mapped), start to help box $(startup middle_round_ratio_start_to_help_box)"
echo

kib() { calc "%.1f" "$(figure memory "$1") / 1024"; }
echo "Memory after $(figure memory seconds) s under Xvfb (MiB)"
echo "  program peak resident (VmHWM) $(kib program_vmhwm_kib); of it the OpenGL driver's libraries $(kib program_driver_libraries_rss_kib) (libLLVM $(kib program_llvm_rss_kib)), SDL and X11 libraries $(kib program_sdl_x11_libraries_rss_kib), the program's binary $(kib program_binary_rss_kib), heap, stacks and anonymous $(kib program_anonymous_rss_kib)"
echo "  clear+swap program peak resident $(kib clear_swap_vmhwm_kib); driver libraries $(kib clear_swap_driver_libraries_rss_kib), anonymous $(kib clear_swap_anonymous_rss_kib)"
echo "  ratio program / clear+swap peak: $(calc "%.2f" "$(figure memory program_vmhwm_kib) / $(figure memory clear_swap_vmhwm_kib)")"
echo
web_part

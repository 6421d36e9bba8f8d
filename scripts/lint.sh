#!/usr/bin/env bash
# Checks the project's own code: every shell file with shellcheck (.shellcheckrc), the C, C++ and
# JavaScript files' formatting (clang-format), static analysis (clang-tidy with .clang-tidy, and
# cppcheck) and the JavaScript's (ESLint with eslint.config.mjs, installed from package-lock.json).
# Prints every finding and fails if there is any.
# Usage: scripts/lint.sh [BUILD_DIR]   (default: build; configured here if it is not yet)
# The Windows home (platform/win32) is checked against build-windows/ (the cross build's compile
# commands, configured here when the cross compiler is installed), the web home (platform/web)
# against build-web/ when scripts/web.sh has made it.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
bash scripts/deps.sh lint || exit 1

build=${1:-build}
jobs=${EMBERLET_JOBS:-$(nproc)}
checked_dirs=(app geometry scene render platform tools testing)
formatted_dirs=("${checked_dirs[@]}" tests bench fuzz)

# sources DIR...: the C and C++ files under the given folders, one per line, sorted.
sources() {
    local dirs=()
    for d in "$@"; do
        [ -d "$d" ] && dirs+=("$d")
    done
    [ ${#dirs[@]} -eq 0 ] && return 0
    # npm's packages (the page tests' node_modules) are not the project's code.
    find "${dirs[@]}" -name node_modules -prune -o -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) \
        -print | LC_ALL=C sort
}

status=0
report() { # report NAME RC: prints the verdict of one tool and remembers a failure
    if [ "$2" -eq 0 ]; then
        echo "== $1: clean"
    else
        echo "== $1: findings above"
        status=1
    fi
}

mapfile -t format_files < <(sources "${formatted_dirs[@]}")
mapfile -t checked_files < <(sources "${checked_dirs[@]}")
mapfile -t checked_units < <(printf '%s\n' "${checked_files[@]}" | grep '\.cpp$' |
    grep -v '^platform/win32/\|^platform/web/')
mapfile -t web_units < <(sources platform/web | grep '\.cpp$')
mapfile -t windows_units < <(sources platform/win32 | grep '\.cpp$')
# The tests' and benchmarks' small C programs for X11 are tidied as the C++ is; the Windows one
# (tests/windows) is built by the cross build only.
mapfile -t c_units < <(sources "${formatted_dirs[@]}" | grep '\.c$' | grep -v '^tests/windows/')
# Every shell file git knows of or would add, and CI's entry.
mapfile -t shell_files < <({ git ls-files --cached --others --exclude-standard -- '*.sh' 2>/dev/null ||
    find . -name '*.sh' -not -path './build*' -printf '%P\n'; } | LC_ALL=C sort -u)
shell_files+=(.ci/run)
# The JavaScript: the page, its service worker (a template whose placeholders are in strings),
# the web home's library, the server, the page's tests and benchmark, and ESLint's own
# configuration.
mapfile -t js_files < <({ git ls-files --cached --others --exclude-standard -- 'platform/web/*.js' \
    'packaging/web/*.js' 'packaging/web/*.js.in' 'scripts/*.mjs' 'tests/web/*.mjs' 'bench/*.mjs' \
    eslint.config.mjs 2>/dev/null ||
    find platform/web packaging/web scripts tests/web bench eslint.config.mjs -maxdepth 1 -type f \
        \( -name '*.js' -o -name '*.js.in' -o -name '*.mjs' \); } | LC_ALL=C sort -u)

echo "== shellcheck: ${#shell_files[@]} files, with .shellcheckrc"
rc=0
shellcheck "${shell_files[@]}" || rc=1
report shellcheck $rc

echo "== clang-format: ${#format_files[@]} files"
rc=0
if [ ${#format_files[@]} -gt 0 ]; then
    clang-format --dry-run -Werror "${format_files[@]}" || rc=1
fi
report clang-format $rc

echo "== clang-format, JavaScript: ${#js_files[@]} files"
rc=0
formatted=$(mktemp)
for f in "${js_files[@]}"; do
    # A template (name.js.in) is formatted as the file it makes.
    clang-format --assume-filename="${f%.in}" <"$f" >"$formatted" &&
        diff -u --label "$f" --label "$f, formatted" "$f" "$formatted" || rc=1
done
rm -f "$formatted"
report "clang-format, JavaScript" $rc

echo "== eslint: ${#js_files[@]} files, with eslint.config.mjs"
rc=0
# ESLint and its rules from package-lock.json, as the page's tests install theirs: again when
# the lock changed since the last install.
if [ ! -x node_modules/.bin/eslint ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
    timeout 600 npm ci --no-audit --no-fund --loglevel=error || rc=1
fi
if [ $rc -eq 0 ]; then
    node_modules/.bin/eslint --max-warnings 0 "${js_files[@]}" || rc=1
fi
report eslint $rc

if [ ! -f "$build/compile_commands.json" ]; then
    cmake --preset normal -B "$build" >/dev/null || exit 1
fi
# The Wayland protocols' headers are made by the build: the units that include them need them.
cmake --build "$build" -j "$jobs" --target emberlet_wayland_protocols layer_client >/dev/null || exit 1
echo "== clang-tidy: ${#checked_units[@]} C++ and ${#c_units[@]} C translation units, with $build/compile_commands.json"
rc=0
if [ ${#checked_units[@]} -gt 0 ]; then
    # One clang-tidy per file, in parallel; each prints its findings only when it has some.
    # The optimised build's link-time optimisation flags are GCC's; clang only parses the code.
    printf '%s\n' "${checked_units[@]}" "${c_units[@]}" |
        xargs -P "$jobs" -I{} sh -c \
            'out=$(clang-tidy -p "$0" --quiet --extra-arg=-Wno-ignored-optimization-argument "$1" 2>&1) ||
                 { printf "%s\n" "$out" | grep -Ev "^[0-9]+ warnings? generated\.$"; exit 1; }' \
            "$build" {} || rc=1
fi
report clang-tidy $rc

# tidy_one_by_one BUILD_DIR EXTRA_ARG... -- UNIT...: clang-tidy on each unit in turn with a
# cross build's compile commands; prints the findings, false if there are any.
tidy_one_by_one() {
    local build_dir=$1 extra=() unit out found=0
    shift
    while [ "$1" != -- ]; do
        extra+=("$1")
        shift
    done
    shift
    for unit in "$@"; do
        out=$(clang-tidy -p "$build_dir" --quiet --extra-arg=-Wno-ignored-optimization-argument \
            "${extra[@]}" "$unit" 2>&1) ||
            { printf '%s\n' "$out" | grep -Ev '^[0-9]+ warnings? generated\.$'; found=1; }
    done
    return $found
}

windows_build="build-windows"
if [ ${#windows_units[@]} -gt 0 ] && [ ! -f "$windows_build/compile_commands.json" ] &&
    command -v x86_64-w64-mingw32-g++-win32 >/dev/null; then
    cmake --preset windows -B "$windows_build" >/dev/null || exit 1
fi
if [ -f "$windows_build/compile_commands.json" ]; then
    echo "== clang-tidy, Windows: ${#windows_units[@]} translation units, with $windows_build/compile_commands.json"
    # clang for the mingw-w64 target, with the cross compiler's C++ library and Windows headers
    # (its own intrinsics headers are GCC's, so clang keeps its own).
    windows_args=(--extra-arg=--target=x86_64-w64-mingw32 --extra-arg=-nostdinc++)
    for dir in $(echo | x86_64-w64-mingw32-g++-win32 -E -x c++ - -v 2>&1 |
        sed -n '/^#include <...> search starts here:/,/^End of search list\./p' | grep '^ /' |
        grep -v '/include$\|/include-fixed$'); do
        windows_args+=("--extra-arg=-isystem$dir")
    done
    windows_args+=(--extra-arg=-isystem/usr/x86_64-w64-mingw32/include)
    rc=0
    tidy_one_by_one "$windows_build" "${windows_args[@]}" -- "${windows_units[@]}" || rc=1
    report "clang-tidy, Windows" $rc
else
    echo "== clang-tidy, Windows: not checked (no cross compiler: scripts/deps.sh windows)"
fi

web_build="build-web"
if [ ${#web_units[@]} -gt 0 ] && [ -f "$web_build/compile_commands.json" ]; then
    echo "== clang-tidy, web: ${#web_units[@]} translation units, with $web_build/compile_commands.json"
    # clang for Emscripten's target, with the headers of its prebuilt sysroot, libc++'s first.
    # For that target clang-tidy 14 takes the extern declarations of command_line.h for
    # definitions with an initialiser; the check stays on for every other build.
    sysroot=/usr/share/emscripten/cache/sysroot/include
    web_args=(--extra-arg=--target=wasm32-unknown-emscripten "--extra-arg=-isystem$sysroot/c++/v1"
              "--extra-arg=-isystem$sysroot" --checks=-bugprone-dynamic-static-initializers)
    rc=0
    tidy_one_by_one "$web_build" "${web_args[@]}" -- "${web_units[@]}" || rc=1
    report "clang-tidy, web" $rc
else
    echo "== clang-tidy, web: not checked (no build-web/: scripts/web.sh)"
fi

echo "== cppcheck: ${#checked_units[@]} translation units and the headers they include"
# From 2.14 on, cppcheck's default level stops following the branches of a long function and
# says so in an information line, which --error-exitcode counts as a finding. The exhaustive
# level (2.11 on) follows them all, as the versions before it did, in about a second here.
cppcheck_args=(--quiet --std=c++17 --language=c++ "--enable=warning,performance,portability"
    --error-exitcode=1 --inline-suppr -I .)
case $(cppcheck --help 2>&1) in
*--check-level=*) cppcheck_args+=(--check-level=exhaustive) ;;
esac
rc=0
if [ ${#checked_units[@]} -gt 0 ]; then
    cppcheck "${cppcheck_args[@]}" -j "$jobs" --library=sdl --library=opengl \
        "${checked_units[@]}" || rc=1
    [ ${#windows_units[@]} -eq 0 ] || cppcheck "${cppcheck_args[@]}" --platform=win64 -D_WIN32 \
        --library=windows "${windows_units[@]}" || rc=1
    [ ${#web_units[@]} -eq 0 ] || cppcheck "${cppcheck_args[@]}" --library=opengl \
        "${web_units[@]}" || rc=1
fi
report cppcheck $rc

exit $status

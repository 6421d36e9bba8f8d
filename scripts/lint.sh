#!/usr/bin/env bash
# Checks the project's own C++ code: formatting (clang-format), static analysis (clang-tidy with
# .clang-tidy, and cppcheck). Prints every finding and fails if there is any.
# Usage: scripts/lint.sh [BUILD_DIR]   (default: build; configured here if it is not yet)
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh lint || exit 1

build=${1:-build}
jobs=$(nproc)
checked_dirs=(app geometry scene render platform tools)
formatted_dirs=("${checked_dirs[@]}" tests bench fuzz)

# sources DIR...: the C++ files under the given folders, one per line, sorted.
sources() {
    local dirs=()
    for d in "$@"; do
        [ -d "$d" ] && dirs+=("$d")
    done
    [ ${#dirs[@]} -eq 0 ] && return 0
    find "${dirs[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) | LC_ALL=C sort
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
mapfile -t checked_units < <(printf '%s\n' "${checked_files[@]}" | grep '\.cpp$')

echo "== clang-format: ${#format_files[@]} files"
rc=0
if [ ${#format_files[@]} -gt 0 ]; then
    clang-format --dry-run -Werror "${format_files[@]}" || rc=1
fi
report clang-format $rc

if [ ! -f "$build/compile_commands.json" ]; then
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
        >/dev/null || exit 1
fi
echo "== clang-tidy: ${#checked_units[@]} translation units, with $build/compile_commands.json"
rc=0
if [ ${#checked_units[@]} -gt 0 ]; then
    # One clang-tidy per file, in parallel; each prints its findings only when it has some.
    # The optimised build's link-time optimisation flags are GCC's; clang only parses the code.
    printf '%s\n' "${checked_units[@]}" |
        xargs -P "$jobs" -I{} sh -c \
            'out=$(clang-tidy -p "$0" --quiet --extra-arg=-Wno-ignored-optimization-argument "$1" 2>&1) ||
                 { printf "%s\n" "$out" | grep -Ev "^[0-9]+ warnings? generated\.$"; exit 1; }' \
            "$build" {} || rc=1
fi
report clang-tidy $rc

echo "== cppcheck: ${#checked_units[@]} translation units and the headers they include"
rc=0
if [ ${#checked_units[@]} -gt 0 ]; then
    cppcheck --quiet --std=c++17 --language=c++ --enable=warning,performance,portability \
        --error-exitcode=1 --inline-suppr -I . -j "$jobs" --library=sdl --library=opengl \
        "${checked_units[@]}" || rc=1
fi
report cppcheck $rc

exit $status

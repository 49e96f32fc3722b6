#!/usr/bin/env bash
# Builds one flavour of the tree cold (empty build folder, compiler cache off) and prints
# what it cost: user + system CPU seconds, wall time, the ten slowest steps of the ninja log
# and CPU seconds per thousand lines of src/ and tests/, then the ninja log summed by kind of
# step and by target (ninja-log-cost.py).
#   cold-build-cost.sh [--release] [--source <root>] [--jobs N] [build-dir]
#     (default)   the test flavour of scripts/test.sh: program, tests, benchmarks, header check
#     --release   the program alone, as scripts/run.sh builds it
#     --source    measure another checkout (for a before/after comparison on one machine); its
#                 scripts/test.sh and run.sh must take --build-only and OVRA_BUILD_DIR
# The build folder is deleted first and left behind for inspection.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
flavour=test
jobs="$(nproc)"
build_dir=""
while [ $# -gt 0 ]; do
    case "$1" in
        --release) flavour=release ;;
        --source) root="$(cd "$2" && pwd)"; shift ;;
        --jobs) jobs="$2"; shift ;;
        *) build_dir="$1" ;;
    esac
    shift
done
build_dir="${build_dir:-$root/build/cost-$flavour}"
command -v ninja >/dev/null || { echo "ninja is needed (deps/debian-packages.txt)" >&2; exit 2; }

# The flavour is built by the two commands themselves, so that what is measured is what they build.
if [ "$flavour" = test ]; then
    command=("$root/scripts/test.sh" --build-only)
else
    command=("$root/scripts/run.sh" --build-only)
fi

rm -rf "$build_dir"
mkdir -p "$(dirname "$build_dir")"
export CCACHE_DISABLE=1
export OVRA_BUILD_JOBS="$jobs"
export OVRA_BUILD_DIR="$build_dir"
log="$build_dir.log"
TIMEFORMAT='%R %U %S'
{ time "${command[@]}" >"$log" 2>&1; } 2>"$build_dir.time" \
    || { tail -40 "$log"; echo "build failed: $log" >&2; exit 1; }
read -r wall user sys <"$build_dir.time"

lines="$(cd "$root" && find src tests -name '*.cpp' -o -name '*.h' | xargs cat | wc -l)"
cpu="$(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }')"
echo "source:        $root ($(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo '?'))"
echo "flavour:       $flavour, $jobs jobs, compiler cache off"
printf 'wall:          %.0f s\n' "$wall"
printf 'cpu:           %.0f s (user %.0f + system %.0f)\n' "$cpu" "$user" "$sys"
printf 'lines:         %d in src/ and tests/\n' "$lines"
per_k="$(awk -v c="$cpu" -v l="$lines" 'BEGIN { printf "%.1f", c * 1000 / l }')"
if [ "$flavour" = test ]; then
    # The budget the README's build notes set for the cold test build.
    budget=25
    verdict="$(awk -v p="$per_k" -v b="$budget" 'BEGIN { print (p <= b) ? "within" : "OVER" }')"
    echo "per 1k lines:  $per_k cpu s ($verdict the budget of $budget)"
else
    echo "per 1k lines:  $per_k cpu s"
fi
echo "steps:         $(grep -vc '^#' "$build_dir/.ninja_log")"
echo "slowest steps (wall s, output):"
grep -v '^#' "$build_dir/.ninja_log" \
    | awk -F'\t' '{ printf "%8.1f  %s\n", ($2 - $1) / 1000, $4 }' | sort -rn | head -10
# Where the time went, by kind of step and by target (step wall times: on a busy machine they
# run long, so read the shares, and time single steps for CPU seconds).
python3 "$here/ninja-log-cost.py" "$build_dir" --targets 20

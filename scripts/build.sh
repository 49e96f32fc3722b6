#!/usr/bin/env bash
# Configures and builds one flavour of the tree. Used by run.sh and test.sh.
#   build.sh <build-dir> <build-type> [extra cmake arguments...] -- [targets...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="$1"; shift
build_type="$1"; shift

cmake_args=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do cmake_args+=("$1"); shift; done
[ $# -gt 0 ] && shift
targets=("$@")

generator=()
if command -v ninja >/dev/null 2>&1 && [ ! -f "$build_dir/CMakeCache.txt" ]; then
    generator=(-G Ninja)
fi

# Configure only a new folder or one configured with other arguments: the build tool runs
# CMake again by itself when a CMakeLists.txt or anything it reads changes, and a needless
# configure costs seconds and rewrites files the build depends on.
configured_with="$build_dir/.ovra-configured-with"
wanted="$(printf '%s\n' "$build_type" "${cmake_args[@]}")"
if [ ! -f "$build_dir/CMakeCache.txt" ] || [ ! -f "$configured_with" ] \
    || [ "$(cat "$configured_with")" != "$wanted" ]; then
    rm -f "$configured_with"
    cmake -S "$root" -B "$build_dir" "${generator[@]}" -DCMAKE_BUILD_TYPE="$build_type" "${cmake_args[@]}"
    printf '%s\n' "$wanted" > "$configured_with"
fi

target_args=()
for t in "${targets[@]}"; do target_args+=(--target "$t"); done
cmake --build "$build_dir" --parallel "${OVRA_BUILD_JOBS:-$(nproc)}" "${target_args[@]}"

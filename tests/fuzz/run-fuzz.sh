#!/usr/bin/env bash
# Builds every fuzz target (tests/fuzz/*Fuzz.cpp) with clang and libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer, in its own build folder (build/fuzz), and runs each for the
# given time. Run by hand; not part of scripts/test.sh.
#   tests/fuzz/run-fuzz.sh [target|all] [seconds per target]     (defaults: all, 60)
#   tests/fuzz/run-fuzz.sh MediaDecode 300
#
# Seeds: first the tests that make real files for the readers run in the test build
# (scripts/test.sh) with OVRA_FUZZ_SEEDS set, which makes them copy some of those files into
# $OVRA_FUZZ_SEEDS/<Name>/ (tests/support/FuzzSeeds.h). Set OVRA_FUZZ_SKIP_SEEDS=1 to reuse
# the seeds already there.
# Each target keeps what it finds in build/fuzz/corpus/<Name>/ across runs; a crash leaves
# its input in build/fuzz/artifacts/<Name>/ (rerun: build/fuzz/fuzz/<Name>Fuzz <file>).
# OVRA_BUILD_JOBS caps the parallel compile and test jobs (default: all cores).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
which_target="${1:-all}"
seconds="${2:-60}"
build_dir="$root/build/fuzz"
export OVRA_FUZZ_SEEDS="${OVRA_FUZZ_SEEDS:-$build_dir/seeds}"

# The tests whose real files become seeds (a ctest name pattern).
seed_tests='MediaDecoder|ProjectTreeStorage|StockKitTest|PluginProcessorHostState|LegacyImport|ContainerReader'

targets=()
for source in "$root"/tests/fuzz/*Fuzz.cpp; do
    name="$(basename "$source" Fuzz.cpp)"
    if [ "$which_target" = all ] || [ "$which_target" = "$name" ] || [ "$which_target" = "${name}Fuzz" ]; then
        targets+=("$name")
    fi
done
if [ ${#targets[@]} -eq 0 ]; then
    echo "No fuzz target named $which_target in tests/fuzz" >&2
    exit 2
fi

if [ "${OVRA_FUZZ_SKIP_SEEDS:-0}" != 1 ]; then
    mkdir -p "$OVRA_FUZZ_SEEDS"
    "$root/scripts/test.sh" -R "$seed_tests"
fi

"$root/scripts/ensure-packages.sh"
"$root/scripts/build.sh" "$build_dir" RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g" \
    -DOVRA_BUILD_FUZZERS=ON -DOVRA_ENABLE_ASSERTIONS=ON \
    -DOVRA_BUILD_TESTS=OFF -DOVRA_BUILD_BENCHMARKS=OFF \
    -- "${targets[@]/%/Fuzz}"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1:allocator_may_return_null=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

failed=()
for name in "${targets[@]}"; do
    corpus="$build_dir/corpus/$name"
    seeds="$OVRA_FUZZ_SEEDS/$name"
    artifacts="$build_dir/artifacts/$name"
    mkdir -p "$corpus" "$seeds" "$artifacts"
    echo "=== $name: $seconds s (seeds: $(find "$seeds" -type f | wc -l))"
    # New inputs go to the first folder only; the seeds stay as the tests wrote them.
    if ! "$build_dir/fuzz/${name}Fuzz" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 \
            -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" "$seeds"; then
        failed+=("$name")
    fi
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "Fuzz targets that found a fault: ${failed[*]} (inputs in $build_dir/artifacts/)" >&2
    exit 1
fi
echo "All fuzz targets ran $seconds s without a fault."

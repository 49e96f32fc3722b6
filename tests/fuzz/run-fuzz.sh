#!/usr/bin/env bash
# Builds every fuzz target (tests/fuzz/*Fuzz.cpp) with clang and libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer, in its own build folder (build/fuzz), and runs them. Run by
# hand; the test command only replays the committed inputs (see tests/fuzz/CMakeLists.txt).
#   tests/fuzz/run-fuzz.sh [options] [target...|all] [seconds per target]   (defaults: all, 60)
#     --jobs N       run N targets at once (default 1)
#     --minutes M    run each target M minutes (instead of the seconds argument)
#     --runs N       stop a target after N executions, if that comes before its time
#     --merge        afterwards fold what each run found into the committed corpus
#                    (tests/fuzz/corpus/<Name>/), minimised by libFuzzer's -merge=1 into an
#                    empty folder and kept within 500 files and 1 MB per target
#   tests/fuzz/run-fuzz.sh --jobs 6 --minutes 30 --merge all
#   tests/fuzz/run-fuzz.sh --jobs 6 --runs 1000000 --minutes 240 --merge all
#
# Each run starts from the committed corpus and regressions of its target, the seeds the tests
# write from their real files, and what earlier runs on this machine found
# (build/fuzz/corpus/<Name>/, where new inputs go). A fault leaves its input in
# build/fuzz/artifacts/<Name>/ (rerun: build/fuzz/fuzz/<Name>Fuzz <file>); it becomes a
# regression input as the README says. The summary at the end gives, per target: executions,
# executions per second, coverage edges, committed corpus files and bytes before and after, and
# faults.
#
# Seeds: first the tests that make real files for the readers run in the test build
# (scripts/test.sh) with OVRA_FUZZ_SEEDS set, which makes them copy some of those files into
# $OVRA_FUZZ_SEEDS/<Name>/ (tests/support/FuzzSeeds.h; a few tests name the folder after the
# program, <Name>Fuzz/, which is read too). Set OVRA_FUZZ_SKIP_SEEDS=1 to reuse the
# seeds already there. OVRA_BUILD_JOBS caps the parallel compile jobs (default: all cores).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
fuzz_dir="$root/tests/fuzz"
build_dir="$root/build/fuzz"
export OVRA_FUZZ_SEEDS="${OVRA_FUZZ_SEEDS:-$build_dir/seeds}"

jobs=1
runs=-1
seconds=""
merge=0
chosen=()
while [ $# -gt 0 ]; do
    case "$1" in
        --jobs) jobs="$2"; shift ;;
        --minutes) seconds=$(( $2 * 60 )); shift ;;
        --runs) runs="$2"; shift ;;
        --merge) merge=1 ;;
        -*) echo "unknown option $1" >&2; exit 2 ;;
        *)
            if [[ "$1" =~ ^[0-9]+$ ]]; then seconds="$1"
            elif [ "$1" != all ]; then chosen+=("${1%Fuzz}"); fi ;;
    esac
    shift
done
seconds="${seconds:-60}"

# The size rule of a committed corpus.
max_files=500
max_bytes=$(( 1024 * 1024 ))

# The tests whose real files become seeds (a ctest name pattern).
seed_tests='MediaDecoder|ProjectTreeStorage|StockKitTest|PluginProcessorHostState|LegacyImport|ContainerReader|ContainerRoundTrip|PadWavCheck|EffectState|HardenedJson|WebAddress|NewsFeedFormat|NewsStore|UpdateFeed|LibraryDatabase|HostileAudioFiles|AbsurdSampleRates'

targets=()
if [ ${#chosen[@]} -eq 0 ]; then
    for source in "$fuzz_dir"/*Fuzz.cpp; do
        targets+=("$(basename "$source" Fuzz.cpp)")
    done
else
    for name in "${chosen[@]}"; do
        if [ ! -f "$fuzz_dir/${name}Fuzz.cpp" ]; then
            echo "No fuzz target named $name in tests/fuzz" >&2
            exit 2
        fi
        targets+=("$name")
    done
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
mkdir -p "$build_dir/logs" "$build_dir/stats"

files_of() { find "$1" -maxdepth 1 -type f 2>/dev/null | wc -l; }
bytes_of() { find "$1" -maxdepth 1 -type f -printf '%s\n' 2>/dev/null | awk '{ s += $1 } END { print s + 0 }'; }
# The coverage edges a folder of inputs reaches, by a run that only reads it. Slow inputs it
# meets go to the target's artifacts folder (libFuzzer writes them to the current folder else).
edges_of() {
    local program="$1" folder="$2" artifacts="$3"
    if [ "$(files_of "$folder")" -eq 0 ]; then echo 0; return; fi
    { "$program" -runs=0 -rss_limit_mb=4096 -timeout=30 -artifact_prefix="$artifacts/" "$folder" 2>&1 || true; } \
        | sed -n 's/.*INITED cov: \([0-9]*\).*/\1/p' | tail -1
}

# Keeps a minimised corpus within the size rule: the largest files go first.
trim_to_rule() {
    local folder="$1"
    while [ "$(files_of "$folder")" -gt "$max_files" ] || [ "$(bytes_of "$folder")" -gt "$max_bytes" ]; do
        rm -f "$(find "$folder" -maxdepth 1 -type f -printf '%s %p\n' | sort -n | tail -1 | cut -d' ' -f2-)"
    done
}

run_one() {
    local name="$1"
    local program="$build_dir/fuzz/${name}Fuzz"
    local work="$build_dir/corpus/$name" seeds="$OVRA_FUZZ_SEEDS/$name" program_seeds="$OVRA_FUZZ_SEEDS/${name}Fuzz"
    local artifacts="$build_dir/artifacts/$name" committed="$fuzz_dir/corpus/$name"
    local regressions="$fuzz_dir/regressions/$name" log="$build_dir/logs/$name.log"
    mkdir -p "$work" "$seeds" "$program_seeds" "$artifacts" "$committed" "$regressions"
    local files_before bytes_before edges_before
    files_before="$(files_of "$committed")"
    bytes_before="$(bytes_of "$committed")"
    edges_before="$(edges_of "$program" "$committed" "$artifacts")"

    local faults=0
    # New inputs go to the first folder only; the others stay as they are.
    if ! "$program" -max_total_time="$seconds" -runs="$runs" -timeout=30 -rss_limit_mb=4096 -print_final_stats=1 \
            -artifact_prefix="$artifacts/" "$work" "$committed" "$regressions" "$seeds" "$program_seeds" >"$log" 2>&1; then
        faults=1
    fi

    if [ "$merge" = 1 ]; then
        local merged="$build_dir/merged/$name"
        rm -rf "$merged"
        mkdir -p "$merged"
        if "$program" -merge=1 -timeout=30 -rss_limit_mb=4096 -artifact_prefix="$artifacts/" \
                "$merged" "$committed" "$work" >>"$log" 2>&1; then
            trim_to_rule "$merged"
            rm -f "$committed"/*
            find "$merged" -maxdepth 1 -type f -exec cp {} "$committed"/ \;
        fi
    fi

    local executions rate
    executions="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
    rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)"
    printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$name" "${executions:-0}" "${rate:-0}" \
        "$edges_before" "$(edges_of "$program" "$committed" "$artifacts")" "$files_before" "$(files_of "$committed")" \
        "$bytes_before" "$(bytes_of "$committed")" "$faults" >"$build_dir/stats/$name.tsv"
}

echo "Running ${#targets[@]} fuzz targets, $seconds s each, $jobs at a time (logs in $build_dir/logs)"
running=0
for name in "${targets[@]}"; do
    rm -f "$build_dir/stats/$name.tsv"
    run_one "$name" &
    running=$(( running + 1 ))
    if [ "$running" -ge "$jobs" ]; then
        wait -n || true
        running=$(( running - 1 ))
    fi
done
wait || true

failed=()
printf '\n%-22s %12s %8s %15s %13s %19s %5s\n' target executions exec/s "edges (corpus)" "corpus files" "corpus bytes" faults
for name in "${targets[@]}"; do
    IFS=$'\t' read -r n executions rate edges_before edges_after files_before files_after bytes_before bytes_after faults \
        <"$build_dir/stats/$name.tsv"
    printf '%-22s %12s %8s %7s -> %-5s %5s -> %-5s %8s -> %-8s %5s\n' "$n" "$executions" "$rate" \
        "$edges_before" "$edges_after" "$files_before" "$files_after" "$bytes_before" "$bytes_after" "$faults"
    [ "$faults" != 0 ] && failed+=("$n")
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "Fuzz targets that found a fault: ${failed[*]} (inputs in $build_dir/artifacts/, logs in $build_dir/logs/)" >&2
    exit 1
fi
echo "All fuzz targets ran $seconds s without a fault."

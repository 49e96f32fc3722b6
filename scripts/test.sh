#!/usr/bin/env bash
# Builds everything (program, tests, benchmarks) and runs every test.
# Installs missing Debian packages first.
#   test.sh            optimised build with assertions (assert and jassert) on and
#                      warnings in Ovra's own code as errors
#   test.sh --asan     AddressSanitizer + UndefinedBehaviorSanitizer build
#   test.sh --tsan     ThreadSanitizer build
#   test.sh --build-only   builds the flavour and runs no test
# Any further arguments go to ctest (for example -R PadManager).
# OVRA_BUILD_JOBS caps the parallel compile and test jobs (default: all cores).
# OVRA_BUILD_DIR builds in another folder (default: build/<flavour>).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

flavour=test
# The header check is the same in every flavour: the plain one runs it.
cmake_args=(-DOVRA_CHECK_HEADERS=ON)
ctest_args=()
build_only=0
for arg in "$@"; do
    case "$arg" in
        --asan) flavour=asan; cmake_args=(-DOVRA_CHECK_HEADERS=OFF -DOVRA_SANITIZE_ADDRESS=ON) ;;
        --tsan) flavour=tsan; cmake_args=(-DOVRA_CHECK_HEADERS=OFF -DOVRA_SANITIZE_THREAD=ON) ;;
        --build-only) build_only=1 ;;
        *) ctest_args+=("$arg") ;;
    esac
done

"$root/scripts/ensure-packages.sh"

build_dir="${OVRA_BUILD_DIR:-$root/build/$flavour}"
# RelWithDebInfo keeps optimisation. Assertions need OVRA_ENABLE_ASSERTIONS: JUCE defines
# NDEBUG for every build type but Debug.
"$root/scripts/build.sh" "$build_dir" RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1" \
    -DOVRA_ENABLE_ASSERTIONS=ON -DOVRA_WARNINGS_AS_ERRORS=ON "${cmake_args[@]}"
[ "$build_only" = 1 ] && exit 0

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# A longer access history than the default lets the report restore the stack of an earlier
# write, which the framework suppressions below must see to match.
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:history_size=4:suppressions=$root/tests/sanitizers/tsan.supp}"

cd "$build_dir"
# Every display the tests start publishes its desktop settings, so that no process on it forks a
# settings tool to ask for them (tests/fixtures/DisplaySettings.cpp).
export OVRA_DISPLAY_SETTINGS="${OVRA_DISPLAY_SETTINGS:-$build_dir/tests/fixtures/ovra_display_settings}"
# The window tests start an X display of their own each (tests/support/private-display.sh).
# The rest of the run still gets one display: without DISPLAY the framework falls back to ":0",
# which may be a window test's private server, and a scanner child or plug-in that talks to
# it dies with that server.
exec "$root/tests/support/with-display.sh" \
    ctest --output-on-failure --parallel "${OVRA_BUILD_JOBS:-$(nproc)}" --timeout 600 "${ctest_args[@]}"

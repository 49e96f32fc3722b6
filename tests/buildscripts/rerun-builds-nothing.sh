#!/usr/bin/env bash
# A second scripts/build.sh in a configured folder with nothing changed neither configures nor
# builds anything, and a configure that changes nothing leaves the generated resource table
# (278 sources from the files under src/resources) as it is.
#   rerun-builds-nothing.sh <scratch build folder>
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build_dir="$1"
rm -rf "$build_dir"

# The resource table alone: generating it needs a configured folder, not a compiled program.
table=src/resources/juce_binarydata_ovra_resources/JuceLibraryCode/OvraEmbeddedResources.h
build() {
    OVRA_BUILD_JOBS=1 "$root/scripts/build.sh" "$build_dir" Release \
        -DOVRA_BUILD_TESTS=OFF -DOVRA_BUILD_BENCHMARKS=OFF -- "$table" 2>&1
}

failed=0
build > /dev/null

second="$(build)"
if grep -q "Configuring done" <<<"$second"; then
    echo "FAIL: the second build.sh configured the folder again:"; cut -c1-300 <<<"$second"; failed=1
fi
if ! grep -q "ninja: no work to do" <<<"$second"; then
    echo "FAIL: the second build.sh did work:"; cut -c1-300 <<<"$second"; failed=1
fi

cmake -S "$root" -B "$build_dir" > /dev/null
after_configure="$(cmake --build "$build_dir" --parallel 1 --target "$table" 2>&1)"
if ! grep -q "ninja: no work to do" <<<"$after_configure"; then
    echo "FAIL: a configure with nothing changed made the build regenerate:"; cut -c1-300 <<<"$after_configure"; failed=1
fi

[ "$failed" = 0 ] && rm -rf "$build_dir"
exit "$failed"

#!/usr/bin/env bash
# Builds Ovra and its plug-in, Ovra.vst3 (Release), and starts Ovra. Installs missing Debian
# packages first.
# On a machine without a display the program runs inside a private Xvfb server.
#   run.sh [program arguments...]
#   run.sh --build-only      builds the program and the plug-in and does not start it
# OVRA_BUILD_DIR builds in another folder (default: build/release).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

build_dir="${OVRA_BUILD_DIR:-$root/build/release}"

"$root/scripts/ensure-packages.sh"
"$root/scripts/build.sh" "$build_dir" Release \
    -DOVRA_BUILD_TESTS=OFF -DOVRA_BUILD_BENCHMARKS=OFF -- Ovra OvraPlugin_VST3

[ "${1:-}" = --build-only ] && exit 0
exec "$root/tests/support/with-display.sh" "$build_dir/bin/Ovra" "$@"

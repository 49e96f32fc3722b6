#!/usr/bin/env bash
# Builds Ovra (Release) and starts it. Installs missing Debian packages first.
# On a machine without a display the program runs inside a private Xvfb server.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

"$root/scripts/ensure-packages.sh"
"$root/scripts/build.sh" "$root/build/release" Release \
    -DOVRA_BUILD_TESTS=OFF -DOVRA_BUILD_BENCHMARKS=OFF -- Ovra

exec "$root/tests/support/with-display.sh" "$root/build/release/bin/Ovra" "$@"

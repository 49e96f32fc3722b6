#!/usr/bin/env bash
# Runs a command with an X display: the current one when there is one, otherwise a
# private Xvfb server that lives as long as the command (private-display.sh, which also
# publishes the display's settings when OVRA_DISPLAY_SETTINGS names the helper that does).
if [ -n "${DISPLAY:-}" ]; then
    exec "$@"
fi
exec "$(dirname "${BASH_SOURCE[0]}")/private-display.sh" "$@"

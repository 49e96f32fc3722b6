#!/usr/bin/env bash
# Runs a command with an X display: the current one when there is one, otherwise a
# private Xvfb server that lives as long as the command.
if [ -n "${DISPLAY:-}" ]; then
    exec "$@"
fi
exec xvfb-run -a --server-args="-screen 0 1920x1080x24 -nolisten tcp -extension GLX" "$@"

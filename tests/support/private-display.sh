#!/usr/bin/env bash
# Runs a command on an X display of its own: an Xvfb server started for the command and
# stopped after it. The window tests run in parallel; on one shared display a window of one
# test takes the keyboard focus from another (which closes its menus) or lies under its
# pointer. The server picks a free display number itself (-displayfd), so servers started
# side by side never race for one.
set -u

ready=$(mktemp)
# Nothing draws through OpenGL: without GLX the server does not load the Mesa driver, which was
# half of each start.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -extension GLX 3>"$ready" 2>/dev/null &
server=$!
# The server goes with the command, also when the command is stopped (a time-out).
trap 'kill "$server" 2>/dev/null' EXIT
trap 'exit 143' TERM INT

for _ in $(seq 200); do
    [ -s "$ready" ] && break
    if ! kill -0 "$server" 2>/dev/null; then
        break
    fi
    sleep 0.05
done
display=$(head -n 1 "$ready")
rm -f "$ready"
if [ -z "$display" ]; then
    echo "private-display.sh: Xvfb did not start" >&2
    exit 1
fi

DISPLAY=":$display" "$@"

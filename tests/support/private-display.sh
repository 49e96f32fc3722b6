#!/usr/bin/env bash
# Runs a command on an X display of its own: an Xvfb server started for the command and
# stopped after it. The window tests run in parallel; on one shared display a window of one
# test takes the keyboard focus from another (which closes its menus) or lies under its
# pointer. The server picks a free display number itself (-displayfd), so servers started
# side by side never race for one.
set -u

# The server writes its display number into a pipe once it is ready; one that fails to start
# closes the pipe with none. Nothing draws through OpenGL: without GLX the server does not load
# the Mesa driver, which was half of each start.
coproc XVFB { exec Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -extension GLX 3>&1 1>/dev/null 2>/dev/null; }
server=$XVFB_PID
# The server goes with the command, also when the command is stopped (a time-out).
trap 'kill "$server" 2>/dev/null' EXIT
trap 'exit 143' TERM INT

display=""
read -r -t 30 display <&"${XVFB[0]}" || true
# The command gets neither end of the pipe.
readEnd=${XVFB[0]}
writeEnd=${XVFB[1]}
exec {readEnd}<&- {writeEnd}>&-
if [ -z "$display" ]; then
    echo "private-display.sh: Xvfb did not start" >&2
    exit 1
fi

DISPLAY=":$display" "$@"

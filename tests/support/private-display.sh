#!/usr/bin/env bash
# Runs a command on an X display of its own: an Xvfb server started for the command and
# stopped after it. The window tests run in parallel; on one shared display a window of one
# test takes the keyboard focus from another (which closes its menus) or lies under its
# pointer. The server picks a free display number itself (-displayfd), so servers started
# side by side never race for one.
#   private-display.sh [--settings HELPER] COMMAND...
# With --settings (or OVRA_DISPLAY_SETTINGS naming the helper), the display publishes its
# desktop settings through HELPER (tests/fixtures/DisplaySettings.cpp) before the command
# starts, so that no process on it forks a settings tool to ask for them.
set -u

settings="${OVRA_DISPLAY_SETTINGS:-}"
if [ "${1:-}" = "--settings" ]; then
    settings="$2"
    shift 2
fi

# The server writes its display number into a pipe once it is ready; one that fails to start
# closes the pipe with none. Nothing draws through OpenGL: without GLX the server does not load
# the Mesa driver, which was half of each start.
coproc XVFB { exec Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -extension GLX 3>&1 1>/dev/null 2>/dev/null; }
server=$XVFB_PID
helper=""
# The server and the settings go with the command, also when the command is stopped (a
# time-out); each is waited for, so that none outlives this script.
# A server that is told to end while it is still busy starting can miss the signal and wait for
# ever: it is told again for a few seconds, then stopped outright.
end() {
    [ -n "$helper" ] && kill "$helper" 2>/dev/null && wait "$helper" 2>/dev/null
    if kill "$server" 2>/dev/null; then
        for _ in $(seq 1 50); do
            kill -0 "$server" 2>/dev/null || break
            sleep 0.1
            kill "$server" 2>/dev/null
        done
        kill -KILL "$server" 2>/dev/null
        wait "$server" 2>/dev/null
    fi
}
trap end EXIT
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

if [ -n "$settings" ]; then
    if [ ! -x "$settings" ]; then
        echo "private-display.sh: no display settings helper at $settings" >&2
        exit 1
    fi
    exec {said}< <(DISPLAY=":$display" exec "$settings" 2>&1)
    helper=$!
    ready=""
    read -r -t 30 ready <&"$said" || true
    exec {said}<&-
    if [ "$ready" != "ready" ]; then
        echo "private-display.sh: the display's settings did not start${ready:+: $ready}" >&2
        exit 1
    fi
fi

DISPLAY=":$display" "$@"

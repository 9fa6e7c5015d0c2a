#!/usr/bin/env bash
# The smoke run: starts the editor once on the display given, lets the
# project's X client find its window, check it and close it as a window
# manager does, and expects the program to end with exit code 0. A program
# that does not end within 120 s is stopped and fails the run: SIGTERM, which
# SDL leaves to the editor, closes its main window as the close button does
# (or ends the program at once while no window is up); a program that still
# runs 5 s later is killed.
#   scripts/smoke_run.sh PROGRAM CLIENT [client options] [-- program options]
# Run from the game folder (sample/).
set -uo pipefail

program="$1"
client="$2"
shift 2
client_options=()
while [[ $# -gt 0 && "$1" != "--" ]]; do
    client_options+=("$1")
    shift
done
[[ $# -gt 0 ]] && shift

timeout -k 5 120 "$program" -noninteractive "$@" &
pid=$!

"$client" "${client_options[@]}"
client_rc=$?
if [[ $client_rc -ne 0 ]]; then
    # The program first (the child of the time-out), then the time-out.
    pkill -KILL -P "$pid" 2>/dev/null
    kill -KILL "$pid" 2>/dev/null
    wait "$pid"
    echo "smoke_run: the window check failed" >&2
    exit "$client_rc"
fi

wait "$pid"
rc=$?
if [[ $rc -ne 0 ]]; then
    echo "smoke_run: the editor ended with exit code $rc" >&2
fi
exit "$rc"

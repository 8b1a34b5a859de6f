#!/usr/bin/env bash
# tools/with-xvfb ended by SIGTERM hands the signal to its command and keeps the display until
# the command has ended: the command's clean-up still reaches the display, and its exit status
# is the script's.
set -euo pipefail
tools=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

SUITE_IN_ROOT=1 "$tools/with-xvfb" bash -c '
    trap "xdpyinfo >/dev/null 2>&1 && echo display-open >\"\$0/seen\" || echo display-gone >\"\$0/seen\"; exit 7" TERM
    touch "$0/started"
    while :; do sleep 0.1; done' "$work" &
xvfb=$!
while [ ! -e "$work/started" ]; do
    kill -0 "$xvfb" 2>/dev/null || { echo "FAIL: the command did not start"; exit 1; }
    sleep 0.1
done
kill -TERM "$xvfb"
status=0
wait "$xvfb" || status=$?
seen=$(cat "$work/seen" 2>/dev/null || echo "no trap ran")
echo "exit status $status, at the command's SIGTERM: $seen"
[ "$status" = 7 ] && [ "$seen" = display-open ]

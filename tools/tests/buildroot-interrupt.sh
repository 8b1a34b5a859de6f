#!/usr/bin/env bash
# tools/buildroot on a small package list of its own, in a roots folder of its own: the first
# making is interrupted as Ctrl-C does it (SIGINT to the whole process group) while it fetches;
# it says only that it was interrupted, leaves no root and keeps what it fetched. The second
# making fetches only what was still missing, telling its stage at least every 10 seconds.
set -euo pipefail
tools=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
command -v mmdebstrap >/dev/null || { echo "SKIP: no mmdebstrap on this host"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf --one-file-system "$work"' EXIT
mkdir "$work/checkout"
cp -r "$tools" "$work/checkout/tools"
echo hello >"$work/checkout/tools/packages.txt"
export SUITE_BUILDROOT=$work/roots SUITE_NATIVE=0
root=$(cd "$work/checkout" && tools/buildroot --path)
fail() { echo "FAIL: $*"; exit 1; }
# The bytes of the files in a folder.
bytes() { find "$1" -type f -printf '%s\n' 2>/dev/null | awk '{ s += $1 } END { print s + 0 }'; }

# A session of its own, whose process group gets the signal as from a terminal (and reacts to it
# as in the foreground, not as a background job).
env --default-signal=INT setsid "$work/checkout/tools/buildroot" >"$work/first" 2>&1 &
first=$!
while [ "$(bytes "$work/roots/debs.partial")" -lt 1000000 ]; do
    kill -0 "$first" 2>/dev/null || break
    sleep 0.1
done
kill -INT -- -"$first" 2>/dev/null || true
status=0
wait "$first" || status=$?
cat "$work/first"
if [ "$status" = 0 ]; then
    echo "NOTE: the making ended before the interrupt"
else
    [ "$status" = 130 ] || fail "the interrupted making exited with $status, not 130"
    [ "$(tail -n 1 "$work/first")" = "buildroot: interrupted; the package files fetched so far are kept for the next run" ] \
        || fail "the last line does not say that the run was interrupted"
    grep -qv '^buildroot: ' "$work/first" && fail "lines from other programs than tools/buildroot"
    [ ! -e "$root" ] && [ ! -e "$root.new" ] || fail "a root or a part of one was left"
fi
kept=$(( $(bytes "$work/roots/debs") + $(bytes "$work/roots/debs.partial") ))
echo "kept after the interrupt: $kept bytes"
[ "$kept" -gt 0 ] || fail "nothing fetched was kept"

(cd "$work/checkout" && tools/buildroot) >"$work/second" 2>&1 || { cat "$work/second"; fail "the second making failed"; }
cat "$work/second"
[ -d "$root" ] || fail "no root after the second making"
fetched=$(sed -n 's/^buildroot: fetched .*(\([0-9]*\) bytes).*/\1/p' "$work/second")
all=$(bytes "$work/roots/debs")
echo "fetched by the second making: ${fetched:-?} bytes; all package files: $all bytes"
[ -n "$fetched" ] || fail "the second making does not say what it fetched"
[ $((kept + fetched)) = "$all" ] || fail "$kept bytes kept and $fetched fetched again make $((kept + fetched)), not $all"
# The stage at least every 10 seconds (the stage is looked at about once a second, which a busy
# machine may stretch a little), and the time at the end.
awk 'match($0, /\(([0-9]+) s\)$/) { t = substr($0, RSTART + 1, RLENGTH - 4) + 0
                                     if (t - last > 12) { print "FAIL: no stage told from " last " s to " t " s"; bad = 1 }
                                     last = t }
     END { exit bad }' "$work/second"
grep -q '^buildroot: root made in [0-9]* s$' "$work/second" || fail "no final time"

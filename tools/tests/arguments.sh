#!/usr/bin/env bash
# tools/run and tools/build check their arguments and settings before anything is built: each
# runs from a copy of tools/ whose next step (tools/build, tools/buildroot) only notes that it
# started and fails.
set -euo pipefail
tools=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A copy of tools/ for each script tried, with the step that follows the checks stubbed.
for pair in run:build build:buildroot; do
    script=${pair%:*} step=${pair#*:}
    mkdir -p "$work/$script/tools"
    cp "$tools/$script" "$tools/lib.sh" "$tools/packages.txt" "$work/$script/tools/"
    printf '#!/bin/sh\necho "%s started" >&2\ntouch "$(dirname "$0")/started"\nexit 3\n' "$step" \
        >"$work/$script/tools/$step"
    chmod +x "$work/$script/tools/$step"
done

failures=0
# check SCRIPT STATUS STARTED TEXT [VAR=value...] -- [ARG...]
#   runs tools/SCRIPT with the environment and arguments given and checks its exit status,
#   whether the step after its checks started (yes or no), and a text of its output.
check() {
    local script=$1 status=$2 started=$3 text=$4 vars=() got=0 out was=no
    shift 4
    while [ "$1" != -- ]; do vars+=("$1"); shift; done
    shift
    rm -f "$work/$script/tools/started"
    out=$(cd "$work/$script" && env -u DISPLAY -u WAYLAND_DISPLAY -u SUITE_PROGRAMS -u SUITE_BUILD_DIR \
        -u SUITE_BENCHMARKS -u SUITE_WERROR -u SUITE_SANITIZE SUITE_NATIVE=1 "${vars[@]}" \
        "tools/$script" "$@" 2>&1) || got=$?
    [ -e "$work/$script/tools/started" ] && was=yes
    local row="tools/$script $* (${vars[*]})"
    if [ "$got" != "$status" ] || [ "$was" != "$started" ] || [[ $out != *"$text"* ]]; then
        echo "FAIL $row: exit $got (expected $status), next step started: $was (expected $started)," \
             "output (expected to hold \"$text\"):"
        printf '%s\n' "$out" | sed 's/^/    /'
        failures=$((failures + 1))
    else
        echo "ok   $row"
    fi
}

names="the programs are appmedrith quillmere brelloc Corvendale"
folders="the folders are medrith quillmere brelloc Corvendale"
check run 2 no "run: no program named quilmere; $names" DISPLAY=:9 -- quilmere file.txt
check run 2 no "run: no program named medrith; $names" DISPLAY=:9 -- medrith
check run 0 no "usage: tools/run [PROGRAM [ARG...]]   PROGRAM: appmedrith quillmere brelloc Corvendale" -- --help
check run 0 no "usage: tools/run" DISPLAY=:9 -- -h
check run 1 no "run: no display; set DISPLAY" -- quillmere
check run 2 no "run: appmedrith is not built: SUITE_PROGRAMS=quillmere leaves out its folder medrith" \
    DISPLAY=:9 SUITE_PROGRAMS=quillmere --
check run 2 no "run: SUITE_PROGRAMS names appmedrith, which is no program's folder; $folders" \
    DISPLAY=:9 SUITE_PROGRAMS=appmedrith -- appmedrith
check run 3 yes "run: building the whole suite with its tests, then starting quillmere" DISPLAY=:9 -- quillmere file.txt
check run 3 yes "run: building the whole suite with its tests, then starting appmedrith" DISPLAY=:9 --
check run 3 yes "run: building medrith;brelloc with their tests, then starting brelloc" \
    WAYLAND_DISPLAY=wayland-0 "SUITE_PROGRAMS=medrith;brelloc" -- brelloc
check build 2 no "build: SUITE_PROGRAMS names appmedrith, which is no program's folder; $folders" \
    SUITE_PROGRAMS=appmedrith --
check build 2 no "build: SUITE_PROGRAMS names medrith quillmere, which is no program's folder" \
    "SUITE_PROGRAMS=medrith quillmere" --
check build 1 no "build: SUITE_BENCHMARKS must be 0 or 1, not yes" SUITE_BENCHMARKS=yes --
check build 3 yes "buildroot started" "SUITE_PROGRAMS=quillmere;Corvendale" SUITE_WERROR=1 --
[ "$failures" = 0 ]

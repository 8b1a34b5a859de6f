#!/usr/bin/env bash
# tools/run, tools/test and tools/build share a build without configuring it anew where their
# choices agree: alternating tools/run and tools/test, or tools/build --asan and tools/test
# --asan, configures each build folder once; another choice configures again. Runs a copy of
# tools/ whose tools/inroot only notes the commands it is given.
set -euo pipefail
tools=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/tools"
cp "$tools/run" "$tools/test" "$tools/build" "$tools/lib.sh" "$tools/packages.txt" "$work/tools/"
printf '#!/bin/sh\nexit 0\n' >"$work/tools/buildroot"
printf '#!/bin/sh\nexit 0\n' >"$work/tools/with-xvfb"
cat >"$work/tools/inroot" <<'STUB'
#!/bin/sh
# Notes the command; a configure writes the build folder's build.ninja.
echo "$*" >>"$(dirname "$0")/commands"
if [ "$1 $2" = "cmake --preset" ]; then
    while [ $# -gt 0 ]; do [ "$1" = -B ] && { mkdir -p "$2" && touch "$2/build.ninja"; }; shift; done
fi
STUB
chmod +x "$work/tools/"*

failures=0
# step CONFIGURES SCRIPT [ARG...]: the script ran, configuring (yes or no) on the way.
step() {
    local expected=$1 before after did=no
    shift
    before=$(grep -c -- '--preset' "$work/tools/commands" 2>/dev/null || true)
    (cd "$work" && env -u SUITE_BENCHMARKS -u SUITE_PROGRAMS -u SUITE_SANITIZE -u SUITE_WERROR \
        -u SUITE_BUILD_DIR SUITE_NATIVE=1 DISPLAY=:9 "$@" >/dev/null 2>&1) || true
    after=$(grep -c -- '--preset' "$work/tools/commands" 2>/dev/null || true)
    [ "${after:-0}" -gt "${before:-0}" ] && did=yes
    if [ "$did" = "$expected" ]; then
        echo "ok   $*: configured $did"
    else
        echo "FAIL $*: configured $did, expected $expected"
        failures=$((failures + 1))
    fi
}
step yes tools/run
step no tools/test
step no tools/run quillmere
step no tools/test -R medrith
step yes tools/build --asan
step no tools/test --asan
step no tools/build --asan
step no env SUITE_SANITIZE=1 tools/test
step yes env SUITE_BENCHMARKS=1 tools/test
step yes tools/test
step yes env SUITE_PROGRAMS=quillmere tools/run quillmere
step yes tools/run quillmere
step yes env SUITE_WERROR=1 tools/test
step no env SUITE_WERROR=1 tools/run
echo "commands given to tools/inroot:"
sed 's/^/    /' "$work/tools/commands"
[ "$failures" = 0 ]

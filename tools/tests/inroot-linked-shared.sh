#!/usr/bin/env bash
# tools/inroot with the shared/ folder beside the checkout a symbolic link: the folder it points
# to is reachable inside the build root through the link, both where a bound folder (/tmp)
# already holds the link and where only the binds of tools/inroot can show it.
set -euo pipefail
tools=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$tools/lib.sh"
host_is_native && { echo "SKIP: the host builds natively, with no build root"; exit 77; }
tmp=$(mktemp -d)
away=$(mktemp -d "${SUITE_TEST_WORK:-$tools/..}/linked-shared.XXXXXX")
trap 'rm -rf "$tmp" "$away"' EXIT

failures=0
# check BASE LINK: a checkout in BASE/checkout whose shared/ is the link BASE/shared -> LINK.
check() {
    local base=$1 out
    mkdir -p "$base/checkout" "$base/elsewhere/shared"
    cp -r "$tools" "$base/checkout/tools"
    echo "shared note" >"$base/elsewhere/shared/note"
    ln -s "$2" "$base/shared"
    out=$(cd "$base/checkout" && tools/inroot sh -c 'cat ../shared/note && cd ../shared && cat note' 2>&1) || true
    if [ "$out" = $'shared note\nshared note' ]; then
        echo "ok   $base/shared -> $2"
    else
        echo "FAIL $base/shared -> $2:"
        printf '%s\n' "$out" | sed 's/^/    /'
        failures=$((failures + 1))
    fi
}
check "$tmp/relative" elsewhere/shared
check "$tmp/absolute" "$tmp/absolute/elsewhere/shared"
check "$away/relative" elsewhere/shared
check "$away/absolute" "$away/absolute/elsewhere/shared"
[ "$failures" = 0 ]

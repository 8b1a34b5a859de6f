#!/usr/bin/env bash
# Inside the build root, which has no locale but C.UTF-8, a toolkit program runs in a UTF-8
# locale whatever locale the user's settings name, without the toolkit's warning about a
# locale that is not UTF-8, and in the language of those settings.
set -euo pipefail
tools=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$tools/lib.sh"
host_is_native && { echo "SKIP: the host builds natively, with no build root"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/locale.qml" <<'QML'
import QtQml
QtObject { Component.onCompleted: { console.log("locale", Qt.locale().name); Qt.quit() } }
QML

failures=0
# check LOCALE [VAR=value...]: the toolkit's locale and nothing else is printed.
check() {
    local expected=$1 out
    shift
    out=$(env -u LANG -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LC_CTYPE "$@" \
        "$tools/inroot" env QT_QPA_PLATFORM=offscreen qml6 "$work/locale.qml" 2>&1 \
        | grep -v '^bash: warning: setlocale: ') || true    # the host's shell, on locales the host lacks
    if [ "$out" = "qml: locale $expected" ]; then
        echo "ok   $* -> $expected"
    else
        echo "FAIL $*: expected only \"qml: locale $expected\", got:"
        printf '%s\n' "$out" | sed 's/^/    /'
        failures=$((failures + 1))
    fi
}
check C
check C LANG=C
check C LC_ALL=POSIX LANG=de_DE.UTF-8
check de_DE LANG=de_DE.UTF-8
check de_DE LANG=de_DE.ISO-8859-1
check en_US LANG=en_US.UTF-8
check de_AT LC_MESSAGES=de_AT.UTF-8 LANG=en_US.UTF-8
check fr_FR LC_ALL=fr_FR.UTF-8 LANG=de_DE.UTF-8 LC_CTYPE=de_DE.UTF-8
check fr_FR LANGUAGE=fr:de LANG=de_DE.UTF-8
check sr_RS LANG=sr_RS.UTF-8@latin
[ "$failures" = 0 ]

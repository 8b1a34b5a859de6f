# Shared by the scripts in tools/: where the build roots are, and whether the host can build natively.
# shellcheck shell=bash
SUITE_TOOLS=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
SUITE_CHECKOUT=$(cd "$SUITE_TOOLS/.." && pwd)

# The suite's programs and the folders that build them, in the same order.
SUITE_PROGRAM_NAMES=(appmedrith quillmere brelloc Corvendale)
SUITE_PROGRAM_FOLDERS=(medrith quillmere brelloc Corvendale)

# Prints the folder of a program; fails for a name that is no program's.
program_folder() {
    local i
    for i in "${!SUITE_PROGRAM_NAMES[@]}"; do
        [ "${SUITE_PROGRAM_NAMES[i]}" = "$1" ] && { echo "${SUITE_PROGRAM_FOLDERS[i]}"; return 0; }
    done
    return 1
}

# Fails, naming the valid folders, when $SUITE_PROGRAMS (a ;-separated list of folders) names
# another; $1 is the caller's name for the message.
check_suite_programs() {
    local folder known
    [ -n "${SUITE_PROGRAMS:-}" ] || return 0
    IFS=';' read -ra wanted <<<"$SUITE_PROGRAMS"
    for folder in "${wanted[@]}"; do
        for known in "${SUITE_PROGRAM_FOLDERS[@]}"; do [ "$folder" = "$known" ] && continue 2; done
        echo "$1: SUITE_PROGRAMS names $folder, which is no program's folder; the folders are ${SUITE_PROGRAM_FOLDERS[*]}" >&2
        return 1
    done
}

# Debian release and archive of the build roots.
SUITE_DEBIAN=trixie
SUITE_MIRROR=${SUITE_MIRROR:-http://deb.debian.org/debian}

# The folder that holds the build roots, one per package list: $SUITE_BUILDROOT, by default
# /var/cache/tervolde/buildroot for root and ~/.cache/tervolde/buildroot for anyone else.
if [ -n "${SUITE_BUILDROOT:-}" ]; then
    SUITE_ROOTS=$SUITE_BUILDROOT
elif [ "$(id -u)" = 0 ]; then
    SUITE_ROOTS=/var/cache/tervolde/buildroot
else
    SUITE_ROOTS=${XDG_CACHE_HOME:-$HOME/.cache}/tervolde/buildroot
fi
# The scripts only ever write into a roots folder that carries this file.
SUITE_ROOTS_MARK=.tervolde-buildroots

# Package names of packages.txt, without comments and blank lines.
package_list() { sed -e 's/#.*//' -e 's/[[:space:]]//g' -e '/^$/d' "$SUITE_TOOLS/packages.txt"; }

# The name of the root for the current package list: a hash of the release and the names.
package_hash() { { echo "$SUITE_DEBIAN"; package_list; } | sha256sum | cut -c1-16; }

SUITE_ROOT=$SUITE_ROOTS/$(package_hash)

host_qt_version() {
    local qmake
    for qmake in qmake6 /usr/lib/qt6/bin/qmake; do
        command -v "$qmake" >/dev/null 2>&1 && { "$qmake" -query QT_VERSION 2>/dev/null; return; }
    done
    echo 0
}

# True when the host's own Qt is 6.8 or newer, or SUITE_NATIVE=1 forces the native build.
host_is_native() {
    [ "${SUITE_NATIVE:-}" = 1 ] && return 0
    [ "${SUITE_NATIVE:-}" = 0 ] && return 1
    local v; v=$(host_qt_version)
    [ "$(printf '%s\n6.8.0\n' "$v" | sort -V | head -n1)" = 6.8.0 ]
}

# The build folder for a sanitizer setting (0 or 1).
suite_build_dir() {
    if [ -n "${SUITE_BUILD_DIR:-}" ]; then echo "$SUITE_BUILD_DIR"
    elif [ "$1" = 1 ]; then echo "$SUITE_CHECKOUT/build-asan"
    else echo "$SUITE_CHECKOUT/build"; fi
}

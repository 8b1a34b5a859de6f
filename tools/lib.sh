# Shared by the scripts in tools/: where the build root is, and whether the host can build natively.
# shellcheck shell=bash
SUITE_TOOLS=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
SUITE_CHECKOUT=$(cd "$SUITE_TOOLS/.." && pwd)
SUITE_ROOT=${SUITE_BUILDROOT:-/var/cache/tervolde-buildroot}

# Package names of packages.txt, without comments and blank lines.
package_list() { sed -e 's/#.*//' -e 's/[[:space:]]//g' -e '/^$/d' "$SUITE_TOOLS/packages.txt"; }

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

# The build root needs root rights (mounts and chroot): refuse clearly without them.
require_root() {
    if [ "$(id -u)" != 0 ]; then
        echo "$1: the build root needs root rights (mounts and chroot); run it as root, e.g. with sudo -E" >&2
        exit 1
    fi
}

# The build folder for a sanitizer setting (0 or 1).
suite_build_dir() {
    if [ -n "${SUITE_BUILD_DIR:-}" ]; then echo "$SUITE_BUILD_DIR"
    elif [ "$1" = 1 ]; then echo "$SUITE_CHECKOUT/build-asan"
    else echo "$SUITE_CHECKOUT/build"; fi
}

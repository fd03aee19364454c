#!/usr/bin/env bash
# Runs the cross-built Windows tests of BUILD_DIR (tools/windows/build.sh)
# with ctest under Wine, in a fresh, throw-away Wine prefix.
#
#   bash tools/windows/wine-tests.sh BUILD_DIR
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$(cd "${1:?usage: wine-tests.sh BUILD_DIR}" && pwd)"
# shellcheck source=tools/wincheck/wine.sh
. "$here/../wincheck/wine.sh"

work="$(mktemp -d "${TMPDIR:-/tmp}/winetests.XXXXXX")"
# shellcheck disable=SC2317 # called through the trap
cleanup() {
    wine_cleanup
    rm -rf "$work" || true
}
trap cleanup EXIT
wine_setup "$work"

# The Qt and compiler libraries where they are (the tests are not deployed).
qt_bin="$(sed -n 's/^Qt5Core_DIR:PATH=\(.*\)\/lib\/cmake\/Qt5Core$/\1\/bin/p' "$build/CMakeCache.txt")"
gcc_bin="$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")"
winepath="Z:$qt_bin;Z:$gcc_bin;Z:/usr/x86_64-w64-mingw32/lib"
export WINEPATH="${winepath//\//\\}"

# One at a time: the tests that stand a process in for the game look at
# every process of the prefix.
ctest --test-dir "$build" --output-on-failure -j 1 --timeout 300

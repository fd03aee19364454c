#!/usr/bin/env bash
# Cross-builds the Windows services of the platform layer with a small check
# program and runs it under Wine in a fresh, throw-away prefix.
#
#   bash tools/wincheck/run.sh [BUILD_DIR]
#
# Installs mingw-w64 and Wine from Debian when they are missing. Runs
# without a display and without standard input; exits with the check's status.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
cxx=x86_64-w64-mingw32-g++-posix

# shellcheck source=tools/wincheck/wine.sh
. "$here/wine.sh"

say() { echo "wincheck: $*" >&2; }

work="$(mktemp -d "${TMPDIR:-/tmp}/wincheck.XXXXXX")"
buildDir="${1:-$work/build}"
mkdir -p "$buildDir"
exe="$buildDir/wincheck.exe"

# shellcheck disable=SC2317 # called through the trap
cleanup() {
    # Ends the Wine server of this prefix only, with whatever still runs in it.
    wine_cleanup
    rm -rf "$work" || true
}
trap cleanup EXIT

# Wine gets its own prefix and home: its Documents folder links into $HOME.
wine_setup "$work" || exit 2

say "building $exe"
"$cxx" -std=c++17 -O2 -Wall -Wextra -Wpedantic -Werror -I"$repo/scanner" \
    "$repo/scanner/win32services.cpp" "$here/wincheck.cpp" \
    -static -lshell32 -lole32 -luuid -o "$exe"

status=0
timeout -k 10 180 "${wineCmd[@]}" "$exe" </dev/null || status=$?
if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
    say "check program timed out"
fi
exit "$status"

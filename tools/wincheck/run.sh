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
packages=(g++-mingw-w64-x86-64-posix wine64 wine)

say() { echo "wincheck: $*" >&2; }

findWine() {
    if command -v wine >/dev/null 2>&1; then
        wineCmd=(wine)
    elif command -v wine64 >/dev/null 2>&1; then
        wineCmd=(wine64)
    elif [ -x /usr/lib/wine/wine64 ]; then
        export WINELOADER=/usr/lib/wine/wine64
        wineCmd=(/usr/lib/wine/wine64)
    else
        return 1
    fi
    if command -v wineserver >/dev/null 2>&1; then
        wineServer=wineserver
    elif [ -x /usr/lib/wine/wineserver ]; then
        wineServer=/usr/lib/wine/wineserver
    else
        return 1
    fi
}

install() {
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo -n)
    fi
    export DEBIAN_FRONTEND=noninteractive
    say "installing ${packages[*]}"
    # Only refresh the package lists when the install cannot find a package.
    if ! "${sudo[@]}" apt-get install -y -q "${packages[@]}" </dev/null; then
        "${sudo[@]}" apt-get update -q </dev/null
        "${sudo[@]}" apt-get install -y -q "${packages[@]}" </dev/null
    fi
}

if ! command -v "$cxx" >/dev/null 2>&1 || ! findWine; then
    install >&2
    findWine || { say "Wine not found after installing it"; exit 2; }
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/wincheck.XXXXXX")"
buildDir="${1:-$work/build}"
mkdir -p "$buildDir" "$work/home"
exe="$buildDir/wincheck.exe"

# Wine gets its own prefix and home: its Documents folder links into $HOME.
export WINEPREFIX="$work/prefix"
export HOME="$work/home"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
export WINEARCH=win64
export DISPLAY=
unset WAYLAND_DISPLAY XDG_CONFIG_HOME XDG_DATA_HOME

# shellcheck disable=SC2317 # called through the trap
cleanup() {
    # Ends the Wine server of this prefix only, with whatever still runs in it.
    "$wineServer" -k >/dev/null 2>&1 || true
    "$wineServer" -w >/dev/null 2>&1 || true
    rm -rf "$work" || true
}
trap cleanup EXIT

say "building $exe"
"$cxx" -std=c++17 -O2 -Wall -Wextra -Wpedantic -Werror -I"$repo/scanner" \
    "$repo/scanner/win32services.cpp" "$here/wincheck.cpp" \
    -static -lshell32 -lole32 -luuid -o "$exe"

start=$SECONDS
say "creating Wine prefix $WINEPREFIX"
if ! timeout -k 10 300 "${wineCmd[@]}" wineboot --init </dev/null >"$work/wineboot.log" 2>&1; then
    cat "$work/wineboot.log" >&2
    say "Wine prefix could not be created"
    exit 2
fi
say "Wine prefix ready in $((SECONDS - start)) s"

status=0
timeout -k 10 180 "${wineCmd[@]}" "$exe" </dev/null || status=$?
if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
    say "check program timed out"
fi
exit "$status"

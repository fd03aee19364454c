#!/usr/bin/env bash
# Cross-builds OSTREL reporter for Windows with MinGW-w64 and a Qt 5 built
# for it, and makes the folder a league publishes, its zip and an installer.
#
#   bash tools/windows/build.sh            (what `make windows` runs)
#
# Settings (environment):
#   QT_MINGW_PREFIX   an installed Qt 5.15 for MinGW-w64 (posix threads):
#                     <prefix>/lib/cmake/Qt5 must exist
#   QT_MINGW_ARCHIVE  or a packed one (tar.xz of a folder holding that
#                     prefix), unpacked once into the cache folder; without
#                     either, the prebuilt one of ../shared/toolchains/
#                     (qt5-mingw64.tar.xz) when it is there
#   QT_FROM_SOURCE=1  or when there is none: tools/windows/build-qt.sh builds
#                     Qt from Debian's source package into the cache folder
#                     (once, about 40 minutes on two cores)
#   OSTREL_CACHE      the cache folder (~/.cache/ostrel-reporter)
#   BUILD             the build folder (build-windows)
#   BUILD_TYPE        Release by default
#   CMAKE_FLAGS       more cmake settings (e.g. -DOSTREL_LEAGUE_URL=...)
#   JOBS              parallel jobs
#   WINDOWS_TESTS=OFF leaves out the tests
#
# Leaves in $BUILD: publish/ostrel-reporter/ (the folder), and
# ostrel-reporter-<version>-windows-x64.zip and .exe (the installer).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
cd "$repo"

say() { echo "windows: $*" >&2; }

BUILD="${BUILD:-build-windows}"
BUILD_TYPE="${BUILD_TYPE:-Release}"
JOBS="${JOBS:-$(nproc 2>/dev/null || echo 2)}"
CACHE="${OSTREL_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/ostrel-reporter}"
read -r -a extraFlags <<<"${CMAKE_FLAGS:-}"

bash tools/install-deps.sh g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix \
    binutils-mingw-w64-x86-64 nsis xz-utils >&2

# The Qt for MinGW: named, packed, or built here.
qtPrefix=""
prebuilt="$repo/../shared/toolchains/qt5-mingw64.tar.xz"
if [ -z "${QT_MINGW_PREFIX:-}" ] && [ -z "${QT_MINGW_ARCHIVE:-}" ] && [ "${QT_FROM_SOURCE:-0}" != 1 ] \
    && [ -f "$prebuilt" ]; then
    QT_MINGW_ARCHIVE="$prebuilt"
fi
if [ -n "${QT_MINGW_PREFIX:-}" ]; then
    qtPrefix="$(cd "$QT_MINGW_PREFIX" && pwd)"
elif [ -n "${QT_MINGW_ARCHIVE:-}" ]; then
    archive="$(cd "$(dirname "$QT_MINGW_ARCHIVE")" && pwd)/$(basename "$QT_MINGW_ARCHIVE")"
    stamp="$(stat -c '%s-%Y' "$archive")"
    unpacked="$CACHE/qt-archive"
    if [ "$(cat "$unpacked/.stamp" 2>/dev/null)" != "$stamp" ]; then
        say "unpacking $archive into $unpacked"
        rm -rf "$unpacked"
        mkdir -p "$unpacked"
        tar -C "$unpacked" -xJf "$archive"
        echo "$stamp" >"$unpacked/.stamp"
    fi
    config="$(find "$unpacked" -maxdepth 5 -path '*/lib/cmake/Qt5/Qt5Config.cmake' | head -n1)"
    [ -n "$config" ] || { say "no Qt5Config.cmake in $archive"; exit 1; }
    qtPrefix="$(cd "$(dirname "$config")/../../.." && pwd)"
else
    qtPrefix="$CACHE/qt5-mingw64"
    if [ ! -f "$qtPrefix/lib/cmake/Qt5/Qt5Config.cmake" ]; then
        say "no QT_MINGW_PREFIX: building Qt from Debian's source into $qtPrefix (once; slow)"
        bash "$here/build-qt.sh" "$CACHE/qt-source" "$qtPrefix" >&2
    fi
fi
[ -f "$qtPrefix/lib/cmake/Qt5/Qt5Config.cmake" ] || { say "$qtPrefix holds no Qt 5"; exit 1; }
say "Qt for MinGW: $qtPrefix"

launcher=()
if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$BUILD" \
    -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw64-toolchain.cmake" \
    -DCMAKE_PREFIX_PATH="$qtPrefix" \
    -DCMAKE_BUILD_TYPE="$BUILD_TYPE" \
    -DOSTREL_BUILD_TESTS="${WINDOWS_TESTS:-ON}" \
    "${launcher[@]}" "${extraFlags[@]}"
cmake --build "$BUILD" -j "$JOBS"

# The folder as a league publishes it, then the zip and the installer of it.
rm -rf "$BUILD/publish"
cmake --install "$BUILD" --prefix "$BUILD/publish/ostrel-reporter" --strip
(cd "$BUILD" && cpack -G "ZIP;NSIS" >&2)
for file in "$BUILD"/ostrel-reporter-*-windows-x64.zip "$BUILD"/ostrel-reporter-*-windows-x64.exe; do
    say "$(du -k "$file" | cut -f1) KiB  $file"
done

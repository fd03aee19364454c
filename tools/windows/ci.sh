#!/usr/bin/env bash
# CI's Windows steps: the program and its Windows tests cross-built with the
# prebuilt Qt beside the repository (../shared/toolchains, read-only: it is
# unpacked into the cache folder), the zip and the installer made and
# measured, the tests run under Wine, the Wine check of the platform layer,
# an evening of play under Wine, and the installer: installed, started,
# restarted while closing, updated and removed over the running program.
# The summary ends with the benchmark figures of the evening.
#
#   bash tools/windows/ci.sh
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
cd "$repo"

say() { echo "windows-ci: $*" >&2; }
start=$SECONDS
build=build-windows
# Wine before the build: its configuration looks for Wine to run the Windows
# tests through ctest, and on a fresh machine would otherwise run them bare.
# shellcheck source=tools/wincheck/wine.sh
. "$repo/tools/wincheck/wine.sh"
if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 || ! wine_find; then
    wine_install
fi
export QT_MINGW_ARCHIVE="${QT_MINGW_ARCHIVE:-$repo/../shared/toolchains/qt5-mingw64.tar.xz}"
# Steam is not asked in CI: its address is a closed port on loopback.
BUILD=$build CMAKE_FLAGS="-DOSTREL_WERROR=ON -DOSTREL_STEAM_URL=http://127.0.0.1:9" \
    bash tools/windows/build.sh
built=$SECONDS

status=0
bench="$(mktemp)"
export OSTREL_BENCH_SUMMARY="$bench"
zip_kb=$(du -k "$build"/ostrel-reporter-*-windows-x64.zip | cut -f1)
setup_kb=$(du -k "$build"/ostrel-reporter-*-windows-x64.exe | cut -f1)
echo "zip: $zip_kb KiB (at most 25 MB), installer: $setup_kb KiB (at most 20 MB)"
[ "$zip_kb" -le $((25 * 1024)) ] || { say "the zip is larger than 25 MB"; status=1; }
[ "$setup_kb" -le $((20 * 1024)) ] || { say "the installer is larger than 20 MB"; status=1; }

bash tools/windows/wine-tests.sh "$build" || status=1
bash tools/wincheck/run.sh || status=1
bash tools/wincheck/evening.sh "$build" || status=1
bash tools/windows/installer-check.sh "$build" || status=1

cat "$bench" >&2
rm -f "$bench"
say "build $((built - start)) s, Wine runs $((SECONDS - built)) s, together $((SECONDS - start)) s"
exit $status

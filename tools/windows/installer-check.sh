#!/usr/bin/env bash
# Installs the Windows installer of BUILD_DIR (tools/windows/build.sh) under
# Wine as a player would, without being asked anything (/S), and removes it
# again. Checked: the program lands in the user's own folder
# (%LOCALAPPDATA%\Programs\OSTREL reporter) with its libraries and plugins,
# the Start menu entry and the uninstall entry in HKCU; the uninstaller
# removes the program, its Start menu entry and a "start with Windows" entry
# that starts it, and keeps the player's history, archive and settings.
#
#   bash tools/windows/installer-check.sh BUILD_DIR
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$(cd "${1:?usage: installer-check.sh BUILD_DIR}" && pwd)"
# shellcheck source=tools/wincheck/wine.sh
. "$here/../wincheck/wine.sh"

installer="$(ls "$build"/ostrel-reporter-*-windows-x64.exe | head -n1)"
[ -f "$installer" ] || { echo "installer-check: no installer in $build" >&2; exit 2; }

work="$(mktemp -d "${TMPDIR:-/tmp}/installer.XXXXXX")"
# shellcheck disable=SC2317 # called through the trap
cleanup() {
    wine_cleanup
    rm -rf "$work" || true
}
trap cleanup EXIT
wine_setup "$work"

failures=0
check() { # check OK WHAT
    if [ "$1" = 0 ]; then echo "PASS: $2"; else echo "FAIL: $2"; failures=$((failures + 1)); fi
}
exists() { [ -e "$1" ] && echo 0 || echo 1; }
gone() { [ ! -e "$1" ] && echo 0 || echo 1; }
unix_of() { wine_run winepath -u "$(wine_run cmd /c echo "$1" 2>/dev/null | tr -d '\r')" 2>/dev/null; }

local_app="$(unix_of '%LOCALAPPDATA%')"
app_data="$(unix_of '%APPDATA%')"
programs="$app_data/Microsoft/Windows/Start Menu/Programs"
target="$local_app/Programs/OSTREL reporter"
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\OSTREL reporter'

cp "$installer" "$work/setup.exe"
timeout -k 10 180 "${wineCmd[@]}" "$work/setup.exe" /S </dev/null >"$work/setup.log" 2>&1 || true
for file in ostrel-reporter.exe Qt5Core.dll Qt5Widgets.dll Qt5Sql.dll libstdc++-6.dll \
            platforms/qwindows.dll sqldrivers/qsqlite.dll Uninstall.exe; do
    check "$(exists "$target/$file")" "installed: $file"
done
check "$(exists "$programs/OSTREL reporter.lnk")" "Start menu entry"
check "$(wine_run reg query "$uninstall_key" /v UninstallString >/dev/null 2>&1 && echo 0 || echo 1)" \
    "uninstall entry in HKCU"

# What the player made meanwhile: a history, an archived replay, settings
# and "start with Windows" as the settings dialog writes it.
mkdir -p "$app_data/OSTREL/ostrel-reporter"
echo history >"$app_data/OSTREL/ostrel-reporter/matches.sqlite"
documents="$(unix_of '%USERPROFILE%')/Documents"
archive="$documents/My Games/Dawn of War II - Retribution/playback/OSTREL"
mkdir -p "$archive"
echo replay >"$archive/0000002a_2p_mirage.rec"
wine_run reg add 'HKCU\Software\OSTREL\ostrel-reporter' /v keepInTray /t REG_SZ /d true /f >/dev/null 2>&1
target_win="$(wine_run winepath -w "$target" 2>/dev/null)"
wine_run reg add "$run_key" /v "OSTREL reporter" /t REG_SZ /d "\"$target_win\\ostrel-reporter.exe\" --hidden" /f \
    >/dev/null 2>&1

# The uninstaller copies itself away and removes the folder in the background.
timeout -k 10 120 "${wineCmd[@]}" "$target/Uninstall.exe" /S </dev/null >"$work/uninstall.log" 2>&1 || true
for _ in $(seq 300); do
    [ -e "$target/ostrel-reporter.exe" ] || [ -e "$target/Uninstall.exe" ] || break
    sleep 0.1
done
check "$(gone "$target")" "uninstalled: the program's folder is gone"
check "$(gone "$programs/OSTREL reporter.lnk")" "uninstalled: the Start menu entry is gone"
check "$(wine_run reg query "$run_key" /v "OSTREL reporter" >/dev/null 2>&1 && echo 1 || echo 0)" \
    "uninstalled: the start with Windows entry is gone"
check "$(wine_run reg query "$uninstall_key" >/dev/null 2>&1 && echo 1 || echo 0)" \
    "uninstalled: the uninstall entry is gone"
check "$(exists "$app_data/OSTREL/ostrel-reporter/matches.sqlite")" "kept: the history"
check "$(exists "$archive/0000002a_2p_mirage.rec")" "kept: the archived replays"
check "$(wine_run reg query 'HKCU\Software\OSTREL\ostrel-reporter' /v keepInTray >/dev/null 2>&1 && echo 0 || echo 1)" \
    "kept: the settings"
if [ $failures -ne 0 ]; then
    cat "$work/setup.log" "$work/uninstall.log" >&2
fi
exit $((failures > 0))

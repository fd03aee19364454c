#!/usr/bin/env bash
# Installs the Windows installer of BUILD_DIR (tools/windows/build.sh) under
# Wine as a player would, without being asked anything (/S), and removes it
# again. Checked: the program lands in the user's own folder
# (%LOCALAPPDATA%\Programs\OSTREL reporter) with its libraries and plugins,
# the Start menu entry and the uninstall entry in HKCU; the uninstaller
# removes the program, its Start menu entry and a "start with Windows" entry
# that starts it, and keeps the player's history, archive and settings.
# With the installed program running (league unreachable, so that it closes
# slowly): a restart while it closes leaves exactly one copy running; an
# update asks it to quit, replaces its files and starts it again; the
# uninstaller asks the restarted copy to quit before it removes the files.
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
first_pid="" next_pid=""
# shellcheck disable=SC2317 # called through the trap
cleanup() {
    for pid in $first_pid $next_pid; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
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
            platforms/qwindows.dll sqldrivers/qsqlite.dll translations/qtbase_de.qm \
            translations/qtbase_ru.qm Uninstall.exe; do
    check "$(exists "$target/$file")" "installed: $file"
done
check "$(exists "$programs/OSTREL reporter.lnk")" "Start menu entry"
check "$(wine_run reg query "$uninstall_key" /v UninstallString >/dev/null 2>&1 && echo 0 || echo 1)" \
    "uninstall entry in HKCU"

# The installed program running as a player's: a copy whose process ends
# ends its Wine process here too. The league is a blackhole, so closing waits.
exe_win="$(wine_run winepath -w "$target/ostrel-reporter.exe" 2>/dev/null)"
lock="$app_data/OSTREL/ostrel-reporter/ostrel-reporter.lock"
start_program() { # start_program LOG: the new copy's Wine process id in $started
    WINEQT_FORCE_STDERR_LOGGING=1 "${wineCmd[@]}" "$exe_win" --verbose --league-url http://10.255.255.1:9 \
        </dev/null >"$1" 2>&1 &
    started=$!
}
alive() { [ -n "$1" ] && kill -0 "$1" 2>/dev/null; }
ends_within() { # ends_within SECONDS PID
    local end=$((SECONDS + $1))
    while alive "$2" && [ $SECONDS -lt "$end" ]; do sleep 0.1; done
    ! alive "$2"
}
# The Windows process id in the lock of the copy that runs (none: empty).
lock_pid() { head -n 1 "$lock" 2>/dev/null | tr -d '\r'; }
# A second plain start, once a copy other than OLD_PID holds the lock (so
# that the probe cannot become the copy itself): "already runs" from the
# copy that answers.
runs_one() { # runs_one WHAT [OLD_PID]
    local end=$((SECONDS + 60)) pid
    while pid="$(lock_pid)"; [ -z "$pid" ] || [ "$pid" = "${2:-}" ]; do
        [ $SECONDS -ge "$end" ] && break
        sleep 0.2
    done
    timeout -k 5 60 "${wineCmd[@]}" "$exe_win" </dev/null >"$work/probe.log" 2>&1 || true
    check "$([ -n "$pid" ] && [ "$pid" != "${2:-}" ] && grep -q 'already runs; its window' "$work/probe.log" \
        && echo 0 || echo 1)" "$1"
}
# Marks the installed program so that an update is seen to replace it (a
# Windows program ignores bytes after its image).
printf 'old' >>"$target/ostrel-reporter.exe"
marked="$(sha256sum "$target/ostrel-reporter.exe" | cut -d' ' -f1)"

start_program "$work/first.log"
first_pid=$started
runs_one "the installed program runs"
old_lock="$(lock_pid)"

# Restart while closing: the running copy is asked to quit, and the player
# starts the program again while it closes.
"${wineCmd[@]}" "$exe_win" --quit </dev/null >"$work/quit.log" 2>&1 &
quit_pid=$!
# Started again once the running copy has begun to close.
for _ in $(seq 300); do
    grep -q 'no longer answering other copies' "$work/first.log" && break
    sleep 0.1
done
check "$(grep -q 'no longer answering other copies' "$work/first.log" && echo 0 || echo 1)" \
    "--quit: the running copy begins to close"
start_program "$work/next.log"
next_pid=$started
quit_status=0
wait "$quit_pid" || quit_status=$?
check "$([ "$quit_status" = 2 ] && echo 0 || echo 1)" "--quit: the running copy quit and ended (exit $quit_status)"
check "$(ends_within 20 "$first_pid" && echo 0 || echo 1)" "restart while closing: the closing copy has ended"
first_pid=""
runs_one "restart while closing: exactly one copy runs and answers" "$old_lock"
check "$(alive "$next_pid" && ! grep -q 'already runs' "$work/next.log" && echo 0 || echo 1)" \
    "restart while closing: the copy that runs is the new start"
old_lock="$(lock_pid)"

# Update over the running copy.
setup_status=0
timeout -k 10 180 "${wineCmd[@]}" "$work/setup.exe" /S </dev/null >"$work/update.log" 2>&1 || setup_status=$?
check "$([ "$setup_status" = 0 ] && echo 0 || echo 1)" "update over the running program: the installer succeeds (exit $setup_status)"
check "$(ends_within 20 "$next_pid" && echo 0 || echo 1)" "update: the copy that ran before has ended"
next_pid=""
check "$([ "$(sha256sum "$target/ostrel-reporter.exe" | cut -d' ' -f1)" != "$marked" ] && echo 0 || echo 1)" \
    "update: the program's files were replaced"
runs_one "update: the program runs again" "$old_lock"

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
# The restarted copy was asked to quit: it ended cleanly and let go of its lock.
for _ in $(seq 200); do [ -e "$lock" ] || break; sleep 0.1; done
check "$(gone "$lock")" "uninstalled over the running program: no copy runs"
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
    cat "$work/setup.log" "$work/quit.log" "$work/next.log" "$work/update.log" "$work/uninstall.log" >&2
fi
exit $((failures > 0))

#!/usr/bin/env bash
# Pictures of the replay archive: the replays window (an evening's replays
# with their matches, one pinned, and two the history does not know) and the
# settings with the retention the player chose. Runs on a virtual display of
# its own and saves docs/screenshots/replays-window.png and
# settings-replays.png. Needs a build (DEMO_BUILD, default build/) with the
# program and the simulator.
set -uo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
if [ -z "${DISPLAY:-}" ]; then
    bash "$repo/tools/install-deps.sh" xvfb xauth xdotool imagemagick openbox python3 || exit 1
    exec xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" bash "$0" "$@"
fi
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb

build=${DEMO_BUILD:-$repo/build}
app=$build/app/ostrel-reporter
sim=$build/tools/gamesim/dow2.exe
out=$repo/docs/screenshots
[ -x "$app" ] && [ -x "$sim" ] || { echo "build the program and the simulator first" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/ostrel-replays.XXXXXX")
home=$work/home
archive="$home/Documents/My Games/Dawn of War II - Retribution/playback/OSTREL"
store=$home/.local/share/OSTREL/ostrel-reporter/matches.sqlite
mkdir -p "$home/.config/OSTREL" "$out"
# The retention the settings picture shows: three months, at most 5 GB.
cat >"$home/.config/OSTREL/ostrel-reporter.conf" <<CONF
[replays]
keepDays=90
keepGigabytes=5
CONF

app_pid="" sim_pid="" league_pid="" wm_pid=""
stop() { # ends what this script started, by its id
    local pid
    for pid in "$@"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    done
}
cleanup() {
    stop "$app_pid" "$sim_pid" "$league_pid" "$wm_pid"
    rm -rf "$work"
}
trap cleanup EXIT

wait_for() { # seconds, then a command that must come true
    local limit=$1 started=$SECONDS
    shift
    until "$@"; do
        (( SECONDS - started >= limit )) && { echo "timed out: $*" >&2; exit 1; }
        sleep 0.2
    done
}
reports() { [ "$(grep -c -E ': accepted$' "$work/league.log" 2>/dev/null)" -ge "$1" ]; }
window_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
has_window() { [ -n "$(window_named "$1")" ]; }
shot() { # name, window
    import -frame -window "$2" "$out/$1.png" && echo "saved docs/screenshots/$1.png"
}

openbox --sm-disable >/dev/null 2>&1 &
wm_pid=$!
sleep 1

python3 "$repo/tools/demo/standin.py" --port 0 >"$work/league.log" 2>/dev/null &
league_pid=$!
wait_for 10 test -s "$work/league.log"
port=$(head -n 1 "$work/league.log")

"$sim" --home "$home" --hold -1 --pace 300 --seed 5 1v1:won 2v2:lost 3v3:won 1v1:lost \
    </dev/zero >/dev/null 2>&1 &
sim_pid=$!
HOME=$home XDG_CONFIG_HOME= XDG_DATA_HOME= WINEPREFIX= "$app" --league-url "http://127.0.0.1:$port" \
    >"$work/app.log" 2>&1 &
app_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name "^Vantor - Recent Matches\$" | head -n 1)
[ -n "$window" ] || { echo "the main window did not appear" >&2; exit 1; }
wait_for 300 reports 4
sleep 2

# Two replays the history does not know (kept from another computer), and
# the first replay of the evening pinned, as the window's Pin does.
head -c 3400000 /dev/zero >"$archive/tournament-final.rec"
head -c 1900000 /dev/zero >"$archive/training-with-Kael.rec"
touch -d "-40 days" "$archive/tournament-final.rec"
touch -d "-12 days" "$archive/training-with-Kael.rec"
first=$(cd "$archive" && ls -1 0*.rec | head -n 1)
python3 - "$store" "$first" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1], timeout=10)
db.execute("INSERT OR IGNORE INTO replay_pins (file_name, pinned_at) VALUES (?, datetime('now'))",
           (sys.argv[2],))
db.commit()
PY

xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
# File > Settings...: above Exit, the last entry ("File" has no Alt key).
xdotool mousemove --window "$window" 20 10 click 1
sleep 1
xdotool key Up Up Return
wait_for 15 has_window "Settings"
sleep 2
settings=$(window_named "Settings")
shot settings-replays "$settings"
xdotool key --window "$settings" Escape
sleep 1
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
# View > Replays...: the second entry of the View menu.
xdotool key --window "$window" alt+v Down Return
wait_for 15 has_window "Replays"
sleep 2
shot replays-window "$(window_named "Replays")"

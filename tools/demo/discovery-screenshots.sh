#!/usr/bin/env bash
# Pictures of what the main window says it sees, with the game simulator
# playing into a Proton prefix in a second Steam library that the program
# finds with no set-up: no game, the game without a log, a log of another
# mod, reading the log, a match running, and the File menu. Runs on a virtual
# display of its own and saves docs/screenshots/status-*.png. Needs a build
# (DEMO_BUILD, default build/) with the program and the simulator.
set -uo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
if [ -z "${DISPLAY:-}" ]; then
    bash "$repo/tools/install-deps.sh" xvfb xauth xdotool imagemagick openbox || exit 1
    exec xvfb-run -a -s "-screen 0 1280x600x24 -nolisten tcp" bash "$0" "$@"
fi
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb

build=${DEMO_BUILD:-$repo/build}
app=$build/app/ostrel-reporter
sim=$build/tools/gamesim/dow2.exe
out=${DEMO_SCREENSHOT_DIR:-$repo/docs/screenshots}
[ -x "$app" ] && [ -x "$sim" ] || { echo "build the program and the simulator first" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/ostrel-shots.XXXXXX")
home=$work/home
library=$home/games/SteamLibrary
user=$library/steamapps/compatdata/56400/pfx/drive_c/users/steamuser
log="$user/Documents/My Games/Dawn of War II - Retribution/logfiles/warnings.txt"
mkdir -p "$user" "$home/.local/share/Steam/steamapps" "$home/Documents" "$work/elsewhere" "$out"
cat >"$home/.local/share/Steam/steamapps/libraryfolders.vdf" <<VDF
"libraryfolders"
{
	"0"
	{
		"path"		"$home/.local/share/Steam"
	}
	"1"
	{
		"path"		"$library"
		"apps"
		{
			"56400"		"12345678"
		}
	}
}
VDF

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
in_log() { grep -q "$1" "$log" 2>/dev/null; }
count_in_log() { grep -c "$1" "$log" 2>/dev/null; }
more_in_log() { [ "$(count_in_log "$1")" -gt "$2" ]; }
reports() { [ "$(wc -l <"$work/league.log")" -ge $(( $1 + 1 )) ]; }

start_app() {
    HOME=$home XDG_CONFIG_HOME= WINEPREFIX= LC_ALL=C.UTF-8 LANGUAGE= "$app" --league-url "http://127.0.0.1:$port" \
        >"$work/app.log" 2>&1 &
    app_pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --name "^Vantor - Recent Matches\$" | head -n 1)
}
start_game() { # home, then the simulator's options
    local game_home=$1
    shift
    "$sim" --home "$game_home" --hold -1 "$@" </dev/zero >/dev/null 2>&1 &
    sim_pid=$!
}
shot() { # name, then import's options (the window in its frame by default)
    local name=$1
    shift
    if [ $# -gt 0 ]; then
        import -window root "$@" "$out/$name.png"
    else
        import -frame -window "$window" "$out/$name.png"
    fi && echo "saved docs/screenshots/$name.png"
}
# The scanner looks every five seconds while no match runs.
settle() { sleep "${1:-7}"; }

# A small window manager: the windows have frames, as on a desktop.
openbox --sm-disable >/dev/null 2>&1 &
wm_pid=$!
sleep 1

python3 "$repo/tools/demo/standin.py" --port 0 >"$work/league.log" 2>/dev/null &
league_pid=$!
wait_for 10 test -s "$work/league.log"
port=$(head -n 1 "$work/league.log")

start_app
settle
shot status-no-game
stop "$app_pid"

start_game "$work/elsewhere" 1v1
start_app
settle 12
shot status-game-no-log
stop "$app_pid" "$sim_pid"

start_game "$user" --mod Elite --pace 50 1v1
start_app
settle 12
shot status-other-mod
stop "$app_pid" "$sim_pid"
rm -f "$log"

start_game "$user" --pace 300 --seed 3 1v1:won 2v2:lost 1v1:won
start_app
wait_for 30 in_log "Found profile"
sleep 2
# The log's full path shows in the tooltip of its label, once the window has
# the focus.
xdotool windowfocus --sync "$window" 2>/dev/null
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --window "$window" 240 $(( HEIGHT - 10 ))
sleep 2
shot status-reading -crop 1280x560+0+0 +repage
xdotool mousemove 700 20
# The next match to start after this picture is pictured while it runs.
started=$(count_in_log "Starting mission")
wait_for 120 more_in_log "Starting mission" "$started"
sleep 1.5
shot status-match-running
wait_for 120 reports 1
sleep 2
shot status-match-reported

# Where a player points the program at a log of their own choosing.
xdotool mousemove --window "$window" 20 10 click 1
sleep 1
shot file-menu-log-file -crop 1280x560+0+0 +repage

#!/usr/bin/env bash
# A short session of the reporter on your display, against local stand-ins for
# the game, the league's web service and Steam. Run from anywhere; `make demo`
# calls it. Close the program's window to end it.
#
# DEMO_PACE (ms between log lines, default 250), DEMO_SEED, DEMO_BUILD (build
# folder, default build-demo) and JOBS change how it runs. Keep the pace at 100
# or more: the program notices the game within five seconds, and a first match
# shorter than that leaves it only a later match's replay to archive.
set -uo pipefail

. "$(dirname "${BASH_SOURCE[0]}")/session.sh"

bash "$repo/tools/install-deps.sh" python3 || exit 1

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    say "No display found (DISPLAY and WAYLAND_DISPLAY are unset): run this from a desktop session."
    exit 1
fi

trap session_cleanup EXIT
trap 'exit 130' INT TERM

session_workdir
# The first report is refused, so you see it sent again with the second match.
session_start_standin --refuse-first 1 || exit 1
session_build || exit 1

cat >&2 <<EOF

OSTREL reporter demo
--------------------
A simulated game now plays $(session_expected) matches in about two minutes in a
throw-away home folder ($work/home).

Watch the window:
  - each finished match appears at the top of the list: a tick and green
    when your side won, a cross and red when it lost; the players' names
    come from the Steam stand-in;
  - its report goes to the league stand-in: the first one is refused on
    purpose and stays "not sent" (its tooltip says why and when it is tried
    again) until the next match sends it again ("OK"); press F5 to send what
    is left at once;
  - the status bar shows your win ratios and play time;
  - double-click a match (or right-click it) to see its map and the players
    by team: races, Steam pictures, names and rankings.
Reports the league stand-in receives are printed below.
Close the window to end the demo.

EOF

session_start_app
session_start_game

# Let the stand-in's lines through to the terminal as they come.
tail -n +2 -f "$work/standin.log" --pid="$app_pid" >&2 &
tail_pid=$!

wait "$app_pid"
status=$?
app_pid=""
wait "$tail_pid" 2>/dev/null
if [ $status -ne 0 ]; then
    say "The program ended with status $status:"
    tail -n 20 "$work/app.log" >&2
fi
say "Demo over."
exit 0

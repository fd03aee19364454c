#!/usr/bin/env bash
# An evening of play under Wine with the cross-built program as a league
# publishes it: the program starts in a fresh Wine prefix whose Documents
# folder was moved (to OneDrive, under a user folder with non-ASCII letters),
# the game stand-in runs as dow2.exe and plays one match, and a stand-in for
# the league on 127.0.0.1 takes the report. Checked:
#   - the window shows (its time is a benchmark figure: goal 3 s warm);
#   - the program finds the log through the known-folder call and sees
#     dow2.exe in the process list (it reads nothing until the game runs);
#   - the finished match is reported (a figure too: goal 1 s after its last line);
#   - its replay is archived under its name, byte for byte;
#   - a second copy finds the first through its named pipe and ends;
#   - the program closes when its window is closed (within 5.5 s);
#   - the match is kept in the store in %APPDATA%.
#
#   bash tools/wincheck/evening.sh BUILD_DIR
#
# BUILD_DIR is the Windows build (tools/windows/build.sh): its publish/
# folder, tools/gamesim/dow2.exe. Prints the figures; exits non-zero when a
# check fails. Ends only the processes it started.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
build="$(cd "${1:?usage: evening.sh BUILD_DIR}" && pwd)"
# shellcheck source=tools/wincheck/wine.sh
. "$here/wine.sh"

say() { echo "evening: $*" >&2; }
failures=0
check() { # check OK WHAT
    if [ "$1" = 0 ]; then
        echo "PASS: $2"
    else
        echo "FAIL: $2"
        failures=$((failures + 1))
    fi
}
now_ms() { date +%s%3N; }

publish="$build/publish/ostrel-reporter"
game_exe="$build/tools/gamesim/dow2.exe"
[ -x "$publish/ostrel-reporter.exe" ] || { say "no $publish/ostrel-reporter.exe"; exit 2; }
[ -f "$game_exe" ] || { say "no $game_exe"; exit 2; }

work="$(mktemp -d "${TMPDIR:-/tmp}/evening.XXXXXX")"
standin_pid="" winrun_pid="" game_pid="" match_pid="" xvfb_pid=""
# shellcheck disable=SC2317 # called through the trap
cleanup() {
    for pid in $winrun_pid $match_pid $game_pid $standin_pid; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in $winrun_pid $match_pid $game_pid $standin_pid; do
        wait "$pid" 2>/dev/null || true
    done
    wine_cleanup
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work" || true
}
trap cleanup EXIT

say "building winrun.exe"
x86_64-w64-mingw32-g++-posix -std=c++17 -O2 -Wall -Wextra -Wpedantic -Werror -municode \
    "$here/winrun.cpp" -static -o "$work/winrun.exe"

# The program's windows need a display: a virtual one of this run's own.
command -v Xvfb >/dev/null 2>&1 || bash "$repo/tools/install-deps.sh" xvfb >&2
exec 5>"$work/display"
Xvfb -displayfd 5 -nolisten tcp -screen 0 1280x1024x24 >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 5>&-
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { cat "$work/xvfb.log" >&2; say "Xvfb did not start"; exit 2; }

wine_setup "$work"
# The prefix was made without a display; its Wine server and desktop end
# first, so that the program's start brings up ones that use this display.
timeout 60 "$wineServer" -w || true
export DISPLAY=":$(head -n1 "$work/display")"
drive_c="$WINEPREFIX/drive_c"

# The program where an installer puts it, the game in a folder of its own
# with the libraries its stand-in needs.
mkdir -p "$drive_c/ostrel" "$drive_c/Games/DoW2"
cp -r "$publish/." "$drive_c/ostrel/"
cp "$game_exe" "$drive_c/Games/DoW2/dow2.exe"
cp "$publish"/Qt5Core.dll "$publish"/lib*.dll "$drive_c/Games/DoW2/"

# Documents moved into OneDrive, under a user folder with non-ASCII letters.
user_win='C:\users\Zoë Ørnsø'
docs_win="$user_win"'\OneDrive\Documents'
docs="$drive_c/users/Zoë Ørnsø/OneDrive/Documents"
mkdir -p "$docs"
wine_run reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders' \
    /v Personal /t REG_EXPAND_SZ /d "$docs_win" /f >/dev/null 2>&1
game_dir="$docs/My Games/Dawn of War II - Retribution"

# The league on loopback; Steam is not asked in this build (see .ci/run).
python3 "$repo/tools/demo/standin.py" --port 0 >"$work/standin.log" 2>"$work/standin.err" &
standin_pid=$!
for _ in $(seq 100); do
    [ -s "$work/standin.log" ] && break
    sleep 0.1
done
port="$(head -n 1 "$work/standin.log")"
[ -n "$port" ] || { cat "$work/standin.err" >&2; say "the league stand-in did not start"; exit 2; }
say "league stand-in on 127.0.0.1:$port"

# A first start in the fresh prefix sets Wine up for windows and fonts;
# the player's own starts come after it.
touch "$work/warm"
warm_win="$(wine_run winepath -w "$work/warm" 2>/dev/null)"
wine_run "$work/winrun.exe" "Vantor - Recent Matches" "$warm_win" 120000 'C:\ostrel\ostrel-reporter.exe' \
    --league-url "http://127.0.0.1:$port" </dev/null >"$work/warm.log" 2>"$work/warm-program.log" || true
first_ms="$(sed -n 's/^window \([0-9]*\).*/\1/p' "$work/warm.log")"
say "first start in a fresh prefix: window after ${first_ms:-?} ms"

stop_win="$(wine_run winepath -w "$work/stop" 2>/dev/null)"
WINEQT_FORCE_STDERR_LOGGING=1 WINEQT_MESSAGE_PATTERN='%{time hh:mm:ss.zzz} %{category}: %{message}' \
    wine_run "$work/winrun.exe" "Vantor - Recent Matches" "$stop_win" 120000 \
    'C:\ostrel\ostrel-reporter.exe' --verbose --league-url "http://127.0.0.1:$port" \
    </dev/null >"$work/winrun.log" 2>"$work/program.log" &
winrun_pid=$!

wait_for() { # wait_for SECONDS COMMAND...
    local end=$((SECONDS + $1))
    shift
    until "$@"; do
        [ $SECONDS -ge "$end" ] && return 1
        sleep 0.02
    done
}
shown() { grep -q '^window ' "$work/winrun.log"; }
wait_for 60 shown || true
window_ms="$(sed -n 's/^window \([0-9]*\).*/\1/p' "$work/winrun.log")"
check "$([ -n "$window_ms" ] && echo 0 || echo 1)" "the window \"Vantor - Recent Matches\" shows (${window_ms:-never} ms)"

# No game yet: the program must not have opened anything of it.
sleep 1
check "$([ ! -e "$game_dir" ] && echo 0 || echo 1)" "nothing of the game is touched while no dow2.exe runs"

# The game starts and stays; the program finds its log and follows it.
wine_run 'C:\Games\DoW2\dow2.exe' --home "$user_win"'\OneDrive' --hold 120000 \
    </dev/null >"$work/game.log" 2>&1 &
game_pid=$!
following() { grep -q 'New Match' "$work/program.log"; }
wait_for 60 following || true
check "$(following && echo 0 || echo 1)" "the program follows the log once dow2.exe runs"

# A duel, a line every 20 ms, written by the game into the log it holds.
summary="$work/summary.json"
summary_win="$(wine_run winepath -w "$summary" 2>/dev/null)"
wine_run 'C:\Games\DoW2\dow2.exe' --home "$user_win"'\OneDrive' --append --pace 20 \
    --first-id 0x2a --summary "$summary_win" 1v1:won </dev/null >>"$work/game.log" 2>&1 &
match_pid=$!
reported() { grep -q ': accepted$' "$work/standin.log"; }
last_line_ms="" report_ms=""
end=$((SECONDS + 90))
while [ $SECONDS -lt "$end" ] && { [ -z "$last_line_ms" ] || [ -z "$report_ms" ]; }; do
    [ -z "$last_line_ms" ] && [ -s "$summary" ] && last_line_ms=$(now_ms)
    [ -z "$report_ms" ] && reported && report_ms=$(now_ms)
    sleep 0.02
done
check "$([ -n "$report_ms" ] && echo 0 || echo 1)" "the match is reported to the league"
# From the time stamp of the log's last line (the game's clock, which is
# this machine's) to the moment the program sent the report (its debug line)
# and to the moment the league had taken it.
report_delay="" accepted_delay=""
if [ -n "$report_ms" ]; then
    read -r report_delay accepted_delay < <(python3 -c '
import datetime, re, sys
log, program, seen = sys.argv[1], sys.argv[2], int(sys.argv[3])
last = [l for l in open(log, encoding="utf-8", errors="replace").read().splitlines() if l.strip()][-1][:11]
today = datetime.date.today()
def at(text, fmt):
    return datetime.datetime.combine(today, datetime.datetime.strptime(text, fmt).time())
end = at(last, "%H:%M:%S.%f")
sent = [l[:12] for l in open(program, encoding="utf-8", errors="replace") if "match json" in l]
delay = int((at(sent[0], "%H:%M:%S.%f") - end).total_seconds() * 1000) if sent else ""
accepted = seen - int(end.timestamp() * 1000)
print(delay, accepted)' "$game_dir/logfiles/warnings.txt" "$work/program.log" "$report_ms" 2>/dev/null || true)
fi
say "the report was sent ${report_delay:-?} ms after the log's last line, taken by the league after ${accepted_delay:-?} ms"

key="" id="" map="" sha=""
if [ -s "$summary" ]; then
    read -r key id map sha < <(python3 -c '
import json, sys
m = json.load(open(sys.argv[1]))["matches"][0]
print(m["key"], "%x" % m["id"], m["map"], m["replay_sha256"])' "$summary")
fi
check "$(grep -q "^report $id map=$map " "$work/standin.log" 2>/dev/null && echo 0 || echo 1)" \
    "the report names match $key on $map"
archived="$game_dir/playback/OSTREL/${key}_$map.rec"
check "$([ -f "$archived" ] && echo 0 || echo 1)" "the replay is archived as OSTREL\\${key}_$map.rec"
check "$([ -f "$archived" ] && [ "$(sha256sum "$archived" | cut -d' ' -f1)" = "$sha" ] && echo 0 || echo 1)" \
    "the archived replay is the game's, byte for byte"

# A second copy reaches the first through its named pipe and ends.
second_status=0
timeout -k 5 60 env WINEQT_FORCE_STDERR_LOGGING=1 "${wineCmd[@]}" 'C:\ostrel\ostrel-reporter.exe' \
    </dev/null >"$work/second.log" 2>&1 || second_status=$?
check "$([ "$second_status" = 0 ] && grep -q 'already runs; its window has been brought to the front' "$work/second.log" && echo 0 || echo 1)" \
    "a second copy asks the first to show itself and ends"
check "$(grep -q 'shown on request of a second copy' "$work/program.log" && echo 0 || echo 1)" \
    "the first copy shows its window when asked through the pipe"

# Closing the window ends the program.
touch "$work/stop"
wait "$winrun_pid" || true
winrun_pid=""
closed="$(sed -n 's/^closed \([0-9]*\) \([0-9]*\)/\1 \2/p' "$work/winrun.log")"
close_ms="${closed% *}"
check "$([ -n "$closed" ] && [ "${closed#* }" = 0 ] && [ "$close_ms" -le 5500 ] && echo 0 || echo 1)" \
    "the program ends within 5.5 s of its window being closed (${close_ms:-not} ms)"

store="$(find "$drive_c/users" -path '*/AppData/Roaming/OSTREL/ostrel-reporter/matches.sqlite' | head -n1)"
stored="$(python3 -c '
import sqlite3, sys
db = sqlite3.connect("file:%s?mode=ro" % sys.argv[1], uri=True)
print(db.execute("SELECT count(*) FROM matches WHERE match_key = ?", (sys.argv[2],)).fetchone()[0])' \
    "$store" "$key" 2>/dev/null || echo 0)"
check "$([ "$stored" = 1 ] && echo 0 || echo 1)" "the match is kept in the store in %APPDATA%"

wait "$match_pid" 2>/dev/null || true

# Figures, not checks: the machine's load decides them as much as the program.
echo "benchmark: window shown ${window_ms:-?} ms after a warm start under Wine (goal 3000 ms); first start in a fresh prefix ${first_ms:-?} ms" \
    | tee -a "${OSTREL_BENCH_SUMMARY:-/dev/null}"
echo "benchmark: report sent ${report_delay:-?} ms after the log's last line under Wine (goal 1000 ms); taken by the league after ${accepted_delay:-?} ms" \
    | tee -a "${OSTREL_BENCH_SUMMARY:-/dev/null}"
echo "closed ${close_ms:-?} ms after the window was closed"
echo "load average of the machine meanwhile: $(cut -d' ' -f1-3 /proc/loadavg)"
# The program's own account of the match, in seconds since it started, and
# the moments seen from here (milliseconds of the clock).
echo "the log's last line: $(tail -n 1 "$game_dir/logfiles/warnings.txt" 2>/dev/null | cut -c1-11)"
grep -a -E 'New Match|requestNewEntry|match json|json reply|replay|Error' "$work/program.log" \
    | cut -c1-160 || true
if [ $failures -ne 0 ]; then
    say "$failures checks failed; the program's output:"
    tail -n 60 "$work/program.log" >&2
    tail -n 20 "$work/standin.log" "$work/game.log" "$work/winrun.log" >&2
fi
exit $((failures > 0))

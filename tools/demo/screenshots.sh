#!/usr/bin/env bash
# Plays the demo session on a virtual display and saves pictures of the main
# window and of a match's info window in docs/screenshots/, then the same on a
# dark desktop (*-dark.png) and at 200 % (*-200.png). `make screenshots`
# calls it; it needs no display of its own. DEMO_LANGUAGE=de takes the
# pictures with the program in that language, into docs/screenshots/de/.
set -uo pipefail

. "$(dirname "${BASH_SOURCE[0]}")/session.sh"

out_dir=$repo/docs/screenshots
language=${DEMO_LANGUAGE:-}
# A window's title as the program shows it in the language of the pictures
# (from the translation the program is built with), to find the window by.
shown() {
    local ts="$repo/translations/ostrel-reporter_$language.ts"
    if [ -z "$language" ] || [ ! -f "$ts" ]; then
        printf '%s' "$1"
        return
    fi
    python3 - "$ts" "$1" <<'PY'
import sys, xml.etree.ElementTree as ET
for message in ET.parse(sys.argv[1]).iter("message"):
    if message.findtext("source") == sys.argv[2] and message.findtext("translation"):
        print(message.findtext("translation"), end="")
        break
else:
    print(sys.argv[2], end="")
PY
}
# The View menu's key (Alt and its marked letter) in that language.
view_key=alt+$(shown "&View" | sed -n 's/.*&\(.\).*/\1/p' | tr '[:upper:]' '[:lower:]')
if [ -n "$language" ]; then
    out_dir=$out_dir/$language
    export LANGUAGE=$language LANG=${language}_${language^^}.UTF-8
    unset LC_ALL LC_MESSAGES
fi
# Not much faster: the program looks at the log only every five seconds until
# it sees the game running, and a first match shorter than that would leave
# it a later match's replay to archive.
session_pace=${DEMO_PACE:-150}
xvfb_pid=""
wm_pid=""
big_xvfb_pid=""
big_wm_pid=""

# An evening of a dozen matches that runs past midnight, so the list shows
# two days: the program and the game run on a clock set to shortly before
# midnight (the same offset for both, file times included).
# One is aborted, and the league refuses one report for good (the fifth), so
# that the list shows their marks.
session_matches=(1v1:won 2v2:lost 3v3:won observers 1v1:lost 2v2:won aborted 3v3:lost
                 observers 2v2:won 1v1:lost 3v3:won 1v1:won)
midnight_after=${DEMO_MIDNIGHT_AFTER:-70}

bash "$repo/tools/install-deps.sh" python3 xvfb xdotool imagemagick faketime openbox || exit 1

# Midnight comes $midnight_after seconds after this is called.
set_clock() {
    local now midnight
    now=$(date +%s)
    midnight=$(date -d "$(date +%F) 00:00:00" +%s)
    session_clock=(env FAKETIME_DONT_FAKE_MONOTONIC=1
                   faketime -f "$(( midnight - midnight_after - now ))")
}

cleanup() {
    session_cleanup
    local pid
    for pid in "$wm_pid" "$big_wm_pid" "$xvfb_pid" "$big_xvfb_pid"; do
        if alive "$pid"; then
            kill "$pid"
            wait "$pid" 2>/dev/null
        fi
    done
}
trap cleanup EXIT
trap 'exit 130' INT TERM

fail() {
    say "screenshots: $*"
    [ -n "$work" ] && [ -f "$work/app.log" ] && tail -n 20 "$work/app.log" >&2
    exit 1
}

window_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
has_window() { [ -n "$(window_named "$1")" ]; }
all_reported() { [ "$(session_accepted)" -ge "$(session_expected)" ]; }
display_ready() { [ -s "$work/display" ] || gone "$xvfb_pid"; }

session_workdir

# Xvfb picks a free display number itself and tells it through -displayfd.
Xvfb -displayfd 5 -screen 0 1280x800x24 -nolisten tcp 5>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
wait_for 10 display_ready
[ -s "$work/display" ] || fail "Xvfb did not start"
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY
unset WAYLAND_DISPLAY
say "Virtual display $DISPLAY"
# A small window manager, so that the windows have frames and are placed
# as on a desktop.
openbox --sm-disable >"$work/wm.log" 2>&1 &
wm_pid=$!
sleep 1

session_start_standin --refuse-first 0 --refuse-report 5 || exit 1
session_build || exit 1

export QT_QPA_PLATFORM=xcb
set_clock
session_start_app
main_title=$(shown "Vantor - Recent Matches")
wait_for 30 has_window "$main_title" || fail "the main window did not appear"
main_window=$(window_named "$main_title")

session_start_game
say "Playing $(session_expected) matches..."
wait_for 420 all_reported || fail "only $(session_accepted) of $(session_expected) reports arrived"
# Time for the last status and names to be painted.
sleep 2

mkdir -p "$out_dir"
import -frame -window "$main_window" "$out_dir/main-window.png" || fail "cannot capture the main window"
say "Saved $out_dir/main-window.png"

# The second row, newest first: the last 3v3 (two teams, the winners and
# the reporter marked, race icons with Steam pictures beside them). Rows are
# 22 pixels high, below the menu bar, the filter bar and the table's header.
row=2
list_top=${DEMO_LIST_TOP:-76}
xdotool mousemove --window "$main_window" 200 $((list_top + 22 * (row - 1) + 11)) \
    click --repeat 2 --delay 100 1
info_title=$(shown "Replay info")
wait_for 15 has_window "$info_title" || fail "the info window did not open"
info_window=$(window_named "$info_title")
# It opens centred over the main window; a picture of its own is what we want.
sleep 1
import -frame -window "$info_window" "$out_dir/info-window.png" || fail "cannot capture the info window"
say "Saved $out_dir/info-window.png"

# The player's tools: the filter in use (a name and a mode) and the
# statistics window with its chart, over the evening just played.
tools_pictures() {
    xdotool windowactivate --sync "$main_window" 2>/dev/null || xdotool windowfocus --sync "$main_window"
    xdotool key --window "$main_window" Escape
    sleep 0.5
    xdotool key --window "$main_window" ctrl+f
    sleep 0.5
    xdotool type --delay 80 "calderis"
    sleep 1
    import -frame -window "$main_window" "$out_dir/filter-in-use.png" || fail "cannot capture the filter"
    say "Saved $out_dir/filter-in-use.png"
    xdotool key --window "$main_window" Escape
    sleep 0.5
    xdotool key --window "$main_window" "$view_key" Return
    local statistics_title; statistics_title=$(shown "Statistics")
    wait_for 15 has_window "$statistics_title" || fail "the statistics window did not open"
    sleep 1
    import -frame -window "$(window_named "$statistics_title")" "$out_dir/statistics-window.png" \
        || fail "cannot capture the statistics window"
    say "Saved $out_dir/statistics-window.png"
}
tools_pictures

# Before a match: the game loads a 3v3 against players of the evening (the
# lines written into its log as the game would), the dossier shows above the
# list; then View > Players... over the evening. A picture that cannot be
# taken is said, and the status pictures still follow.
players_pictures() {
    local log
    log=$(find "$work/home" -name warnings.txt | head -n 1)
    [ -n "$log" ] || { say "screenshots: no game log for the dossier"; return 1; }
    python3 - "$work/summary.json" "$log" <<'PY' || { say "screenshots: cannot write the loading match"; return 1; }
import json, sys, time
matches = json.load(open(sys.argv[1]))["matches"]
three = [m for m in matches if m["humans"] == 6][-1]
players = sorted((p for p in three["players"] if not p["observer"] and not p["ai"]),
                 key=lambda p: p["slot"])
stamp = time.strftime("%H:%M:%S.00")
lines = ["MMAN -- Created Matchinfo for sessionID 9999",
         "GAME -- *** Beginning mission %s (6 Humans, 0 Computers)" % three["map"],
         "MMAN -- WorldwideAutomatchService::OnStartComplete - detected successful game start"]
for p in players:
    lines.append("MMAN -- Match Started - [00000000:%08x /steam/%s], slot =  %d, ranking =   %d"
                 % (p["relic_id"], p["steam_id"], p["slot"], p["ranking"]))
with open(sys.argv[2], "a", newline="") as log:
    for line in lines:
        log.write(stamp + "    " + line + "\r\n")
PY
    # The statistics window of the pictures before goes, so that nothing
    # covers the list.
    local statistics_window
    statistics_window=$(window_named "$(shown "Statistics")")
    if [ -n "$statistics_window" ]; then
        xdotool windowactivate --sync "$statistics_window" 2>/dev/null
        xdotool key Escape
        sleep 0.5
    fi
    xdotool windowactivate --sync "$main_window" 2>/dev/null || xdotool windowfocus --sync "$main_window"
    xdotool windowraise "$main_window" 2>/dev/null
    sleep 2
    import -frame -window "$main_window" "$out_dir/dossier.png" || { say "screenshots: cannot capture the dossier"; return 1; }
    say "Saved $out_dir/dossier.png"
    # View > Players..., the menu's third entry.
    xdotool key --window "$main_window" "$view_key" Down Down Return
    local players_title; players_title=$(shown "Players")
    wait_for 15 has_window "$players_title" || { say "screenshots: the players' window did not open"; return 1; }
    sleep 1
    import -frame -window "$(window_named "$players_title")" "$out_dir/players-window.png" \
        || { say "screenshots: cannot capture the players' window"; return 1; }
    say "Saved $out_dir/players-window.png"
}
players_pictures || true

# In another language, the pictures above are the set: the dark, scaled,
# status and replay pictures are the English ones.
[ -z "$language" ] || exit 0

# The program started again over the evening's history (the game still
# runs, its matches are all in), with what is in the environment now.
quit_app() {
    # Asked as its Quit entry asks it; it waits for the running copy to end.
    env -u XDG_CONFIG_HOME HOME="$work/home" "$build_dir/app/ostrel-reporter" --quit \
        >>"$work/app.log" 2>&1
    if alive "$app_pid"; then
        wait_for 20 gone "$app_pid" || kill "$app_pid"
        wait "$app_pid" 2>/dev/null
    fi
}
restart_app() {
    quit_app
    session_start_app
    wait_for 30 has_window "$main_title" || fail "the main window did not come back"
    main_window=$(window_named "$main_title")
    # Time for the list to be read from the history and painted.
    sleep 3
}

# On a dark desktop: the list's colours and the chart's on a dark base.
dark_pictures() {
    export OSTREL_PALETTE=dark
    restart_app
    import -frame -window "$main_window" "$out_dir/main-window-dark.png" || fail "cannot capture the dark list"
    say "Saved $out_dir/main-window-dark.png"
    xdotool windowactivate --sync "$main_window" 2>/dev/null || xdotool windowfocus --sync "$main_window"
    xdotool key --window "$main_window" "$view_key" Return
    wait_for 15 has_window "Statistics" || fail "the dark statistics window did not open"
    sleep 1
    import -frame -window "$(window_named "Statistics")" "$out_dir/statistics-window-dark.png" \
        || fail "cannot capture the dark statistics window"
    say "Saved $out_dir/statistics-window-dark.png"
    unset OSTREL_PALETTE
}

# At 200 %, on a display large enough for the window twice as large: the
# text, the marks and the map pictures stay sharp.
large_display_ready() { [ -s "$work/display-200" ] || gone "$big_xvfb_pid"; }
scaled_pictures() {
    Xvfb -displayfd 5 -screen 0 2600x1700x24 -nolisten tcp 5>"$work/display-200" \
        >"$work/xvfb-200.log" 2>&1 &
    big_xvfb_pid=$!
    wait_for 10 large_display_ready
    [ -s "$work/display-200" ] || fail "the large Xvfb did not start"
    local previous=$DISPLAY
    DISPLAY=":$(head -n 1 "$work/display-200")"
    openbox --sm-disable >"$work/wm-200.log" 2>&1 &
    big_wm_pid=$!
    sleep 1
    export QT_SCALE_FACTOR=2
    restart_app
    import -frame -window "$main_window" "$out_dir/main-window-200.png" || fail "cannot capture the list at 200 %"
    say "Saved $out_dir/main-window-200.png"
    xdotool mousemove --window "$main_window" 400 $(( 2 * (list_top + 22 * (row - 1) + 11) )) \
        click --repeat 2 --delay 100 1
    wait_for 15 has_window "$info_title" || fail "the info window did not open at 200 %"
    sleep 1
    import -frame -window "$(window_named "$info_title")" "$out_dir/info-window-200.png" \
        || fail "cannot capture the info window at 200 %"
    say "Saved $out_dir/info-window-200.png"
    unset QT_SCALE_FACTOR
    quit_app
    DISPLAY=$previous
}
dark_pictures
scaled_pictures

# The status pictures come from their own script, on a display of their own,
# once this session's program and game have ended: its first picture is the
# one of no game running.
session_cleanup
DISPLAY= DEMO_BUILD="$build_dir" DEMO_SCREENSHOT_DIR="$out_dir" bash "$repo/tools/demo/discovery-screenshots.sh" \
    || fail "the status pictures failed"

# The replay archive: the replays window and the settings with the retention,
# on a display of their own.
DISPLAY= DEMO_BUILD="$build_dir" bash "$repo/tools/demo/replays-screenshots.sh" \
    || fail "the replay pictures failed"

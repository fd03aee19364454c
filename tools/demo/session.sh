# shellcheck shell=bash
# Shared by demo.sh and screenshots.sh (sourced, not run): builds the program
# and the game simulator against a local stand-in for the league and Steam,
# and plays a short evening in a throw-away home folder.
#
# Everything started here is recorded by its process id and ended by it in
# session_cleanup, which the callers run on exit.

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build_dir=${DEMO_BUILD:-$repo/build-demo}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

# The evening: each KIND as the simulator takes it, :won/:lost for your side.
session_matches=(1v1:won 2v2:lost 3v3:won observers 1v1:lost)
session_pace=${DEMO_PACE:-250}
session_seed=${DEMO_SEED:-7}

# A command put before the program and the game, e.g. a fake clock.
session_clock=()

work=""
standin_pid=""
sim_pid=""
app_pid=""
port=""

say() { printf '%s\n' "$*" >&2; }

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
    local limit=$1 started=$SECONDS
    shift
    until "$@"; do
        (( SECONDS - started >= limit )) && return 1
        sleep 0.2
    done
}

alive() { [ -n "$1" ] && kill -0 "$1" 2>/dev/null; }
gone() { ! alive "$1"; }

session_cleanup() {
    local pid
    for pid in "$app_pid" "$sim_pid" "$standin_pid"; do
        alive "$pid" && kill "$pid" 2>/dev/null
    done
    for pid in "$app_pid" "$sim_pid" "$standin_pid"; do
        [ -n "$pid" ] || continue
        wait_for 5 gone "$pid" || kill -9 "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    exec 3>&-
    [ -n "$work" ] && rm -rf "$work"
    work=""
    app_pid="" sim_pid="" standin_pid=""
}

session_workdir() {
    work=$(mktemp -d "${TMPDIR:-/tmp}/ostrel-demo.XXXXXX")
    mkdir -p "$work/home"
}

# Starts the stand-in, on the port of the last build when it is free (the
# addresses are compiled in, so another port means building again).
listening() { [ -s "$work/standin.log" ] || gone "$standin_pid"; }

session_start_standin() {
    local wanted=0 attempt
    [ -f "$build_dir/demo-port" ] && wanted=$(cat "$build_dir/demo-port")
    for attempt in "$wanted" 0; do
        python3 "$repo/tools/demo/standin.py" --port "$attempt" "$@" \
            >"$work/standin.log" 2>"$work/standin.err" &
        standin_pid=$!
        wait_for 10 listening
        if [ -s "$work/standin.log" ]; then
            port=$(head -n 1 "$work/standin.log")
            return 0
        fi
        alive "$standin_pid" && kill "$standin_pid"
        wait "$standin_pid" 2>/dev/null
        standin_pid=""
        [ "$attempt" = 0 ] && break
    done
    say "The stand-in did not start:"
    cat "$work/standin.err" >&2
    return 1
}

session_build() {
    local url="http://127.0.0.1:$port"
    say "Building into $build_dir (league and Steam at $url); a first build takes some minutes..."
    cmake -S "$repo" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DOSTREL_BUILD_TESTS=OFF -DOSTREL_BUILD_TOOLS=ON \
        -DOSTREL_LEAGUE_URL="$url" -DOSTREL_STEAM_URL="$url" >"$work/build.log" 2>&1
    local status=$?
    if [ $status -eq 0 ]; then
        # The build's progress, a line per step; everything else goes to the log.
        cmake --build "$build_dir" -j "$jobs" --target ostrel-reporter gamesim 2>&1 \
            | tee -a "$work/build.log" \
            | { grep --line-buffered -E '^\[ *[0-9]+(%|/[0-9]+)\] (Building|Linking|Automatic)' || true; } \
            | sed -u 's/^/  /' >&2
        status=${PIPESTATUS[0]}
    fi
    if [ $status -ne 0 ]; then
        tail -n 40 "$work/build.log" >&2
        say "The build failed (full log above)."
        return $status
    fi
    echo "$port" >"$build_dir/demo-port"
}

# The program, with the throw-away folder as its home. The display and the
# rest of the environment stay; XDG_CONFIG_HOME goes so that the Documents
# folder is $HOME/Documents, and XAUTHORITY keeps pointing at the real one.
# The pictures are English, whatever the machine's language, unless
# DEMO_LANGUAGE names another ("de").
session_start_app() {
    local xauthority=${XAUTHORITY:-$HOME/.Xauthority}
    local extra=(LC_ALL=C.UTF-8)
    if [ -n "${DEMO_LANGUAGE:-}" ]; then
        extra=(LANGUAGE="$DEMO_LANGUAGE" LC_ALL="${DEMO_LANGUAGE}_${DEMO_LANGUAGE^^}.UTF-8")
    fi
    [ -f "$xauthority" ] && extra+=(XAUTHORITY="$xauthority")
    env -u XDG_CONFIG_HOME -u LANGUAGE HOME="$work/home" "${extra[@]}" \
        "${session_clock[@]}" "$build_dir/app/ostrel-reporter" >"$work/app.log" 2>&1 &
    app_pid=$!
}

# The simulated game: it writes the evening line by line, then stays running
# (as the game would) until its standard input closes, that is until this
# script ends, or until it is ended by its id.
session_start_game() {
    mkfifo "$work/game-input"
    "${session_clock[@]}" "$build_dir/tools/gamesim/dow2.exe" --home "$work/home" --pace "$session_pace" \
        --hold -1 --seed "$session_seed" --summary "$work/summary.json" \
        "${session_matches[@]}" <"$work/game-input" >"$work/game.log" 2>&1 &
    sim_pid=$!
    exec 3>"$work/game-input"
}

# How many reports the stand-in took.
# Reports the league has answered for good: accepted, or refused for good.
session_accepted() {
    grep -c -E ': (accepted|refused for good \(409\))$' "$work/standin.log" 2>/dev/null || true
}

# The matches the program lists: player-versus-player matches that finished.
session_expected() {
    local kind count=0
    for kind in "${session_matches[@]}"; do
        case ${kind%%:*} in
            1v1 | 2v2 | 3v3 | observers | aborted) count=$((count + 1)) ;;
        esac
    done
    echo "$count"
}

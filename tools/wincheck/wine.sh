# Shared by the Wine checks: finds (or installs) Wine and the MinGW-w64
# compiler, and makes a throw-away Wine prefix with its own home.
# Source it; then call wine_setup WORKDIR. `wine_run` runs a Windows program,
# `wine_cleanup` ends the prefix's Wine server (only this prefix's).

wine_say() { echo "wine: $*" >&2; }

wine_find() {
    if command -v wine >/dev/null 2>&1; then
        wineCmd=(wine)
    elif command -v wine64 >/dev/null 2>&1; then
        wineCmd=(wine64)
    elif [ -x /usr/lib/wine/wine64 ]; then
        export WINELOADER=/usr/lib/wine/wine64
        wineCmd=(/usr/lib/wine/wine64)
    else
        return 1
    fi
    if command -v wineserver >/dev/null 2>&1; then
        wineServer=wineserver
    elif [ -x /usr/lib/wine/wineserver ]; then
        wineServer=/usr/lib/wine/wineserver
    else
        return 1
    fi
}

wine_install() {
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo -n)
    export DEBIAN_FRONTEND=noninteractive
    local packages=(g++-mingw-w64-x86-64-posix wine64 wine)
    wine_say "installing ${packages[*]}"
    if ! "${sudo[@]}" apt-get install -y -q "${packages[@]}" </dev/null >&2; then
        "${sudo[@]}" apt-get update -q </dev/null >&2
        "${sudo[@]}" apt-get install -y -q "${packages[@]}" </dev/null >&2
    fi
}

# wine_setup WORKDIR: a fresh prefix in WORKDIR/prefix, home in WORKDIR/home.
wine_setup() {
    local work=$1
    if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 || ! wine_find; then
        wine_install
        wine_find || { wine_say "Wine not found after installing it"; return 2; }
    fi
    mkdir -p "$work/home"
    export WINEPREFIX="$work/prefix"
    export HOME="$work/home"
    export WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
    export WINEARCH=win64
    # Wine reads non-ASCII arguments and file names as UTF-8.
    export LC_ALL=C.UTF-8
    export DISPLAY=
    unset WAYLAND_DISPLAY XDG_CONFIG_HOME XDG_DATA_HOME
    local start=$SECONDS
    if ! timeout -k 10 300 "${wineCmd[@]}" wineboot --init </dev/null >"$work/wineboot.log" 2>&1; then
        cat "$work/wineboot.log" >&2
        wine_say "Wine prefix could not be created"
        return 2
    fi
    wine_say "prefix $WINEPREFIX ready in $((SECONDS - start)) s"
}

wine_run() { "${wineCmd[@]}" "$@"; }

wine_cleanup() {
    [ -n "${WINEPREFIX:-}" ] || return 0
    "$wineServer" -k >/dev/null 2>&1 || true
    "$wineServer" -w >/dev/null 2>&1 || true
}

#!/usr/bin/env bash
# Installs the Debian packages that building, testing, packaging and running
# need, when they are missing. As root directly, otherwise through sudo; a
# user who can do neither is told what to ask an administrator to run.
#
# Every network step has an end: apt gives up on an archive that does not
# answer within OSTREL_APT_NET_TIMEOUT seconds (15) without retrying, and
# "apt-get update" as a whole within OSTREL_APT_UPDATE_TIMEOUT seconds (120),
# so an unreachable archive ends in a message instead of a hang.
set -euo pipefail

packages=(cmake g++ make pkg-config qtbase5-dev qtbase5-dev-tools libqt5dbus5 libqt5network5
          qt5-qmake python3 fonts-dejavu-core libqt5sql5-sqlite
          qttools5-dev qttools5-dev-tools qttranslations5-l10n
          dpkg-dev desktop-file-utils appstream lintian dbus-daemon "$@")

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
    sudo=()
elif command -v sudo >/dev/null 2>&1; then
    sudo=(sudo)
else
    cat >&2 <<MESSAGE
These Debian packages are missing: ${missing[*]}
Installing them needs root, and sudo is not available. Ask an administrator
to run, as root:

    apt-get install -y ${missing[*]}

then run this command again.
MESSAGE
    exit 1
fi

net_timeout=${OSTREL_APT_NET_TIMEOUT:-15}
update_timeout=${OSTREL_APT_UPDATE_TIMEOUT:-120}
# Another apt running (an update in the background) is waited for a while.
apt_options=(-o "Acquire::Retries=0"
             -o "Acquire::http::Timeout=$net_timeout"
             -o "Acquire::https::Timeout=$net_timeout"
             -o "Acquire::ftp::Timeout=$net_timeout"
             -o "DPkg::Lock::Timeout=300")

unreachable() {
    cat >&2 <<MESSAGE

The package archive cannot be reached, so these Debian packages cannot be
installed: ${missing[*]}
Check the network connection (and a proxy in /etc/apt/apt.conf.d/ or
http_proxy), or the archive named in /etc/apt/sources.list and
/etc/apt/sources.list.d/. Then run this command again, or install the
packages by hand:

    ${sudo[*]:+${sudo[*]} }apt-get install -y ${missing[*]}
MESSAGE
    exit 1
}

export DEBIAN_FRONTEND=noninteractive
if ! "${sudo[@]}" apt-get "${apt_options[@]}" install -y -q "${missing[@]}"; then
    # The package lists may be old or missing: fetch them once, within a time limit.
    echo "Updating the package lists (at most ${update_timeout} s)..."
    # apt-get update only warns about an archive it cannot fetch from.
    update_log=$(mktemp)
    trap 'rm -f "$update_log"' EXIT
    if ! "${sudo[@]}" timeout --kill-after=10 "$update_timeout" \
            apt-get "${apt_options[@]}" update -q 2>&1 | tee "$update_log" \
        || grep -q -e "Failed to fetch" -e "Some index files failed" "$update_log"; then
        unreachable
    fi
    if ! "${sudo[@]}" apt-get "${apt_options[@]}" install -y -q "${missing[@]}"; then
        cat >&2 <<MESSAGE

apt-get could not install these Debian packages (its reason is above):
${missing[*]}
MESSAGE
        exit 1
    fi
fi

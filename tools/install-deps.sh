#!/usr/bin/env bash
# Installs the Debian packages that building, testing, packaging and running
# need, when they are missing. As root directly, otherwise through sudo; a
# user who can do neither is told what to ask an administrator to run.
set -euo pipefail

packages=(cmake g++ make pkg-config qtbase5-dev qtbase5-dev-tools libqt5dbus5 libqt5network5
          qt5-qmake python3 fonts-dejavu-core libqt5sql5-sqlite
          dpkg-dev desktop-file-utils appstream "$@")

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
export DEBIAN_FRONTEND=noninteractive
if ! "${sudo[@]}" apt-get install -y -q "${missing[@]}"; then
    "${sudo[@]}" apt-get update -q
    "${sudo[@]}" apt-get install -y -q "${missing[@]}"
fi

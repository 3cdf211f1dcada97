#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian 12 packages that building, running and testing the panel need, when they
# are missing. Usage: deps.sh [build|test]. Safe to run again: installs nothing that is there.
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools qt6-serialport-dev
          libgl-dev fonts-dejavu-core
          qt6-charts-dev libqt6opengl6-dev libqt6sql6-sqlite libsqlite3-dev
          qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
          libmosquitto-dev)
# Sensor history: Qt Charts' CMake package needs Qt6OpenGL's, which qt6-charts-dev does not
# pull in on Debian 12 (libqt6opengl6-dev). Translations: lupdate and lrelease
# (qt6-l10n-tools), their CMake package Qt6LinguistTools (qt6-tools-dev on Debian 12) and Qt's
# own translations, qtbase_de.qm and the others (qt6-translations-l10n). The MQTT bridge:
# libmosquitto, the broker's own client library (libmosquitto-dev).
if [[ "${1:-build}" == test ]]; then
  packages+=(xvfb xauth clang libclang-rt-14-dev
             # the install tests: the Debian package and the validators of its files
             dpkg-dev lintian desktop-file-utils appstream man-db librsvg2-bin
             # systemd-analyze verify, for the example units
             systemd
             # the serial server the network port is tested against, and the licence check
             # with git, which names the files the check copies (without it the build
             # directory's files are linted too)
             ser2net reuse git
             # the MQTT bridge's tests: a real broker, its clients, and openssl for the
             # certificate authority the TLS tests make
             mosquitto mosquitto-clients openssl)
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the panel's icon, zorvex-clock.svg, to the PNG sizes the icon theme and the window
# use: zorvex-clock-16.png ... zorvex-clock-256.png, into the directory given (default: the one
# this script is in, where the checked-in PNGs live). Needs rsvg-convert (librsvg2-bin).
# Run it after editing the SVG and commit the PNGs with it; the "install.icons" test renders
# them again and fails when the checked-in ones differ.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="${1:-$here}"
mkdir -p "$out"
for size in 16 22 24 32 48 64 128 256; do
  rsvg-convert --width "$size" --height "$size" --format png \
    --output "$out/zorvex-clock-$size.png" "$here/zorvex-clock.svg"
done

#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The soak: the panel against the simulated clock for 30 minutes (or as given), in the
# optimised build. Fails when the resident set grows by more than 1 MB after the warm-up or
# the infrared history does not hold 101 lines at the end.
#
#   bench/soak.sh                    30 minutes, warm-up 2 minutes, an alarm file every minute
#   bench/soak.sh --minutes 120      any other length; every option goes to bench_soak
#
# Builds build/release (the release preset) first. Works from any current directory.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
cmake --preset release > /dev/null
cmake --build --preset release --target bench_soak
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
exec build/release/bench/bench_soak "$@"

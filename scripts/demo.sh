#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the panel, the command-line program and the simulated clock, starts the simulator and
# opens the panel in a demo working directory whose ZorvexClock.ini names the simulator's port.
# Press "Open" to connect.
# Closing the panel stops the simulator (which removes its port link); so does interrupting or
# terminating this script, which then closes the panel too. Works from any current directory.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
bash scripts/deps.sh build

cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target zorvex-clock zorvex-clock-ctl zorvex-clock-sim \
  zorvex-history-seed

demo="$here/build/demo"
tty="$demo/zorvex-sim.tty"
mkdir -p "$demo"

sim=""
panel=""
cleanup() {
  # The panel first, so that it closes the port while the simulator is still there.
  if [[ -n "$panel" ]]; then kill "$panel" 2>/dev/null || true; wait "$panel" 2>/dev/null || true; fi
  if [[ -n "$sim" ]]; then kill "$sim" 2>/dev/null || true; wait "$sim" 2>/dev/null || true; fi
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# A link left by a simulator that was killed may point at a terminal that exists again (another
# program's); it must not be taken for the new simulator's port.
[[ -L "$tty" ]] && rm -f "$tty"
"$here/build/release/tools/zorvex-clock-sim" --ir-every 7 "$tty" >/dev/null &
sim=$!
for _ in $(seq 50); do
  [[ -L "$tty" ]] && break
  kill -0 "$sim" 2>/dev/null || { echo "demo: the simulated clock did not start" >&2; exit 1; }
  sleep 0.1
done
[[ -L "$tty" ]] || { echo "demo: the simulated clock made no port at $tty" >&2; exit 1; }

# The settings file is written with CR LF line ends; keep one that already names the port, so
# settings saved from the panel survive the next demo.
if ! grep -qs "^Port=$tty"$'\r'"\?\$" "$demo/ZorvexClock.ini"; then
  printf '[ComPort1]\r\nPort=%s\r\nBaudRate=9600\r\nStopBits=1\r\nDataBits=8\r\nParity=None\r\nFlowControl=None\r\n' \
    "$tty" > "$demo/ZorvexClock.ini"
fi
# The demo's own configuration: the panel keeps its own choices (panel.conf) under Qt's
# generic config location, which follows XDG_CONFIG_HOME; the user's ~/.config stays as it is.
export XDG_CONFIG_HOME="$demo/config"
# The demo's own sensor history, seeded with a week the first time, so that the history window
# has something to show; the panel records the simulated clock on top of it.
export XDG_DATA_HOME="$demo/data"
history="$XDG_DATA_HOME/zorvex-clock/history.sqlite"
if [[ ! -e "$history" ]]; then
  "$here/build/release/zorvex-history-seed" --days 7 --gaps "$history" >/dev/null
  echo "demo: seeded a week of sensor history into $history"
fi
echo "demo: simulated clock on $tty; press Open in the panel to connect."
echo "demo: the command line, while the panel has the port closed:" \
  "(cd $demo && $here/build/release/zorvex-clock-ctl info)"

cd "$demo"
# In the background so that a signal to this script is handled at once (bash defers its traps
# while a foreground program runs).
"$here/build/release/zorvex-clock" &
panel=$!
status=0
wait "$panel" || status=$?
panel=""
exit "$status"

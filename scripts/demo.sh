#!/usr/bin/env bash
# Builds the panel and the simulated clock, starts the simulator and opens the panel in a demo
# working directory whose ZorvexClock.ini names the simulator's port. Press "Open" to connect.
# Closing the panel stops the simulator. Works from any current directory.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
bash scripts/deps.sh build

cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target zorvex-clock zorvex-clock-sim

demo="$here/build/demo"
tty="$demo/zorvex-sim.tty"
mkdir -p "$demo"
"$here/build/release/tools/zorvex-clock-sim" --ir-every 7 "$tty" &
sim=$!
trap 'kill "$sim" 2>/dev/null || true; wait "$sim" 2>/dev/null || true' EXIT
for _ in $(seq 50); do [[ -e "$tty" ]] && break; sleep 0.1; done

if ! grep -qs "^Port=$tty\$" "$demo/ZorvexClock.ini"; then
  printf '[ComPort1]\r\nPort=%s\r\nBaudRate=9600\r\nStopBits=1\r\nDataBits=8\r\nParity=None\r\nFlowControl=None\r\n' \
    "$tty" > "$demo/ZorvexClock.ini"
fi
cd "$demo"
"$here/build/release/zorvex-clock"

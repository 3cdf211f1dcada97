#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds everything and runs every test: the optimised build with all tests, then the unit
# tests again under the address and undefined-behaviour sanitizers, then the fuzz targets for
# a bounded time. Installs what it needs first. Works from any current directory.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
bash scripts/deps.sh test
jobs="$(nproc)"

# The unit tests run once: a failing unit test fails the run at once. Only the end-to-end tests
# (label e2e), which pace real ticks against simulated clocks, are run once more when they fail
# before the run counts as failed (the failure stays in the log). The option is given here:
# CTest 3.25 does not act on a test preset's "repetition" (measured).
cmake --preset release
cmake --build --preset release -j "$jobs"
ctest --preset release --label-exclude e2e
ctest --preset release --label-regex e2e --repeat until-pass:2

cmake --preset asan
cmake --build --preset asan -j "$jobs"
ctest --preset asan

# The fuzz targets (libFuzzer, clang, address and undefined-behaviour sanitizers), each for a
# bounded time on a copy of its committed corpus, so what a run finds does not grow the
# corpus. A crash, a sanitizer report, a broken invariant or an input slower than the timeout
# fails the run; the input is kept under build/fuzz/artifacts/ and printed in the log.
cmake --preset fuzz
cmake --build --preset fuzz -j "$jobs"
fuzz_seconds="${ZORVEX_FUZZ_SECONDS:-60}"
fuzz_work="$(mktemp -d)"
trap 'rm -rf "$fuzz_work"' EXIT
mkdir -p build/fuzz/artifacts
for target in replies alarmfile parametersfile settingsfile; do
  cp -r "tests/fuzz/corpus/$target" "$fuzz_work/$target"
  options=(-max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048
           -artifact_prefix="build/fuzz/artifacts/fuzz_$target-")
  # The window's stream may hold lines past the 4096-character bound; the leak check that
  # libFuzzer runs after inputs would cost the window target nine tenths of its speed (the
  # leak check at exit still runs); 8 KB of identification replies queue 200,000 alarm reads,
  # which the window takes 2 to 3 s to mirror under the sanitizers (tests/fuzz/README.md).
  [[ "$target" == replies ]] && options+=(-max_len=8192 -detect_leaks=0 -timeout=30)
  echo "fuzz_$target: ${fuzz_seconds}s"
  if ! "build/fuzz/tests/fuzz/fuzz_$target" "${options[@]}" "$fuzz_work/$target" \
       > "$fuzz_work/$target.log" 2>&1; then
    tail -n 80 "$fuzz_work/$target.log"
    echo "fuzz_$target FAILED (inputs kept in build/fuzz/artifacts/)"
    exit 1
  fi
  grep -E '^#[0-9]+[[:space:]]+DONE' "$fuzz_work/$target.log" || tail -n 3 "$fuzz_work/$target.log"
done

# ---- Soak ----------------------------------------------------------------------------------
# The panel against the simulated clock for 60 s in the optimised build (bench/soak.sh runs
# the full 30 minutes): fails when the resident set grows by more than 1 MB after a 20 s
# warm-up or the infrared history does not hold 101 lines. See bench/README.md.
QT_QPA_PLATFORM=offscreen build/release/bench/bench_soak --seconds 60 --warmup 20 --load-every 10

# zorvex-clock-ctl as a headless logger (measure --follow --record) for 60 s (bench_ctl_soak
# alone runs 30 minutes): fails when its resident set grows by more than 1 MB after a 20 s
# warm-up, it uses more than 0.5 % of a core, or the rows in its database are not the polls'.
build/release/bench/bench_ctl_soak --seconds 60 --warmup 20

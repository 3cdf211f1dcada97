#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The translations are complete and up to date: lupdate run over the window's sources into
# copies of translations/*.ts must leave each copy exactly as committed. A text added to or
# changed in the code shows as a new, unfinished entry; a text gone as a removed one; an entry
# left unfinished in the committed file fails on its own.
# Usage: check-translations.sh LUPDATE SOURCE_DIR
set -euo pipefail
lupdate=$1
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$source_dir"
status=0
copies=()
for ts in translations/zorvex-clock_*.ts; do
  if grep -n 'type="unfinished"\|type="vanished"\|type="obsolete"' "$ts"; then
    echo "FAIL: $ts has unfinished or obsolete entries (above)"
    status=1
  fi
  cp "$ts" "$work/"
  copies+=("$work/$(basename "$ts")")
done
# The sources and options of qt_add_translations in src/ui/CMakeLists.txt: all of src/ui and
# src/ui/history, the headers of src/files, the history's sources, and the link's and the serial
# port's messages the window shows.
"$lupdate" -silent -locations none -no-obsolete src/ui src/files/*.h src/history/*.cpp \
  src/link/clocklink.cpp src/serial/comport.cpp -ts "${copies[@]}"
for ts in translations/zorvex-clock_*.ts; do
  if ! diff -u "$ts" "$work/$(basename "$ts")"; then
    echo "FAIL: lupdate changes $ts (above): a text of the window is missing or gone"
    status=1
  fi
done
[[ $status -eq 0 ]] && echo "translations complete: $(grep -c '<message>' translations/zorvex-clock_de.ts) texts"
exit $status

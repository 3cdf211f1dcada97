#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The install checks run by CTest (label "install"). Usage:
#   check-install.sh CHECK BUILD_DIR SOURCE_DIR VERSION HISTORY_LIBDIR
# (HISTORY_LIBDIR: where the sensor history's libraries go below /usr, lib/<multiarch>/zorvex-clock)
# Each check installs the build into a DESTDIR of its own (prefix /usr, as the package has it)
# and looks at what landed there:
#   files     the installed files are exactly those of packaging/install-files.txt; the
#             programs' --version says their names and the project's version; the panel
#             links neither Qt SQL nor Qt Charts nor OpenGL, and the sensor history's two
#             libraries, which it loads from HISTORY_LIBDIR, load (ldd -r) and have
#             their entry points
#   desktop   desktop-file-validate reports nothing about the desktop entry, and the panel
#             names it as its desktop file
#   metainfo  appstreamcli validate --no-net reports no error or warning, the file has the
#             content rating, the launchable, both programs and the screenshot, and the
#             newest release in it and in the changelog is the project's version
#   manpages  man renders each page without a warning at 80 columns, and the simulator's page
#             has every option that zorvex-clock-sim --help lists and the same signals, the
#             command-line program's page every option and command of zorvex-clock-ctl
#             --help; both --help texts fit 80 columns; the panel's page names the other two
#             under SEE ALSO and describes its sensor history and traffic monitor windows
#   units     systemd-analyze verify accepts each example unit as a user unit, with nothing
#             to say (its /usr/bin/zorvex-clock-ctl pointed at the one installed here)
#   icons     the checked-in PNGs are what packaging/icons/render-icons.sh makes of the SVG
#   reuse     the source tree follows the REUSE specification: every file carries its licence
#             and copyright, in its header or in .reuse/dep5 (reuse lint)
#   package   cpack -G DEB makes zorvex-clock_VERSION_ARCH.deb holding the same files, with
#             shared-library dependencies, and lintian reports no error or warning; the
#             panel's start and the history's libraries as for "files"
set -euo pipefail
check="$1" build="$2" source="$3" version="$4" historylib="${5:-lib/zorvex-clock}"
id=org.example.ZorvexClock
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

install_tree() {
  DESTDIR="$work/root" cmake --install "$build" --prefix /usr > "$work/install.log" \
    || { cat "$work/install.log"; fail "cmake --install"; }
}

# Files and symbolic links below a root, one path a line, sorted bytewise.
listing() { (cd "$1" && find . \( -type f -o -type l \) -printf '/%P\n' | LC_ALL=C sort); }

compare_listing() {
  local what="$1" actual="$2"
  grep -v '^#' "$source/packaging/install-files.txt" | sed '/^$/d' \
    | sed "s|@HISTORY_LIBDIR@|$historylib|" | LC_ALL=C sort > "$work/expected"
  if ! diff -u "$work/expected" "$actual" > "$work/diff"; then
    cat "$work/diff"
    fail "$what differs from packaging/install-files.txt (- expected, + found)"
  fi
}

# The panel under ROOT/usr starts without the sensor history's Qt modules, and the history's
# libraries in ROOT/usr/HISTORY_LIBDIR load.
check_history_libraries() {
  local root="$1" lib="$1/usr/$historylib" panel="$1/usr/bin/zorvex-clock"
  needed="$(readelf -d "$panel" | grep NEEDED)" || fail "readelf -d $panel"
  if grep -E 'libQt6(Sql|Charts|OpenGL)|lib(EGL|GLX|OpenGL)\.' <<< "$needed"; then
    fail "/usr/bin/zorvex-clock links the libraries above: the sensor history's libraries bring them when needed"
  fi
  for library in libzorvex-clock-history.so libzorvex-clock-history-window.so; do
    [[ -f "$lib/$library" ]] || fail "no /usr/$historylib/$library"
    # -r: every symbol relocated, as the panel's dlopen(RTLD_NOW) does
    out="$(ldd -r "$lib/$library" 2>&1)" || { echo "$out"; fail "ldd -r $library"; }
    if grep -E 'not found|undefined symbol' <<< "$out"; then
      fail "/usr/$historylib/$library does not load"
    fi
  done
  for entry in libzorvex-clock-history.so:zorvex_history_create_feed \
               libzorvex-clock-history-window.so:zorvex_history_create_window; do
    symbols="$(readelf --dyn-syms -W "$lib/${entry%%:*}")"
    grep -qE " FUNC +GLOBAL +DEFAULT +[0-9]+ ${entry##*:}\$" <<< "$symbols" \
      || fail "/usr/$historylib/${entry%%:*} has no entry point ${entry##*:}"
  done
}

case "$check" in
reuse)
  command -v reuse > /dev/null || fail "reuse is not installed (scripts/deps.sh test installs it)"
  # The files git holds, copied: a build directory or a file a test left is no source.
  tree="$source"
  if git -C "$source" rev-parse --is-inside-work-tree > /dev/null 2>&1; then
    tree="$work/tree"
    mkdir -p "$tree"
    (cd "$source" && git ls-files -z | xargs -0 cp --parents -t "$tree")
  fi
  out="$(cd "$tree" && reuse lint 2>&1)" || { echo "$out" | tail -n 40; fail "reuse lint"; }
  ;;
files)
  install_tree
  check_history_libraries "$work/root"
  listing "$work/root" > "$work/actual"
  compare_listing "the install" "$work/actual"
  for program in zorvex-clock zorvex-clock-sim; do
    [[ -x "$work/root/usr/bin/$program" ]] || fail "/usr/bin/$program is not executable"
  done
  # Each program says its name and the project's version, and opens nothing for it.
  for program in zorvex-clock zorvex-clock-sim zorvex-clock-ctl; do
    said="$(env -u DISPLAY -u WAYLAND_DISPLAY "$work/root/usr/bin/$program" --version)"
    [[ "$said" == "$program $version" ]] || fail "$program --version says '$said', not '$program $version'"
  done
  ;;
desktop)
  install_tree
  out="$(desktop-file-validate "$work/root/usr/share/applications/$id.desktop" 2>&1)" \
    || { echo "$out"; fail "desktop-file-validate failed"; }
  [[ -z "$out" ]] || { echo "$out"; fail "desktop-file-validate reported something"; }
  # The window names its desktop entry, so that desktops match the two (and show its icon).
  grep -qF "setDesktopFileName(QStringLiteral(\"$id\"))" "$source/app/main.cpp" \
    || fail "app/main.cpp does not name the desktop entry $id"
  ;;
metainfo)
  install_tree
  file="$work/root/usr/share/metainfo/$id.metainfo.xml"
  out="$(appstreamcli validate --no-net --no-color "$file" 2>&1)" \
    || { echo "$out"; fail "appstreamcli validate failed"; }
  if grep -E '^[EW]:' <<< "$out"; then fail "appstreamcli validate reported errors or warnings"; fi
  # What the validator lets pass but the software centres want of us.
  for element in '<content_rating type="oars-1.1"' '<launchable type="desktop-id">'"$id"'.desktop<' \
                 '<binary>zorvex-clock</binary>' '<binary>zorvex-clock-ctl</binary>' '<binary>zorvex-clock-sim</binary>' \
                 '<screenshot type="default">' '<project_license>' '<metadata_license>'; do
    grep -qF "$element" "$file" || fail "the metainfo lacks $element"
  done
  newest="$(grep -o '<release version="[^"]*"' "$file" | head -n 1 | cut -d'"' -f2)"
  [[ "$newest" == "$version" ]] || fail "newest release in the metainfo is $newest, the project is $version"
  changelog="$(zcat "$work/root/usr/share/doc/zorvex-clock/changelog.gz" | head -n 1)"
  [[ "$changelog" == "zorvex-clock ($version) "* ]] \
    || fail "the changelog's newest entry is not version $version: $changelog"
  ;;
manpages)
  install_tree
  for page in "$work/root/usr/share/man/man1/"*.1.gz; do
    out="$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 "$page" 2>&1 >/dev/null)"
    [[ -z "$out" ]] || { echo "$out"; fail "$(basename "$page") renders with warnings"; }
  done
  LC_ALL=C.UTF-8 MANWIDTH=200 man -E UTF-8 -l "$work/root/usr/share/man/man1/zorvex-clock-sim.1.gz" \
    2>/dev/null | col -b > "$work/sim.txt"
  options="$("$work/root/usr/bin/zorvex-clock-sim" --help | grep -oE '^  (-[a-z], )?--[a-z-]+' | grep -oE -- '--[a-z-]+')"
  [[ -n "$options" ]] || fail "zorvex-clock-sim --help lists no options"
  for option in $options; do
    grep -qE "^ +$option( |,|\$)|^ +-[a-z], $option\b" "$work/sim.txt" \
      || fail "zorvex-clock-sim(1) does not describe $option"
  done
  LC_ALL=C.UTF-8 MANWIDTH=200 man -E UTF-8 -l "$work/root/usr/share/man/man1/zorvex-clock-ctl.1.gz" \
    2>/dev/null | col -b > "$work/ctl.txt"
  help="$("$work/root/usr/bin/zorvex-clock-ctl" --help)"
  options="$(grep -oE '^  --[a-z-]+' <<< "$help" | grep -oE -- '--[a-z-]+')"
  commands="$(sed -n '/^Commands:/,/^Options:/p' <<< "$help" | grep -oE '^  [a-z]+( (get|set|save|load|clocks|export|summary))?')"
  [[ -n "$options" && -n "$commands" ]] || fail "zorvex-clock-ctl --help lists no options or commands"
  for option in $options; do
    grep -qE "^ +$option( |\$)" "$work/ctl.txt" || fail "zorvex-clock-ctl(1) does not describe $option"
  done
  while read -r command; do
    grep -qE "^ +$command( |\$)" "$work/ctl.txt" || fail "zorvex-clock-ctl(1) does not describe $command"
  done <<< "$commands"
  for program in zorvex-clock-sim zorvex-clock-ctl; do
    wide="$("$work/root/usr/bin/$program" --help | awk 'length($0) > 80')"
    [[ -z "$wide" ]] || { echo "$wide"; fail "$program --help has lines wider than 80 columns"; }
  done
  # The signals the simulator's help names are those its page's SIGNALS section names.
  signals_of() { grep -oE 'SIG[A-Z0-9]+' | LC_ALL=C sort -u | tr '\n' ' '; }
  help_signals="$("$work/root/usr/bin/zorvex-clock-sim" --help | signals_of)"
  page_signals="$(sed -n '/^SIGNALS/,/^[A-Z]/p' "$work/sim.txt" | sed 1d | signals_of)"
  [[ "$help_signals" == "$page_signals" ]] \
    || fail "zorvex-clock-sim --help names $help_signals, its page's SIGNALS $page_signals"
  LC_ALL=C.UTF-8 MANWIDTH=200 man -E UTF-8 -l "$work/root/usr/share/man/man1/zorvex-clock.1.gz" \
    2>/dev/null | col -b > "$work/panel.txt"
  see_also="$(sed -n '/^SEE ALSO/,/^[A-Z]/p' "$work/panel.txt")"
  for page in 'zorvex-clock-ctl(1)' 'zorvex-clock-sim(1)'; do
    grep -qF "$page" <<< "$see_also" || fail "zorvex-clock(1) does not name $page under SEE ALSO"
  done
  for window in 'Sensor history' 'Traffic monitor'; do
    grep -qi "$window" "$work/panel.txt" || fail "zorvex-clock(1) does not describe the $window window"
  done
  ;;
units)
  install_tree
  examples="$work/root/usr/share/doc/zorvex-clock/examples"
  ctl="$work/root/usr/bin/zorvex-clock-ctl"
  mkdir -p "$work/units" "$work/runtime"
  chmod 700 "$work/runtime"
  units=()
  for unit in "$examples"/*.service "$examples"/*.timer; do
    sed "s|/usr/bin/zorvex-clock-ctl|$ctl|g" "$unit" > "$work/units/$(basename "$unit")"
    units+=("$work/units/$(basename "$unit")")
  done
  # A user manager's checks need a runtime directory; no manager is started.
  out="$(cd "$work/units" && XDG_RUNTIME_DIR="$work/runtime" systemd-analyze verify --user "${units[@]}" 2>&1)" \
    || { echo "$out"; fail "systemd-analyze verify failed"; }
  [[ -z "$out" ]] || { echo "$out"; fail "systemd-analyze verify reported something"; }
  ;;
icons)
  bash "$source/packaging/icons/render-icons.sh" "$work/icons"
  for png in "$work/icons/"*.png; do
    cmp -s "$png" "$source/packaging/icons/$(basename "$png")" \
      || fail "packaging/icons/$(basename "$png") is not what render-icons.sh makes of the SVG: run it and commit the PNGs"
  done
  ;;
package)
  (cd "$build" && cpack -G DEB -B "$work/deb" > "$work/cpack.log" 2>&1) \
    || { cat "$work/cpack.log"; fail "cpack -G DEB"; }
  deb="$work/deb/zorvex-clock_${version}_$(dpkg --print-architecture).deb"
  [[ -f "$deb" ]] || { ls "$work/deb"; fail "no $(basename "$deb")"; }
  dpkg-deb -x "$deb" "$work/unpacked"
  check_history_libraries "$work/unpacked"
  listing "$work/unpacked" > "$work/actual"
  compare_listing "the package" "$work/actual"
  depends="$(dpkg-deb -f "$deb" Depends)"
  for library in libc6 libqt6core6 libqt6widgets6 libqt6serialport6 libqt6charts6 libqt6sql6-sqlite \
                 libmosquitto1; do
    grep -qE "(^|, )$library( |,|\$)" <<< "$depends" || fail "Depends lacks $library: $depends"
  done
  if command -v lintian > /dev/null; then
    lintian --tag-display-limit 0 "$deb" > "$work/lintian.log" 2>&1 || true
    cat "$work/lintian.log"
    # Information tags (I:) are allowed: the clock's own texts hold words lintian counts as
    # misspelt, and compilers leave a .comment section.
    if grep -E '^[EW]: ' "$work/lintian.log"; then fail "lintian reports errors or warnings"; fi
  else
    fail "lintian is missing (bash scripts/deps.sh test)"
  fi
  ;;
*) fail "unknown check $check" ;;
esac
echo "install check $check: ok"

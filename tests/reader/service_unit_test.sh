#!/bin/sh
# The reader's service unit as a source install (/usr/local) and the
# package (/usr) lay it down, each in a folder of its own: it names the
# program where that install put it, systemd finds nothing wrong with it
# (the program, the man page, every setting), and its exposure stays as
# low as it was made.
#   service_unit_test.sh CMAKE BUILD_DIR
set -eu
cmake=$1
build=$2
# Overall exposure, in tenths, that systemd-analyze security may report.
exposure=15

command -v systemd-analyze >/dev/null || { echo "systemd-analyze is missing: tools/setup installs systemd" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "service_unit_test: $*" >&2; exit 1; }

for prefix in /usr/local /usr; do
  echo "== installed into $prefix"
  root=$work/root$(echo "$prefix" | tr / -)
  # The system's own units, which every service needs (its targets and slices).
  mkdir -p "$root/usr/lib/systemd"
  cp -a /lib/systemd/system "$root/usr/lib/systemd/"
  rm -f "$root/usr/lib/systemd/system/tollvue-read@.service"
  DESTDIR=$root "$cmake" -DCMAKE_INSTALL_PREFIX="$prefix" -P "$build/reader/cmake_install.cmake" >/dev/null
  unit=$(find "$root$prefix" -name 'tollvue-read@.service')
  [ -n "$unit" ] || fail "no unit installed under $prefix"
  grep -q "^ExecStart=$prefix/bin/tollvue-read --follow --port /dev/%I --config %E/tollvue-read/tollvue.conf " "$unit" ||
    fail "the unit does not start $prefix/bin/tollvue-read with its settings: $(grep ExecStart "$unit")"
  [ -x "$root$prefix/bin/tollvue-read" ] || fail "$prefix/bin/tollvue-read is not installed"
  # verify checks the program and looks the documentation up with man.
  MANPATH=$root$prefix/share/man systemd-analyze verify --root="$root" tollvue-read@ttyUSB0.service ||
    fail "systemd-analyze verify found faults"
  systemd-analyze security --offline=yes --root="$root" --threshold=$exposure tollvue-read@ttyUSB0.service |
    tail -n 1
  systemd-analyze security --offline=yes --root="$root" --threshold=$exposure tollvue-read@ttyUSB0.service \
    >/dev/null 2>&1 || fail "exposure over $exposure tenths"
done

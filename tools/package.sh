#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package: a stripped build with Debian's own flags, hardened, and no build
# type's flags over them (as dh builds), that keeps its settings in the user's folder; CPack makes the .deb of what it installs, with the
# libraries' packages found by dpkg-shlibdeps. Prints the package's path and nothing else on
# standard output.
#
#     tools/package.sh [BUILD-FOLDER]   (default: build/package)
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh package >&2
build=${1:-build/package}

eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
# CMake reads no CPPFLAGS: the fortified functions' definition goes with the compiler's flags.
export CXXFLAGS="$CXXFLAGS $CPPFLAGS"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DMARREKSTAL_SETTINGS_PLACE=user \
    -DMARREKSTAL_TESTS=OFF -DMARREKSTAL_BENCH=OFF -DMARREKSTAL_FUZZ=OFF -DMARREKSTAL_GUI=ON >&2
cmake --build "$build" >&2
rm -rf "$build/package"
(cd "$build" && cpack -G DEB) >&2
package=$(find "$build/package" -maxdepth 1 -name 'marrekstal_*.deb')
[ "$(printf '%s\n' "$package" | grep -c .)" = 1 ] ||
    { echo "package.sh: CPack hat kein Paket gemacht" >&2; exit 1; }
readlink -f "$package"

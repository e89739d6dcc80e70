#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds everything and runs every test: the core in virtual time, the views offscreen, the
# SDL adapter on SDL's disk driver, and the real programs end to end under an Xvfb and a
# PulseAudio server that the tests start and stop themselves; then all of it again built with
# AddressSanitizer and UndefinedBehaviorSanitizer, end to end included; and the sound card's
# tests and the radio's, whose threads meet under one lock, built with ThreadSanitizer; and the
# Windows build, cross-built on Qt, SDL2 and Hamlib from Debian's sources (built once into
# caches), its tests run under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
# Here every end-to-end test runs: a tool it lacks is a missing install step, not a skip.
export MARREKSTAL_REQUIRE_E2E=1
bash tools/install-deps.sh test
bash tools/format.sh --check
cmake --preset default >/dev/null
cmake --build --preset default
ctest --preset default -j "$(nproc)" "$@"
# The Debian package: built as a user gets it, checked, installed into a folder and run there.
package=$(tools/package.sh)
tests/packaging/package_test.sh "$package"
# What cmake --install puts into a prefix, with and without the window program; and a
# packager's plain dh build, whose installed program saves its settings.
tests/packaging/install_test.sh build/default
tests/packaging/dh_build_test.sh
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize
ctest --preset sanitize -j "$(nproc)" "$@"
cmake --preset tsan >/dev/null
cmake --build --preset tsan
ctest --preset tsan -j "$(nproc)" "$@"
bash tools/install-deps.sh windows
MARREKSTAL_WINDOWS_PREFIX=$(bash tools/windows-deps.sh)
MARREKSTAL_WINDOWS_HAMLIB=$(bash tools/windows-deps.sh --hamlib)
export MARREKSTAL_WINDOWS_PREFIX MARREKSTAL_WINDOWS_HAMLIB
cmake --preset windows >/dev/null
cmake --build --preset windows
ctest --preset windows -j "$(nproc)" "$@"
# The installer and the zip, made as a user makes them, installed and used under Wine.
windows_packages=$(bash tools/package-windows.sh)
mapfile -t windows_packages <<<"$windows_packages"
bash tests/windows/installer_test.sh "${windows_packages[@]}"
# The portable program's window under Wine: an alarm clicked on its panel sounds at the sink as
# the Linux render tool writes it.
for windows_package in "${windows_packages[@]}"; do
    [[ $windows_package == *.zip ]] || continue
    bash tests/windows/window_sound_test.sh "$windows_package" build/default/marrekstal-render
done
# The portable copy's radio through rigctld and its --press over the pipe, under Wine.
bash tests/windows/radio_and_press_test.sh "${windows_packages[1]}"

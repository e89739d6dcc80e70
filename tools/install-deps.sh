#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian 12 packages that are missing for one purpose:
#   run   building and running the simulator
#   test  building and running every test (the run packages included), building and
#         checking the Debian package, and a packager's own dh build
#   package  building the Debian package (tools/package.sh)
#   fuzz  the libFuzzer build
#   windows  cross-building the Windows programs, their installer and zip, and testing them
#            under Wine (tools/windows-deps.sh then builds Qt and SDL2 for Windows from
#            Debian's source packages)
# As root through apt-get, otherwise through sudo. Installs nothing that is already there.
set -euo pipefail

run_packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev libsdl2-dev libpulse-dev libpipewire-0.3-dev libx11-dev libhamlib-dev
    fonts-wine fonts-liberation2 fontconfig qt6-translations-l10n
)
test_packages=(
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth x11-utils xdotool imagemagick openbox
    pulseaudio pulseaudio-utils multimon-ng sox
    pipewire pipewire-bin pipewire-pulse wireplumber python3-numpy
    python3 clang-format-14 libhamlib-utils
    lintian desktop-file-utils appstream man-db librsvg2-bin
    dbus-daemon libglib2.0-bin libxml2-utils systemd
    at-spi2-core python3-pyatspi gir1.2-atspi-2.0
    debhelper devscripts
)
package_packages=(dpkg-dev file)
fuzz_packages=(clang libclang-rt-14-dev)
windows_packages=(
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    mingw-w64-x86-64-dev wine64 nsis zip dpkg-dev xz-utils perl python3
)

wanted=()
for purpose in "${@:-run}"; do
    case "$purpose" in
        run) wanted+=("${run_packages[@]}") ;;
        test) wanted+=("${run_packages[@]}" "${test_packages[@]}" "${package_packages[@]}") ;;
        package) wanted+=("${run_packages[@]}" "${package_packages[@]}") ;;
        fuzz) wanted+=("${run_packages[@]}" "${fuzz_packages[@]}") ;;
        windows) wanted+=("${run_packages[@]}" "${windows_packages[@]}") ;;
        *) echo "install-deps: unbekannter Zweck '$purpose' (run, test, package, fuzz, windows)" >&2; exit 2 ;;
    esac
done

missing=()
for package in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
    as_root=()
elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
else
    echo "install-deps: es fehlen ${missing[*]}; bitte als root installieren" >&2
    exit 1
fi
echo "install-deps: installiere ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"

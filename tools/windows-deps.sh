#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds Qt and SDL2 for 64-bit Windows from Debian's own source packages, once, into a
# cache folder outside the clone that is named after their versions and build options; a later
# run finds it and returns at once. Prints the folder (the prefix to build the simulator on).
#
# The sources come through apt with a deb-src list and apt state of the cache's own, so the
# system's apt sources stay as they are. The versions are those of the build machine's Qt and
# SDL2 packages, whose moc, rcc and uic build the Windows program.
#
# With --hamlib it does the same for Hamlib, the radio's library, into a folder of its own
# (static, only the backends that need no further library), and prints that folder instead;
# the Qt and SDL2 folder is neither needed nor touched for it.
#
#   tools/windows-deps.sh [--jobs N] [--hamlib]   (Qt builds with 6 jobs unless told otherwise)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
toolchain=$here/../cmake/mingw-w64-x86_64.cmake
jobs=6
hamlib=
while [ $# -gt 0 ]; do
    case "$1" in
        --jobs) jobs=$2; shift 2 ;;
        --hamlib) hamlib=1; shift ;;
        *) echo "windows-deps: unbekannte Angabe '$1' (--jobs N, --hamlib)" >&2; exit 2 ;;
    esac
done
cache=${XDG_CACHE_HOME:-$HOME/.cache}/marrekstal
if [ -n "$hamlib" ]; then
    exec bash "$here/windows-hamlib.sh" "$cache" "$jobs"
fi

version_of() { dpkg-query -W -f='${Version}' "$1"; }
qt_version=$(version_of qt6-base-dev)
sdl_version=$(version_of libsdl2-dev)
# Every option that changes what is built is part of the folder's name.
qt_features=(
    -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_sql=OFF
    -DFEATURE_printsupport=OFF -DFEATURE_tabletevent=OFF -DFEATURE_accessibility=ON
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_freetype=OFF
    -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
    -DFEATURE_system_doubleconversion=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF
)
sdl_features=(-DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF)
options_sum=$(printf '%s\n' "${qt_features[@]}" "${sdl_features[@]}" | sha256sum | cut -c1-8)
prefix=$cache/windows-qt-${qt_version}-sdl2-${sdl_version}-${options_sum}
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

work=$cache/windows-build
apt_dir=$work/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial" "$apt_dir/sources.list.d" \
    "$work/src"
# The suites the system's own packages come from, as source.
cat > "$apt_dir/sources.list" <<LIST
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm-updates main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian-security bookworm-security main
LIST
apt_private=(
    -o Dir::Etc::sourcelist="$apt_dir/sources.list"
    -o Dir::Etc::sourceparts="$apt_dir/sources.list.d"
    -o Dir::State::Lists="$apt_dir/lists"
    -o Dir::Cache="$apt_dir"
    -o Dir::Cache::archives="$apt_dir/archives"
    -o APT::Get::List-Cleanup=false
    -o APT::Sandbox::User=root
)

fetch() {  # package version -> unpacked source folder
    local package=$1 version=$2
    local upstream=${version%-*}
    upstream=${upstream#*:}
    local folder=$work/src/${package}-${upstream}
    if [ ! -d "$folder" ]; then
        (cd "$work/src" && apt-get "${apt_private[@]}" source -q "$package=$version" >&2)
    fi
    echo "$folder"
}

echo "windows-deps: Quellen nach $work" >&2
apt-get "${apt_private[@]}" update -q >&2
qt_src=$(fetch qt6-base "$qt_version")
sdl_src=$(fetch libsdl2 "$sdl_version")

# Built in place (the SDL2 and pkg-config files name their prefix); only a finished build
# carries the mark that a later run looks for.
staging=$prefix
rm -rf "$staging"
mkdir -p "$staging"

SECONDS=0
echo "windows-deps: SDL2 $sdl_version" >&2
cmake -S "$sdl_src" -B "$work/build-sdl2" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$staging" "${sdl_features[@]}" >&2
cmake --build "$work/build-sdl2" -j "$jobs" >&2
cmake --install "$work/build-sdl2" >&2
echo "windows-deps: SDL2 in ${SECONDS}s" >&2

SECONDS=0
echo "windows-deps: Qt $qt_version mit $jobs Jobs" >&2
cmake -S "$qt_src" -B "$work/build-qt" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$staging" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DBUILD_SHARED_LIBS=ON -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
    "${qt_features[@]}" >&2
cmake --build "$work/build-qt" -j "$jobs" >&2
cmake --install "$work/build-qt" >&2
echo "windows-deps: Qt in ${SECONDS}s" >&2

touch "$prefix/.complete"
rm -rf "$work/build-sdl2" "$work/build-qt"
echo "$prefix"

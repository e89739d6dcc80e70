#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds Hamlib for 64-bit Windows from Debian's own source package, once, into a cache
# folder of its own named after its version and options, beside (never inside) the Qt and
# SDL2 folder, so that neither build ever makes the other stale. Prints the folder.
# Called by `tools/windows-deps.sh --hamlib`, which passes the cache folder and the jobs.
#
# Only what needs no further library: the rigs over serial and network, rigctld, RTS/DTR and
# CM108; no USB backends (libusb), no rigmem XML, no readline, no language bindings. The
# library is static, so the program carries no Hamlib DLL. The source is Debian's hamlib
# 4.6.2-1: bookworm's 4.5.4 is not served as source by the package registry this builds from,
# and 4.6.2 keeps every call the radio's adapter makes.
set -euo pipefail

cache=$1
jobs=$2
package=hamlib
version=4.6.2-1
suite=trixie
features=(
    --disable-shared --enable-static --without-libusb --without-readline --without-indi
    --without-xml-support --without-cxx-binding --disable-html-matrix
)
options_sum=$(printf '%s\n' "$suite" "${features[@]}" | sha256sum | cut -c1-8)
prefix=$cache/windows-hamlib-${version}-${options_sum}
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

work=$cache/windows-build-hamlib
apt_dir=$work/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial" "$apt_dir/sources.list.d" \
    "$work/src"
cat > "$apt_dir/sources.list" <<LIST
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian $suite main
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
upstream=${version%-*}
source=$work/src/${package}-${upstream}
if [ ! -d "$source" ]; then
    echo "windows-deps: Quellen von Hamlib nach $work" >&2
    apt-get "${apt_private[@]}" update -q >&2
    (cd "$work/src" && apt-get "${apt_private[@]}" source -q "$package=$version" >&2)
fi

rm -rf "$prefix" "$work/build"
mkdir -p "$prefix" "$work/build"
SECONDS=0
echo "windows-deps: Hamlib $version mit $jobs Jobs" >&2
(
    cd "$work/build"
    "$source/configure" --host=x86_64-w64-mingw32 CC=x86_64-w64-mingw32-gcc-posix \
        CXX=x86_64-w64-mingw32-g++-posix --prefix="$prefix" "${features[@]}" >&2
    # The library and its headers alone, folder by folder in the top Makefile's order; rigctl
    # and the other tools come from Linux here.
    list() { sed -n "s/^$1 = //p" Makefile; }
    # shellcheck disable=SC2207
    folders=(lib security $(list RIG_BACKEND_LIST) $(list ROT_BACKEND_LIST)
        $(list AMP_BACKEND_LIST) src)
    for folder in "${folders[@]}"; do
        make -j "$jobs" -C "$folder" >&2
    done
    make -C src install >&2
    make -C include install >&2
    install -m 644 -D hamlib.pc "$prefix/lib/pkgconfig/hamlib.pc"
)
echo "windows-deps: Hamlib in ${SECONDS}s" >&2
rm -rf "$work/build"
touch "$prefix/.complete"
echo "$prefix"

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Windows program on Debian and packs it twice: an installer made with NSIS
# (marrekstal-VERSION-setup.exe, into Program Files, settings in %APPDATA%\Marrekstal) and a
# portable zip (marrekstal-VERSION-windows.zip, settings beside the program). Both carry the
# same stripped programs and DLLs, and each has a list of what it carries beside it
# (NAME.contents). Prints the two packages' paths and nothing else on standard output.
#
#     tools/package-windows.sh [BUILD-FOLDER]   (default: build/windows-package)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash tools/install-deps.sh windows >&2
MARREKSTAL_WINDOWS_PREFIX=$(bash tools/windows-deps.sh)
MARREKSTAL_WINDOWS_HAMLIB=$(bash tools/windows-deps.sh --hamlib)
export MARREKSTAL_WINDOWS_PREFIX MARREKSTAL_WINDOWS_HAMLIB
prefix=$MARREKSTAL_WINDOWS_PREFIX
build=$(realpath -m "${1:-build/windows-package}")

cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DCMAKE_PREFIX_PATH="$prefix;$MARREKSTAL_WINDOWS_HAMLIB" -DMARREKSTAL_SETTINGS_PLACE=portable \
    -DMARREKSTAL_TESTS=OFF -DMARREKSTAL_BENCH=OFF -DMARREKSTAL_GUI=ON >&2
cmake --build "$build" >&2
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")

stage=$build/stage
rm -rf "$stage"
mkdir -p "$stage/plugins/platforms" "$stage/plugins/styles" "$stage/plugins/imageformats" \
    "$stage/translations"
mingw_runtime=(
    /usr/lib/gcc/x86_64-w64-mingw32/12-posix/libstdc++-6.dll
    /usr/lib/gcc/x86_64-w64-mingw32/12-posix/libgcc_s_seh-1.dll
    /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll
)
cp "$build/marrekstal.exe" "$build/marrekstal-render.exe" "${mingw_runtime[@]}" \
    "$prefix"/bin/Qt6{Core,Gui,Widgets,Network}.dll "$prefix/bin/SDL2.dll" "$stage/"
cp "$prefix/plugins/platforms/qwindows.dll" "$stage/plugins/platforms/"
cp "$prefix/plugins/styles/qwindowsvistastyle.dll" "$stage/plugins/styles/"
cp "$prefix/plugins/imageformats/qjpeg.dll" "$stage/plugins/imageformats/"
# Qt's own German texts (its dialogs' buttons), as Debian ships them for every system.
cp /usr/share/qt6/translations/qtbase_de.qm "$stage/translations/"
# Qt finds its plugins and texts beside the program.
printf '[Paths]\r\nPrefix=.\r\nPlugins=plugins\r\nTranslations=translations\r\n' >"$stage/qt.conf"
cp LICENSE "$stage/LICENSE.txt"
cp resources/icon/icon.ico "$stage/marrekstal.ico"
find "$stage" -name '*.exe' -o -name '*.dll' | xargs x86_64-w64-mingw32-strip --strip-unneeded

contents() {  # folder -> one line per file: size, SHA-256, path
    (cd "$1" && find . -type f | sed 's|^\./||' | LC_ALL=C sort | while read -r file; do
        printf '%10d  %s  %s\n' "$(stat -c %s "$file")" "$(sha256sum <"$file" | cut -c1-64)" "$file"
    done)
}

out=$build/out
rm -rf "$out"
mkdir -p "$out"

# The portable zip: an empty kavtal.ini beside the program keeps the settings there (it reads
# as the defaults of a missing one).
portable=$build/portable/marrekstal-$version
rm -rf "$build/portable"
mkdir -p "$portable"
cp -r "$stage/." "$portable/"
: >"$portable/kavtal.ini"
zip_name=marrekstal-$version-windows.zip
(cd "$build/portable" && find "marrekstal-$version" -exec touch -d @0 {} + &&
    LC_ALL=C find "marrekstal-$version" | LC_ALL=C sort | zip -q -X -D "$out/$zip_name" -@)
contents "$portable" >"$out/$zip_name.contents"

# The installer installs and removes each staged file by name.
files=$build/installer-files.nsh
dirs=$build/installer-dirs.nsh
: >"$files"
: >"$dirs"
(cd "$stage" && find . -type d | sed 's|^\./\?||' | LC_ALL=C sort) | while read -r folder; do
    windows_folder=${folder//\//\\}
    echo "    SetOutPath \"\$INSTDIR${windows_folder:+\\$windows_folder}\"" >>"$files"
    (cd "$stage/${folder:-.}" && find . -maxdepth 1 -type f | sed 's|^\./||' | LC_ALL=C sort) |
        while read -r file; do
            echo "    File \"$stage/${folder:+$folder/}$file\"" >>"$files"
            echo "    Delete \"\$INSTDIR\\${windows_folder:+$windows_folder\\}$file\"" >>"$dirs"
        done
done
(cd "$stage" && find . -mindepth 1 -type d | sed 's|^\./||' | LC_ALL=C sort -r) |
    while read -r folder; do
        echo "    RMDir \"\$INSTDIR\\${folder//\//\\}\"" >>"$dirs"
    done
setup_name=marrekstal-$version-setup.exe
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DFILES="$files" -DDIRS="$dirs" \
    -DOUTPUT="$out/$setup_name" packaging/windows/installer.nsi >&2
contents "$stage" >"$out/$setup_name.contents"
echo "$out/$setup_name"
echo "$out/$zip_name"

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What `cmake --install` puts into a prefix: with the window program, the programs and the
# desktop's files; without it (-DMARREKSTAL_GUI=OFF), the render tool and its manual page
# alone; and never the Debian package's own copyright and changelog.
# Usage: install_test.sh BUILD-FOLDER   (a full build, e.g. build/default)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
full=$(readlink -f "$1")
work=$(mktemp -d /tmp/marrekstal-install.XXXXXX)
trap 'rm -rf "$work"' EXIT
failed=0
installed() { # build folder, prefix: the files below the prefix, one a line, sorted
    cmake --install "$1" --prefix "$2" >/dev/null
    (cd "$2" && find . -type f | sed 's|^\./||' | sort)
}

installed "$full" "$work/full" >"$work/full.txt"
id=de.marrekstal.Simulator
for file in bin/marrekstal bin/marrekstal-render share/applications/$id.desktop \
    share/metainfo/$id.metainfo.xml share/man/man1/marrekstal.1.gz; do
    grep -qx "$file" "$work/full.txt" || { echo "FAIL: the full install lacks $file" >&2; failed=1; }
done
if grep '^share/doc/' "$work/full.txt"; then
    echo "FAIL: the full install holds the Debian package's own documents" >&2
    failed=1
fi

core=$work/core-build
cmake -S "$root" -B "$core" -G Ninja -DMARREKSTAL_GUI=OFF -DMARREKSTAL_TESTS=OFF \
    -DMARREKSTAL_BENCH=OFF >"$work/configure.log" 2>&1 || { cat "$work/configure.log" >&2; exit 1; }
cmake --build "$core" >"$work/build.log" 2>&1 || { tail -n 30 "$work/build.log" >&2; exit 1; }
got=$(installed "$core" "$work/core")
want=$(printf '%s\n' bin/marrekstal-render share/man/man1/marrekstal-render.1.gz)
if [ "$got" != "$want" ]; then
    printf 'FAIL: without the window program the install holds:\n%s\nexpected:\n%s\n' "$got" "$want" >&2
    failed=1
fi
[ "$failed" = 0 ] && echo "install: both installs hold what they build"
exit "$failed"

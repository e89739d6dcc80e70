#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A packager's plain dh build of the sources as git archive gives them: a debian/ folder of
# the barest kind, prefix /usr, not one flag of this project's own. The program it installs,
# in a folder its user cannot write, keeps its settings in the user's folder and saves them
# there, as the package test's run of the installed program checks.
# Usage: dh_build_test.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d /tmp/marrekstal-dh.XXXXXX)
trap 'rm -rf "$work"' EXIT
source "$root/tests/e2e/need_tools.sh"
need_tools dpkg-buildpackage dh git

# What is committed, and what is changed but not yet committed, as the next commit would hold.
tree=$(git -C "$root" stash create)
sources=$work/marrekstal
mkdir -p "$sources"
git -C "$root" archive "${tree:-HEAD}" | tar -x -C "$sources"
mkdir "$sources/debian"
cat >"$sources/debian/control" <<'CONTROL'
Source: marrekstal
Section: hamradio
Priority: optional
Maintainer: Test Packager <packager@example.org>
Build-Depends: debhelper-compat (= 13), cmake, ninja-build, pkg-config, qt6-base-dev,
 libsdl2-dev, libx11-dev, libhamlib-dev, libgtest-dev, libgmock-dev
Standards-Version: 4.6.2
Rules-Requires-Root: no

Package: marrekstal
Architecture: any
Depends: ${shlibs:Depends}, ${misc:Depends}
Description: radio alarm console simulator (a packager's test build)
 Built by dh from the sources alone.
CONTROL
printf '#!/usr/bin/make -f\n%%:\n\tdh $@\n' >"$sources/debian/rules"
chmod +x "$sources/debian/rules"
cat >"$sources/debian/changelog" <<'CHANGELOG'
marrekstal (0-1) unstable; urgency=medium

  * A packager's test build.

 -- Test Packager <packager@example.org>  Fri, 01 Jan 2027 12:00:00 +0000
CHANGELOG
(cd "$sources" && DEB_BUILD_OPTIONS="nocheck parallel=$(nproc)" timeout 3000 dpkg-buildpackage -b -us -uc \
    >"$work/build.log" 2>&1) || { tail -n 40 "$work/build.log" >&2; echo "FAIL: dpkg-buildpackage" >&2; exit 1; }
package=$(find "$work" -maxdepth 1 -name 'marrekstal_0-1_*.deb')
[ -n "$package" ] || { echo "FAIL: dh made no package" >&2; exit 1; }
"$root/tests/packaging/package_test.sh" --run-only "$package"

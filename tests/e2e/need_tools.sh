# SPDX-License-Identifier: GPL-3.0-or-later
# The tools an end-to-end test runs besides the programs. Without one, the test is skipped
# with ctest's skip code and the tool's name, so a packager's machine without a display server
# or decoder still runs the rest; the test command sets MARREKSTAL_REQUIRE_E2E=1, where a
# missing tool means a missing install step and fails the test.
need_tools() { # tool...
    local tool missing=()
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "${MARREKSTAL_REQUIRE_E2E:-0}" = 1 ]; then
        echo "FAIL: the test needs ${missing[*]}, which is not installed (tools/install-deps.sh test)" >&2
        exit 1
    fi
    echo "SKIP: the test needs ${missing[*]}, which is not installed" >&2
    exit 77
}
need_tools timeout python3

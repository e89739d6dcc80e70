#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows packages as a user gets them, under 64-bit Wine in a prefix of the test's own:
# the installer installs silently with /S into Program Files, with its Start-menu link and its
# entry in Apps & Features; the installed program answers, shows its panel under Xvfb equal to
# the Linux build's apart from the glyphs, keeps its settings in %APPDATA%\Marrekstal, and its render tool writes
# the Linux build's bytes; uninstalling removes every file it installed and keeps the user's
# kavtal.ini. The portable zip, unpacked into a folder with umlauts, keeps its settings beside
# the program.
# Usage: installer_test.sh SETUP.exe PORTABLE.zip   (what tools/package-windows.sh printed)
set -euo pipefail
setup=$(readlink -f "$1")
portable_zip=$(readlink -f "$2")
here=$(cd "$(dirname "$0")" && pwd)
root=$here/../..
export E2E_KEY_GRID=${E2E_KEY_GRID:-$root/build/default/tests/e2e/key_grid.sh}
source "$root/tests/e2e/services.sh"
linux_render=${LINUX_RENDER:-$root/build/default/marrekstal-render}
text_areas=${PANEL_TEXT_AREAS:-$root/build/default/tests/e2e/panel_text_areas}

export WINEPREFIX=$E2E_DIR/wine WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
stop_wine() { timeout 30 "$wineserver" -k 2>/dev/null || true; timeout 30 "$wineserver" -w || true; }
trap 'stop_wine; e2e_cleanup' EXIT
start_xvfb
timeout 120 "$wine" wineboot --init >"$E2E_DIR/wineboot.log" 2>&1 || fail "Wine made no prefix"
timeout 60 "$wineserver" -w

drive=$WINEPREFIX/drive_c
installed="$drive/Program Files/Marrekstal Simulator"
link="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Marrekstal Simulator.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\MarrekstalSimulator'
appdata=$(timeout 30 "$wine" cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')
appdata_unix=$(timeout 30 "$wine" winepath -u "$appdata" 2>/dev/null | tr -d '\r')
[ -n "$appdata_unix" ] || fail "Wine names no %APPDATA%"

# ---- /S installs ------------------------------------------------------------------------------
timeout 300 "$wine" "$setup" /S >"$E2E_DIR/setup.log" 2>&1 || fail "the silent install failed"
timeout 60 "$wineserver" -w
while read -r size sum file; do
    [ -f "$installed/$file" ] || fail "the installer left out $file"
    expect "$file" "$(sha256sum <"$installed/$file" | cut -c1-64)" "$sum"
done <"$setup.contents"
[ -f "$link" ] || fail "no Start-menu link"
passed=$((passed + 1))
registry() { timeout 30 "$wine" reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' |
    sed -n "s/^ *$1 *REG_SZ *//p"; }
expect "DisplayName" "$(registry DisplayName)" "Marrekstal Simulator"
version=$(basename "$setup" | sed 's/^marrekstal-\(.*\)-setup\.exe$/\1/')
expect "DisplayVersion" "$(registry DisplayVersion)" "$version"
expect "Publisher" "$(registry Publisher)" "Marrekstal"
expect "DisplayIcon" "$(registry DisplayIcon)" 'C:\Program Files\Marrekstal Simulator\marrekstal.exe,0'

# ---- The installed program runs ---------------------------------------------------------------
expect "--version" "$(timeout 60 "$wine" "$installed/marrekstal.exe" --version | tr -d '\r')" \
    "marrekstal $version"
help=$(timeout 60 "$wine" "$installed/marrekstal.exe" --help | tr -d '\r')
grep -qF "Jetzt: ${appdata//\\//}/Marrekstal/kavtal.ini" <<<"$help" ||
    fail "--help names not %APPDATA% for the installed copy: $help"
# --press and the radio are there: --press goes over the pipe, and nothing is said missing.
grep -q "im laufenden Simulator über seine Pipe" <<<"$help" || fail "--help says not that --press takes the pipe"
! grep -q "Diese Ausgabe:" <<<"$help" || fail "--help says something is missing: $help"
passed=$((passed + 2))
# The render tool, installed, gives the Linux build's bytes, standard output included.
for arguments in "12345" "--ccir 54321" "--keys 12345_F_alarm"; do
    read -r -a words <<<"${arguments//_/ }"
    [ "${words[0]}" = --keys ] && words=(--keys "${words[*]:1}")
    "$linux_render" "${words[@]}" - >"$E2E_DIR/linux.wav" 2>/dev/null
    timeout 60 "$wine" "$installed/marrekstal-render.exe" "${words[@]}" - \
        >"$E2E_DIR/windows.wav" 2>"$E2E_DIR/render.log" || fail "the render tool failed: $arguments"
    cmp -s "$E2E_DIR/linux.wav" "$E2E_DIR/windows.wav" ||
        fail "the installed render tool's WAVE differs from Linux's: $arguments"
    passed=$((passed + 1))
done

# ---- The panel shows --------------------------------------------------------------------------
timeout 120 "$wine" "$installed/marrekstal.exe" >"$E2E_DIR/window.log" 2>&1 &
window_pid=$!
disown "$window_pid"  # ended with the prefix's wineserver, not by the shell
E2E_PIDS+=("$window_pid")
wait_for 60 xdotool search --name '^Marrekstal Simulator' >/dev/null ||
    fail "the installed program shows no window"
window=$(xdotool search --name '^Marrekstal Simulator' | head -n1)
wait_for 20 xwininfo -id "$window" >/dev/null
geometry=$(xwininfo -id "$window" | sed -n 's/^ *Width: \(.*\)/\1/p;s/^ *Height: \(.*\)/\1/p' | paste -sd x)
expect "the panel's size" "$geometry" "$(identify -format '%wx%h' "$root/docs/panel_300.png")"
# The panel as the Linux build shows it, apart from the glyphs of another font engine: every
# pixel outside the places of its text, which the panel's own layout gives.
wait_for 20 window_painted "$window" || fail "the installed program's panel is not painted"
timeout 20 import -window "$window" "$E2E_DIR/panel.png"
"$text_areas" >"$E2E_DIR/text_areas.txt"
/usr/bin/python3 "$here/panel_picture.py" "$E2E_DIR/panel.png" "$root/docs/panel_300.png" \
    "$E2E_DIR/text_areas.txt" "$E2E_DIR/panel_differences.png" ||
    fail "the panel under Wine differs from docs/panel_300.png beside its text"
passed=$((passed + 1))
# The settings dialog from the popup menu: "Probealarm" ticked, "Schließen" saves to %APPDATA%.
WINDOW=$window
open_menu 300 20
timeout 10 xdotool key Down Return
title='^Marrekstal Simulator - Einstellungen$'
wait_for 20 xdotool search --onlyvisible --name "$title" >/dev/null ||
    fail "the settings dialog did not appear"
dialog=$(xdotool search --onlyvisible --name "$title" | head -n1)
sleep 1
timeout 10 xdotool mousemove --window "$dialog" 22 147 click 1  # Probealarm
sleep 0.5
timeout 10 xdotool mousemove --window "$dialog" 356 244 click 1  # Schließen
settings=$appdata_unix/Marrekstal/kavtal.ini
wait_for 20 test -s "$settings" || fail "Schließen wrote no %APPDATA%\\Marrekstal\\kavtal.ini"
grep -q $'^Probe=1\r$' "$settings" || fail "the saved kavtal.ini lacks Probe=1: $(cat "$settings")"
passed=$((passed + 1))
[ ! -e "$installed/kavtal.ini" ] || fail "the installed copy saved beside the program"
stop_wine

# ---- The portable zip keeps its settings beside the program -----------------------------------
unpacked="$drive/Übungen"
mkdir -p "$unpacked"
(cd "$unpacked" && unzip -q "$portable_zip")
program=$(find "$unpacked" -name marrekstal.exe | head -n1)
help=$(timeout 60 "$wine" "$program" --help | tr -d '\r')
grep -qF "Jetzt: C:/Übungen/$(basename "$(dirname "$program")")/kavtal.ini" <<<"$help" ||
    fail "--help names not the kavtal.ini beside the portable program: $help"
passed=$((passed + 1))

# ---- Uninstalling removes what it installed and keeps the user's kavtal.ini --------------------
saved=$(cat "$appdata_unix/Marrekstal/kavtal.ini")
timeout 120 "$wine" "$installed/uninstall.exe" /S >"$E2E_DIR/uninstall.log" 2>&1 ||
    fail "the silent uninstall failed"
# The uninstaller runs on from a copy of itself: the prefix's last process ends with it.
timeout 120 "$wineserver" -w
[ ! -e "$installed" ] || fail "the uninstaller left $(find "$installed" | head -n5)"
[ ! -e "$link" ] || fail "the uninstaller left the Start-menu link"
[ -z "$(registry DisplayName)" ] || fail "the uninstaller left the uninstall key"
expect "the user's kavtal.ini" "$(cat "$appdata_unix/Marrekstal/kavtal.ini")" "$saved"
passed=$((passed + 3))
echo "$passed passed, 0 failed"

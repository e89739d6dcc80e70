#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package as a user gets it: lintian, desktop-file-validate, appstreamcli and man
# find nothing in it; it holds every file it should; unpacked, with its usr/bin read-only and
# run by a user who cannot write there, under an Xvfb with a HOME of its own, the program shows
# its icon, its settings dialog belongs to the main window, and "Schließen" writes
# ~/.config/marrekstal/kavtal.ini, which the panel then shows.
# Usage: package_test.sh [--run-only] PACKAGE.deb   (the test command passes what
#        tools/package.sh made; --run-only, for a package built by others' rules: only the run)
set -euo pipefail
run_only=0
if [ "${1:-}" = --run-only ]; then
    run_only=1
    shift
fi
package=$(readlink -f "$1")
here=$(cd "$(dirname "$0")" && pwd)
root=$here/../..
export E2E_KEY_GRID=${E2E_KEY_GRID:-$root/build/default/tests/e2e/key_grid.sh}
source "$root/tests/e2e/services.sh"

id=de.marrekstal.Simulator
echo "package: $package"
unpacked=$E2E_DIR/unpacked
# The read-only folder below must be writable again for the cleanup to remove it.
trap 'chmod -R u+w "$unpacked" 2>/dev/null; e2e_cleanup' EXIT
dpkg-deb --extract "$package" "$unpacked"

# ---- What the package holds, and what the checkers say ---------------------------------------
if [ "$run_only" = 0 ]; then
    dpkg-deb --contents "$package" | tee "$E2E_DIR/contents.log"
    wanted=(usr/bin/marrekstal usr/bin/marrekstal-render
        usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml
        usr/share/dbus-1/services/$id.service usr/share/dbus-1/interfaces/$id.Console1.xml
        usr/share/icons/hicolor/scalable/apps/$id.svg
        usr/share/man/man1/marrekstal.1.gz usr/share/man/man1/marrekstal-render.1.gz
        usr/share/doc/marrekstal/copyright usr/share/doc/marrekstal/changelog.gz)
    for size in 16 32 48 64 128 256; do
        wanted+=("usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
    done
    for file in "${wanted[@]}"; do
        grep -q " \./$file\$" "$E2E_DIR/contents.log" || fail "the package lacks /$file"
        passed=$((passed + 1))
    done
    expect "section" "$(dpkg-deb --field "$package" Section)" hamradio
    expect "priority" "$(dpkg-deb --field "$package" Priority)" optional
    depends=$(dpkg-deb --field "$package" Depends)
    [[ $depends == *fonts-wine* && $depends == *fonts-liberation2* && $depends == *libqt6widgets6* ]] ||
        fail "Depends names not both the libraries and the fonts: $depends"
    passed=$((passed + 1))
    recommends=$(dpkg-deb --field "$package" Recommends)
    [[ $recommends == *qt6-translations-l10n* && $recommends == *qt6-wayland* ]] ||
        fail "Recommends names not Qt's texts and its Wayland platform: $recommends"
    [[ $depends != *qt6-translations-l10n* ]] || fail "Depends holds what is only recommended: $depends"
    # The maker's reserved default address, which never resolves, is named nowhere.
    expect "the homepage field" "$(dpkg-deb --field "$package" Homepage)" ""
    expect "files naming a .invalid address" "$(grep -rlaF '.invalid/' "$unpacked/usr/share" || true)" ""
    passed=$((passed + 1))

    timeout 120 lintian --fail-on error,warning --info "$package" >"$E2E_DIR/lintian.log" 2>&1 ||
        fail "lintian: $(cat "$E2E_DIR/lintian.log")"
    passed=$((passed + 1))

    timeout 20 desktop-file-validate "$unpacked/usr/share/applications/$id.desktop" \
        >"$E2E_DIR/desktop.log" 2>&1 || fail "desktop-file-validate: $(cat "$E2E_DIR/desktop.log")"
    ! grep -E 'error|warning' "$E2E_DIR/desktop.log" || fail "desktop-file-validate complains"
    passed=$((passed + 1))
    timeout 60 appstreamcli validate --no-net "$unpacked/usr/share/metainfo/$id.metainfo.xml" \
        >"$E2E_DIR/appstream.log" 2>&1 || fail "appstreamcli: $(cat "$E2E_DIR/appstream.log")"
    ! grep -E '^[EW]:' "$E2E_DIR/appstream.log" || fail "appstreamcli warns"
    passed=$((passed + 1))
    for page in "$unpacked"/usr/share/man/man1/*.1.gz; do
        warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 timeout 20 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
        expect "man --warnings on $(basename "$page")" "$warnings" ""
    done
    zcat "$unpacked/usr/share/man/man1/marrekstal.1.gz" >"$E2E_DIR/marrekstal.1"
    grep -qF '.I $XDG_CONFIG_HOME/marrekstal/kavtal.ini' "$E2E_DIR/marrekstal.1" &&
        grep -qF '.IR ~/.config/marrekstal/kavtal.ini' "$E2E_DIR/marrekstal.1" ||
        fail "the manual page does not name the user's settings file"
    passed=$((passed + 1))
    bash "$root/tools/make_icon.sh" --check >/dev/null || fail "the icon is not what tools/make_icon.sh makes"
    passed=$((passed + 1))
fi

# ---- The installed program, run by a user who cannot write its folder -----------------------
home=$E2E_DIR/home
mkdir -p "$home"
chmod a-w "$unpacked/usr/bin"
run_as=()
if [ "$(id -u)" = 0 ]; then
    # root writes anywhere: the operator is an ordinary account instead.
    chmod 755 "$E2E_DIR"
    chown 65534:65534 "$home"
    run_as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
as_user() {
    env -u XDG_CONFIG_HOME HOME="$home" SDL_AUDIODRIVER=dummy "${run_as[@]}" "$@"
}
installed=$unpacked/usr/bin/marrekstal
expect "--version of the installed program" "$(as_user timeout 20 "$installed" --version)" \
    "marrekstal $(sed -n 's/^## \([0-9.]*\) (.*/\1/p' "$root/NEWS.md" | head -n1)"
as_user timeout 20 "$installed" --help >"$E2E_DIR/help.txt"
grep -qF "Jetzt: $home/.config/marrekstal/kavtal.ini" "$E2E_DIR/help.txt" ||
    fail "--help does not name the user's settings file: $(cat "$E2E_DIR/help.txt")"
passed=$((passed + 1))

start_xvfb
as_user timeout 120 "$installed" >"$E2E_DIR/marrekstal.log" 2>&1 &
SIMULATOR_PID=$!
E2E_PIDS+=($!)
wait_for 30 has_main_window || fail "the installed program's window did not appear"
WINDOW=$(main_window)
painted() { [ "$(window_pixel 300 237)" != "0,0,0" ]; }
wait_for 10 painted || fail "the window is not painted"

# Read whole into a file: a reader that stops early would break xprop's pipe.
has_icon() { # window
    timeout 10 xprop -id "$1" _NET_WM_ICON >"$E2E_DIR/icon.txt" 2>&1 &&
        grep -q '^_NET_WM_ICON(CARDINAL) = ' "$E2E_DIR/icon.txt"
}
# The icon follows the panel's first frame.
wait_for 10 has_icon "$WINDOW" || fail "the main window has no icon: $(head -c 200 "$E2E_DIR/icon.txt")"
passed=$((passed + 1))
# The desktop entry's StartupWMClass names the window's class.
wm_class=$(grep '^StartupWMClass=' "$unpacked/usr/share/applications/$id.desktop" | cut -d= -f2)
expect "WM_CLASS" "$(xprop -id "$WINDOW" WM_CLASS)" "WM_CLASS(STRING) = \"marrekstal\", \"$wm_class\""

face() { window_pixel $(($(key_left "$1") + 5)) $(($(key_top "$2") + 5)); }
expect "P key covered without a file" "$(face 5 3)" 192,192,192
title='^Marrekstal Simulator - Einstellungen$'
dialog_shown() { xdotool search --onlyvisible --name "$title"; }
xdotool mousemove --window "$WINDOW" 300 20 click 3
sleep 0.5
xdotool key Down Return
wait_for 10 dialog_shown || fail "the settings dialog did not appear"
DIALOG=$(dialog_shown | head -n1)
expect "the settings dialog is transient for the main window" \
    "$(xprop -id "$DIALOG" WM_TRANSIENT_FOR)" "$(printf 'WM_TRANSIENT_FOR(WINDOW): window id # 0x%x' "$WINDOW")"
has_icon "$DIALOG" || fail "the settings dialog has no icon: $(head -c 200 "$E2E_DIR/icon.txt")"
passed=$((passed + 1))

sleep 0.3
xdotool mousemove --window "$DIALOG" $((16 + 6)) $((140 + 7)) click 1  # Probealarm
sleep 0.2
xdotool mousemove --window "$DIALOG" 356 244 click 1  # Schließen
settings=$home/.config/marrekstal/kavtal.ini
# The dialog hides once its last key is written.
wait_for 10 bash -c "! xdotool search --onlyvisible --name '$title'" ||
    fail "the dialog did not hide after Schließen: $(xdotool getwindowname "$(message_box)" 2>&1)"
test -s "$settings" || fail "Schließen wrote no $settings"
expected=$(printf '%s\r\n' '[Einstellung]' Bayern=0 Probe=1 Warnung=0 ABC=0 Weckruf=0 \
    Warteschleife=0 $'Schl\xfcssel=0' Durchsage=0 Entwarnung=0 R7400-200=0 Update=0 CCIR=0 \
    Vorkennung=0 R7400-400=0 R7400-100=0 ZielEditor=0 | od -An -tx1)
expect "the user's kavtal.ini holds the sixteen keys" "$(od -An -tx1 <"$settings")" "$expected"
expect "its folder is the user's alone" "$(stat -c %a "$home/.config/marrekstal")" 700
expect "nothing beside the program" "$(ls "$unpacked/usr/bin")" "$(printf 'marrekstal\nmarrekstal-render')"
no_message_box || fail "a message box is open: $(xdotool getwindowname "$(message_box)")"
passed=$((passed + 1))
sleep 0.3
expect "the panel shows the file: P uncovered" "$(face 5 3)" 0,0,255

close_from_menu 20 ""
expect "exit status after Schließen" "$CLOSED_STATUS" 0

# A configuration folder that cannot be made (a file stands in its place): the refusal names the
# file in a message box that belongs to the main window, and the console goes on.
rm -rf "$home/.config"
echo "kein Ordner" >"$home/.config"
[ -z "${run_as[*]}" ] || chown 65534:65534 "$home/.config"
as_user timeout 120 "$installed" >"$E2E_DIR/marrekstal.log" 2>&1 &
SIMULATOR_PID=$!
E2E_PIDS+=($!)
wait_for 30 has_main_window || fail "the installed program's window did not appear again"
WINDOW=$(main_window)
wait_for 10 painted || fail "the window is not painted again"
xdotool mousemove --window "$WINDOW" 300 20 click 3
sleep 0.5
xdotool key Down Return
wait_for 10 dialog_shown || fail "the settings dialog did not appear again"
DIALOG=$(dialog_shown | head -n1)
sleep 0.3
xdotool mousemove --window "$DIALOG" 356 244 click 1  # Schließen
wait_for 10 has_message_box || fail "no message box for the refused save"
box=$(message_box)
expect "the message box is transient for the main window" \
    "$(xprop -id "$box" WM_TRANSIENT_FOR)" "$(printf 'WM_TRANSIENT_FOR(WINDOW): window id # 0x%x' "$WINDOW")"
has_icon "$box" || fail "the message box has no icon: $(head -c 200 "$E2E_DIR/icon.txt")"
passed=$((passed + 1))
dismiss_message || fail "the message box did not close"
expect "the file in the way is untouched" "$(cat "$home/.config")" "kein Ordner"
close_from_menu 20 " after the refused save"
expect "exit status after the refused save" "$CLOSED_STATUS" 0
echo "package: $passed passed, 0 failed"

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The simulator when the system cannot tell where its program file lies (/proc hidden in a
# mount namespace of its own): the settings of the user's folder, whose unknown value gives one
# German message, no settings file taken from or written to the working directory, and the
# right-click menu opening at once after the message box has closed.
# Usage: program_folder_test.sh MARREKSTAL MARREKSTAL-RENDER
set -euo pipefail
simulator=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/services.sh"
if ! unshare -m true 2>/dev/null; then
    echo "SKIP: no mount namespace for this user"
    exit 77
fi
start_xvfb

# A working directory with a kavtal.ini that must play no part; the user's own file gives the
# /400 extension and a tone system the program does not know, told in a message while the rest
# is applied. Not a bad number: its exception unwinds a stack whose bounds the address
# sanitizer reads from the hidden /proc, and it reports a false overflow.
mkdir -p "$E2E_DIR/app" "$E2E_DIR/cwd" "$E2E_DIR/home/.config/marrekstal"
cp "$simulator" "$E2E_DIR/app/marrekstal"
printf '[Einstellung]\r\nR7400-100=1\r\n' >"$E2E_DIR/cwd/kavtal.ini"
cp "$E2E_DIR/cwd/kavtal.ini" "$E2E_DIR/before.ini"
printf '[Einstellung]\r\nR7400-400=1\r\nTonsystem=Unbekannt\r\n' \
    >"$E2E_DIR/home/.config/marrekstal/kavtal.ini"
# No sound is asked of it, so SDL's silent driver: libpulse itself reads past a buffer when it
# cannot read /proc/self/exe for its client name, which the sanitized run reports.
(cd "$E2E_DIR/cwd" && HOME="$E2E_DIR/home" SDL_AUDIODRIVER=dummy timeout 60 env -u XDG_CONFIG_HOME unshare -m sh -c \
    'mount -t tmpfs none /proc && exec "$0"' "$E2E_DIR/app/marrekstal" \
    >"$E2E_DIR/marrekstal.log" 2>&1) &
SIMULATOR_PID=$!
E2E_PIDS+=($!)

wait_for 30 xdotool search --name '^Marrekstal Simulator - v2.7$' || fail "no main window"
WINDOW=$(xdotool search --name '^Marrekstal Simulator - v2.7$' | head -n1)
# A message box, or the popup menu, is a mapped window under the application's title alone.
box_shown() { xwininfo -root -tree | grep -q '"Marrekstal Simulator": ("marrekstal"'; }
wait_for 10 box_shown || fail "no message box"
eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
[ "$WIDTH" = 1200 ] || fail "the window is $WIDTH wide: the user's kavtal.ini was not read"
boxes=$(xwininfo -root -tree | grep -c '"Marrekstal Simulator": ("marrekstal"' || true)
[ "$boxes" = 1 ] || fail "$boxes message boxes instead of one"

# Closed by its own key; then the menu opens on the first right-click, with no window manager.
xdotool key Return
wait_for 10 eval '! box_shown' || fail "the message box did not close"
xdotool mousemove --window "$WINDOW" 300 30 click 3
wait_for 5 box_shown || fail "the right-click menu did not open after the message box"
xdotool key Escape

cmp -s "$E2E_DIR/cwd/kavtal.ini" "$E2E_DIR/before.ini" || fail "the working directory's file changed"
[ "$(ls "$E2E_DIR/cwd")" = kavtal.ini ] || fail "a file was written into the working directory"
[ ! -e "$E2E_DIR/app/kavtal.ini" ] || fail "a settings file appeared beside the program"
kill -0 "$SIMULATOR_PID" || fail "the simulator ended"
echo "program folder unknown: the user's settings, one message, menu opens, nothing written"

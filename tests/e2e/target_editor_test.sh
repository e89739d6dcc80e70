#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The target key editor through the real window: in editing mode a click on a target key opens
# the editor centred on the panel; a code, a caption and a kind typed with xdotool and
# "Schließen" write exactly those values to kavtal.ini, every other line unchanged byte for
# byte, and the key shows its new caption.
# Usage: target_editor_test.sh MARREKSTAL MARREKSTAL-RENDER
# With E2E_SCREENSHOTS=folder the open editor is kept there.
set -euo pipefail
simulator=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/services.sh"

start_desktop

ini=$'; Leitstelle Marrekstal\r\n[Einstellung]\r\nZielEditor=1\r\nWeckruf=0\r\n\r\n[KavTal]\r\n'
ini+=$'Ziel5=24680\r\nKlartext5=Wache\r\nDoppel5=1\r\n; Ende der Ziele\r\n'
start_simulator "$simulator" "$ini"
eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
main_x=$X main_y=$Y

# Dark pixels inside key 7 (row 1, column 6), off its rings: its caption.
caption_pixels() {
    import -window root "$E2E_DIR/screen.png"
    convert "$E2E_DIR/screen.png" -crop "40x16+$((main_x + $(key_left 6) + 5))+$((main_y + $(key_top 1) + 17))" \
        -depth 8 txt:- | grep -c '#000000' || true
}
[ "$(caption_pixels)" = 0 ] || fail "key 7 has a caption before it was programmed"

editor_window() { xwininfo -root -tree | grep ' 400x266+' | grep -v 'has no name' | head -n1; }
click_key 6 1  # key 7, never programmed
wait_for 10 bash -c "xwininfo -root -tree | grep -q ' 400x266+'" || fail "the editor did not appear"
line=$(xwininfo -root -tree | grep ' 400x266+' | head -n1)
editor=$(awk '{print $1}' <<<"$line")
geometry=$(grep -o '400x266+[0-9]*+[0-9]*' <<<"$line" | head -n1)
[ "$geometry" = "400x266+$((main_x + (601 - 400) / 2))+$((main_y + (369 - 266) / 2))" ] ||
    fail "the editor is not centred on the panel: $geometry (panel at $main_x,$main_y)"
wait_for 5 window_painted "$editor" || fail "the editor is not painted"
if [ -n "${E2E_SCREENSHOTS:-}" ]; then
    mkdir -p "$E2E_SCREENSHOTS"
    import -window "$editor" "$E2E_SCREENSHOTS/target_editor.png"
fi

# A field of the editor: click it, select what it holds, type over it; the pauses are the
# operator's, from the click to the keys and from one field to the next.
type_into() { # left top text
    xdotool mousemove --window "$editor" $(($1 + 10)) $(($2 + 10)) click 1
    sleep 0.2
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 30 "$3"
    sleep 0.2
}
type_into 32 80 975312    # the sixth digit is not taken
type_into 96 80 Neu
type_into 164 80 probealarm  # an entry, in other letter case
xdotool mousemove --window "$editor" $((320 + 36)) $((232 + 12)) click 1  # Schließen

expected=$'; Leitstelle Marrekstal\r\n[Einstellung]\r\nZielEditor=1\r\nWeckruf=0\r\n\r\n[KavTal]\r\n'
expected+=$'Ziel5=24680\r\nKlartext5=Wache\r\nDoppel5=1\r\nZiel7=97531\r\nKlartext7=Neu\r\nDoppel7=2\r\n'
expected+=$'; Ende der Ziele\r\n'
printf '%s' "$expected" >"$E2E_DIR/expected.ini"
saved() { cmp -s "$E2E_DIR/app/kavtal.ini" "$E2E_DIR/expected.ini"; }
wait_for 5 saved || {
    od -c "$E2E_DIR/app/kavtal.ini" | tail -n 12 >&2
    fail "kavtal.ini does not hold exactly the typed values"
}
hidden() { ! xwininfo -id "$editor" | grep -q IsViewable; }
wait_for 5 hidden || fail "the editor is still open after saving"
shown_caption() { [ "$(caption_pixels)" != 0 ]; }
wait_for 5 shown_caption || fail "key 7 does not show its new caption"

# A refused save says so in a message box; once it is closed, the editor, still open, stands
# over the panel as before, with no window manager to restack them.
chmod 444 "$E2E_DIR/app/kavtal.ini"
click_key 6 1
wait_for 10 bash -c "xwininfo -id $editor | grep -q IsViewable" || fail "the editor did not open again"
sleep 0.3
xdotool mousemove --window "$editor" $((320 + 36)) $((232 + 12)) click 1  # Schließen
wait_for 10 has_message_box || fail "no message box for the refused save"
dismiss_message || fail "the message box did not close"
xwininfo -id "$editor" | grep -q IsViewable || fail "the editor closed with the refused save"
# The root's children from the bottom of the stack to its top.
stacked=$(xwininfo -root -children | grep -oE '^ +0x[0-9a-f]+' | tr -d ' ')
main_at=$(grep -nx "$(printf '0x%x' "$WINDOW")" <<<"$stacked" | cut -d: -f1)
editor_at=$(grep -nx "$editor" <<<"$stacked" | cut -d: -f1)
[ -n "$main_at" ] && [ -n "$editor_at" ] && [ "$editor_at" -gt "$main_at" ] ||
    fail "after the message box the panel (at $main_at) hides the editor (at $editor_at): $stacked"
chmod 644 "$E2E_DIR/app/kavtal.ini"
stop_simulator
echo "2 passed, 0 failed"

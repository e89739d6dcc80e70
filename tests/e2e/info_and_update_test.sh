#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The version check and the info dialog in the real program under Xvfb: with Update=1 and the
# version file on a server of the test offering 2.8, the notice comes before the panel; the
# popup menu's "Info" opens the info dialog over the console, and a click on it closes it.
# Usage: info_and_update_test.sh MARREKSTAL MARREKSTAL-RENDER
# With E2E_SCREENSHOTS=folder the pictures of the notice and the dialog are kept there.
set -euo pipefail
simulator=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/services.sh"
start_desktop

visible() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
shoot() { # name, window
    [ -n "${E2E_SCREENSHOTS:-}" ] || return 0
    mkdir -p "$E2E_SCREENSHOTS"
    import -window "$2" "$E2E_SCREENSHOTS/$1.png"
}

# The version file on 127.0.0.1, every request written down with its two headers.
cat >"$E2E_DIR/version_server.py" <<'PY'
import http.server, sys
folder = sys.argv[1]
class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with open(folder + "/requests.log", "a") as log:
            log.write("%s|%s|%s\n" % (self.path, self.headers.get("User-Agent"),
                                      self.headers.get("Accept")))
        body = b"2.8"
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass
server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
with open(folder + "/port.tmp", "w") as f:
    f.write(str(server.server_port))
import os
os.rename(folder + "/port.tmp", folder + "/port")
server.serve_forever()
PY
timeout 120 python3 "$E2E_DIR/version_server.py" "$E2E_DIR" >"$E2E_DIR/version_server.log" 2>&1 &
E2E_PIDS+=($!)
wait_for 20 test -s "$E2E_DIR/port" || fail "the version server did not start"
port=$(cat "$E2E_DIR/port")

echo "== Update=1, the server offers 2.8: the notice before the panel"
MARREKSTAL_UPDATE_URL="http://127.0.0.1:$port/files/kavtalversion.txt" \
    launch_simulator "$simulator" $'[Einstellung]\r\nUpdate=1\r\n'
wait_for 30 visible '^Marrekstal Simulator$' || fail "no notice of the new version"
visible '^Marrekstal Simulator - v2.7$' && fail "the panel came before the notice"
passed=$((passed + 1))
request='/files/kavtalversion.txt|Mozilla/3.0 (compatible; Indy Library)|text/html, */*'
expect "the two requests" "$(cat "$E2E_DIR/requests.log")" "$request"$'\n'"$request"
notice=$(xdotool search --onlyvisible --name '^Marrekstal Simulator$' | head -n1)
shoot update_notice "$notice"
# Confirmed with the Enter key, the start goes on and the panel appears.
xdotool windowfocus --sync "$notice" key Return
wait_for 20 visible '^Marrekstal Simulator - v2.7$' || fail "no panel after the notice"
visible '^Marrekstal Simulator$' && fail "the notice stayed open"
passed=$((passed + 1))
stop_simulator

echo "== the popup menu's Info opens the info dialog, a click closes it"
start_simulator "$simulator" -
eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
main_x=$X main_y=$Y
open_menu 10 360
xdotool key i
wait_for 10 visible '^Marrekstal Simulator - Info$' || {
    import -window root "$E2E_DIR/no-info.png" 2>/dev/null
    fail "the info dialog did not appear"
}
info=$(xdotool search --onlyvisible --name '^Marrekstal Simulator - Info$' | head -n1)
info_geometry() {
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$info")"
    echo "${WIDTH}x${HEIGHT}+$X+$Y"
}
expect_soon "info size, centred on the panel" \
    "417x281+$((main_x + (601 - 417) / 2))+$((main_y + (369 - 281) / 2))" info_geometry
wait_for 5 window_painted "$info" || fail "the info dialog is not painted"
shoot info_dialog "$info"
# A click on the version line leaves it open, one on the picture closes it. That a click left
# the dialog open shows only by waiting: as long as the operator takes for the next click.
xdotool mousemove --window "$info" 30 54 click 1
sleep 0.3
visible '^Marrekstal Simulator - Info$' || fail "a click on the version line closed the dialog"
passed=$((passed + 1))
xdotool mousemove --window "$info" 300 120 click 1
wait_for 5 bash -c "! xdotool search --onlyvisible --name '^Marrekstal Simulator - Info\$'" ||
    fail "a click on the picture did not close the dialog"
passed=$((passed + 1))
visible '^Marrekstal Simulator - v2.7$' || fail "the panel went with the dialog"
stop_simulator

echo "$passed passed, 0 failed"

# SPDX-License-Identifier: GPL-3.0-or-later
# Services for the end-to-end tests and the measuring scripts, each started and stopped by the
# caller itself: an Xvfb, a PulseAudio server at its default settings with a null sink at
# 22050 Hz mono, a recorder on the sink's monitor that notes when each chunk arrived, and the
# simulator copied into a folder of its own with its kavtal.ini. Sourced by the scripts. Every
# external call has a time limit of its own, so that nothing can hang a run.

# The layout's key grid (KEY_GRID_LEFT, KEY_GRID_TOP, KEY_GRID_STEP), written by the build
# beside the programs; the test command names it, a manual run finds it beside the simulator.
# shellcheck source=need_tools.sh
source "$(dirname "${BASH_SOURCE[0]}")/need_tools.sh"
E2E_KEY_GRID=${E2E_KEY_GRID:-$(dirname "${1:-.}")/tests/e2e/key_grid.sh}
# shellcheck source=/dev/null
source "$E2E_KEY_GRID" || { echo "e2e: the key grid $E2E_KEY_GRID is missing; build first" >&2; exit 1; }
# The left and top edges of the key in grid column $1 and row $2, in its panel.
key_left() { echo $((KEY_GRID_LEFT + KEY_GRID_STEP * $1)); }
key_top() { echo $((KEY_GRID_TOP + KEY_GRID_STEP * $1)); }

E2E_DIR=$(mktemp -d /tmp/marrekstal-e2e.XXXXXX)
E2E_PIDS=()
# No test reaches the desktop's session bus, or another run's: a test that wants one starts its
# own with start_session_bus.
unset DBUS_SESSION_BUS_ADDRESS
# The longest any service may run.
E2E_LIMIT=${E2E_LIMIT:-600}

e2e_cleanup() {
    local pid
    for pid in "${E2E_PIDS[@]}"; do kill -CONT "$pid" 2>/dev/null || true; kill "$pid" 2>/dev/null || true; done
    for pid in "${E2E_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
    if [ -n "${E2E_KEEP:-}" ]; then
        echo "e2e: files kept in $E2E_DIR"
    else
        rm -rf "$E2E_DIR"
    fi
}
trap e2e_cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    for log in "$E2E_DIR"/*.log; do
        [ -s "$log" ] && { echo "--- $log" >&2; tail -n 20 "$log" >&2; }
    done
    exit 1
}

# Ends one service the caller started (signal, default TERM) and forgets its pid.
stop_pid() { # pid [signal]
    local pid=$1 sig=${2:-TERM} kept=() p
    kill -CONT "$pid" 2>/dev/null || true
    kill "-$sig" "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    for p in "${E2E_PIDS[@]}"; do [ "$p" = "$pid" ] || kept+=("$p"); done
    E2E_PIDS=("${kept[@]}")
}

# The checks of a test: each one that holds counts towards its closing line.
passed=0
expect() { # description, actual, expected
    [ "$2" = "$3" ] || fail "$1: $2, expected $3"
    passed=$((passed + 1))
}

wait_for() { # seconds, command...: polls until the command succeeds
    local limit=$1; shift
    local end=$((SECONDS + limit))
    until "$@" >/dev/null 2>&1; do
        [ $SECONDS -lt $end ] || return 1
        sleep 0.05
    done
}

# A check of what the window shows a moment after an input: waits until the command prints the
# expected value, and fails with the last value it printed.
# The command prints what expect_soon wants; what it printed stays in expect_soon's `got`.
prints_wanted() { # command...
    got=$("$@" 2>/dev/null) && [ "$got" = "$want" ]
}
expect_soon() { # description, expected, command...
    local what=$1 want=$2 got
    shift 2
    wait_for 10 prints_wanted "$@" || fail "$what: ${got:-nothing}, expected $want"
    passed=$((passed + 1))
}

# The X server of a desktop session, which never resets while the session runs: without
# -noreset, Xvfb resets each time its last client leaves, and drops a client that connects at
# that moment ("could not connect to display"), as the simulator does between the short-lived
# xdotool and import calls of a test.
start_xvfb() {
    need_tools Xvfb xdpyinfo xdotool xwininfo import convert
    local fd_file="$E2E_DIR/display"
    timeout "$E2E_LIMIT" Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset 3>"$fd_file" \
        >"$E2E_DIR/xvfb.log" 2>&1 &
    XVFB_LIMIT_PID=$!
    E2E_PIDS+=($!)
    wait_for 20 test -s "$fd_file" || fail "Xvfb did not start"
    export DISPLAY=":$(head -n1 "$fd_file")"
    wait_for 20 timeout 5 xdpyinfo || fail "Xvfb does not answer on $DISPLAY"
}

# The sound server, as a user's runs it: its default latency, only the test's null sink, at
# 22050 Hz mono (where the path must be sample for sample) or, with "stock", at 44.1 kHz stereo
# as a PulseAudio server of its own runs. Run it again to bring the server back on the same
# socket.
start_pulseaudio() { # [stock]
    need_tools pulseaudio pactl parec
    export XDG_RUNTIME_DIR="$E2E_DIR/runtime" HOME="$E2E_DIR"
    mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
    local socket="$XDG_RUNTIME_DIR/pulse.sock" sink="rate=22050 channels=1"
    [ "${1:-}" != stock ] || sink="rate=44100 channels=2"
    rm -f "$socket"
    cat >"$E2E_DIR/pulse.pa" <<PA
load-module module-native-protocol-unix socket=$socket auth-anonymous=1
load-module module-null-sink sink_name=e2e $sink format=s16le
set-default-sink e2e
PA
    timeout "$E2E_LIMIT" pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit \
        --use-pid-file=no -F "$E2E_DIR/pulse.pa" >>"$E2E_DIR/pulseaudio.log" 2>&1 &
    local limited=$!
    E2E_PIDS+=($!)
    export PULSE_SERVER="unix:$socket"
    wait_for 20 timeout 5 pactl info || fail "PulseAudio did not start"
    # The server itself, not its time limit, for the tests that kill or stop it.
    PULSEAUDIO_PID=$(pgrep -P "$limited" -x pulseaudio)
    SOUND_SERVER_PID=$PULSEAUDIO_PID
}

# PipeWire as Debian 12's desktop runs it: the graph, its session manager and its PulseAudio
# server, with a runtime folder, a configuration and a session bus of this run, and a null sink
# as the only sink: at the graph's own 48 kHz stereo with "stock", else the graph and the sink
# at 22050 Hz mono.
start_pipewire() { # [stock]
    need_tools pipewire wireplumber pipewire-pulse pw-cli pactl parec
    local rate=22050 channels=1
    [ "${1:-}" != stock ] || { rate=48000; channels=2; }
    export XDG_RUNTIME_DIR="$E2E_DIR/runtime" HOME="$E2E_DIR" XDG_CONFIG_HOME="$E2E_DIR/config"
    mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME/pipewire/pipewire.conf.d"
    chmod 700 "$XDG_RUNTIME_DIR"
    [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || start_session_bus
    # Brought back after its graph was killed: the session manager and the PulseAudio server of
    # the last start outlive it, and would keep their sockets from the new ones.
    local pid
    for pid in ${PIPEWIRE_COMPANIONS:-}; do stop_pid "$pid"; done
    cat >"$XDG_CONFIG_HOME/pipewire/pipewire.conf.d/e2e.conf" <<CONF
context.properties = { default.clock.rate = $rate default.clock.allowed-rates = [ $rate ] }
CONF
    timeout "$E2E_LIMIT" pipewire >>"$E2E_DIR/pipewire.log" 2>&1 &
    local graph=$!
    E2E_PIDS+=($!)
    wait_for 20 test -S "$XDG_RUNTIME_DIR/pipewire-0" || fail "PipeWire did not start"
    timeout "$E2E_LIMIT" wireplumber >>"$E2E_DIR/wireplumber.log" 2>&1 &
    PIPEWIRE_COMPANIONS=$!
    E2E_PIDS+=($!)
    # The session manager is up once it keeps the graph's defaults, as a desktop's session waits
    # for it: before that a default sink cannot be set ("Not supported").
    session_manager_up() { timeout 5 pw-cli ls Metadata 2>/dev/null | grep -q 'metadata.name = "default"'; }
    wait_for 20 session_manager_up || fail "WirePlumber did not start"
    timeout "$E2E_LIMIT" pipewire-pulse >>"$E2E_DIR/pipewire-pulse.log" 2>&1 &
    local limited=$!
    PIPEWIRE_COMPANIONS+=" $!"
    E2E_PIDS+=($!)
    export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"
    wait_for 20 timeout 5 pactl info || fail "pipewire-pulse did not start"
    timeout 5 pactl load-module module-null-sink sink_name=e2e rate="$rate" channels="$channels" \
        >/dev/null || fail "PipeWire makes no null sink"
    timeout 5 pactl set-default-sink e2e || fail "PipeWire takes no default sink"
    PULSEAUDIO_PID=$(pgrep -P "$limited" -x pipewire-pulse)
    # The graph, whose end or stop every client feels, its PulseAudio server's too.
    SOUND_SERVER_PID=$(pgrep -P "$graph" -x pipewire)
}

# The sound server of the run: E2E_SOUND_SERVER (pulseaudio, the default, or pipewire) at
# E2E_SOUND_RATE (22050, the default, or stock: the server's own rate).
start_sound_server() {
    local rate=
    [ "${E2E_SOUND_RATE:-22050}" = 22050 ] || rate=stock
    case "${E2E_SOUND_SERVER:-pulseaudio}" in
        pulseaudio) start_pulseaudio $rate ;;
        pipewire) start_pipewire $rate ;;
        *) fail "E2E_SOUND_SERVER=$E2E_SOUND_SERVER: pulseaudio or pipewire" ;;
    esac
}
# How a recording is compared with the render: sample for sample at 22050 Hz, fitted at a rate
# the server converts to.
recording_comparison() { [ "${E2E_SOUND_RATE:-22050}" = 22050 ] && echo exact || echo fit; }
# Debian's own Python, which has python3-numpy for the fitted comparison.
E2E_PYTHON=${E2E_PYTHON:-/usr/bin/python3}

# A session bus of this run alone, as a desktop's is set up (the system's session.conf): its
# socket in /tmp, open to all, as dbus-launch makes it, or with "runtime" in the user's own
# runtime folder, as a systemd user session makes it ($XDG_RUNTIME_DIR/bus).
start_session_bus() { # [runtime]
    need_tools dbus-daemon gdbus
    rm -f "$E2E_DIR/bus.address"
    local where=()
    if [ "${1:-}" = runtime ]; then
        export XDG_RUNTIME_DIR="$E2E_DIR/runtime"
        mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
        where=(--address="unix:path=$XDG_RUNTIME_DIR/bus")
    fi
    timeout "$E2E_LIMIT" dbus-daemon --session "${where[@]}" --nofork --print-address=3 \
        3>"$E2E_DIR/bus.address" >"$E2E_DIR/dbus.log" 2>&1 &
    E2E_PIDS+=($!)
    wait_for 20 test -s "$E2E_DIR/bus.address" || fail "dbus-daemon did not start"
    DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$E2E_DIR/bus.address")
    export DBUS_SESSION_BUS_ADDRESS
}

# The desktop the simulator runs on: a display and a sound server of this run, and with "bus"
# its own session bus too; with "reader" also the accessibility bus a screen reader listens on.
start_desktop() { # [bus|reader]
    start_xvfb
    # The session bus first: PipeWire's session manager takes it too.
    [ -z "${1:-}" ] || start_session_bus
    start_sound_server
    [ "${1:-}" != reader ] || start_accessibility
}

# at-spi2-core's accessibility bus, as a desktop with a screen reader has it: the first question
# for its address starts the bus launcher on the session bus, which opens the bus and starts the
# registry there; both end with the session bus. Qt programs of the run speak to it as they do
# when a reader is on.
start_accessibility() {
    accessibility_bus() {
        timeout 5 gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
            --method org.a11y.Bus.GetAddress
    }
    wait_for 20 accessibility_bus || fail "the accessibility bus did not start"
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}

# A method of the simulator's console on the session bus, through gdbus; its answer on stdout,
# the bus's error on stderr.
console_call() { # method [arguments...]
    local limit=${E2E_CALL_LIMIT:-30}
    timeout "$((limit + 5))" gdbus call --session --timeout "$limit" --dest de.marrekstal.Simulator \
        --object-path /Console --method "de.marrekstal.Simulator.Console.$1" "${@:2}"
}
# One value of State, as gdbus prints it: 'text', true, false, [3, 7] or @ai [].
state_value() { # key
    console_call State | grep -o "'$1': <[^>]*>" | sed "s/^'$1': <//; s/>$//"
}
has_console_service() { console_call State >/dev/null; }

# The server's streams that play into the sink (the simulator's, at most one).
server_streams() { timeout 5 pactl list short sink-inputs | wc -l; }

# Records the sink's monitor into $E2E_DIR/recording.raw (22050 Hz, s16le, mono) and notes in
# $E2E_DIR/recording.times, on the steady clock (CLOCK_MONOTONIC) the simulator also uses, how
# many samples had arrived when each chunk came in. A stereo sink is recorded by its left
# channel, as its left speaker plays it: a server's own mix-down of both may sum them past full
# scale.
start_recording() {
    need_tools parec multimon-ng
    rm -f "$E2E_DIR/recording.raw" "$E2E_DIR/recording.times"
    local channels=1
    [ "${E2E_SOUND_RATE:-22050}" = 22050 ] || channels=2
    timeout "$E2E_LIMIT" python3 -u - "$E2E_DIR/recording.raw" "$E2E_DIR/recording.times" \
        "$channels" 2>"$E2E_DIR/recorder.log" <<'PY' &
import signal, subprocess, sys, time
out, times, channels = open(sys.argv[1], "wb"), open(sys.argv[2], "w"), int(sys.argv[3])
parec = subprocess.Popen(["parec", "-d", "e2e.monitor", "--rate=22050",
                          "--channels=%d" % channels, "--format=s16le", "--latency-msec=10"],
                         stdout=subprocess.PIPE)
signal.signal(signal.SIGTERM, lambda *_: (parec.terminate(), sys.exit(0)))
frame = 2 * channels
total = 0
rest = b""
while True:
    chunk = parec.stdout.read1(65536)
    if not chunk:
        break
    now = time.monotonic()
    chunk, rest = rest + chunk, b""
    whole = len(chunk) // frame * frame
    chunk, rest = chunk[:whole], chunk[whole:]
    left = b"".join(chunk[i : i + 2] for i in range(0, len(chunk), frame)) if channels > 1 else chunk
    out.write(left)
    out.flush()
    total += len(left) // 2
    times.write("%d %.6f\n" % (total, now))
    times.flush()
PY
    RECORDER_PID=$!
    E2E_PIDS+=($!)
    wait_for 20 test -s "$E2E_DIR/recording.raw" || fail "parec delivers no data"
}

stop_recording() { stop_pid "$RECORDER_PID"; }

recorded_samples() { echo $(($(stat -c %s "$E2E_DIR/recording.raw") / 2)); }
# The recording holds sound, not only the sink's silence: a byte other than zero.
recording_holds_sound() { [ -n "$(tr -d '\0' <"$E2E_DIR/recording.raw" | head -c 1)" ]; }

# The length of a WAVE file in seconds (a render's, to record as long as it sounds).
wav_seconds() { python3 -c 'import sys, wave; w = wave.open(sys.argv[1]); print(w.getnframes() / w.getframerate())' "$1"; }

# Waits until the recording holds `seconds` more of sound time than now.
record_for() { # seconds
    local want=$(($(recorded_samples) + $(awk -v s="$1" 'BEGIN { printf "%d", s * 22050 }')))
    recorded_enough() { [ "$(recorded_samples)" -ge "$want" ]; }
    wait_for $((${1%.*} + 10)) recorded_enough || fail "the recording stalls"
}

stop_simulator() { stop_pid "$SIMULATOR_PID"; }

main_window() { timeout 5 xdotool search --onlyvisible --name '^Marrekstal Simulator - v2.7$' | head -n1; }
# A message box of the simulator, if one is open.
message_box() { timeout 5 xdotool search --onlyvisible --name '^Marrekstal Simulator$' | head -n1; }
has_main_window() { [ -n "$(main_window)" ]; }
has_message_box() { [ -n "$(message_box)" ]; }
no_message_box() { [ -z "$(message_box)" ]; }

# Starts the simulator from a folder of its own, beside it the kavtal.ini with the given text
# (none for "-"), and waits until its window shows.
start_simulator() {
    launch_simulator "$@"
    wait_for 30 has_main_window || {
        timeout 20 import -window root "$E2E_DIR/no-window.png" 2>/dev/null
        timeout 5 xwininfo -root -tree >"$E2E_DIR/windows.log" 2>&1
        fail "the simulator's window did not appear"
    }
    WINDOW=$(main_window)
    # Painted: the plate above the function keys is no longer an unpainted window's black.
    painted() { [ "$(window_pixel 300 237)" != "0,0,0" ]; }
    wait_for 10 painted || fail "the window is not painted"
}

# The same start without waiting for the console's window (something may come before it).
launch_simulator() {
    local binary=$1 ini=$2
    rm -rf "$E2E_DIR/app"
    mkdir -p "$E2E_DIR/app"
    cp "$binary" "$E2E_DIR/app/marrekstal"
    [ "$ini" = - ] || printf '%s' "$ini" >"$E2E_DIR/app/kavtal.ini"
    # The card the program picks for itself, or E2E_SOUND_CARD's; an SDL driver named for a test
    # makes it SDL's.
    local sound=()
    [ -z "${E2E_SOUND_CARD:-}" ] || sound+=("MARREKSTAL_SOUND_CARD=$E2E_SOUND_CARD")
    [ -z "${E2E_SDL_AUDIODRIVER:-}" ] || sound+=("SDL_AUDIODRIVER=$E2E_SDL_AUDIODRIVER")
    env "${sound[@]}" timeout "${E2E_SIMULATOR_LIMIT:-120}" \
        "$E2E_DIR/app/marrekstal" >"$E2E_DIR/marrekstal.log" 2>&1 &
    SIMULATOR_PID=$!
    E2E_PIDS+=($!)
}

# Clicks the key at grid column and row (row 3 is the bottom row) of the left panel, at an
# operator's pace.
click_key() {
    timeout 10 xdotool mousemove --window "$WINDOW" $(($(key_left "$1") + 25)) $(($(key_top "$2") + 25)) click 1
    sleep 0.15
}

# The popup menu is shown: a window of the simulator's that passes by the window manager
# (override-redirect), as popups do and its main window and dialogs do not.
menu_shown() {
    local w
    for w in $(timeout 5 xdotool search --onlyvisible --class marrekstal); do
        [ "$w" != "$WINDOW" ] &&
            timeout 5 xwininfo -id "$w" | grep -q 'Override Redirect State: yes' && return 0
    done
    return 1
}

# Opens the popup menu with a right click at x, y of the window and waits until it shows.
open_menu() { # x, y
    timeout 10 xdotool mousemove --window "$WINDOW" "$1" "$2" click 3
    wait_for 10 menu_shown || fail "the popup menu did not open"
}

# Ends the simulator with its menu's "Schließen", the menu opened at height $1 of the window, and
# waits until it has ended; its exit status is then in CLOSED_STATUS. $2 says when, for a failure.
close_from_menu() { # y, when
    open_menu 300 "$1"
    timeout 10 xdotool key s
    wait_for 10 bash -c "! kill -0 $SIMULATOR_PID" || fail "the program still runs after Schließen$2"
    CLOSED_STATUS=0
    wait "$SIMULATOR_PID" || CLOSED_STATUS=$?
}

# Closes the open message box with its OK key (Return).
dismiss_message() {
    local box
    box=$(message_box)
    [ -n "$box" ] || return 1
    timeout 10 xdotool windowfocus --sync "$box" key Return
    wait_for 5 no_message_box
}

# The colour of a pixel of the window, as "r,g,b" (decimal).
window_pixel() {
    local x y
    eval "$(timeout 5 xdotool getwindowgeometry --shell "$WINDOW")"
    timeout 20 import -window root "$E2E_DIR/screen.png"
    local hex
    hex=$(timeout 20 convert "$E2E_DIR/screen.png" -crop "1x1+$((X + $1))+$((Y + $2))" -depth 8 txt:- |
        grep -o '#[0-9A-Fa-f]\{6\}' | head -n1)
    [ -n "$hex" ] && printf '%d,%d,%d\n' "0x${hex:1:2}" "0x${hex:3:2}" "0x${hex:5:2}"
}

# A window of the simulator is painted: it shows more than an unpainted window's one colour.
window_painted() { # window
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(timeout 5 xdotool getwindowgeometry --shell "$1")"
    timeout 20 import -window root "$E2E_DIR/screen.png"
    [ "$(timeout 20 convert "$E2E_DIR/screen.png" -crop "${WIDTH}x${HEIGHT}+$X+$Y" -format %k info:)" -gt 1 ]
}

# Idle: the readiness and transmit lamps dark (silver fill inside their frame).
lamp_dark() { [ "$(window_pixel $(($1 + 4)) $((32 + 4)))" = "192,192,192" ]; }
console_idle() { lamp_dark 104 && lamp_dark 224; }

# Hamlib's rigctld with its dummy rig, keyed by CAT, on a free port of the loopback, as a radio
# the simulator keys; RIGCTLD_ADDRESS is its host:port. Run again to bring it back on that port.
start_rigctld() {
    need_tools rigctld rigctl
    [ -n "${RIGCTLD_PORT:-}" ] || RIGCTLD_PORT=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    RIGCTLD_ADDRESS="127.0.0.1:$RIGCTLD_PORT"
    timeout "$E2E_LIMIT" rigctld -m 1 -P RIG -T 127.0.0.1 -t "$RIGCTLD_PORT" \
        --set-conf=cache_timeout=0 >>"$E2E_DIR/rigctld.log" 2>&1 &
    RIGCTLD_PID=$!
    E2E_PIDS+=($!)
    rigctld_answers() { [ "$(printf 't\n' | timeout 5 rigctl -m 2 -r "$RIGCTLD_ADDRESS" - 2>/dev/null | grep -c '^t [01]')" = 1 ]; }
    wait_for 20 rigctld_answers || fail "rigctld does not answer on $RIGCTLD_ADDRESS"
}

# The rig's PTT as rigctld reports it now: 0 or 1, empty when it does not answer.
rig_ptt() {
    printf 't\n' | timeout 5 rigctl -m 2 -r "$RIGCTLD_ADDRESS" --set-conf=cache_timeout=0 - 2>/dev/null |
        sed -n 's/^t \([01]\)$/\1/p'
}

# Kills rigctld at once (its time limit's child, the server itself), as a radio that dies.
kill_rigctld() {
    pkill -KILL -P "$RIGCTLD_PID" -x rigctld 2>/dev/null || true
    stop_pid "$RIGCTLD_PID"
}

# Polls the rig's PTT through rigctl, one session reading its commands from a pipe, every 5 ms,
# and notes each change in $E2E_DIR/ptt.times as "state monotonic-time", the first line the state
# at the start.
start_ptt_poller() {
    rm -f "$E2E_DIR/ptt.times"
    timeout "$E2E_LIMIT" python3 -u - "$RIGCTLD_ADDRESS" "$E2E_DIR/ptt.times" \
        2>"$E2E_DIR/poller.log" <<'PY' &
import signal, subprocess, sys, time
# Without a cache, or rigctl would answer from what it last heard, up to half a second old.
rigctl = subprocess.Popen(["rigctl", "-m", "2", "-r", sys.argv[1], "--set-conf=cache_timeout=0",
                           "-"], stdin=subprocess.PIPE,
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, bufsize=1)
out = open(sys.argv[2], "w")
signal.signal(signal.SIGTERM, lambda *_: (rigctl.terminate(), sys.exit(0)))
last = None
while True:
    asked = time.monotonic()
    rigctl.stdin.write("t\n")
    line = rigctl.stdout.readline()
    while line and not line.startswith("t "):
        line = rigctl.stdout.readline()
    if not line:
        break
    state = line.split()[1]
    if state != last:
        # Between the question and the answer: the middle of the two, within half the round trip.
        out.write("%s %.6f\n" % (state, (asked + time.monotonic()) / 2))
        out.flush()
        last = state
    time.sleep(0.005)
PY
    PTT_POLLER_PID=$!
    E2E_PIDS+=($!)
    wait_for 20 test -s "$E2E_DIR/ptt.times" || fail "rigctl reads no PTT state"
}

stop_ptt_poller() { stop_pid "$PTT_POLLER_PID"; }

# A proxy on the loopback between the simulator and rigctld that notes when each PTT command
# reaches rigctld, in $E2E_DIR/ptt.times as "state monotonic-time" for each change, the first line
# the unkeyed state at its start: measured at the radio's side, not through rigctld's answers,
# which come some 50 ms late. RIGCTLD_ADDRESS becomes the proxy's; stop_rigctld_proxy gives it back.
start_rigctld_proxy() {
    rm -f "$E2E_DIR/ptt.times" "$E2E_DIR/proxy.port"
    timeout "$E2E_LIMIT" python3 -u - "$RIGCTLD_PORT" "$E2E_DIR/ptt.times" "$E2E_DIR/proxy.port" \
        2>"$E2E_DIR/proxy.log" <<'PY' &
import re, socket, sys, threading, time
upstream, times_path, port_path = int(sys.argv[1]), sys.argv[2], sys.argv[3]
ptt = re.compile(rb"^(?:T|\\set_ptt)(?:\s+\S+)?\s+([01])$")
out, lock, last = open(times_path, "w"), threading.Lock(), [b"0"]
out.write("0 %.6f\n" % time.monotonic())
out.flush()
def pump(src, dst, watch):
    pending = b""
    while True:
        data = src.recv(4096)
        if not data:
            break
        now = time.monotonic()
        pending += data
        while watch and b"\n" in pending:
            line, pending = pending.split(b"\n", 1)
            m = ptt.match(line.strip())
            with lock:
                if m and m.group(1) != last[0]:
                    last[0] = m.group(1)
                    out.write("%s %.6f\n" % (m.group(1).decode(), now))
                    out.flush()
        dst.sendall(data)
    try:
        dst.shutdown(socket.SHUT_WR)
    except OSError:
        pass
listener = socket.socket()
listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
listener.bind(("127.0.0.1", 0))
listener.listen()
open(port_path, "w").write("%d\n" % listener.getsockname()[1])
while True:
    client, _ = listener.accept()
    client.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    server = socket.create_connection(("127.0.0.1", upstream))
    server.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    threading.Thread(target=pump, args=(client, server, True), daemon=True).start()
    threading.Thread(target=pump, args=(server, client, False), daemon=True).start()
PY
    PROXY_PID=$!
    E2E_PIDS+=($!)
    wait_for 20 test -s "$E2E_DIR/proxy.port" || fail "the rigctld proxy did not start"
    RIGCTLD_ADDRESS="127.0.0.1:$(head -n1 "$E2E_DIR/proxy.port")"
}

stop_rigctld_proxy() {
    stop_pid "$PROXY_PID"
    RIGCTLD_ADDRESS="127.0.0.1:$RIGCTLD_PORT"
}

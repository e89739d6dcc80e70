# Services for the end-to-end tests, each started and stopped by the test itself: an Xvfb, a
# PulseAudio server with a null sink at 22050 Hz mono, a recorder on the sink's monitor, and
# the simulator copied into a folder of its own with its kavtal.ini. Sourced by the tests.

E2E_DIR=$(mktemp -d /tmp/marrekstal-e2e.XXXXXX)
E2E_PIDS=()

# The layout's key grid (KEY_GRID_LEFT, KEY_GRID_TOP, KEY_GRID_STEP), written by the build
# beside the programs; the test command names it, a manual run finds it beside the simulator.
E2E_KEY_GRID=${E2E_KEY_GRID:-$(dirname "${1:-.}")/tests/e2e/key_grid.sh}
# shellcheck source=/dev/null
source "$E2E_KEY_GRID" || { echo "e2e: the key grid $E2E_KEY_GRID is missing; build first" >&2; exit 1; }
# The left and top edges of the key in grid column $1 and row $2, in its panel.
key_left() { echo $((KEY_GRID_LEFT + KEY_GRID_STEP * $1)); }
key_top() { echo $((KEY_GRID_TOP + KEY_GRID_STEP * $1)); }

e2e_cleanup() {
    local pid
    for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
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

wait_for() { # seconds, command...: polls until the command succeeds
    local limit=$1; shift
    local end=$((SECONDS + limit))
    until "$@" >/dev/null 2>&1; do
        [ $SECONDS -lt $end ] || return 1
        sleep 0.1
    done
}

start_xvfb() {
    local fd_file="$E2E_DIR/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp 3>"$fd_file" \
        >"$E2E_DIR/xvfb.log" 2>&1 &
    E2E_PIDS+=($!)
    wait_for 20 test -s "$fd_file" || fail "Xvfb did not start"
    export DISPLAY=":$(head -n1 "$fd_file")"
    wait_for 20 xdpyinfo || fail "Xvfb does not answer on $DISPLAY"
}

start_pulseaudio() {
    export XDG_RUNTIME_DIR="$E2E_DIR/runtime" HOME="$E2E_DIR"
    mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
    local socket="$XDG_RUNTIME_DIR/pulse.sock"
    cat >"$E2E_DIR/pulse.pa" <<PA
load-module module-native-protocol-unix socket=$socket auth-anonymous=1
load-module module-null-sink sink_name=e2e rate=22050 channels=1 format=s16le
set-default-sink e2e
PA
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no \
        -F "$E2E_DIR/pulse.pa" >"$E2E_DIR/pulseaudio.log" 2>&1 &
    E2E_PIDS+=($!)
    export PULSE_SERVER="unix:$socket"
    wait_for 20 pactl info || fail "PulseAudio did not start"
}

# Records the sink's monitor into $E2E_DIR/recording.raw (22050 Hz, s16le, mono).
start_recording() {
    parec -d e2e.monitor --rate=22050 --channels=1 --format=s16le --latency-msec=20 \
        >"$E2E_DIR/recording.raw" 2>"$E2E_DIR/parec.log" &
    RECORDER_PID=$!
    E2E_PIDS+=($!)
    wait_for 20 test -s "$E2E_DIR/recording.raw" || fail "parec delivers no data"
}

stop_simulator() { kill "$SIMULATOR_PID" 2>/dev/null || true; wait "$SIMULATOR_PID" 2>/dev/null || true; }

stop_recording() { kill "$RECORDER_PID" 2>/dev/null || true; wait "$RECORDER_PID" 2>/dev/null || true; }

# Starts the simulator from a folder of its own, beside it the kavtal.ini with the given text
# (none for "-"). The test's sound server is asked to hold 60 ms ahead of the sink
# (PULSE_LATENCY_MSEC): on a busy machine a server that holds one SDL period starves now and
# then and slips silence into the call. Neither the samples nor the gap before the double tone
# depend on it, only the latency, which bench/release_latency.sh measures with the default.
start_simulator() {
    launch_simulator "$@"
    wait_for 30 xdotool search --name '^Marrekstal Simulator - v2.7$' || {
        import -window root "$E2E_DIR/no-window.png" 2>/dev/null
        xwininfo -root -tree >"$E2E_DIR/windows.log" 2>&1
        fail "the simulator's window did not appear"
    }
    WINDOW=$(xdotool search --name '^Marrekstal Simulator - v2.7$' | head -n1)
    sleep 0.5
}

# The same start without waiting for the console's window (something may come before it).
launch_simulator() {
    local binary=$1 ini=$2
    rm -rf "$E2E_DIR/app"
    mkdir -p "$E2E_DIR/app"
    cp "$binary" "$E2E_DIR/app/marrekstal"
    [ "$ini" = - ] || printf '%s' "$ini" >"$E2E_DIR/app/kavtal.ini"
    SDL_AUDIODRIVER=pulseaudio PULSE_LATENCY_MSEC=${E2E_PULSE_LATENCY_MSEC-60} timeout 120 "$E2E_DIR/app/marrekstal" >"$E2E_DIR/marrekstal.log" 2>&1 &
    SIMULATOR_PID=$!
    E2E_PIDS+=($!)
}

# Clicks the key at grid column and row (row 3 is the bottom row) of the left panel.
click_key() {
    xdotool mousemove --window "$WINDOW" $(($(key_left "$1") + 25)) $(($(key_top "$2") + 25)) click 1
    sleep 0.15
}

# The colour of a pixel of the window, as "r,g,b" (decimal).
window_pixel() {
    local x y
    eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
    import -window root "$E2E_DIR/screen.png"
    local hex
    hex=$(convert "$E2E_DIR/screen.png" -crop "1x1+$((X + $1))+$((Y + $2))" -depth 8 txt:- |
        grep -o '#[0-9A-Fa-f]\{6\}' | head -n1)
    [ -n "$hex" ] && printf '%d,%d,%d\n' "0x${hex:1:2}" "0x${hex:3:2}" "0x${hex:5:2}"
}

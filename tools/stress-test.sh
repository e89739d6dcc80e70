#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the test command on a busy machine: one process per core spins beside it for the whole
# run, so that every timing the tests rely on is met while the processor is never free. A test
# that fails here has found a fault, in the program or in a test's waiting. Each round says
# which tests failed in it, as ctest noted them, and the end sums up every round.
# Usage: tools/stress-test.sh [--rounds N] [--busy N] [-- COMMAND...]
#   --rounds N  runs the command N times (default 1) and counts the rounds that fail
#   --busy N    spinning processes (default: one per core)
#   COMMAND     what to run instead of the test command, e.g. -- ctest --preset default -R e2e_
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=1
busy=$(nproc)
while [ $# -gt 0 ]; do
    case $1 in
        --rounds) rounds=$2; shift 2 ;;
        --busy) busy=$2; shift 2 ;;
        --) shift; break ;;
        *) echo "stress-test: unknown argument $1" >&2; exit 2 ;;
    esac
done
command=("$@")
[ ${#command[@]} -gt 0 ] || command=(bash tools/test.sh)

spinners=()
stop_spinners() {
    local pid
    for pid in "${spinners[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${spinners[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap stop_spinners EXIT
# A stop from the terminal or a time limit ends the spinners too.
trap 'exit 130' INT TERM
for _ in $(seq 1 "$busy"); do
    # Each ends by itself after a day, should this script be killed before its trap runs.
    timeout 86400 bash -c 'while :; do :; done' &
    spinners+=($!)
done

# The tests that failed in a round, as each preset's ctest noted them; none before the first
# build of a fresh clone, which has no build folder yet.
failed_logs() { find build -path '*/Testing/Temporary/LastTestsFailed*.log' 2>/dev/null || true; }

failed=0
summary=()
for round in $(seq 1 "$rounds"); do
    echo "== stress-test: round $round of $rounds, $busy busy processes beside: ${command[*]}"
    failed_logs | xargs -r rm -f
    if "${command[@]}"; then
        echo "== stress-test: round $round passed"
        summary+=("round $round: passed")
    else
        failed=$((failed + 1))
        tests=$(failed_logs | xargs -r cat | cut -d: -f2- | sort -u | paste -sd, -)
        echo "== stress-test: round $round FAILED${tests:+: $tests}"
        summary+=("round $round: FAILED${tests:+: $tests}")
    fi
done
printf '== stress-test: %s\n' "${summary[@]}"
echo "== stress-test: $rounds rounds, $failed failed"
[ "$failed" -eq 0 ]

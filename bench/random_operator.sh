#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The randomized operator's long run: many more random sequences than the test command runs,
# each checked to end at rest, with how many ran, how much virtual time they covered and the
# wall time it took.
# Usage: bench/random_operator.sh [BUILD_DIR] [SEQUENCES] [SEED]
set -euo pipefail
build=${1:-build/default}
sequences=${2:-20000}
seed=${3:-7400}
start=$(date +%s.%N)
MARREKSTAL_RANDOM_SEQUENCES=$sequences MARREKSTAL_RANDOM_SEED=$seed \
    "$build/tests/tests_console" --gtest_filter='RandomOperatorTest.*' --gtest_brief=1
end=$(date +%s.%N)
python3 -c "print('wall time: %.1f s' % ($end - $start))"

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the simulator and starts it. The settings file kavtal.ini lives beside the program,
# in build/run/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh run
cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMARREKSTAL_TESTS=OFF -DMARREKSTAL_BENCH=OFF >/dev/null
cmake --build build/run --target marrekstal marrekstal-render
exec build/run/marrekstal "$@"

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The render tool's output, byte for byte, for each key script under scripts/: the WAVE file,
# the timeline picture and what it says (the radio's keying, its messages, its exit code), as
# recorded in expected.sha256. A change that is meant to leave the sound alone keeps them all.
#
# A case is scripts/NAME.keys (the operator's keys, as for --keys) with an optional
# scripts/NAME.ini (the settings file), or scripts/NAME.args (the tool's own arguments, such as
# "--ccir 12345"). A new case: add its files, then record it with
#   tests/render/render_scripts_test.sh build/default/marrekstal-render --record
# and look at what changed in expected.sha256 before committing it.
# The Windows build's tool runs under Wine, in one prefix for all cases, and must give the
# recorded bytes of the Linux build.
# Usage: render_scripts_test.sh MARREKSTAL-RENDER [--record]
set -uo pipefail
render=$(realpath "$1")
record=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/marrekstal-render-scripts.XXXXXX)
run=("$render")
if [ "${render##*.}" = exe ]; then
    export WINEPREFIX=$work/wine
    run=(bash "$here/../windows/wine_run.sh" "$render")
    trap '/usr/lib/wine/wineserver -k 2>/dev/null; /usr/lib/wine/wineserver -w; rm -rf "$work"' EXIT
else
    trap 'rm -rf "$work"' EXIT
fi

cases=0
for script in "$here"/scripts/*.keys "$here"/scripts/*.args; do
    [ -e "$script" ] || continue
    name=$(basename "${script%.*}")
    arguments=()
    if [ "${script##*.}" = keys ]; then
        arguments+=(--keys "$(cat "$script")")
        [ -e "$here/scripts/$name.ini" ] && arguments+=(--settings "$here/scripts/$name.ini")
    else
        read -r -a words <"$script"
        arguments+=("${words[@]}")
    fi
    # Relative names, so that the checksums do not depend on where the run happens.
    (
        cd "$work" &&
            "${run[@]}" --timeline "$name.svg" --ptt-log "${arguments[@]}" "$name.wav" \
                >"$name.said" 2>&1
        echo "exit $?" >>"$name.said"
    )
    for output in wav svg; do
        [ -e "$work/$name.$output" ] || : >"$work/$name.$output"
    done
    cases=$((cases + 1))
done
if [ "$cases" -eq 0 ]; then
    echo "FAIL: no key script under $here/scripts" >&2
    exit 1
fi

if [ "$record" = --record ]; then
    (cd "$work" && sha256sum -- *.wav *.svg *.said) >"$here/expected.sha256"
    echo "recorded $cases cases in $here/expected.sha256"
    exit 0
fi

failed=0
while read -r sum file; do
    if [ ! -e "$work/$file" ]; then
        echo "FAIL: $file is recorded, but no key script makes it" >&2
        failed=$((failed + 1))
    elif [ "$(sha256sum <"$work/$file" | cut -d' ' -f1)" != "$sum" ]; then
        echo "FAIL: $file differs from its recording" >&2
        [ "${file##*.}" = said ] && sed 's/^/  /' "$work/$file" >&2
        failed=$((failed + 1))
    fi
done <"$here/expected.sha256"
for file in "$work"/*.wav; do
    name=$(basename "${file%.wav}")
    if ! grep -q " $name.wav\$" "$here/expected.sha256"; then
        echo "FAIL: the key script $name has no recording (record it with --record)" >&2
        failed=$((failed + 1))
    fi
done
echo "$cases key scripts, $failed outputs differ"
[ "$failed" -eq 0 ]

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Draws the README's pictures of three alarms with marrekstal-render --timeline: a manual ZVEI
# alarm with the siren program F, a CCIR call with the wake call, and a serial alarm of three
# targets. Each is drawn from what the console sent, so a change of the sequence shows here.
#
#     tools/make_timeline_pictures.sh [MARREKSTAL-RENDER] [FOLDER]
#     (defaults: build/default/marrekstal-render, docs)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
render=${1:-$here/../build/default/marrekstal-render}
out=${2:-$here/../docs}
work=$(mktemp -d /tmp/marrekstal-pictures.XXXXXX)
trap 'rm -rf "$work"' EXIT

: >"$work/zvei.ini"
"$render" --settings "$work/zvei.ini" --timeline "$out/timeline_manual.svg" --keys "12345 F alarm"
printf '[Einstellung]\r\nCCIR=1\r\nWeckruf=1\r\n' >"$work/ccir.ini"
"$render" --settings "$work/ccir.ini" --timeline "$out/timeline_ccir.svg" --keys "11211 alarm"
# Three targets: Feueralarm, Entwarnung and a pager's wake call (kavtal.ini is Windows-1252).
printf '[Einstellung]\r\nWeckruf=1\r\n[KavTal]\r\n' >"$work/serial.ini"
printf 'Ziel5=24680\r\nDoppel5=1\r\nKlartext5=Wache Nord\r\n' >>"$work/serial.ini"
printf 'Ziel7=13579\r\nDoppel7=6\r\nKlartext7=Sirene Markt\r\n' >>"$work/serial.ini"
printf 'Ziel16=11223\r\nDoppel16=0\r\nKlartext16=Wehrf\xfchrer\r\n' >>"$work/serial.ini"
"$render" --settings "$work/serial.ini" --timeline "$out/timeline_serial.svg" --keys "z16 z7 z5 alarm"

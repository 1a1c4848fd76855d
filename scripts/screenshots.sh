#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Pictures of every window of the desktop program on a virtual X display, at normal and at
# double scale: scripts/screenshots.sh [FOLDER [LOG]] (default build/screenshots). With LOG the
# run is made on that log (its outputs are written beside it) instead of a small one.
set -euo pipefail
log=()
if [ $# -ge 2 ]; then log=("$(realpath "$2")"); fi
cd "$(dirname "$0")/.."
out=${1:-build/screenshots}
cmake --build build --target logsieve-screenshots >/dev/null
for scale in 1 2; do
  mkdir -p "$out/scale$scale"
  QT_SCALE_FACTOR=$scale LC_ALL=C.UTF-8 xvfb-run -a -s "-screen 0 1920x1600x24" \
    build/tests/ui/logsieve-screenshots "$out/scale$scale" "${log[@]}"
done
ls "$out"/scale*

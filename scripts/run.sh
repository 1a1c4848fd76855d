#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Logsieve and opens a copy of the bundled example log: in the desktop program when a
# display is there, else with logsieve-cli.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DLOGSIEVE_BUILD_TESTS=OFF >/dev/null
cmake --build build-release --target logsieve logsieve-cli
work=$(mktemp -d)
cp examples/example.adi "$work/"
desktop=build-release/src/app/logsieve

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "Starting Logsieve on $work/example.adi"
  exec "$desktop" "$work/example.adi" "$@"
fi

echo "No display here: filtering $work/example.adi with logsieve-cli"
build-release/src/logsieve-cli --stats "$work/example.adi" "$@"
cat <<HINT

To use the window, run this on a desktop (or over ssh -X):
    $desktop $work/example.adi
Without a screen, a virtual one will do: apt install xvfb, then
    xvfb-run -a $desktop $work/example.adi
HINT

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Logsieve and filters the bundled example log into a scratch folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DLOGSIEVE_BUILD_TESTS=OFF >/dev/null
cmake --build build-release --target logsieve-cli
work=$(mktemp -d)
cp examples/example.adi "$work/"
echo "Filtering $work/example.adi"
build-release/src/logsieve-cli --stats "$work/example.adi" "$@"
